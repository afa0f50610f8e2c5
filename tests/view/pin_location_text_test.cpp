#include "Comparison/view/pin_location_text.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

namespace tune::view {
namespace {

struct FakePin {
  std::string connector;
  std::string pin;
};

// A pin table of the real size whose every record names its own index, so a
// wrong index shows in the text.
std::array<FakePin, kPinCount> MakePins() {
  std::array<FakePin, kPinCount> pins;
  for (int i = 0; i < kPinCount; ++i) {
    pins[i] = {std::string("J").append(std::to_string(i / 32 + 1)), std::string("P").append(std::to_string(i))};
  }
  return pins;
}

TEST(PinLocationTextTest, NamesPinsCanBusAndNone) {
  const auto pins = MakePins();
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {-1, "NOT DEFINED"},
      {0, "J1-P0"},
      {33, "J2-P33"},
      {111, "J4-P111"},
      {static_cast<int32_t>(0x80000000u), "CAN BUS"},
      {static_cast<int32_t>(0x80000005u), "CAN BUS"},  // not pin 5
      {static_cast<int32_t>(0x8FFFFFFFu), "CAN BUS"},
      // no pin at all: never read outside the table
      {112, "Unknown"},
      {-2, "Unknown"},
      {INT32_MAX, "Unknown"},
      {static_cast<int32_t>(0x90000000u), "Unknown"},
      {static_cast<int32_t>(0x70000000u), "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinLocationText(pins, c.value), c.text) << std::hex << c.value;
  }
}

TEST(PinLocationTextTest, ReadsTheGivenFilesTable) {
  auto pins1 = MakePins();
  auto pins2 = MakePins();
  pins2[7] = {"LCD", "A12"};
  EXPECT_EQ(PinLocationText(pins1, 7), "J1-P7");
  EXPECT_EQ(PinLocationText(pins2, 7), "LCD-A12");
}

}  // namespace
}  // namespace tune::view
