/*
 * Assembles one long constant table at compile time from hand-written runs of lines and a
 * generated block repeated for nine sensors. The pieces are turned into std::array values and
 * concatenated in the order given, which matters because a line's parent is found from the lines
 * before it. Two predicates compare the injection type of both files and let through one of two
 * sets of children, or neither. Ids are independent of order in the hand-written runs, but the
 * generated blocks rely on each base id being 17 above the last.
 */
#pragma once
// The System branch: the engine, ignition and basic I/O groups, then the
// sensor scalings, closed loop and learn, the individual-cylinder corrections
// and the section's I/O functions. The section is in every tune, so the
// branch has no guard; only the injection data's children depend on the
// tunes (both files must read those bytes the same way).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Comparison/shell/outline.h"
#include "tunefile/system_layout.h"

namespace shell::outline {

namespace system_branch {

// Reads the one field that decides how the injection data's bytes are to be understood. Both
// predicates below go through it, so they test the same bytes at the same offset for either file
// and cannot disagree about a file's type.
inline int32_t InjectionType(const tune::KVXData& d) {
  // The type is read as a signed 32-bit value; zero selects the TBI reading and any other value
  // the multiport one.
  return d.system.Get<int32_t>(tune::system::injectionType.offset);
}
// Both files TBI (type 0): the TBI reading of the injection data.
inline bool BothTbi(const OutlineScope& s) { return InjectionType(s.file1) == 0 && InjectionType(s.file2) == 0; }
// Both files of one other type: the multiport reading.
inline bool BothMultiport(const OutlineScope& s) {
  // Held in a local because the next line tests it twice, against zero and against the second
  // file.
  const int32_t t = InjectionType(s.file1);
  // The zero test keeps this apart from BothTbi: without it two TBI files, being equal, would pass
  // both guards and the same bytes would be listed under both readings. Types 0 and 0 pass only
  // BothTbi, 2 and 2 pass only this one, and 0 and 2 or 1 and 2 pass neither, which leaves
  // "Injection Data" without children.
  return t != 0 && t == InjectionType(s.file2);
}

// From the branch's top item to the last item of "Basic I/O".
inline constexpr OutlineLine kFirstPart[] = {
    {0, LineKind::Item, 3000, "System"},
    {1, LineKind::Item, 3001, "ECU Configuration"},
    {1, LineKind::Item, 3002, "Engine"},
    {2, LineKind::Item, 3003, "Number of Cylinders"},
    {2, LineKind::Item, 3004, "Engine Displacement"},
    {2, LineKind::Item, 3005, "Load Sensing"},
    {2, LineKind::Item, 3006, "Fuel Type"},
    {2, LineKind::Item, 3007, "WBO2 Sensor Type"},
    {2, LineKind::Item, 3008, "Number of WBO2"},
    {2, LineKind::Item, 3009, "WBO2 Sensor Averaging"},
    {2, LineKind::Item, 3010, "Clear Flood TPS"},
    {2, LineKind::Item, 3011, "Enable Fuel Prime"},
    {2, LineKind::Item, 3012, "Fuel Prime Percent"},
    {2, LineKind::Item, 3014, "Fuel Pump Prime"},
    {2, LineKind::Item, 3015, "Actual System Pressure"},
    {2, LineKind::Item, 3016, "Minimum Injector Opening Time"},
    {2, LineKind::Item, 3013, "Injection Type"},
    {2, LineKind::Item, 3020, "Injection Data"},
    // Its children only when both files read the injection data alike.
    {3, LineKind::Repeat, 0, "", LabelForm::Literal, 1, 0, 1, BothTbi},
    {4, LineKind::Item, 3021, "System Type"},
    {4, LineKind::Item, 3022, "Injector Type"},
    {4, LineKind::Item, 3023, "Number of Injectors"},
    {4, LineKind::Item, 3024, "Rated Flow"},
    {4, LineKind::Item, 3025, "Rated Pressure"},
    {4, LineKind::Item, 3026, "TBI 2-4 Switch"},
    {4, LineKind::Item, 3027, "Check Dual TBI"},
    {4, LineKind::Item, 3028, "Check Progressive"},
    {3, LineKind::Repeat, 0, "", LabelForm::Literal, 1, 0, 1, BothMultiport},
    {4, LineKind::Item, 3029, "System Type"},
    {4, LineKind::Item, 3030, "Number of Injector Sets"},
    {4, LineKind::Item, 3031, "Injector End Angle"},
    {4, LineKind::Item, 3032, "Injection Strategy"},
    {4, LineKind::Item, 3033, "Injector Type 1"},
    {4, LineKind::Item, 3034, "Rated Flow 1"},
    {4, LineKind::Item, 3035, "Rated Pressure 1"},
    {4, LineKind::Item, 3036, "Max Duty Cycle"},
    {4, LineKind::Item, 3037, "Injector Type 2"},
    {4, LineKind::Item, 3038, "Rated Flow 2"},
    {4, LineKind::Item, 3039, "Rated Pressure 2"},
    {4, LineKind::Item, 3040, "Duty Cycle Activation 2"},
    {4, LineKind::Item, 3041, "Injector Type 3"},
    {4, LineKind::Item, 3042, "Rated Flow 3"},
    {4, LineKind::Item, 3043, "Rated Pressure 3"},
    {4, LineKind::Item, 3044, "Duty Cycle Activation 3"},
    {2, LineKind::Item, 3055, "DI Target Fuel Pressure"},
    {3, LineKind::Item, 3056, "X Axis Sensor"},
    {3, LineKind::Item, 3057, "Y Axis Sensor"},
    {3, LineKind::Item, 3058, "Table"},
    {2, LineKind::Item, 3045, "Phase Map"},
    {3, LineKind::Item, 3046, "Table Enable"},
    {3, LineKind::Item, 3047, "CAM Intake Open"},
    {3, LineKind::Item, 3048, "CAM Intake Close"},
    {3, LineKind::Item, 3049, "CAM Exhaust Open"},
    {3, LineKind::Item, 3050, "CAM Exhaust Close"},
    {3, LineKind::Item, 3051, "CAM Advance/Retard"},
    {3, LineKind::Item, 3052, "Injector Placement"},
    {3, LineKind::Item, 3053, "Injector Phase Offset"},
    {3, LineKind::Item, 3054, "Phase MAP Table"},
    {2, LineKind::Item, 3017, "Injector Offtime 1"},
    {2, LineKind::Item, 3018, "Injector Offtime 2"},
    {2, LineKind::Item, 3019, "Injector Offtime 3"},
    {1, LineKind::Item, 3059, "Ignition"},
    {2, LineKind::Item, 3060, "Type"},
    {2, LineKind::Item, 3061, "Reference Angle"},
    {2, LineKind::Item, 3062, "Inductive Delay"},
    {2, LineKind::Item, 3063, "Timing Offset"},
    {2, LineKind::Item, 3064, "Crank Type"},
    {2, LineKind::Item, 3065, "Crank Sensor Type"},
    {2, LineKind::Item, 3066, "TDC Tooth Number"},
    {2, LineKind::Item, 3093, "Crank Minimum Signal Voltage"},
    {2, LineKind::Item, 3095, "Crank Filter"},
    {2, LineKind::Item, 3067, "CAM Type"},
    {2, LineKind::Item, 3068, "CAM Sensor Type"},
    {2, LineKind::Item, 3094, "CAM Minimum Signal Voltage"},
    {2, LineKind::Item, 3096, "CAM Filter"},
    {2, LineKind::Item, 3069, "Output Setup Type"},
    {2, LineKind::Item, 3070, "Output Dwell Time"},
    {2, LineKind::Item, 3071, "Output Dwell Time Enable Table"},
    {2, LineKind::Item, 3072, "Output Dwell Time Table X Axis Sensor"},
    {2, LineKind::Item, 3073, "Output Dwell Time Table Y Axis Sensor"},
    {2, LineKind::Item, 3074, "Output Dwell Time Table"},
    {2, LineKind::Item, 3075, "Firing Order"},
    {2, LineKind::Item, 3076, "Crank Timing"},
    {2, LineKind::Item, 3077, "Crank to Run RPM"},
    {2, LineKind::Item, 3078, "Main Over-Rev Limiter Type"},
    {2, LineKind::Item, 3079, "Main Over-Rev Limiter High RPM"},
    {2, LineKind::Item, 3080, "Main Over-Rev Limiter Low RPM"},
    {2, LineKind::Item, 3081, "Rev Limiter #1 Enable"},
    {2, LineKind::Item, 3082, "Rev Limiter #1 Type"},
    {2, LineKind::Item, 3083, "Rev Limiter #1 On RPM"},
    {2, LineKind::Item, 3084, "Rev Limiter #1 Off RPM"},
    {2, LineKind::Item, 3085, "Rev Limiter #2 Enable"},
    {2, LineKind::Item, 3086, "Rev Limiter #2 Type"},
    {2, LineKind::Item, 3087, "Rev Limiter #2 On RPM"},
    {2, LineKind::Item, 3088, "Rev Limiter #2 Off RPM"},
    {2, LineKind::Item, 3089, "Knock Sensor Type"},
    {2, LineKind::Item, 3090, "Number of Knock Sensors"},
    {2, LineKind::Item, 3091, "Knock Sensitivity"},
    {2, LineKind::Item, 3092, "Knock Frequency"},
    {1, LineKind::Item, 3097, "Basic I/O"},
    {2, LineKind::Item, 3098, "Fans/Pumps/AC"},
    {3, LineKind::Item, 3099, "Fan #1 Enable"},
    {3, LineKind::Item, 3100, "Fan #1 On"},
    {3, LineKind::Item, 3101, "Fan #1 Off"},
    {3, LineKind::Item, 3102, "Fan #2 Enable"},
    {3, LineKind::Item, 3103, "Fan #2 On"},
    {3, LineKind::Item, 3104, "Fan #2 Off"},
    {3, LineKind::Item, 3105, "Secondary Fuel Pump Enable"},
    {3, LineKind::Item, 3106, "Fuel Pump TPS"},
    {3, LineKind::Item, 3107, "Fuel Pump RPM"},
    {3, LineKind::Item, 3108, "Fuel Pump Manifold Pressure"},
    {3, LineKind::Item, 3109, "A/C Shutdown Enable"},
    {3, LineKind::Item, 3110, "A/C Max TPS"},
    {3, LineKind::Item, 3111, "A/C Max Coolant Temp"},
    {3, LineKind::Item, 3112, "IAC Kick Enable"},
    {3, LineKind::Item, 3113, "IAC Kick Percent"},
    {2, LineKind::Item, 3114, "CAN Bus"},
    {3, LineKind::Item, 3115, "CAN Bus 1 Type"},
    {3, LineKind::Item, 3116, "CAN Bus 2 Type"},
    {2, LineKind::Item, 3117, "TCC"},
    {3, LineKind::Item, 3118, "Enable TCC Output"},
    {3, LineKind::Item, 3119, "Min TPS for Lockup"},
    {3, LineKind::Item, 3120, "Min RPM for Lockup"},
    {3, LineKind::Item, 3127, "Min Coolant Temp for Lockup"},
    {3, LineKind::Item, 3124, "WOT Unlock TPS Enable"},
    {3, LineKind::Item, 3121, "WOT Unlock TPS"},
    {3, LineKind::Item, 3125, "WOT Unlock MAP Enable"},
    {3, LineKind::Item, 3122, "WOT Unlock MAP"},
    {3, LineKind::Item, 3126, "WOT Unlock Time Enable"},
    {3, LineKind::Item, 3123, "WOT Unlock Time"},
    {2, LineKind::Item, 3128, "Timing Retard"},
    {3, LineKind::Item, 3129, "Retard #1"},
    {4, LineKind::Item, 3132, "Enable #1"},
    {4, LineKind::Item, 3135, "Type #1"},
    {4, LineKind::Item, 3141, "Axis #1"},
    {4, LineKind::Item, 3138, "Table #1"},
    {3, LineKind::Item, 3130, "Retard #2"},
    {4, LineKind::Item, 3133, "Enable #2"},
    {4, LineKind::Item, 3136, "Type #2"},
    {4, LineKind::Item, 3142, "Axis #2"},
    {4, LineKind::Item, 3139, "Table #2"},
    {3, LineKind::Item, 3131, "Retard #3"},
    {4, LineKind::Item, 3134, "Enable #3"},
    {4, LineKind::Item, 3137, "Type #3"},
    {4, LineKind::Item, 3143, "Axis #3"},
    {4, LineKind::Item, 3140, "Table #3"},
    {2, LineKind::Item, 3144, "Datalog"},
    {3, LineKind::Item, 3145, "Enable ECU Log"},
    {3, LineKind::Item, 3146, "Start Method"},
    {3, LineKind::Item, 3147, "Logging Rate"},
    {3, LineKind::Item, 3148, "Max Log Time"},
    {3, LineKind::Item, 3149, "Trigger Input"},
    {3, LineKind::Item, 3150, "Trigger <>"},
    {3, LineKind::Item, 3151, "Trigger Point"},
    {3, LineKind::Item, 3152, "Log Type"},
    {3, LineKind::Item, 3153, "Diagnostic Type"},
};

// One sensor's scaling group at depth 2: its item, the table, and the info
// item with its fifteen settings (ids g to g + 16).
consteval std::array<OutlineLine, 17> SensorGroup(int32_t g, const char* label) {
  // The outer braces initialize the std::array and the inner ones the array inside it. The 17
  // lines must match the declared size: one too many fails to compile, but one too few would leave
  // a value-initialized line at the end. Offsets from g follow the line order, so the MAP group at
  // 3172 has its table at 3173, its info item at 3174 and its settings from 3175 to 3188. The
  // settings sit at depth 4 so that they fall under the info item rather than beside it.
  return {{
      {2, LineKind::Item, g, label},
      {3, LineKind::Item, g + 1, "Table"},
      {3, LineKind::Item, g + 2, "Info"},
      {4, LineKind::Item, g + 3, "Sensor Min"},
      {4, LineKind::Item, g + 4, "Sensor Max"},
      {4, LineKind::Item, g + 5, "Display Min"},
      {4, LineKind::Item, g + 6, "Display Max"},
      {4, LineKind::Item, g + 7, "Normal Min"},
      {4, LineKind::Item, g + 8, "Normal Max"},
      {4, LineKind::Item, g + 9, "Caution Min"},
      {4, LineKind::Item, g + 10, "Caution Max"},
      {4, LineKind::Item, g + 11, "Enable PC/LCD Caution Output"},
      {4, LineKind::Item, g + 12, "Enable Switched Caution Output"},
      {4, LineKind::Item, g + 13, "Enable PC/LCD Warning Output"},
      {4, LineKind::Item, g + 14, "Enable Switched Warning Output"},
      {4, LineKind::Item, g + 15, "Warning Enabled Timing Offset"},
      {4, LineKind::Item, g + 16, "Warning Timing Offset"},
  }};
}

// Heading for the generated sensor groups, which start at depth 2 and so need this depth 1 line
// directly before them. Otherwise they would land under "Basic I/O", the last depth 1 item of the
// first part. It is an array of one line so that it passes through Lines and Join like the longer
// runs.
inline constexpr OutlineLine kSensorScalingItem[] = {
    {1, LineKind::Item, 3154, "Sensor Scaling/Warnings"},
};

// Closed loop and learn (siblings in the order the ECU's screens show them,
// not in id order), the individual cylinders and the I/O functions.
inline constexpr OutlineLine kLastPart[] = {
    {1, LineKind::Item, 3308, "Closed Loop/Learn"},
    {2, LineKind::Item, 3309, "Closed Loop"},
    {3, LineKind::Item, 3310, "Enable"},
    {3, LineKind::Item, 3311, "Enable RPM Closed Loop"},
    {3, LineKind::Item, 3315, "RPM Closed Loop"},
    {3, LineKind::Item, 3312, "Enable TPS Closed Loop"},
    {3, LineKind::Item, 3316, "TPS Closed Loop"},
    {3, LineKind::Item, 3313, "Enable TPS Open Loop"},
    {3, LineKind::Item, 3317, "TPS Open Loop"},
    {3, LineKind::Item, 3314, "Enable CTS Closed Loop"},
    {3, LineKind::Item, 3318, "CTS Closed Loop"},
    {3, LineKind::Item, 3320, "Positive Compensation"},
    {3, LineKind::Item, 3321, "Negative Compensation"},
    {3, LineKind::Item, 3319, "Advanced Control"},
    {3, LineKind::Item, 3322, "Control"},
    {4, LineKind::Item, 3323, "Base P"},
    {4, LineKind::Item, 3324, "Base I"},
    {4, LineKind::Item, 3325, "Lean A/F Offset"},
    {4, LineKind::Item, 3326, "Lean P"},
    {4, LineKind::Item, 3327, "Lean I"},
    {4, LineKind::Item, 3328, "Rich A/F Offset"},
    {4, LineKind::Item, 3329, "Rich P"},
    {4, LineKind::Item, 3330, "Rich I"},
    {3, LineKind::Item, 3331, "Gain Multiplier"},
    {2, LineKind::Item, 3332, "Learn"},
    {3, LineKind::Item, 3333, "Enabled"},
    {3, LineKind::Item, 3334, "Enable RPM Learn"},
    {3, LineKind::Item, 3337, "RPM Learn"},
    {3, LineKind::Item, 3335, "Enable TPS Learn"},
    {3, LineKind::Item, 3338, "TPS Learn"},
    {3, LineKind::Item, 3336, "Gain"},
    {3, LineKind::Item, 3339, "Positive Compensation"},
    {3, LineKind::Item, 3340, "Negative Compensation"},
    {1, LineKind::Item, 3341, "Individual Cylinder"},
    // Per correction: the sixteen values, then each cylinder's table and its
    // two axis sensors, cylinder by cylinder, all children of the group.
    {2, LineKind::Item, 3342, "Fuel Correction"},
    {3, LineKind::Item, 3343, "Enable Table"},
    {3, LineKind::Item, 3344, "Cylinder #%i", LabelForm::Numbered, 16, 1},
    {3, LineKind::Repeat, 0, "", LabelForm::Literal, 16, 1},
    {4, LineKind::Item, 3360, "Cylinder #%i Table", LabelForm::Numbered},
    {4, LineKind::Item, 3376, "Cylinder #%i Table X Axis Sensor", LabelForm::Numbered},
    {4, LineKind::Item, 3392, "Cylinder #%i Table Y Axis Sensor", LabelForm::Numbered},
    {2, LineKind::Item, 3408, "Timing Correction"},
    {3, LineKind::Item, 3409, "Enable Table"},
    {3, LineKind::Item, 3410, "Cylinder #%i", LabelForm::Numbered, 16, 1},
    {3, LineKind::Repeat, 0, "", LabelForm::Literal, 16, 1},
    {4, LineKind::Item, 3426, "Cylinder #%i Table", LabelForm::Numbered},
    {4, LineKind::Item, 3442, "Cylinder #%i Table X Axis Sensor", LabelForm::Numbered},
    {4, LineKind::Item, 3458, "Cylinder #%i Table Y Axis Sensor", LabelForm::Numbered},
    {1, LineKind::Item, 3474, "Inputs/Outputs"},
    {2, LineKind::PinGroup, 3475, "Rev Limiter Input #1"},
    {2, LineKind::PinGroup, 3479, "Rev Limiter Input #2"},
    {2, LineKind::PinGroup, 3483, "A/C Kick Input"},
    {2, LineKind::PinGroup, 3487, "Timing Retard #1 Input"},
    {2, LineKind::PinGroup, 3491, "Timing Retard #2 Input"},
    {2, LineKind::PinGroup, 3495, "Timing Retard #3 Input"},
    {2, LineKind::PinGroup, 3499, "ECU Log Trigger Input"},
    {2, LineKind::PinGroup, 3503, "Electric Fan #1 Output"},
    {2, LineKind::PinGroup, 3507, "Electric Fan #2 Output"},
    {2, LineKind::PinGroup, 3511, "Second Fuel Pump Output"},
    {2, LineKind::PinGroup, 3515, "A/C Shutdown Output"},
    {2, LineKind::PinGroup, 3519, "TCC Lockup Output"},
    {2, LineKind::PinGroup, 3523, "Sensor Warning Output"},
    {2, LineKind::PinGroup, 3527, "Sensor Caution Output"},
    {2, LineKind::PinGroup, 3531, "DI PWM Output"},
    {2, LineKind::PinGroup, 3535, "Injection Driver #1 Output"},
    {2, LineKind::PinGroup, 3539, "Injection Driver #2 Output"},
    {2, LineKind::PinGroup, 3543, "Injection Driver #3 Output"},
    {2, LineKind::PinGroup, 3547, "Injection Driver #4 Output"},
    {2, LineKind::PinGroup, 3551, "Injection Driver #5 Output"},
    {2, LineKind::PinGroup, 3555, "Injection Driver #6 Output"},
    {2, LineKind::PinGroup, 3559, "Injection Driver #7 Output"},
    {2, LineKind::PinGroup, 3563, "Injection Driver #8 Output"},
    {2, LineKind::PinGroup, 3567, "Injection Driver #9 Output"},
    {2, LineKind::PinGroup, 3571, "Injection Driver #10 Output"},
    {2, LineKind::PinGroup, 3575, "Injection Driver #11 Output"},
    {2, LineKind::PinGroup, 3579, "Injection Driver #12 Output"},
};

// Turns a built-in array into a std::array, since a built-in array cannot be returned by value and
// Join deduces its sizes from std::array arguments. Taking the array by reference keeps its length
// in the type, so N is deduced and the caller never states a count that could go stale when lines
// are added.
template <size_t N>
consteval std::array<OutlineLine, N> Lines(const OutlineLine (&lines)[N]) {
  // std::copy assigns to elements that already exist, so the result starts out value-initialized.
  // This requires OutlineLine to be usable with empty braces in a constant expression.
  std::array<OutlineLine, N> out{};
  // Source and destination both have exactly N elements, so the copy fills the result completely.
  std::copy(lines, lines + N, out.begin());
  return out;
}

// Concatenates the parts in argument order. The sizes are deduced one per argument and summed for
// the length of the result: parts of 1, 17 and 17 lines give 35. At least one part is required,
// because a fold over + has no value for an empty pack.
template <size_t... N>
consteval std::array<OutlineLine, (N + ...)> Join(const std::array<OutlineLine, N>&... parts) {
  // The length repeats the fold from the return type, so adding a part or a line to one resizes
  // the table without further edits.
  std::array<OutlineLine, (N + ...)> out{};
  // Position where the next part begins. The fold below runs left to right because the comma
  // operator orders its operands, and within each step the copy comes before the addition. For
  // parts of 1, 17 and 17 lines the copies start at 0, 1 and 18. Adding first would shift each
  // part by its own length and run past the end. The cast is there because iterator offsets are
  // signed.
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  // By now the position equals the array's size, so no value-initialized line is left between or
  // after the parts.
  return out;
}

}  // namespace system_branch

// Argument order is tree order: the heading must come straight before the sensor groups, and the
// last part opens with a depth 1 item that ends them. The nine bases step by 17, from 3155 to
// 3291, so the last group ends at 3307 and the next part picks up at 3308. Adding a line to
// SensorGroup would therefore make neighbouring groups share ids unless the bases and everything
// after them moved too. Everything is evaluated by the compiler, and the result is a std::array,
// unlike the built-in arrays used for the other branches.
inline constexpr auto kSystem = system_branch::Join(
    system_branch::Lines(system_branch::kFirstPart), system_branch::Lines(system_branch::kSensorScalingItem),
    system_branch::SensorGroup(3155, "TPS"), system_branch::SensorGroup(3172, "MAP"),
    system_branch::SensorGroup(3189, "CTS"), system_branch::SensorGroup(3206, "MAT"),
    system_branch::SensorGroup(3223, "Speed"), system_branch::SensorGroup(3240, "RPM"),
    system_branch::SensorGroup(3257, "Battery"), system_branch::SensorGroup(3274, "Oil"),
    system_branch::SensorGroup(3291, "Fuel"), system_branch::Lines(system_branch::kLastPart));

}  // namespace shell::outline
