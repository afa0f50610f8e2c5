/*
 * Turns numeric option codes into display text through constant tables that pair each code with
 * its words. Most functions here pass one table and the caller's code to a shared scan, which
 * returns a new string, or the fallback text when nothing matches. Two functions decide more
 * first: table types build the per-cylinder texts from code ranges, and sensor types pick a table,
 * or the internal-variable lookup, by pin type. The macro that declares the tables stops the build
 * on a repeated code, so the order of entries never affects a result. Nothing declared here is
 * mutable, and the calls need no particular order.
 */
#include "Comparison/view/option_texts.h"

#include <cstddef>
#include <cstdio>

#include "Comparison/tables/internal_variables.h"
#include "tunefile/io_function.h"

namespace tune::view {
namespace {

// One entry of a list. It is a plain aggregate, so the lists can be written as nested braces and
// built at compile time.
struct CodeText {
  // Signed, to match the parameter of the text functions: a negative code is compared as it stands
  // and does not wrap to a large positive one.
  int32_t code;
  // Points at a string literal, or other storage that lasts as long as the program; the entry does
  // not own it, and Lookup copies it into the string it returns.
  const char* text;
};

// Tells whether no two entries share a code. It is constexpr so that the static_assert in the list
// macro can run it during the build; at run time it costs nothing. Comparing every pair is
// quadratic, which does not matter for lists of this length.
template <std::size_t N>
constexpr bool CodesUnique(const CodeText (&list)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    // Starting at i + 1 visits each pair once and never compares an entry with itself, which would
    // report every list as repeating. For the last i the inner loop is empty, so a list of one
    // entry passes.
    for (std::size_t j = i + 1; j < N; ++j) {
      if (list[i].code == list[j].code) return false;
    }
  }
  return true;
}

// Lists are a handful of entries: a scan is as fast as anything and keeps
// each list in the order it is written.
template <std::size_t N>
std::string Lookup(const CodeText (&list)[N], int32_t code) {
  // By reference, so no entry is copied during the scan. N is deduced from the array, so the loop
  // covers exactly the entries written and there is no separate count to keep in step.
  for (const CodeText& entry : list) {
    // The first match is the only one, because CodesUnique has been asserted for the lists made by
    // the macro.
    if (entry.code == code) return entry.text;
  }
  // An unlisted code is an ordinary result and not an error: nothing is thrown or logged, and the
  // caller cannot tell it from a listed text except by comparing with kUnknownText.
  return kUnknownText;
}

// Declares a list and checks it in one step. The macro must be variadic because the preprocessor
// splits its arguments at the commas inside braces: {0, "TBI"} arrives as two pieces, and
// __VA_ARGS__ puts them back together. The static_assert ends without a semicolon because each use
// supplies it.
#define TUNE_OPTION_LIST(name, ...)             \
  constexpr CodeText name[] = {__VA_ARGS__};    \
  static_assert(CodesUnique(name), #name " repeats a code")

// These texts repeat those of kGeneralSensorTypes for the same codes, as do the four sensor lists
// that follow. A rename must be made in both places, or one sensor shows under two names. The list
// is narrower on purpose of use: 1012 gives "Unknown" here but "Tarvex 50psig SS" through the
// general list.
TUNE_OPTION_LIST(kMapSensorTypes,
    {1001, "Tarvex 1bar"}, {1002, "Tarvex 2bar"}, {1003, "Tarvex 3bar"},
    {1004, "Tarvex 3.5bar SS"}, {1005, "Tarvex 5bar SS"}, {1006, "GM LSx MAP"},
    {1007, "Custom 1bar"}, {1008, "Custom 2bar"}, {1009, "Custom 3bar"},
    {1010, "Custom 4bar"}, {1011, "Custom MAP"}, {1023, "GM PN 12591290 1 Bar"},
    {1024, "GM PN 12592525 3 bar"}, {1025, "Chrysler 56041018"},
    {1027, "Chrysler 05033224"}, {1028, "GM PN 12594942 1 Bar"});

// Coolant and air temperature codes interleave: 2011 and 2013 belong here, 2010 and 2012 to
// kAirTempSensorTypes. A range test could therefore not replace the explicit entries.
TUNE_OPTION_LIST(kCoolantSensorTypes,
    {2004, "Tarvex CTS"}, {2005, "GM LSx CTS"}, {2006, "Custom CTS"},
    {2011, "Chrysler 05149077"}, {2013, "Ford Modular CTS"});

TUNE_OPTION_LIST(kAirTempSensorTypes,
    {2001, "Tarvex MAT"}, {2002, "GM LSx MAT"}, {2003, "Custom MAT"},
    {2010, "Chrysler 56028364"}, {2012, "Ford Modular MAT"});

TUNE_OPTION_LIST(kOilPressureSensorTypes,
    {1013, "Tarvex 100psig SS"}, {1016, "Custom Pressure"}, {1026, "Chrysler 05149062"});

// Shorter than the oil pressure list by one entry: 1026 has a text there and gives "Unknown" here,
// so the two lists are not interchangeable.
TUNE_OPTION_LIST(kFuelPressureSensorTypes,
    {1013, "Tarvex 100psig SS"}, {1016, "Custom Pressure"});

// The codes are not contiguous: after 8 comes 255, and 9 to 254 have no text. The code therefore
// cannot serve as an index into the array; this holds for the other lists that end in 255 too.
TUNE_OPTION_LIST(kAdvancedIdleControls,
    {0, "Tarvex 4 Bbl TBI"}, {1, "Tarvex 4 Bbl MPFI"}, {2, "Tarvex Vornel"},
    {3, "GM LSx"}, {4, "GM LSx DBW"}, {5, "5.0L Ford"}, {6, "Slow"},
    {7, "Medium"}, {8, "Fast"}, {255, "CUSTOM"});

TUNE_OPTION_LIST(kIacTypes, {0, "Stepper"}, {1, "PWM"}, {2, "Drive By Wire"}, {3, "None"});

TUNE_OPTION_LIST(kEcuTypes, {0, "Saro"}, {1, "Moltra"});

TUNE_OPTION_LIST(kLoadSensing,
    {0, "Speed Density"}, {1, "Alpha-N"}, {2, "Combo"}, {3, "VE Based"}, {4, "VE Combo"});

TUNE_OPTION_LIST(kFuelTypes, {0, "Gasoline"}, {1, "E85"}, {2, "Methanol"});

TUNE_OPTION_LIST(kWidebandSensorTypes, {0, "NTK"}, {1, "Bosch"});

TUNE_OPTION_LIST(kWidebandAveraging,
    {0, "Average"}, {1, "Left Only"}, {2, "Right Only"}, {3, "Leanest"}, {4, "Richest"});

TUNE_OPTION_LIST(kInjectionTypes, {0, "TBI"}, {1, "Multiport"});

// Codes 0-4 are the maker's own throttle-body systems, named by part number.
TUNE_OPTION_LIST(kTbiSystemTypes,
    {0, "PN 30-1100"}, {1, "PN 30-1200"}, {2, "PN 30-1300"}, {3, "PN 30-1400"},
    {4, "PN 30-1500"}, {5, "Quellan Custom"}, {255, "Custom"});

TUNE_OPTION_LIST(kInjectorImpedances, {0, "High Impedance"}, {1, "Low Impedance"});

// Codes 30-39 are the maker's own injectors: flow rating, maker, part number.
TUNE_OPTION_LIST(kMultiportSystemTypes,
    {20, "MPFI 36"}, {21, "MPFI 48"},
    {30, "19LB Tarvex PN 36-019"}, {31, "24LB Tarvex PN 36-024"},
    {32, "30LB Tarvex PN 36-030"}, {33, "36LB Tarvex PN 36-036"},
    {34, "42LB Tarvex PN 36-042"}, {35, "48LB Tarvex PN 36-048"},
    {36, "66LB Tarvex PN 36-066"}, {37, "83LB Tarvex PN 36-083"},
    {38, "120LB Tarvex PN 36-120"}, {39, "160LB Tarvex PN 36-160"},
    {50, "60LB Siemens Deka IV"}, {51, "160LB Bosch"},
    {60, "MRE 235 (43 PSI)"}, {61, "MRE 500 (43 PSI)"}, {62, "MRE 500 (60 PSI)"},
    {63, "MRE 500 (75 PSI)"}, {64, "DI Interface"}, {255, "Custom"});

TUNE_OPTION_LIST(kInjectionStrategies,
    {0, "Sequential"}, {1, "Untimed Sequential"}, {2, "Paired"}, {3, "Bank to Bank"});

// The custom choice is code 9 in this list, while 255 is "Future #3". In the idle, throttle-body
// and multiport lists 255 is the custom entry, so no shared rule for 255 can be applied across
// lists.
TUNE_OPTION_LIST(kIgnitionTypes,
    {0, "Coil (Inductive Coil Only, No Timing Control)"},
    {1, "CD Box Tach Output or any 12V Square Wave (No Timing Control)"},
    {2, "GM HEI (Computer Controlled)"},
    {3, "Ford TFI 8 Cylinder (SEFI)"},
    {4, "GM LSx 58 tooth"},
    {5, "GM LSx 24 tooth"},
    {6, "1993-1999 Cadillac Northstar Gen 1"},
    {7, "Tarvex DIS, 60-2 Wheel, HE Cam Sync"},
    {8, "Tarvex DIS, 60-2 Wheel, No Cam Sync"},
    {9, "CUSTOM"},
    {10, "Gen III HEMI 36-2+2, Waste-Spark Coils"},
    {11, "Gen III HEMI 36-2+2, COP"},
    {12, "Gen III HEMI 60-2, non-VVT"},
    {13, "Ford Modular 2V/4V, 4.6 and 5.4, Waste-Spark Coils"},
    {14, "Ford Modular 2V/4V, 4.6 and 5.4, COP"},
    {253, "Future #1"}, {254, "Future #2"}, {255, "Future #3"});

// The "Future" codes of the crank list run 2, 3, 1 (unlike the cam list).
TUNE_OPTION_LIST(kCrankTypes,
    {0, "LSx 58 Tooth"}, {1, "LSx 24 Tooth"}, {2, "60-2"}, {3, "1 pulse/fire"},
    {4, "36-1"}, {5, "12-1"}, {6, "Chrysler NGC 36-2+2"}, {7, "24-1"},
    {253, "Future2"}, {254, "Future3"}, {255, "Future1"});

TUNE_OPTION_LIST(kSensorEdges, {0, "Falling"}, {1, "Rising"}, {2, "Magnetic"});

TUNE_OPTION_LIST(kCamTypes,
    {0, "GM LSx 4x"}, {1, "Single Pulse"}, {2, "Not Used"}, {3, "Chrysler V8 NGC"},
    {4, "Ford Coyote Pass. Side Intake Cam Locked"},
    {253, "Future1"}, {254, "Future2"}, {255, "Future3"});

// The active-low form of an output has no fixed distance from its plain form: 0 pairs with 4, 3
// with 5, 2 with 6 and 7 with 8, while 1 has none. Polarity must be read from the entry and not
// computed from the code.
TUNE_OPTION_LIST(kIgnitionOutputTypes,
    {0, "DIS Waste Fire"}, {1, "Points Output"}, {2, "EST Output (5V)"},
    {3, "DIS Coil on Plug"}, {4, "DIS Waste Fire (active low)"},
    {5, "DIS Coil on Plug (active low)"}, {6, "EST Output (5V active low)"},
    {7, "EST Output (12V)"}, {8, "EST Output (12V active low)"});

TUNE_OPTION_LIST(kRevLimiterTypes,
    {0, "Fuel Only"}, {1, "Spark Only"}, {2, "Fuel and Spark"}, {3, "Soft"},
    {4, "Spark, High Only"});

TUNE_OPTION_LIST(kKnockSensorTypes, {0, "Resonant (1 Wire)"}, {1, "Non-Resonant (2 Wire)"});

// Zero is a real choice here and 255 is the unused state, so a zero code must not be taken to mean
// that the bus is off.
TUNE_OPTION_LIST(kCanBusTypes, {0, "Tarvex Standard"}, {1, "Trakvel"}, {255, "Not In Use"});

TUNE_OPTION_LIST(kTimingRetardTypes,
    {0, "Activate With Input"}, {1, "Activate At Input Release"});

// The order is the reverse of kRetardAxisUnits: code 0 is RPM here and TIME there. Merging the two
// lists, or passing a code to the other function, would swap the axes without any build error.
TUNE_OPTION_LIST(kTimingRetardAxes, {0, "RPM"}, {1, "Time"});

TUNE_OPTION_LIST(kDatalogStartMethods, {0, "Immediate"}, {1, "Triggered"}, {2, "Deactivate"});

TUNE_OPTION_LIST(kDatalogLogTypes, {0, "Normal Log"}, {1, "System Log"});

// The text is one more than the code: 0 shows "1" and 4 shows "5". Printing the code itself would
// be off by one, and 255 would lose its word.
TUNE_OPTION_LIST(kAdvancedControls,
    {0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {255, "Custom"});

TUNE_OPTION_LIST(kThrottleBodyTypes,
    {0, "GM PN 12570790"}, {1, "GM PN 12580760"}, {2, "GM PN 12570800"},
    {3, "Ford PN 7R3Z 9E926-AA"}, {4, "GM PN 12580195"}, {5, "Nissan PN 1611K-8J10BRE"},
    {6, "Chrysler 04591847"}, {7, "GM PN 12605109"}, {8, "GM PN 12629992"},
    {9, "Ford PN BR3E-9F991-AB (Coyote)"}, {10, "Chrysler 53034251AB"},
    {11, "Ford PN M-9926-M52"}, {255, "Restricted Use"});

TUNE_OPTION_LIST(kWMInjectionModes, {0, "Duty Cycle %"}, {1, "Fuel Flow %"});

// The code is a position in the choice and not the size: code 1 shows "900", while a code of 900
// would give "Unknown".
TUNE_OPTION_LIST(kNozzleSizes, {0, "600"}, {1, "900"}, {2, "1000"});

TUNE_OPTION_LIST(kWMOutputModes, {0, "Sequential"}, {1, "Parallel"});

TUNE_OPTION_LIST(kTransmissionTypes,
    {0, "GM 4L60/5E w/1.75 2nd Gear"}, {1, "GM 4L60/5E w/1.63 2nd Gear"},
    {2, "GM 4L60/5E"}, {3, "Ford AODE/470W"}, {4, "Chrysler Future"});

TUNE_OPTION_LIST(kGearRatios, {0, "Stock"}, {1, "Custom"});

TUNE_OPTION_LIST(kScaleAxes, {0, "TPS"}, {1, "MAP"});

// Gears count from 1: code 0 has no text.
TUNE_OPTION_LIST(kTccMinimumGears,
    {1, "1st Gear"}, {2, "2nd Gear"}, {3, "3rd Gear"}, {4, "4th Gear"},
    {5, "5th Gear"}, {6, "6th Gear"}, {7, "7th Gear"}, {8, "8th Gear"});

// Codes 1 to 6 alternate between on (odd) and off (even), but 7 and 8 both turn the output on, so
// the direction cannot be derived from the parity of the code.
TUNE_OPTION_LIST(kGpoTypes,
    {0, "Not Used"}, {1, "Turn On Based on RPM"}, {2, "Turn Off Based on RPM"},
    {3, "Turn On Based on Boost"}, {4, "Turn Off Based on Boost"},
    {5, "Turn On Based on Nitrous Percent"}, {6, "Turn Off Based on Nitrous Percent"},
    {7, "Turn On When Any Stage Active"}, {8, "Turn On When AFR Cutoff"});

TUNE_OPTION_LIST(kNitrousTypes,
    {0, "Wet/Non-Progressive"}, {1, "Wet/Progressive"}, {2, "Dry/Non-Progressive"},
    {3, "Dry/Progressive"});

TUNE_OPTION_LIST(kPedalingStrategies,
    {0, "None (Full Timer Reset)"}, {1, "Pause Enabled"}, {2, "Programmable Restart"});

TUNE_OPTION_LIST(kStageInputActions,
    {0, "Input Will Be Ignored By This Stage"}, {1, "Input Will Enable This Stage"},
    {2, "Input Will Disable This Stage"}, {3, "Input Will Enable (With Delay) This Stage"},
    {4, "Input Will Disable (With Delay) This Stage"}, {5, "Input Will Timed Disable This Stage"},
    {6, "Input Will Override On This Stage"}, {7, "Input Will Override Off This Stage"});

// Upper-case words with TIME first; see kTimingRetardAxes, which has the opposite order and must
// stay separate.
TUNE_OPTION_LIST(kRetardAxisUnits, {0, "TIME"}, {1, "RPM"});

TUNE_OPTION_LIST(kProgressiveStrategies, {0, "Time Based"}, {1, "RPM Based"}, {2, "Boost Based"});

TUNE_OPTION_LIST(kWastegateTypes, {0, "Single Port"}, {1, "Dual Port (Dome Pressure Control)"});

TUNE_OPTION_LIST(kBoostModes,
    {0, "Boost vs Time"}, {1, "Boost vs Gear"}, {2, "Boost vs RPM"}, {3, "Boost vs Speed"},
    {4, "Boost Manual"});

TUNE_OPTION_LIST(kSolenoidConfigs,
    {0, "Single Tarvex 3-Port"}, {1, "Dual Tarvex"}, {2, "Custom"},
    {3, "Single Humphrey 3-Port"}, {4, "Dual Humphrey"});

TUNE_OPTION_LIST(kBoostControlMethods,
    {0, "MAP (and Dome) Pressure"}, {1, "Dome Pressure Only"}, {2, "Open Loop - Duty Cycle"});

TUNE_OPTION_LIST(kBoostSafetyActions, {0, "Ignore"}, {1, "Revert to Wastegate"}, {2, "Cut Ignition"});

TUNE_OPTION_LIST(kSourcePressureTypes, {0, "Compressor"}, {1, "Fixed"}, {2, "Measured"});

TUNE_OPTION_LIST(kShiftRecognitions,
    {0, "TCU Input"}, {1, "RPM Drop"}, {2, "Individual Input"}, {3, "0 to 5V Seq"});

TUNE_OPTION_LIST(kTriggerActivations, {0, "Single"}, {1, "All"});

TUNE_OPTION_LIST(kTriggerConditions, {0, "Above"}, {1, "Below"});

TUNE_OPTION_LIST(kPwmTypes, {0, "RPM Derived"}, {1, "Fixed"});

TUNE_OPTION_LIST(kPwmTableUnits, {0, "Pulsewidth (msec)"}, {1, "Duty Cycle (%)"});

// Codes count from 0 and the labels from 1: code 3 shows "#4", and code 4 gives "Unknown".
TUNE_OPTION_LIST(kCanBusNumbers, {0, "#1"}, {1, "#2"}, {2, "#3"}, {3, "#4"});

TUNE_OPTION_LIST(kTractionSystemTypes,
    {0, "TC1/TC2"}, {1, "Profiler"}, {2, "Profiler with Smart Drop"});

// Zero means enabled here, the opposite of a usual on/off flag, so the code must not be tested as
// a boolean for "enabled".
TUNE_OPTION_LIST(kSwitchedActivations, {0, "Enabled"}, {1, "Disabled"});

TUNE_OPTION_LIST(kAndOr, {0, "AND"}, {1, "OR"});

// The codes are the named pin type constants, so the list follows any change of their values, and
// the uniqueness check also fails the build if two of the names come to share a value.
TUNE_OPTION_LIST(kPinTypes,
    {Volt5, "5 VOLT"}, {Volt20, "20 VOLT"}, {Thermistor, "THERMISTOR"}, {Plus12V, "+12V"},
    {Ground, "GROUND"}, {DigitalSpeedFreq, "DIGITAL SPEED/FREQ"},
    {IpuSpeedFreq, "IPU SPEED/FREQ"}, {InjectorDriver, "INJECTOR DRIVER"},
    {HBridgeDriver, "H BRIDGE DRIVER"}, {PwmPlus, "PWM+"}, {PwmMinus, "PWM-"}, {Can, "CAN"},
    {Internal, "INTERNAL"}, {Locked, "LOCKED"});

// The gap from 20 to 53 is intended: TableTypeText builds the texts for 21 to 52 before it scans
// this list. An entry added here within that range would never be reached.
TUNE_OPTION_LIST(kTableTypesFixed,
    {0, "Fuel Flow Offset"}, {1, "VE Based Fuel Flow Offset"}, {2, "AE Fuel Flow Multiplier"},
    {3, "Fuel Flow Multiplier"}, {4, "Timing Offset"}, {5, "Target Air/Fuel Ratio Offset"},
    {6, "Target Air/Fuel Ratio Multiplier"}, {7, "CL Compensation + Limit Override"},
    {8, "CL Compensation - Limit Override"}, {9, "Target Idle Speed Offset"},
    {10, "IAC Position Offset"}, {11, "Boost Offset"}, {12, "Nitrous Stage#1 Offset"},
    {13, "Nitrous Stage#2 Offset"}, {14, "Nitrous Stage#3 Offset"},
    {15, "Nitrous Stage#4 Offset"}, {16, "Nitrous Stage#5 Offset"},
    {17, "Nitrous Stage#6 Offset"}, {18, "Nitrous Stage#7 Offset"},
    {19, "Nitrous Stage#8 Offset"}, {20, "Drive By Wire Offset"},
    {53, "Injector End Angle Offset"}, {54, "Cranking Fuel Multiplier"},
    {55, "Dwell Time Offset"});

// Speed and frequency inputs (pin types 32 and 64).
TUNE_OPTION_LIST(kSpeedSensorTypes,
    {1, "Miles/Hour"}, {2, "RPM"}, {3, "Rotations"}, {4, "Duty HI"}, {5, "Duty LO"},
    {6, "Frequency"}, {7, "GM Flex Fuel"}, {8, "Custom Duty HI"}, {9, "Custom Duty LO"},
    {10, "Custom Freq"});

// Every other pin type. 1022 and 2009 are deliberately absent.
TUNE_OPTION_LIST(kGeneralSensorTypes,
    {1001, "Tarvex 1bar"}, {1002, "Tarvex 2bar"}, {1003, "Tarvex 3bar"},
    {1004, "Tarvex 3.5bar SS"}, {1005, "Tarvex 5bar SS"}, {1006, "GM LSx MAP"},
    {1007, "Custom 1bar"}, {1008, "Custom 2bar"}, {1009, "Custom 3bar"},
    {1010, "Custom 4bar"}, {1011, "Custom MAP"}, {1012, "Tarvex 50psig SS"},
    {1013, "Tarvex 100psig SS"}, {1014, "Tarvex 200psig SS"}, {1015, "Tarvex 1600psig SS"},
    {1016, "Custom Pressure"}, {1017, "5 Volt"}, {1018, "20 Volt"}, {1019, "Tarvex EGT"},
    {1020, "Custom 5V"}, {1021, "Custom 20V"}, {1023, "GM PN 12591290 1 Bar"},
    {1024, "GM PN 12592525 3 bar"}, {1025, "Chrysler 56041018"},
    {1026, "Chrysler 05149062"}, {1027, "Chrysler 05033224"},
    {1028, "GM PN 12594942 1 Bar"},
    {2001, "Tarvex MAT"}, {2002, "GM LSx MAT"}, {2003, "Custom MAT"}, {2004, "Tarvex CTS"},
    {2005, "GM LSx CTS"}, {2006, "Custom CTS"}, {2007, "Resistance"}, {2008, "Custom Therm"},
    {2010, "Chrysler 56028364"}, {2011, "Chrysler 05149077"}, {2012, "Ford Modular MAT"},
    {2013, "Ford Modular CTS"},
    {3001, "Accelerometer"}, {3002, "Gyro"}, {3003, "Compass"}, {3004, "RAW"}, {3005, "AFR"});

#undef TUNE_OPTION_LIST

// Fills one cylinder number into a text. The format must hold exactly one %i, since one int is
// passed and the format arrives as a variable, out of reach of many compile-time format checks.
// The longest result used here, "Cylinder #16 Fuel Multiplier", is 28 characters and fits the
// buffer; snprintf would cut a longer one and still terminate it.
std::string Cylinder(const char* format, int cylinder) {
  char text[64];
  std::snprintf(text, sizeof text, format, cylinder);
  return text;
}

}  // namespace

// The lists differ in length and so in type; each call makes Lookup deduce its own N. These thin
// functions keep the lists private to this source and give all the texts one signature, string
// from int32_t, which lets them be stored as OptionText pointers in page rows.
std::string MapSensorTypeText(int32_t code) { return Lookup(kMapSensorTypes, code); }
std::string CoolantSensorTypeText(int32_t code) { return Lookup(kCoolantSensorTypes, code); }
std::string AirTempSensorTypeText(int32_t code) { return Lookup(kAirTempSensorTypes, code); }
std::string OilPressureSensorTypeText(int32_t code) { return Lookup(kOilPressureSensorTypes, code); }
std::string FuelPressureSensorTypeText(int32_t code) { return Lookup(kFuelPressureSensorTypes, code); }
std::string AdvancedIdleControlText(int32_t code) { return Lookup(kAdvancedIdleControls, code); }
std::string IacTypeText(int32_t code) { return Lookup(kIacTypes, code); }
std::string EcuTypeText(int32_t code) { return Lookup(kEcuTypes, code); }
std::string LoadSensingText(int32_t code) { return Lookup(kLoadSensing, code); }
std::string FuelTypeText(int32_t code) { return Lookup(kFuelTypes, code); }
std::string WidebandSensorTypeText(int32_t code) { return Lookup(kWidebandSensorTypes, code); }
std::string WidebandAveragingText(int32_t code) { return Lookup(kWidebandAveraging, code); }
std::string InjectionTypeText(int32_t code) { return Lookup(kInjectionTypes, code); }
std::string TbiSystemTypeText(int32_t code) { return Lookup(kTbiSystemTypes, code); }
std::string InjectorImpedanceText(int32_t code) { return Lookup(kInjectorImpedances, code); }
// The codes come in groups with holes between them: 39 shows "160LB Tarvex PN 36-160", 40 to 49
// give "Unknown", and 50 starts the next group.
std::string MultiportSystemTypeText(int32_t code) { return Lookup(kMultiportSystemTypes, code); }
std::string InjectionStrategyText(int32_t code) { return Lookup(kInjectionStrategies, code); }
std::string IgnitionTypeText(int32_t code) { return Lookup(kIgnitionTypes, code); }
std::string CrankTypeText(int32_t code) { return Lookup(kCrankTypes, code); }
std::string SensorEdgeText(int32_t code) { return Lookup(kSensorEdges, code); }
std::string CamTypeText(int32_t code) { return Lookup(kCamTypes, code); }
std::string IgnitionOutputTypeText(int32_t code) { return Lookup(kIgnitionOutputTypes, code); }
std::string RevLimiterTypeText(int32_t code) { return Lookup(kRevLimiterTypes, code); }
std::string KnockSensorTypeText(int32_t code) { return Lookup(kKnockSensorTypes, code); }
std::string CanBusTypeText(int32_t code) { return Lookup(kCanBusTypes, code); }
std::string TimingRetardTypeText(int32_t code) { return Lookup(kTimingRetardTypes, code); }
// Must stay tied to kTimingRetardAxes: with RetardAxisUnitsText in its place, code 0 would read
// "TIME" instead of "RPM".
std::string TimingRetardAxisText(int32_t code) { return Lookup(kTimingRetardAxes, code); }
std::string DatalogStartMethodText(int32_t code) { return Lookup(kDatalogStartMethods, code); }
std::string DatalogLogTypeText(int32_t code) { return Lookup(kDatalogLogTypes, code); }
std::string AdvancedControlText(int32_t code) { return Lookup(kAdvancedControls, code); }
std::string ThrottleBodyTypeText(int32_t code) { return Lookup(kThrottleBodyTypes, code); }
std::string WMInjectionModeText(int32_t code) { return Lookup(kWMInjectionModes, code); }
std::string NozzleSizeText(int32_t code) { return Lookup(kNozzleSizes, code); }
std::string WMOutputModeText(int32_t code) { return Lookup(kWMOutputModes, code); }
std::string TransmissionTypeText(int32_t code) { return Lookup(kTransmissionTypes, code); }
std::string GearRatiosText(int32_t code) { return Lookup(kGearRatios, code); }
std::string ScaleAxisText(int32_t code) { return Lookup(kScaleAxes, code); }
// The code is the gear number itself, with no offset: 8 shows "8th Gear" and 9 gives "Unknown".
std::string TccMinimumGearText(int32_t code) { return Lookup(kTccMinimumGears, code); }
std::string GpoTypeText(int32_t code) { return Lookup(kGpoTypes, code); }
std::string NitrousTypeText(int32_t code) { return Lookup(kNitrousTypes, code); }
std::string PedalingStrategyText(int32_t code) { return Lookup(kPedalingStrategies, code); }
std::string StageInputActionText(int32_t code) { return Lookup(kStageInputActions, code); }
std::string RetardAxisUnitsText(int32_t code) { return Lookup(kRetardAxisUnits, code); }
std::string ProgressiveStrategyText(int32_t code) { return Lookup(kProgressiveStrategies, code); }
std::string WastegateTypeText(int32_t code) { return Lookup(kWastegateTypes, code); }
std::string BoostModeText(int32_t code) { return Lookup(kBoostModes, code); }
std::string SolenoidConfigText(int32_t code) { return Lookup(kSolenoidConfigs, code); }
std::string BoostControlMethodText(int32_t code) { return Lookup(kBoostControlMethods, code); }
std::string BoostSafetyActionText(int32_t code) { return Lookup(kBoostSafetyActions, code); }
std::string SourcePressureTypeText(int32_t code) { return Lookup(kSourcePressureTypes, code); }
std::string ShiftRecognitionText(int32_t code) { return Lookup(kShiftRecognitions, code); }
std::string TriggerActivateText(int32_t code) { return Lookup(kTriggerActivations, code); }
std::string TriggerConditionText(int32_t code) { return Lookup(kTriggerConditions, code); }
std::string PwmTypeText(int32_t code) { return Lookup(kPwmTypes, code); }
std::string PwmTableUnitsText(int32_t code) { return Lookup(kPwmTableUnits, code); }
std::string CanBusNumberText(int32_t code) { return Lookup(kCanBusNumbers, code); }
std::string TractionSystemTypeText(int32_t code) { return Lookup(kTractionSystemTypes, code); }
std::string SwitchedActivateText(int32_t code) { return Lookup(kSwitchedActivations, code); }
std::string AndOrText(int32_t code) { return Lookup(kAndOr, code); }

// The scan tests for equality and not for single bits, so a value matches only when it is exactly
// one of the listed constants.
std::string PinTypeText(int32_t type) { return Lookup(kPinTypes, type); }

// Two blocks of 16 codes, one per cylinder, are computed and everything else is scanned. The
// blocks adjoin each other and the fixed list: 20 is "Drive By Wire Offset", 21 opens the timing
// block, 37 the fuel block, and 53 is "Injector End Angle Offset".
std::string TableTypeText(int32_t code) {
  // Subtracting 20 makes the first code cylinder 1: 21 gives "Cylinder #1 Timing Offset" and 36
  // gives "Cylinder #16 Timing Offset". The range test also keeps the printed number within two
  // digits.
  if (code >= 21 && code <= 36) return Cylinder("Cylinder #%i Timing Offset", code - 20);
  // The same scheme with its own base: 37 - 36 = 1 and 52 - 36 = 16. Moving a bound without its
  // base would shift every cylinder number in the block.
  if (code >= 37 && code <= 52) return Cylinder("Cylinder #%i Fuel Multiplier", code - 36);
  // Reached by codes below 21 or above 52, including negative ones; those without an entry, such
  // as 56, give "Unknown".
  return Lookup(kTableTypesFixed, code);
}

// The same code means different things under different pin types, so the pin type is settled
// first: code 2 is "RPM" on a speed input but "Unknown" in the general list. The pin type is
// compared for equality, so a mask that combines the two speed types falls through to the general
// list.
std::string SensorTypeText(int32_t pinType, int32_t code) {
  if (pinType == Internal) {
    // The lookup returns a pointer that may be null, which is why the next line tests it before
    // reading the name.
    const tables::InternalVariable* v = tables::FindInternalVariable(code);
    // Both arms are made into std::string so the conditional has one type, and the result holds
    // its own copy of the characters.
    return v ? std::string(v->name) : std::string(kUnknownText);
  }
  // Both speed types share one numbering, so they must be caught before the general scan, whose
  // codes start at 1001 and would turn all ten speed codes into "Unknown".
  if (pinType == DigitalSpeedFreq || pinType == IpuSpeedFreq) {
    return Lookup(kSpeedSensorTypes, code);
  }
  // The default for every remaining pin type, unlisted values included: the pin type itself is not
  // validated here, and only the code decides between a sensor name and "Unknown".
  return Lookup(kGeneralSensorTypes, code);
}

}  // namespace tune::view
