/*
 * Describes one input and one output channel and lets the outline walk multiply them by the
 * channel counts. The table holds ids for the first channel only; the walk adds the channel's step
 * and passes its index to the conditions, which read that channel's words from both tunes. The
 * conditions see the tunes as they are at build time, so a changed enable or type shows only after
 * the tree is built again. Numbers inside a channel, such as gears and triggers, come from nested
 * families and repeats.
 */
#pragma once
// The Inputs/Outputs branch: the section, then every input and output channel
// with its fields. A channel's sensor, trigger, PWM, CAN-bus and timer items
// are offered only where both tunes agree on what the channel is, since the
// pages under them mean nothing for a channel that is off or wired otherwise.
#include <cstdint>

#include "Comparison/shell/outline.h"
#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"

namespace shell::outline {

namespace io_branch {

// Channel item c and the items of its fields, c + k (field number k + 1).
constexpr int32_t In(int32_t k) { return tune::io::InputPage(0, 1) + k; }
// k is the distance from the output item's own page, so Out(0) is the channel and Out(3) its Type.
// The step from channel to channel is not added here but by the stride of the Output line.
constexpr int32_t Out(int32_t k) { return tune::io::OutputPage(0, 1) + k; }

// n counts from 0, as the index in OutlineScope does; the number shown in the tree label is one
// higher. field is an offset from the start of the channel.
inline int32_t InputWord(const tune::KVXData& t, int n, uint32_t field) {
  return t.io.Get<int32_t>(tune::io::InputChannel(n) + field);
}
inline int32_t OutputWord(const tune::KVXData& t, int n, uint32_t field) {
  return t.io.Get<int32_t>(tune::io::OutputChannel(n) + field);
}

// Input channel n: enabled alike (and enabled) in both, of one type, and that
// type not a plain +12V or ground wire.
inline bool InputSensorShown(const OutlineScope& s) {
  using namespace tune;
  // s.index is the channel here because the Sensor and CAN Bus lines have count 1 and inherit it
  // from the Input line. On a line inside the Gear family it would be the gear, 0 to 7, so a
  // channel condition must not move there.
  const int32_t e1 = InputWord(s.file1, s.index, iofn::kEnabled), e2 = InputWord(s.file2, s.index, iofn::kEnabled);
  const int32_t t1 = InputWord(s.file1, s.index, iofn::kType), t2 = InputWord(s.file2, s.index, iofn::kType);
  // The enable words are compared as plain numbers, so 1 against 2 hides the lines although both
  // are nonzero. Once the types are known to be equal, testing t1 alone rules out the plain wires
  // for both files.
  return e1 == e2 && e1 != 0 && t1 == t2 && t1 != static_cast<int32_t>(Plus12V) &&
         t1 != static_cast<int32_t>(Ground);
}

// Output channel n: enabled alike (and enabled) in both.
inline bool OutputEnabled(const OutlineScope& s) {
  // A nonzero word in file1 that equals the one in file2 means both are on, so the second needs no
  // zero test of its own.
  const int32_t e1 = OutputWord(s.file1, s.index, tune::iofn::kEnabled);
  return e1 != 0 && e1 == OutputWord(s.file2, s.index, tune::iofn::kEnabled);
}

inline bool IsPwm(int32_t type) {
  return type == static_cast<int32_t>(tune::PwmPlus) || type == static_cast<int32_t>(tune::PwmMinus);
}

// Output channel n enabled alike in both and a PWM output (either polarity) in both.
inline bool OutputPwmShown(const OutlineScope& s) {
  // The types are read only once the channel counts as enabled in both files. PwmPlus in one and
  // PwmMinus in the other still passes, unlike an input, whose types must be equal.
  return OutputEnabled(s) && IsPwm(OutputWord(s.file1, s.index, tune::iofn::kType)) &&
         IsPwm(OutputWord(s.file2, s.index, tune::iofn::kType));
}

}  // namespace io_branch

// Families and repeats take blocks of ids. Gear #%i Voltage covers In(38) to In(45), so Offset
// follows at In(46); on the third input, Gear #5 Voltage gets In(38) + 2 * kInputStep + 4. A
// Repeat interleaves its lines under its own parent: Switched receives Out(9), Out(14), Out(10),
// Out(15) and so on to Out(13), Out(18), and And/Or comes next at Out(19). Lines in a Repeat must
// start at least count ids apart, here 5, or their pages would overlap. In(26), In(27), In(47),
// Out(70) and Out(71) have no line, so k cannot be found by counting lines.
inline constexpr OutlineLine kIO[] = {
    {0, LineKind::Item, tune::io::kSectionPage, "Inputs/Outputs"},
    {1, LineKind::Item, tune::io::kInputsPage, "Inputs"},
    {2, LineKind::Item, io_branch::In(0), "Input #%i", LabelForm::Numbered, tune::io::kInputCount,
     tune::io::kInputStep},
    {3, LineKind::Item, io_branch::In(1), "Name"},
    {3, LineKind::Item, io_branch::In(2), "Enabled"},
    {3, LineKind::Item, io_branch::In(3), "Type"},
    {3, LineKind::Item, io_branch::In(4), "ECU Pin"},
    {3, LineKind::Item, io_branch::In(5), "Sensor", LabelForm::Literal, 1, 0, 1, io_branch::InputSensorShown},
    {4, LineKind::Item, io_branch::In(6), "Type"},
    {4, LineKind::Item, io_branch::In(7), "Sensor Min"},
    {4, LineKind::Item, io_branch::In(8), "Sensor Max"},
    {4, LineKind::Item, io_branch::In(9), "Display Min"},
    {4, LineKind::Item, io_branch::In(10), "Display Max"},
    {4, LineKind::Item, io_branch::In(11), "Normal Min"},
    {4, LineKind::Item, io_branch::In(12), "Normal Max"},
    {4, LineKind::Item, io_branch::In(13), "Caution Min"},
    {4, LineKind::Item, io_branch::In(14), "Caution Max"},
    {4, LineKind::Item, io_branch::In(15), "Units"},
    {4, LineKind::Item, io_branch::In(16), "Format"},
    {4, LineKind::Item, io_branch::In(17), "PCLCD Caution"},
    {4, LineKind::Item, io_branch::In(18), "Switched Caution"},
    {4, LineKind::Item, io_branch::In(19), "PCLCD Warning"},
    {4, LineKind::Item, io_branch::In(20), "SwitchedWarning"},
    {4, LineKind::Item, io_branch::In(21), "Enable Timing Offset"},
    {4, LineKind::Item, io_branch::In(22), "Timing Offset"},
    {4, LineKind::Item, io_branch::In(23), "Filtering Enabled"},
    {4, LineKind::Item, io_branch::In(24), "Filtering"},
    {4, LineKind::Item, io_branch::In(25), "Calibration"},
    {4, LineKind::Item, io_branch::In(28), "Type Data"},
    {5, LineKind::Item, io_branch::In(29), "Speed"},
    {6, LineKind::Item, io_branch::In(30), "Pulses"},
    {6, LineKind::Item, io_branch::In(31), "Pulses to Average"},
    {6, LineKind::Item, io_branch::In(32), "Tire Diameter"},
    {6, LineKind::Item, io_branch::In(33), "Gear Ratio"},
    {6, LineKind::Item, io_branch::In(34), "Frequency"},
    {6, LineKind::Item, io_branch::In(35), "Min Signal Voltage"},
    {5, LineKind::Item, io_branch::In(36), "Gear"},
    {6, LineKind::Item, io_branch::In(37), "Number of Gears"},
    {6, LineKind::Item, io_branch::In(38), "Gear #%i Voltage", LabelForm::Numbered, 8, 1},
    {5, LineKind::Item, io_branch::In(46), "Offset"},
    {3, LineKind::Item, io_branch::In(48), "CAN Bus", LabelForm::Literal, 1, 0, 1, io_branch::InputSensorShown},
    {4, LineKind::Item, io_branch::In(49), "Number"},
    {4, LineKind::Item, io_branch::In(50), "Channel"},
    {4, LineKind::Item, io_branch::In(51), "Device"},
    {4, LineKind::Item, io_branch::In(52), "Serial"},
    {1, LineKind::Item, tune::io::kOutputsPage, "Outputs"},
    {2, LineKind::Item, io_branch::Out(0), "Output #%i", LabelForm::Numbered, tune::io::kOutputCount,
     tune::io::kOutputStep},
    {3, LineKind::Item, io_branch::Out(1), "Name"},
    {3, LineKind::Item, io_branch::Out(2), "Enabled"},
    {3, LineKind::Item, io_branch::Out(3), "Type"},
    {3, LineKind::Item, io_branch::Out(4), "ECU Pin"},
    {3, LineKind::Item, io_branch::Out(5), "Triggers", LabelForm::Literal, 1, 0, 1, io_branch::OutputEnabled},
    {4, LineKind::Item, io_branch::Out(6), "Switched"},
    {5, LineKind::Item, io_branch::Out(7), "Number"},
    {5, LineKind::Item, io_branch::Out(8), "Activate"},
    {5, LineKind::Repeat, 0, "", LabelForm::Literal, 5, 1},
    {6, LineKind::Item, io_branch::Out(9), "Trigger %i", LabelForm::Numbered},
    {6, LineKind::Item, io_branch::Out(14), "Trigger %i Enable", LabelForm::Numbered},
    {4, LineKind::Item, io_branch::Out(19), "And/Or"},
    {4, LineKind::Item, io_branch::Out(20), "Sensor"},
    {5, LineKind::Item, io_branch::Out(21), "Number"},
    {5, LineKind::Item, io_branch::Out(22), "Activate"},
    {5, LineKind::Repeat, 0, "", LabelForm::Literal, 5, 1},
    {6, LineKind::Item, io_branch::Out(23), "Trigger %i", LabelForm::Numbered},
    {6, LineKind::Item, io_branch::Out(28), "Trigger %i LTGT", LabelForm::Numbered},
    {6, LineKind::Item, io_branch::Out(33), "Trigger %i Value", LabelForm::Numbered},
    {6, LineKind::Item, io_branch::Out(38), "Trigger %i Secondary", LabelForm::Numbered},
    {6, LineKind::Item, io_branch::Out(43), "Trigger %i Secondary Value", LabelForm::Numbered},
    {3, LineKind::Item, io_branch::Out(48), "Linked Outputs", LabelForm::Literal, 1, 0, 1, io_branch::OutputEnabled},
    {4, LineKind::Item, io_branch::Out(49), "Number"},
    {4, LineKind::Item, io_branch::Out(50), "Activate"},
    {4, LineKind::Repeat, 0, "", LabelForm::Literal, 5, 1},
    {5, LineKind::Item, io_branch::Out(51), "Output %i", LabelForm::Numbered},
    {5, LineKind::Item, io_branch::Out(56), "Output %i Enabled", LabelForm::Numbered},
    {3, LineKind::Item, io_branch::Out(61), "PWM Setup", LabelForm::Literal, 1, 0, 1, io_branch::OutputPwmShown},
    {4, LineKind::Item, io_branch::Out(62), "Type"},
    {4, LineKind::Item, io_branch::Out(63), "Frequency"},
    {4, LineKind::Item, io_branch::Out(64), "Multiplier"},
    {4, LineKind::Item, io_branch::Out(65), "Divider"},
    {4, LineKind::Item, io_branch::Out(66), "Table Units"},
    {4, LineKind::Item, io_branch::Out(67), "X Axis Sensor"},
    {4, LineKind::Item, io_branch::Out(68), "Y Axis Sensor"},
    {4, LineKind::Item, io_branch::Out(69), "Table"},
    {3, LineKind::Item, io_branch::Out(72), "CAN Bus", LabelForm::Literal, 1, 0, 1, io_branch::OutputPwmShown},
    {4, LineKind::Item, io_branch::Out(73), "Number"},
    {4, LineKind::Item, io_branch::Out(74), "Channel"},
    {4, LineKind::Item, io_branch::Out(75), "Device"},
    {4, LineKind::Item, io_branch::Out(76), "Serial"},
    {3, LineKind::Item, io_branch::Out(77), "Timer", LabelForm::Literal, 1, 0, 1, io_branch::OutputPwmShown},
    {4, LineKind::Item, io_branch::Out(78), "Enabled"},
    {4, LineKind::Item, io_branch::Out(79), "Start Activation Delay"},
    {4, LineKind::Item, io_branch::Out(80), "Active Time Enabled"},
    {4, LineKind::Item, io_branch::Out(81), "Active Time"},
    {4, LineKind::Item, io_branch::Out(82), "Repeat Enabled"},
    {4, LineKind::Item, io_branch::Out(83), "Inactive Time"},
};

}  // namespace shell::outline
