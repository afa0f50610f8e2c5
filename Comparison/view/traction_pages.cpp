// The Traction pages: the setup, the four correction methods with their
// curves over driveshaft speed, the nitrous stage enables and the four input
// function groups.
#include "Comparison/tunefile/traction_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/page_loader.h"
#include "Comparison/view/renderers.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId T = SectionId::Traction;
constexpr Where F(uint32_t offset) { return At(T, offset); }

// Every curve of a method lies over that method's own driveshaft axis, each
// file's curve over that file's axis.
constexpr AxisSpec kDriveshaft{"Driveshaft", "", "%.0f", "%.0f", 0.0f, 999999.0f, 1, 0, 0};

constexpr AxisSpec kTimingReduction{"Timing Retard", "\xB0", "%.1f", "%.1f\xB0", 0.0f, 40.0f, 1, 1, 0, 1};
constexpr AxisSpec kTimingRate{"Timing", "\xB0" "/sec", "%.1f", "%.1f\xB0" "/sec", 0.0f, 99.9f, 1, 1, 0, 1};
constexpr AxisSpec kNitrousReduction{"Nitrous Reduction", "%", "%.0f", "%.0f %%", 0.0f, 100.0f, 1, 1, 0, 1};
constexpr AxisSpec kNitrousRate{"Nitrous", "%/sec", "%.1f", "%.1f %%/sec", 0.0f, 100.0f, 1, 1, 0, 1};
constexpr AxisSpec kBoostReduction{"Boost Reduction", "PSI", "%.1f", "%.1f PSI", 0.0f, 60.0f, 1, 1, 0, 1};
constexpr AxisSpec kBoostRate{"Boost", "PSI/sec", "%.1f", "%.1f PSI/sec", 0.0f, 100.0f, 1, 1, 0, 1};
constexpr AxisSpec kThrottleReduction{"Throttle Reduction", "%", "%.1f", "%.1f %%", 0.0f, 100.0f, 1, 1, 0, 1};
constexpr AxisSpec kThrottleRate{"Throttle", "%/sec", "%.1f", "%.1f %%/sec", 0.0f, 100.0f, 1, 1, 0, 1};

// The five curves of one method block, in block order (maximum, large,
// small, restore, removal); the axis between them is a row page.
struct MethodCurves {
  CurveSpec maximum, large, small, restore, removal;
};

constexpr CurveSpec MethodCurve(uint32_t method, uint32_t values, const AxisSpec& y) {
  return {.values = {F(method + values)},
          .y = y,
          .hasBreakpoints = true,
          .breakpoints = {F(method + traction::method::xAxis.offset)},
          .x = kDriveshaft};
}

constexpr MethodCurves Method(uint32_t method, const AxisSpec& reduction, const AxisSpec& rate) {
  namespace m = traction::method;
  return {MethodCurve(method, m::maximum.offset, reduction), MethodCurve(method, m::large.offset, reduction),
          MethodCurve(method, m::small.offset, reduction), MethodCurve(method, m::restoreRate.offset, rate),
          MethodCurve(method, m::removalRate.offset, rate)};
}

constexpr MethodCurves kTiming = Method(traction::timing, kTimingReduction, kTimingRate);
constexpr MethodCurves kNitrous = Method(traction::nitrous, kNitrousReduction, kNitrousRate);
constexpr MethodCurves kBoost = Method(traction::boost, kBoostReduction, kBoostRate);
constexpr MethodCurves kThrottle = Method(traction::dbw, kThrottleReduction, kThrottleRate);

constexpr Where Axis(uint32_t method) { return F(method + traction::method::xAxis.offset); }

constexpr PageRow kRows[] = {
    Header("Traction - Setup"),                                                                      // 12001
    Option("Traction - Setup - System Type", F(traction::systemType.offset), TractionSystemTypeText),
    Check("Traction - Setup - Timing Method", F(traction::timingMethodEnabled.offset), "Enable"),
    Check("Traction - Setup - Nitrous Method", F(traction::nitrousMethodEnabled.offset), "Enable"),
    Check("Traction - Setup - Boost Method", F(traction::boostMethodEnabled.offset), "Enable"),
    Check("Traction - Setup - DBW Method", F(traction::dbwMethodEnabled.offset), "Enable"),
    Channel("Traction - Setup - Speed Input", F(traction::speedInputChannel.offset)),  // 12007
    // Stored as unsigned speeds: a top bit set is a large speed, not a negative one.
    Number("Traction - Setup - Minimum Driveshaft Speed for Activation", F(traction::minDriveshaftSpeed.offset),
           Value::UInt32, "%.0f"),
    Number("Traction - Setup - Maximum Driveshaft Speed for Activation", F(traction::maxDriveshaftSpeed.offset),
           Value::UInt32, "%.0f"),
    Check("Traction - Setup - T.C. Enable", F(traction::tcEnabled.offset), "Enable"),                // 12010

    Header("Traction - Timing Method"),                                                              // 12011
    Header("Traction - Timing Method - Retard"),
    Curve("Traction - Timing Method - Retard Maximum", kTiming.maximum),                             // 12013
    Curve("Traction - Timing Method - Retard Large", kTiming.large),
    Curve("Traction - Timing Method - Retard Small", kTiming.small),
    Row("Traction - Timing Method - Retard X Axis", Axis(traction::timing), "%.0f"),                 // 12016
    Curve("Traction - Timing Method - Restore Rate", kTiming.restore),
    Curve("Traction - Timing Method - Removal Rate", kTiming.removal),                               // 12018

    Header("Traction - Nitrous Method"),                                                             // 12019
    Header("Traction - Nitrous Method - Reduction"),
    Curve("Traction - Nitrous Method - Reduction Maximum", kNitrous.maximum),                        // 12021
    Curve("Traction - Nitrous Method - Reduction Large", kNitrous.large),
    Curve("Traction - Nitrous Method - Reduction Small", kNitrous.small),
    Row("Traction - Nitrous Method - Reduction X Axis", Axis(traction::nitrous), "%.0f"),            // 12024
    Curve("Traction - Nitrous Method - Restore Rate", kNitrous.restore),
    Curve("Traction - Nitrous Method - Removal Rate", kNitrous.removal),                             // 12026
    Family(Check("Traction - Nitrous Method - Stage #%i", F(traction::nitrousStageEnabled.offset), "Enable"), 8,
           4),                                                                                       // 12027-12034

    Header("Traction - Boost Method"),                                                               // 12035
    Header("Traction - Boost Method - Reduction"),
    Curve("Traction - Boost Method - Reduction Maximum", kBoost.maximum),                            // 12037
    Curve("Traction - Boost Method - Reduction Large", kBoost.large),
    Curve("Traction - Boost Method - Reduction Small", kBoost.small),
    Row("Traction - Boost Method - Reduction X Axis", Axis(traction::boost), "%.0f"),                // 12040
    Curve("Traction - Boost Method - Restore Rate", kBoost.restore),
    Curve("Traction - Boost Method - Removal Rate", kBoost.removal),                                 // 12042

    Header("Traction - DBW Method"),                                                                 // 12043
    Header("Traction - DBW Method - Throttle Reduction"),
    Curve("Traction - DBW Method - Throttle Reduction Maximum", kThrottle.maximum),                  // 12045
    Curve("Traction - DBW Method - Throttle Reduction Large", kThrottle.large),
    Curve("Traction - DBW Method - Throttle Reduction Small", kThrottle.small),
    Row("Traction - DBW Method - Throttle Reduction X Axis", Axis(traction::dbw), "%.0f"),           // 12048
    Curve("Traction - DBW Method - Restore Rate", kThrottle.restore),
    Curve("Traction - DBW Method - Removal Rate", kThrottle.removal),                                // 12050

    Header("Traction - Inputs/Outputs"),                                                             // 12051
    Pins("Traction - Inputs/Outputs - TC1/TC2 Input", F(traction::tc1Tc2Input)),                     // 12052
    Pins("Traction - Inputs/Outputs - TC Enable", F(traction::tcEnableInput)),                       // 12056
    Pins("Traction - Inputs/Outputs - Profiler Input", F(traction::profilerInput)),                  // 12060
    Pins("Traction - Inputs/Outputs - Smart Drop Input", F(traction::smartDropInput)),               // 12064-12067
};

static_assert(traction::nitrousStageEnabled.offset == 816 && traction::tc1Tc2Input == 1616);

}  // namespace

const SectionPages kTractionPages{kRows};

}  // namespace tune::view::pages
