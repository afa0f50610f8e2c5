#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tune::tables {

// One built-in data-log channel. Only `name` is shown anywhere; the other
// columns travel with the table for the day a log viewer wants them.
struct DataLogChannel {
  int32_t index;  // the row's own position in g_DataLogChannels
  std::string_view name;
  std::string_view displayFormat;  // value with its unit, e.g. "%.3f sec"
  std::string_view units;          // empty for unitless channels
  std::string_view numberFormat;   // the bare number, e.g. "%.3f"
  float minimum;
  float maximum;
  uint8_t isOnOff;  // 1 on switch-like channels (range 0..1)
  uint8_t flag2;
};

inline constexpr std::size_t kDataLogChannelCount = 299;

// Constant-initialised: no start-up code, read-only for everyone.
extern const std::array<DataLogChannel, kDataLogChannelCount> g_DataLogChannels;

// Channel ids that tune fields hold: 214-232 are fixed names without a table
// row, 233-314 name one row of g_DataLogChannels each.
inline constexpr int32_t kFirstFixedChannelId = 214;
inline constexpr int32_t kLastFixedChannelId = 232;
inline constexpr int32_t kFirstTableChannelId = 233;
inline constexpr int32_t kLastTableChannelId = 314;

// The row of g_DataLogChannels that channel id 233-314 names; -1 for any other id.
int DataLogChannelRow(int32_t channelId);

// The built-in name of a channel id 214-314; nullopt for every other id.
// (A tune's own I/O functions take precedence; the view checks those first.)
std::optional<std::string_view> BuiltInChannelName(int32_t channelId);

}  // namespace tune::tables
