// The Water/Methanol pages: the section's parameters, its injection duty
// cycle table and its six I/O function groups. No page here has a
// comparability check: the two duty cycle tables are shown together even when
// their breakpoints differ.
#include "tunefile/wm_layout.h"
#include "Comparison/view/option_texts.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

// Lists the Water/Methanol pages as one constant table, checked for correct numbering during
// compilation and handed out as a SectionPages object. All rows are declarative: they give a
// field, a type and a format, and no row needs a drawing function of its own. The duty cycle page
// takes its cells and both axes from this section, so it does not depend on scaling stored
// elsewhere.
constexpr SectionId W = SectionId::WM;
// Binds a byte offset to this section; the table's cells and axes use it as well as the single
// fields.
constexpr Where Wm(uint32_t offset) { return At(W, offset); }

// Stored densely, 16 floats per row, with the section's own breakpoints.
constexpr TableSpec kDutyCycle{TableGrid::G16x16, {Wm(wm::injectionDutyCycle.offset)}, "%.1f",
                               {Wm(wm::dutyXAxis.offset)}, "%.0f", {Wm(wm::dutyYAxis.offset)}, "%.0f", false};

// The six Pins rows start four ids apart, from 8015 to 8035, so a new row between them must keep
// that spacing. The number of outputs is an unsigned integer, yet its format is "%.0f": values are
// formatted as floating point whatever their stored type.
constexpr PageRow kRows[] = {
    Id(8001, Header("Water/Methanol - Parameters")),
    Id(8002, Option("Water/Methanol - Parameters - Injection Mode", Wm(wm::injectionMode.offset), WMInjectionModeText)),
    Id(8003, Number("Water/Methanol - Parameters - Number of Outputs", Wm(wm::numberOfOutputs.offset), Value::UInt32,
                    "%.0f")),
    Id(8004, Check("Water/Methanol - Parameters - Enable Manual Activation", Wm(wm::manualActivationEnabled.offset),
                   "Enable")),
    Id(8005, Check("Water/Methanol - Parameters - Low Reservoir Warning Enabled",
                   Wm(wm::lowReservoirWarningEnabled.offset), "Enable")),
    Id(8006, Number("Water/Methanol - Parameters - Max Boost", Wm(wm::maxBoost.offset), Value::Float, "%.1f psi")),
    Id(8007, Number("Water/Methanol - Parameters - Turn Pump Off After Non-Use", Wm(wm::pumpOffAfterNonUse.offset),
                    Value::Float, "%.0f sec")),
    Id(8008, Number("Water/Methanol - Parameters - Timing Reduction", Wm(wm::timingReduction.offset), Value::Float,
                    "%.0f\xB0")),
    Id(8009,
       Option("Water/Methanol - Parameters - Output #1 Nozzle Size", Wm(wm::output1NozzleSize.offset), NozzleSizeText)),
    Id(8010,
       Option("Water/Methanol - Parameters - Output #2 Nozzle Size", Wm(wm::output2NozzleSize.offset), NozzleSizeText)),
    Id(8011, Option("Water/Methanol - Parameters - Output Mode", Wm(wm::outputMode.offset), WMOutputModeText)),
    Id(8012, Header("Water/Methanol - Settings")),
    Id(8013, Table("Water/Methanol - Settings - Injection Duty Cycle", kDutyCycle)),
    Id(8014, Header("Water/Methanol - Inputs/Outputs")),
    Id(8015, Pins("Water/Methanol - Inputs/Outputs - Manual Enable Input", Wm(wm::manualEnableInput))),
    Id(8019, Pins("Water/Methanol - Inputs/Outputs - Low Fluid Input", Wm(wm::lowFluidInput))),
    Id(8023, Pins("Water/Methanol - Inputs/Outputs - Low Fluid Output", Wm(wm::lowFluidOutput))),
    Id(8027, Pins("Water/Methanol - Inputs/Outputs - Solenoid #1 Output", Wm(wm::solenoid1Output))),
    Id(8031, Pins("Water/Methanol - Inputs/Outputs - Solenoid #2 Output", Wm(wm::solenoid2Output))),
    Id(8035, Pins("Water/Methanol - Inputs/Outputs - Pump Activate Output", Wm(wm::pumpOutput))),
};

// Stops the build if an id is out of step with its position or with the section's id range.
static_assert(FirstMisnumberedRow(kRows, kWaterMethIds.first, kWaterMethIds.last) == -1);

}  // namespace

// Defined after the assertion and outside the unnamed namespace, as the section's single link to
// the rest of the program.
const SectionPages kWaterMethPages{kRows};

}  // namespace tune::view::pages
