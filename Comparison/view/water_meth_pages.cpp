// The Water/Methanol pages: the section's parameters, its injection duty
// cycle table and its six I/O function groups. No page here has a
// comparability check: the two duty cycle tables are shown together even when
// their breakpoints differ.
#include "Comparison/tunefile/wm_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId W = SectionId::WM;
constexpr Where Wm(uint32_t offset) { return At(W, offset); }

// Stored densely, 16 floats per row, with the section's own breakpoints.
constexpr TableSpec kDutyCycle{TableGrid::G16x16, {Wm(wm::injectionDutyCycle.offset)}, "%.1f",
                               {Wm(wm::dutyXAxis.offset)}, "%.0f", {Wm(wm::dutyYAxis.offset)}, "%.0f", false};

constexpr PageRow kRows[] = {
    Header("Water/Methanol - Parameters"),  // 8001
    Option("Water/Methanol - Parameters - Injection Mode", Wm(wm::injectionMode.offset), WMInjectionModeText),
    Number("Water/Methanol - Parameters - Number of Outputs", Wm(wm::numberOfOutputs.offset), Value::UInt32, "%.0f"),
    Check("Water/Methanol - Parameters - Enable Manual Activation", Wm(wm::manualActivationEnabled.offset), "Enable"),
    Check("Water/Methanol - Parameters - Low Reservoir Warning Enabled", Wm(wm::lowReservoirWarningEnabled.offset),
          "Enable"),
    Number("Water/Methanol - Parameters - Max Boost", Wm(wm::maxBoost.offset), Value::Float, "%.1f psi"),
    Number("Water/Methanol - Parameters - Turn Pump Off After Non-Use", Wm(wm::pumpOffAfterNonUse.offset),
           Value::Float, "%.0f sec"),
    Number("Water/Methanol - Parameters - Timing Reduction", Wm(wm::timingReduction.offset), Value::Float,
           "%.0f\xB0"),
    Option("Water/Methanol - Parameters - Output #1 Nozzle Size", Wm(wm::output1NozzleSize.offset), NozzleSizeText),
    Option("Water/Methanol - Parameters - Output #2 Nozzle Size", Wm(wm::output2NozzleSize.offset), NozzleSizeText),
    Option("Water/Methanol - Parameters - Output Mode", Wm(wm::outputMode.offset), WMOutputModeText),  // 8011
    Header("Water/Methanol - Settings"),                                                                 // 8012
    Table("Water/Methanol - Settings - Injection Duty Cycle", kDutyCycle),                               // 8013
    Header("Water/Methanol - Inputs/Outputs"),                                                           // 8014
    Pins("Water/Methanol - Inputs/Outputs - Manual Enable Input", Wm(wm::manualEnableInput)),          // 8015-8018
    Pins("Water/Methanol - Inputs/Outputs - Low Fluid Input", Wm(wm::lowFluidInput)),                  // 8019-8022
    Pins("Water/Methanol - Inputs/Outputs - Low Fluid Output", Wm(wm::lowFluidOutput)),                // 8023-8026
    Pins("Water/Methanol - Inputs/Outputs - Solenoid #1 Output", Wm(wm::solenoid1Output)),             // 8027-8030
    Pins("Water/Methanol - Inputs/Outputs - Solenoid #2 Output", Wm(wm::solenoid2Output)),             // 8031-8034
    Pins("Water/Methanol - Inputs/Outputs - Pump Activate Output", Wm(wm::pumpOutput)),                // 8035-8038
};

}  // namespace

const SectionPages kWaterMethPages{kRows};

}  // namespace tune::view::pages
