/*
 * Turns a channel id into display text by asking several sources in a fixed order and returning at
 * the first match. A table built at compile time holds the section and byte offset of 94 I/O
 * functions embedded in the section records, and the lookup walks it, reading ids and names
 * straight from the tune's bytes. Ids not found there go to the built-in names, then to the IO
 * record's input and output channels, and last to a fixed text. Nothing is cached, so each call
 * searches afresh.
 */
#include "Comparison/view/data_log_channel_name.h"

#include <array>

#include "Comparison/tables/data_log_channels.h"
#include "tunefile/embedded_io_functions.h"
#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"
#include "Comparison/view/option_texts.h"

namespace tune::view {
namespace {

constexpr uint32_t kSystemFunctions = EmbeddedIOFunctions(SectionId::System).offset;
constexpr uint32_t kIdleFunction = EmbeddedIOFunctions(SectionId::Idle).offset;
constexpr uint32_t kWMFunctions = EmbeddedIOFunctions(SectionId::WM).offset;
constexpr uint32_t kNitrousFunctions = EmbeddedIOFunctions(SectionId::Nitrous).offset;
constexpr uint32_t kBoostFunctions = EmbeddedIOFunctions(SectionId::Boost).offset;
constexpr uint32_t kDBWFunctions = EmbeddedIOFunctions(SectionId::DBW).offset;
constexpr uint32_t kTransmissionFunctions = EmbeddedIOFunctions(SectionId::Transmission).offset;
constexpr uint32_t kTractionFunctions = EmbeddedIOFunctions(SectionId::Traction).offset;
constexpr uint32_t kAdvancedFunctions = EmbeddedIOFunctions(SectionId::Advanced).offset;

struct FunctionAt {
  SectionId section;
  uint32_t offset;
};

constexpr std::size_t kTriedFunctionCount = 94;

// The section functions in the order they are tried: the first match wins,
// so this order decides which name shows when two functions share an id.
constexpr std::array<FunctionAt, kTriedFunctionCount> kTriedFunctions = [] {
  std::array<FunctionAt, kTriedFunctionCount> order{};
  std::size_t n = 0;
  auto add = [&](SectionId s, uint32_t first, uint32_t k) {
    // Functions of a section lie back to back, so k is an index, not a byte count: k = 2 lies two
    // kSize steps past the first.
    order[n++] = {s, first + static_cast<uint32_t>(iofn::kSize) * k};
  };
  // System: 0-13, then 15-26, then 14 last.
  for (uint32_t k = 0; k <= 13; ++k) add(SectionId::System, kSystemFunctions, k);
  for (uint32_t k = 15; k <= 26; ++k) add(SectionId::System, kSystemFunctions, k);
  add(SectionId::System, kSystemFunctions, 14);
  add(SectionId::Idle, kIdleFunction, 0);
  for (uint32_t k = 0; k < 6; ++k) add(SectionId::WM, kWMFunctions, k);
  for (uint32_t k = 0; k < 27; ++k) add(SectionId::Nitrous, kNitrousFunctions, k);
  for (uint32_t k = 0; k < 11; ++k) add(SectionId::Boost, kBoostFunctions, k);
  for (uint32_t k = 0; k < 11; ++k) add(SectionId::DBW, kDBWFunctions, k);
  for (uint32_t k = 0; k < 4; ++k) add(SectionId::Transmission, kTransmissionFunctions, k);
  for (uint32_t k = 0; k < 4; ++k) add(SectionId::Traction, kTractionFunctions, k);
  // Advanced: the second record, then the first, then the third.
  add(SectionId::Advanced, kAdvancedFunctions, 1);
  add(SectionId::Advanced, kAdvancedFunctions, 0);
  add(SectionId::Advanced, kAdvancedFunctions, 2);
  // The lambda runs at compile time, where reaching a throw is a build error. The sum is 27 + 1 +
  // 6 + 27 + 11 + 11 + 4 + 4 + 3 = 94; a surplus entry fails even earlier, on the write past the
  // array's end.
  if (n != kTriedFunctionCount) throw "function order must list every record once";
  return order;
}();

constexpr bool FunctionsLieInsideTheirRecords() {
  for (const FunctionAt& f : kTriedFunctions) {
    // A function that ends exactly on the record's last byte still passes.
    if (f.offset + iofn::kSize > Record(f.section).size) return false;
  }
  return true;
}
static_assert(FunctionsLieInsideTheirRecords());

// Matches the IOFunction at `offset` of `record`; fills `name` on a match.
bool Matches(std::span<const uint8_t> record, uint32_t offset, int32_t channelId, std::string& name) {
  // The id is compared first, so `name` stays untouched on a miss and the caller can reuse one
  // string for the whole search.
  if (ReadLE<int32_t>(record, offset + iofn::kFunctionId) != channelId) return false;
  // The name field is not always zero-terminated: never read past its 18 bytes.
  name = ReadText(record, offset + iofn::kName, iofn::kNameSize);
  return true;
}

}  // namespace

std::string DataLogChannelName(const KVXData& tune, int32_t channelId) {
  std::string name;
  for (const FunctionAt& f : kTriedFunctions) {
    // A match ends the search whatever text its name field holds.
    if (Matches(tune.Record(f.section), f.offset, channelId, name)) return name;
  }
  if (const auto builtIn = tables::BuiltInChannelName(channelId)) return std::string(*builtIn);

  const std::span<const uint8_t> ioRecord = tune.Record(SectionId::IO);
  for (int q = 0; q < io::kInputCount; ++q) {
    if (Matches(ioRecord, io::InputChannel(q), channelId, name)) return name;
  }
  for (int q = 0; q < io::kOutputCount; ++q) {
    if (Matches(ioRecord, io::OutputChannel(q), channelId, name)) return name;
  }
  return kUnknownText;
}

}  // namespace tune::view
