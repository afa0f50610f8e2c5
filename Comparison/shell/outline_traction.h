#pragma once
// The Traction branch: the setup, the four methods (each with its levels and
// their axis under one item, then its two rates), the nitrous stage enables
// and the input pin groups. The setup lists its items in its own order, not
// by id, and the I/O group "TC Enable" comes last.
#include "Comparison/shell/outline.h"

namespace shell::outline {

inline constexpr OutlineLine kTraction[] = {
    {0, LineKind::Item, 12000, "Traction"},
    {1, LineKind::Item, 12001, "Setup"},
    {2, LineKind::Item, 12002, "System Type"},
    {2, LineKind::Item, 12003, "Timing Method"},
    {2, LineKind::Item, 12004, "Nitrous Method"},
    {2, LineKind::Item, 12005, "Boost Method"},
    {2, LineKind::Item, 12006, "DBW Method"},
    {2, LineKind::Item, 12010, "TC Enable"},
    {2, LineKind::Item, 12008, "Min Driveshaft Speed"},
    {2, LineKind::Item, 12009, "Max Driveshaft Speed"},
    {2, LineKind::Item, 12007, "Speed Input"},
    {1, LineKind::Item, 12011, "Timing"},
    {2, LineKind::Item, 12012, "Retard"},
    {3, LineKind::Item, 12013, "Maximum"},
    {3, LineKind::Item, 12014, "Large"},
    {3, LineKind::Item, 12015, "Small"},
    {3, LineKind::Item, 12016, "Axis"},
    {2, LineKind::Item, 12017, "Restore Rate"},
    {2, LineKind::Item, 12018, "Removal Rate"},
    {1, LineKind::Item, 12019, "Nitrous"},
    {2, LineKind::Item, 12020, "Retard"},
    {3, LineKind::Item, 12021, "Maximum"},
    {3, LineKind::Item, 12022, "Large"},
    {3, LineKind::Item, 12023, "Small"},
    {3, LineKind::Item, 12024, "Axis"},
    {2, LineKind::Item, 12025, "Restore Rate"},
    {2, LineKind::Item, 12026, "Removal Rate"},
    {2, LineKind::Item, 12027, "Stage %i", LabelForm::Numbered, 8, 1},
    {1, LineKind::Item, 12035, "Boost"},
    {2, LineKind::Item, 12036, "Retard"},
    {3, LineKind::Item, 12037, "Maximum"},
    {3, LineKind::Item, 12038, "Large"},
    {3, LineKind::Item, 12039, "Small"},
    {3, LineKind::Item, 12040, "Axis"},
    {2, LineKind::Item, 12041, "Restore Rate"},
    {2, LineKind::Item, 12042, "Removal Rate"},
    {1, LineKind::Item, 12043, "DBW"},
    {2, LineKind::Item, 12044, "Retard"},
    {3, LineKind::Item, 12045, "Maximum"},
    {3, LineKind::Item, 12046, "Large"},
    {3, LineKind::Item, 12047, "Small"},
    {3, LineKind::Item, 12048, "Axis"},
    {2, LineKind::Item, 12049, "Restore Rate"},
    {2, LineKind::Item, 12050, "Removal Rate"},
    {1, LineKind::Item, 12051, "I/O"},
    {2, LineKind::PinGroup, 12052, "TC1/TC2 Input"},
    {2, LineKind::PinGroup, 12060, "Profiler Input"},
    {2, LineKind::PinGroup, 12064, "Smart Drop Input"},
    {2, LineKind::PinGroup, 12056, "TC Enable"},
};

}  // namespace shell::outline
