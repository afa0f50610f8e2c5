#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The font description the controls hand to a device context. Height in
// pixels as the programs give it (a positive height is the cell height);
// weight 400 normal, 700 bold; the face name in Windows-1252 bytes.
struct LogFont {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t weight = 0;
  bool italic = false;
  bool underline = false;
  std::uint8_t charSet = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;

  bool operator==(const LogFont&) const = default;
};

constexpr std::uint8_t kDefaultCharSet = 1;
constexpr std::uint8_t kVariablePitchSwiss = 0x22;

}  // namespace platform
