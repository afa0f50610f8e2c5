#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tune {

// One assignable input or output function (68 bytes) embedded in sections and
// at the head of every input and output channel. Offsets from its first byte.
namespace iofn {
inline constexpr uint32_t kSize = 68;
inline constexpr uint32_t kFunctionId = 0;
inline constexpr uint32_t kName = 4, kNameSize = 18;
inline constexpr uint32_t kLabel = 22, kLabelSize = 20;
inline constexpr uint32_t kPad1 = 42;  // 2 bytes
inline constexpr uint32_t kReserved = 44;
inline constexpr uint32_t kEnabled = 48;
inline constexpr uint32_t kFixedPin = 52;
inline constexpr uint32_t kFlagByte = 56;
inline constexpr uint32_t kPad2 = 57;  // 3 bytes
inline constexpr uint32_t kType = 60;
inline constexpr uint32_t kEcuPin = 64;
}  // namespace iofn

enum PinType : uint32_t {
  Volt5 = 1,
  Volt20 = 2,
  Thermistor = 4,
  Plus12V = 8,
  Ground = 16,
  DigitalSpeedFreq = 32,
  IpuSpeedFreq = 64,
  InjectorDriver = 128,
  HBridgeDriver = 256,
  PwmPlus = 512,
  PwmMinus = 1024,
  Can = 2048,
  Internal = 4096,
  Locked = 61440,
};

inline constexpr int32_t kNoPin = -1;
inline constexpr int kPinCount = 112;

// A pin value whose top four bits are 8 is a CAN-bus channel, whatever its low bits.
constexpr bool IsCanBusPin(int32_t ecuPin) { return (static_cast<uint32_t>(ecuPin) >> 28) == 8u; }
constexpr bool IsPinIndex(int32_t ecuPin) { return ecuPin >= 0 && ecuPin < kPinCount; }

}  // namespace tune
