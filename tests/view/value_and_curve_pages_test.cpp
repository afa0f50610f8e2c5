/*
 * Checks the builders that turn two files' raw values into a page description, calling them
 * directly with plain numbers, byte blocks or 16-point arrays instead of loading a page by its id.
 * File 1's data goes in ahead of file 2's, and the two sides usually differ so that a swap shows
 * up. Pages are judged by their kind and finished texts, which makes number formats and rounding
 * part of what is fixed here. The pin pages also take both CKVX objects, because pin names come
 * from tables inside them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "tunefile/kvx.h"
#include "Comparison/view/renderers.h"

namespace tune::view {
namespace {

// The test is "not zero", not "equal to 1" or "greater than 0": 255, -1 and INT32_MIN must all
// come out checked.
TEST(ValuePagesTest, CheckPairIsCheckedForEveryNonzeroValue) {
  const struct {
    int32_t v1, v2;
    bool c1, c2;
  } cases[] = {{0, 1, false, true}, {255, -1, true, true}, {0, 0, false, false}, {INT32_MIN, 0, true, false}};
  for (const auto& c : cases) {
    const auto p = CheckPairPage("T", 4003, "Enable", c.v1, c.v2);
    EXPECT_EQ(p.kind, PageKind::CheckPair);
    EXPECT_EQ(p.caption, "Enable");
    EXPECT_EQ(p.checked1, c.c1) << c.v1;
    EXPECT_EQ(p.checked2, c.c2) << c.v2;
  }
}

TEST(ValuePagesTest, NumberPairFormatsEachValueWithTheOneFormat) {
  // 12.25 is exact in binary, so "%.1f" meets a true tie and rounds to the even digit, 12.2; -0.04
  // rounds to zero but keeps its sign. A float holds 24 significant bits, so 0xFFFFFFFF becomes
  // 4294967296 and 16777217 becomes 16777216. The degree byte is split from "F" because a hex
  // escape would otherwise take the F as another digit.
  const struct {
    const char* format;
    float v1, v2;
    const char* t1;
    const char* t2;
  } cases[] = {
      {"%.0f RPM", 750.0f, 800.4f, "750 RPM", "800 RPM"},
      {"%.1f %%", 12.25f, -0.04f, "12.2 %", "-0.0 %"},
      {"%.2f\xB0" "F", 1.5f, 2.0f, "1.50\xB0" "F", "2.00\xB0" "F"},
      {"%.0f", UnsignedAsFloat(0xFFFFFFFFu), UnsignedAsFloat(0x80000000u), "4294967296", "2147483648"},
      {"%.0f", UnsignedAsFloat(16777217u), UnsignedAsFloat(3u), "16777216", "3"},
  };
  for (const auto& c : cases) {
    const auto p = NumberPairPage("T", 4016, c.format, c.v1, c.v2);
    EXPECT_EQ(p.kind, PageKind::NumberPair);
    EXPECT_EQ(p.text1, c.t1);
    EXPECT_EQ(p.text2, c.t2);
  }
}

// An IOFunction's 68 bytes with the fields the pin pages read.
std::array<uint8_t, 68> IoFunction(int32_t enabled, int32_t type, int32_t pin) {
  // Bytes outside the three fields stay zero. The fields go in with memcpy because a byte array
  // promises no int32_t alignment.
  std::array<uint8_t, 68> b{};
  std::memcpy(b.data() + iofn::kEnabled, &enabled, 4);
  std::memcpy(b.data() + iofn::kType, &type, 4);
  std::memcpy(b.data() + iofn::kEcuPin, &pin, 4);
  return b;
}

TEST(PinGroupTest, FourPagesByOffsetFromTheBase) {
  CKVX f1, f2;
  const auto io1 = IoFunction(0, 16, -1);
  // Type 3 has two bits set. Pin 0x80000001 is negative as an int32_t, just like file 1's -1, yet
  // the two must give different texts, so the sign alone can't decide between them.
  const auto io2 = IoFunction(5, 3, static_cast<int32_t>(0x80000001u));
  const std::string group = "Idle - Inputs/Outputs - IAC PWM Output";
  // The page is picked by id minus base: 0 is the header, 1 Enabled, 2 Type and 3 the pin.
  const auto header = PinGroupPage(group, 4032, 4032, io1.data(), io2.data(), f1, f2);
  EXPECT_EQ(header.kind, PageKind::Header);
  EXPECT_EQ(header.title, group);

  const auto enabled = PinGroupPage(group, 4032, 4033, io1.data(), io2.data(), f1, f2);
  EXPECT_EQ(enabled.title, group + " - Enabled");
  EXPECT_EQ(enabled.caption, "Enabled");
  EXPECT_FALSE(enabled.checked1);
  EXPECT_TRUE(enabled.checked2);

  const auto type = PinGroupPage(group, 4032, 4034, io1.data(), io2.data(), f1, f2);
  EXPECT_EQ(type.title, group + " - Type");
  EXPECT_EQ(type.text1, "GROUND");
  EXPECT_EQ(type.text2, "Unknown") << "two type bits name no single type";

  const auto pin = PinGroupPage(group, 4032, 4035, io1.data(), io2.data(), f1, f2);
  EXPECT_EQ(pin.title, group + "- ECU Pin");
  EXPECT_EQ(pin.text1, "NOT DEFINED");
  EXPECT_EQ(pin.text2, "CAN BUS");
  EXPECT_EQ(pin.id, 4035);

  // One id below the base and one past the last page, offsets -1 and 4: both must be Silent, not
  // fall into a neighbouring page.
  for (PageId id : {4031, 4036}) {
    EXPECT_EQ(PinGroupPage(group, 4032, id, io1.data(), io2.data(), f1, f2).outcome, Outcome::Silent) << id;
  }
}

TEST(PinGroupTest, EachFileNamesItsPinFromItsOwnTable) {
  CKVX f1, f2;
  f2.pins[7].connector = "J9";
  f2.pins[7].pin = "Z7";
  // Both sides get the same pin number, 7, so a difference in the texts can only come from the pin
  // tables. File 1's table keeps its default entry, and the expected text is built from it instead
  // of being spelled out.
  const auto io = IoFunction(1, 16, 7);
  const auto pin = PinGroupPage("G", 10, 13, io.data(), io.data(), f1, f2);
  EXPECT_EQ(pin.text1, f1.pins[7].connector + "-" + f1.pins[7].pin);
  EXPECT_EQ(pin.text2, "J9-Z7");
}

struct Curve {
  std::array<float, 16> v1{}, v2{}, b1{}, b2{};
  Curve() {
    for (int i = 0; i < 16; ++i) {
      v1[i] = 10.0f * i;
      v2[i] = 10.0f * i + 0.25f;
      b1[i] = 100.0f + i;
      b2[i] = 200.0f + 2 * i;
    }
  }
};

TEST(CurvePagesTest, WithoutBreakpointsThePointsSpreadOverTheXRange) {
  Curve c;
  CurveArgs args{c.v1.data(),
                 c.v2.data(),
                 GraphAxis{.title = "Acceleration Enrichment",
                           .units = "lb/hr",
                           .valueFormat = "%.1f",
                           .labelFormat = "%.0f",
                           .min = 0,
                           .max = 999,
                           .showTitle = 1,
                           .showLabels = 1,
                           .autoScale = 1},
                 nullptr,
                 nullptr,
                 GraphAxis{.title = "TPS Rate of Change",
                           .units = "%/sec",
                           .valueFormat = "%.0f",
                           .labelFormat = "%.0f",
                           .min = 0,
                           .max = 1000,
                           .showTitle = 1}};
  const auto p = CurvePage("T", 1011, args);
  ASSERT_EQ(p.kind, PageKind::Curve);
  EXPECT_TRUE(p.curve.withGraph);
  EXPECT_FALSE(p.curve.xs1);
  EXPECT_FALSE(p.curve.xs2);
  // Sixteen points make 15 steps over 0 to 1000, so point i lies at i * 1000 / 15: 66.67 shows as
  // 67, 133.33 as 133, and point 15 lands on 1000 itself.
  const char* expected[] = {"0", "67", "133", "200"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.curve.breakpointTexts[0][i], expected[i]);
    EXPECT_EQ(p.curve.breakpointTexts[1][i], expected[i]);
  }
  EXPECT_EQ(p.curve.breakpointTexts[0][15], "1000");
  EXPECT_EQ(p.curve.valueTexts[0][3], "30.0");
  EXPECT_EQ(p.curve.valueTexts[1][3], "30.2");  // 30.25 rounds to even
  // The graph's x axis always shows its title and labels and keeps to the
  // breakpoints; the y options and scale go through.
  EXPECT_EQ(p.curve.x.showTitle + p.curve.x.showLabels * 2 + p.curve.x.limitToBreakpoints * 4, 7);
  EXPECT_EQ(p.curve.y.autoScale, 1);
  EXPECT_EQ(p.curve.y.max, 999);
  EXPECT_EQ(p.curve.x.title, "TPS Rate of Change");
  EXPECT_FALSE(p.curve.fixedRange);
}

TEST(CurvePagesTest, BreakpointsOfEachFileGoToTheirOwnRow) {
  Curve c;
  CurveArgs args{c.v1.data(),
                 c.v2.data(),
                 GraphAxis{.title = "Y",
                           .units = "",
                           .valueFormat = "%.0f",
                           .labelFormat = "%.0f",
                           .min = 0,
                           .max = 100,
                           .showTitle = 1,
                           .showLabels = 1,
                           .scale = 10},
                 c.b1.data(),
                 c.b2.data(),
                 GraphAxis{.title = "X",
                           .units = "",
                           .valueFormat = "%.1f",
                           .labelFormat = "%.0f",
                           .min = -40,
                           .max = 999,
                           .showTitle = 1}};
  const auto p = CurvePage("T", 4029, args);
  // Has to be an ASSERT, since the next line dereferences xs2.
  ASSERT_TRUE(p.curve.xs1 && p.curve.xs2);
  EXPECT_EQ((*p.curve.xs2)[15], 230.0f);
  EXPECT_EQ(p.curve.breakpointTexts[0][2], "102.0");
  EXPECT_EQ(p.curve.breakpointTexts[1][2], "204.0");
  EXPECT_EQ(p.curve.y.scale, 10);
  // The stored value keeps its fraction although the y format "%.0f" has no decimals; rounding
  // belongs to the texts only.
  EXPECT_EQ(p.curve.values2[1], 10.25f);
}

TEST(CurvePagesTest, UserCurveRangeTakesInBothFilesBreakpoints) {
  Curve c;
  CKVX f1;
  c.b1[0] = -5.0f;  // file 1 starts lower, file 2 ends higher
  // File 1 now spans -5 to 115 and file 2 spans 200 to 230, so an x range of -5 to 230 needs the
  // minimum of one and the maximum of the other. With -12345 passed next to the breakpoints, the x
  // title comes out as "Unknown".
  const auto p = UserCurvePage("User", 13010, c.v1.data(), c.v2.data(), 0, c.b1.data(), c.b2.data(), -12345,
                               f1.data());
  EXPECT_EQ(p.curve.x.min, -5.0);
  EXPECT_EQ(p.curve.x.max, 230.0);
  EXPECT_EQ(p.curve.y.min, -99999.0);
  EXPECT_EQ(p.curve.y.max, 999999.0);
  EXPECT_EQ(p.curve.y.autoScale, 1);
  EXPECT_EQ(p.curve.x.title, "Unknown");
  EXPECT_EQ(p.curve.breakpointTexts[0][0], "-5.00");
  EXPECT_EQ(p.curve.valueTexts[1][1], "10.25");
}

// A row page reuses the curve's value texts but leaves the breakpoint texts empty and asks for no
// graph.
TEST(CurvePagesTest, RowPageFillsOnlyTheValueGrid) {
  Curve c;
  const auto p = RowPage("Row", 3100, "%.2f", c.v1.data(), c.v2.data());
  EXPECT_EQ(p.kind, PageKind::Row);
  EXPECT_FALSE(p.curve.withGraph);
  EXPECT_EQ(p.curve.valueTexts[0][15], "150.00");
  EXPECT_EQ(p.curve.valueTexts[1][0], "0.25");
  EXPECT_EQ(p.curve.breakpointTexts[0][0], "");
}

}  // namespace
}  // namespace tune::view
