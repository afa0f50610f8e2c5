/*
 * Checks the functions that turn stored option codes into display texts, by running tables of
 * codes and expected strings through them. Functions that take a single code are mostly reached
 * through one pointer type, so a table can mix many lists; the pin, table and general sensor
 * functions have tests of their own that call them directly. A code without a text must come back
 * as kUnknownText. The last test ties the parts together by requiring the short sensor lists to
 * agree with the general one. The tests share no state and can run in any order.
 */
#include "Comparison/view/option_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tune::view {
namespace {

using TextFn = std::string (*)(int32_t);

// One expected answer. FN fills the first two members together, so function and fn must stay first
// and in this order.
struct Case {
  const char* function;
  TextFn fn;
  int32_t code;
  const char* text;
};

// Expands to two initialisers, the function's name as a string and its address. The name is there
// for failure messages, since a pointer alone would not tell which list went wrong.
#define FN(f) #f, &f

// Codes that are easy to get wrong: reversed "Future" codes, near-identical
// spellings, lists that differ by one code, lists starting at 1, part-number
// codes left to us, and the gap codes inside a list.
TEST(OptionTextsTest, TrickyCodesGiveTheirTexts) {
  // Watch the offsets between code and text: AdvancedControlText counts from zero but its texts
  // from one, so 4 gives "5", and CanBusNumberText(3) gives "#4", whereas TccMinimumGearText
  // starts at 1 and has no text for 0. Gaps are tested from both sides: MultiportSystemTypeText
  // knows 21 and 30 but neither 22 nor 29.
  const Case cases[] = {
      {FN(CrankTypeText), 253, "Future2"},
      {FN(CrankTypeText), 254, "Future3"},
      {FN(CrankTypeText), 255, "Future1"},
      {FN(CrankTypeText), 7, "24-1"},
      {FN(CrankTypeText), 8, "Unknown"},
      {FN(CamTypeText), 253, "Future1"},
      {FN(CamTypeText), 254, "Future2"},
      {FN(CamTypeText), 255, "Future3"},
      {FN(CamTypeText), 5, "Unknown"},
      {FN(IgnitionTypeText), 253, "Future #1"},
      {FN(IgnitionTypeText), 14, "Ford Modular 2V/4V, 4.6 and 5.4, COP"},
      {FN(IgnitionTypeText), 15, "Unknown"},
      {FN(IgnitionTypeText), 252, "Unknown"},
      {FN(MapSensorTypeText), 1003, "Tarvex 3bar"},
      {FN(MapSensorTypeText), 1024, "GM PN 12592525 3 bar"},
      {FN(MapSensorTypeText), 1023, "GM PN 12591290 1 Bar"},
      {FN(MapSensorTypeText), 1012, "Unknown"},
      {FN(MapSensorTypeText), 1026, "Unknown"},  // oil pressure only
      {FN(MapSensorTypeText), 1027, "Chrysler 05033224"},
      {FN(OilPressureSensorTypeText), 1026, "Chrysler 05149062"},
      {FN(FuelPressureSensorTypeText), 1026, "Unknown"},
      {FN(FuelPressureSensorTypeText), 1016, "Custom Pressure"},
      {FN(CoolantSensorTypeText), 2004, "Tarvex CTS"},
      {FN(CoolantSensorTypeText), 2001, "Unknown"},  // an air-temperature sensor
      {FN(CoolantSensorTypeText), 2012, "Unknown"},
      {FN(AirTempSensorTypeText), 2012, "Ford Modular MAT"},
      {FN(AirTempSensorTypeText), 2004, "Unknown"},
      {FN(TccMinimumGearText), 0, "Unknown"},
      {FN(TccMinimumGearText), 1, "1st Gear"},
      {FN(TccMinimumGearText), 8, "8th Gear"},
      {FN(AdvancedIdleControlText), 255, "CUSTOM"},
      {FN(AdvancedIdleControlText), 9, "Unknown"},
      {FN(AdvancedControlText), 0, "1"},
      {FN(AdvancedControlText), 4, "5"},
      {FN(AdvancedControlText), 5, "Unknown"},
      {FN(TbiSystemTypeText), 5, "Quellan Custom"},
      {FN(TbiSystemTypeText), 6, "Unknown"},
      {FN(MultiportSystemTypeText), 21, "MPFI 48"},
      {FN(MultiportSystemTypeText), 22, "Unknown"},
      {FN(MultiportSystemTypeText), 29, "Unknown"},
      {FN(MultiportSystemTypeText), 30, "19LB Tarvex PN 36-019"},
      {FN(MultiportSystemTypeText), 39, "160LB Tarvex PN 36-160"},
      {FN(MultiportSystemTypeText), 40, "Unknown"},
      {FN(MultiportSystemTypeText), 64, "DI Interface"},
      {FN(MultiportSystemTypeText), 65, "Unknown"},
      {FN(CanBusTypeText), 255, "Not In Use"},
      {FN(CanBusTypeText), 2, "Unknown"},
      {FN(ThrottleBodyTypeText), 11, "Ford PN M-9926-M52"},
      {FN(ThrottleBodyTypeText), 12, "Unknown"},
      {FN(ThrottleBodyTypeText), 255, "Restricted Use"},
      {FN(WMInjectionModeText), 0, "Duty Cycle %"},  // a plain text, not a format
      {FN(PwmTableUnitsText), 1, "Duty Cycle (%)"},
      {FN(RetardAxisUnitsText), 0, "TIME"},
      {FN(TimingRetardAxisText), 1, "Time"},
      {FN(SwitchedActivateText), 0, "Enabled"},  // 0 is the enabled state here
      {FN(CanBusNumberText), 3, "#4"},
      {FN(NozzleSizeText), 2, "1000"},
      {FN(ShiftRecognitionText), 3, "0 to 5V Seq"},
      {FN(BoostControlMethodText), 2, "Open Loop - Duty Cycle"},
      {FN(SensorEdgeText), 2, "Magnetic"},
      {FN(IacTypeText), 3, "None"},
      {FN(StageInputActionText), 3, "Input Will Enable (With Delay) This Stage"},
      {FN(GpoTypeText), 8, "Turn On When AFR Cutoff"},
  };
  // EXPECT does not stop the loop, so one run reports each wrong row, with its function and code.
  for (const Case& c : cases) {
    EXPECT_EQ(c.fn(c.code), c.text) << c.function << "(" << c.code << ")";
  }
}

// Each list's last code has a text; the code after it, -1 and the most
// negative code do not.
TEST(OptionTextsTest, CodesOutsideEachListAreUnknown) {
  const struct {
    const char* function;
    TextFn fn;
    // first and last are the ends of a list, not a promise that the codes between them have texts:
    // IgnitionTypeText runs from 0 to 255, yet 15 and 252 are unknown.
    int32_t first;
    int32_t last;
  } lists[] = {
      {FN(MapSensorTypeText), 1001, 1028},      {FN(CoolantSensorTypeText), 2004, 2013},
      {FN(AirTempSensorTypeText), 2001, 2012},  {FN(OilPressureSensorTypeText), 1013, 1026},
      {FN(FuelPressureSensorTypeText), 1013, 1016}, {FN(AdvancedIdleControlText), 0, 255},
      {FN(IacTypeText), 0, 3},                  {FN(EcuTypeText), 0, 1},
      {FN(LoadSensingText), 0, 4},              {FN(FuelTypeText), 0, 2},
      {FN(WidebandSensorTypeText), 0, 1},       {FN(WidebandAveragingText), 0, 4},
      {FN(InjectionTypeText), 0, 1},            {FN(TbiSystemTypeText), 0, 255},
      {FN(InjectorImpedanceText), 0, 1},        {FN(MultiportSystemTypeText), 20, 255},
      {FN(InjectionStrategyText), 0, 3},        {FN(IgnitionTypeText), 0, 255},
      {FN(CrankTypeText), 0, 255},              {FN(SensorEdgeText), 0, 2},
      {FN(CamTypeText), 0, 255},                {FN(IgnitionOutputTypeText), 0, 8},
      {FN(RevLimiterTypeText), 0, 4},           {FN(KnockSensorTypeText), 0, 1},
      {FN(CanBusTypeText), 0, 255},             {FN(TimingRetardTypeText), 0, 1},
      {FN(TimingRetardAxisText), 0, 1},         {FN(DatalogStartMethodText), 0, 2},
      {FN(DatalogLogTypeText), 0, 1},           {FN(AdvancedControlText), 0, 255},
      {FN(ThrottleBodyTypeText), 0, 255},       {FN(WMInjectionModeText), 0, 1},
      {FN(NozzleSizeText), 0, 2},               {FN(WMOutputModeText), 0, 1},
      {FN(TransmissionTypeText), 0, 4},         {FN(GearRatiosText), 0, 1},
      {FN(ScaleAxisText), 0, 1},                {FN(TccMinimumGearText), 1, 8},
      {FN(GpoTypeText), 0, 8},                  {FN(NitrousTypeText), 0, 3},
      {FN(PedalingStrategyText), 0, 2},         {FN(StageInputActionText), 0, 7},
      {FN(RetardAxisUnitsText), 0, 1},          {FN(ProgressiveStrategyText), 0, 2},
      {FN(WastegateTypeText), 0, 1},            {FN(BoostModeText), 0, 4},
      {FN(SolenoidConfigText), 0, 4},           {FN(BoostControlMethodText), 0, 2},
      {FN(BoostSafetyActionText), 0, 2},        {FN(SourcePressureTypeText), 0, 2},
      {FN(ShiftRecognitionText), 0, 3},         {FN(TriggerActivateText), 0, 1},
      {FN(TriggerConditionText), 0, 1},         {FN(PwmTypeText), 0, 1},
      {FN(PwmTableUnitsText), 0, 1},            {FN(CanBusNumberText), 0, 3},
      {FN(TractionSystemTypeText), 0, 2},       {FN(SwitchedActivateText), 0, 1},
      {FN(AndOrText), 0, 1},
  };
  for (const auto& l : lists) {
    // Adds the function name to each failure in this pass, as the checks below do not print it
    // themselves.
    SCOPED_TRACE(l.function);
    EXPECT_NE(l.fn(l.first), kUnknownText);
    EXPECT_NE(l.fn(l.last), kUnknownText);
    // For a list starting at 0 this is the same code as the -1 check below; for one starting
    // higher it is a separate edge, such as 1000 for MapSensorTypeText.
    EXPECT_EQ(l.fn(l.first - 1), kUnknownText);
    EXPECT_EQ(l.fn(l.last + 1), kUnknownText);
    EXPECT_EQ(l.fn(-1), kUnknownText);
    // The most negative value is worth its own check because subtracting a list's positive start
    // from it would overflow a signed 32-bit integer.
    EXPECT_EQ(l.fn(INT32_MIN), kUnknownText);
  }
}

// The known types look like single bits, but the whole value must match. 520 is 512 + 8, two known
// types together, and gives no text. 61440 is 0xF000, which contains the 4096 bit, so a bit test
// could mistake LOCKED for INTERNAL; adding 1 to it makes it unknown again.
TEST(OptionTextsTest, PinTypeIsOneExactValue) {
  const struct {
    int32_t type;
    const char* text;
  } cases[] = {
      {1, "5 VOLT"},   {8, "+12V"},      {32, "DIGITAL SPEED/FREQ"}, {256, "H BRIDGE DRIVER"},
      {512, "PWM+"},   {1024, "PWM-"},   {4096, "INTERNAL"},         {61440, "LOCKED"},
      {0, "Unknown"},  {3, "Unknown"},   {520, "Unknown"},  // PWM+ with +12V: a mask, not a type
      {0xF000 | 1, "Unknown"},      {0x4000, "Unknown"},  {8192, "Unknown"},
      {-1, "Unknown"}, {INT32_MIN, "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinTypeText(c.type), c.text) << c.type;
  }
}

// Two runs of sixteen codes carry a cylinder number: timing is code - 20, so 21 is #1 and 36 is
// #16, and fuel is code - 36, so 37 is #1 and 52 is #16. The rows at 20, 21, 36, 37, 52 and 53 pin
// both sides of each border, where a shift by one would show.
TEST(OptionTextsTest, TableTypeNumbersItsCylinders) {
  const struct {
    int32_t code;
    const char* text;
  } cases[] = {
      {0, "Fuel Flow Offset"},
      {12, "Nitrous Stage#1 Offset"},
      {20, "Drive By Wire Offset"},
      {21, "Cylinder #1 Timing Offset"},
      {30, "Cylinder #10 Timing Offset"},
      {36, "Cylinder #16 Timing Offset"},
      {37, "Cylinder #1 Fuel Multiplier"},
      {52, "Cylinder #16 Fuel Multiplier"},
      {53, "Injector End Angle Offset"},
      {55, "Dwell Time Offset"},
      {56, "Unknown"},
      {-1, "Unknown"},
      {-20, "Unknown"},
      {INT32_MIN, "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TableTypeText(c.code), c.text) << c.code;
  }
}

// The type selects the list and only then is the code looked up, so one code can have a text under
// one type and none under another: 1001 is a sensor under type 1 but unknown under 32. Types 32
// and 64 use the speed list only as exact values; 96, their sum, falls through to the general
// list. So does 0, which PinTypeText does not know.
TEST(OptionTextsTest, SensorTypeFollowsThePinType) {
  const struct {
    int32_t type;
    int32_t code;
    const char* text;
  } cases[] = {
      // internal: a variable id, never a sensor code
      {4096, 100, "Fuel_BaseFlow"},
      {4096, 827, "AT_2DperGear#4_Xaxis"},
      {4096, 2001, "Unknown"},  // a sensor code, not a variable
      {4096, 1, "Unknown"},
      {4096, 999, "Unknown"},
      // speed inputs: their own short list
      {32, 1, "Miles/Hour"},
      {64, 10, "Custom Freq"},
      {32, 0, "Unknown"},
      {64, 11, "Unknown"},
      {32, 1001, "Unknown"},
      // everything else: the general list
      {16, 2, "Unknown"},
      {1, 1001, "Tarvex 1bar"},
      {2, 1021, "Custom 20V"},
      {1, 1022, "Unknown"},
      {1, 1023, "GM PN 12591290 1 Bar"},
      {4, 2008, "Custom Therm"},
      {4, 2009, "Unknown"},
      {4, 2013, "Ford Modular CTS"},
      {0, 3005, "AFR"},
      {96, 3001, "Accelerometer"},  // speed bits together are not a speed input
      {1, 3006, "Unknown"},
      {1, 1000, "Unknown"},
      {1, -1001, "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SensorTypeText(c.type, c.code), c.text) << "type " << c.type << " code " << c.code;
  }
}

// The sensor lists of the fixed inputs are subsets of the general list: the
// same code must read the same there, whichever page shows it.
TEST(OptionTextsTest, FixedSensorListsAgreeWithTheGeneralList) {
  const struct {
    const char* function;
    TextFn fn;
  } lists[] = {
      {FN(MapSensorTypeText)},         {FN(CoolantSensorTypeText)},
      {FN(AirTempSensorTypeText)},     {FN(OilPressureSensorTypeText)},
      {FN(FuelPressureSensorTypeText)},
  };
  for (const auto& l : lists) {
    int known = 0;
    // The range spans both groups of codes in these lists, 1001 to 1028 and 2001 to 2013, with
    // room to spare.
    for (int32_t code = 1000; code <= 2100; ++code) {
      const std::string text = l.fn(code);
      // Agreement is required in one direction only: a code missing from the short list is skipped
      // and may still have a text in the general one.
      if (text == kUnknownText) continue;
      ++known;
      // Type 1 is neither internal nor a speed input, so it reaches the general list.
      EXPECT_EQ(text, SensorTypeText(1, code)) << l.function << "(" << code << ")";
    }
    // Without this count, a function that answered unknown for every code would skip each
    // comparison and pass.
    EXPECT_GT(known, 1) << l.function;
  }
}

#undef FN

}  // namespace
}  // namespace tune::view
