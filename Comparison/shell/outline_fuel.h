/*
 * Supplies the Fuel items to the outline walk as a constant table. Position and depth make the
 * tree: a line belongs to the nearest earlier line that is one level shallower. No line has a
 * count, stride or condition, so each yields one item with its id as written.
 */
#pragma once
// The Fuel branch: the base map, learn and target A/F tables, Alpha-N idle
// fuel, acceleration enrichment, the fuel modifiers and start-up enrichment.
#include "Comparison/shell/outline.h"

namespace shell::outline {

// Ids rise by one from 1000 to 1034 in tree order. Fuel Control (1022, depth 2) holds Decel Fuel
// Cutoff (1023, depth 3), whose items are 1024 to 1026 at depth 4; Accel Enrichment (1027) returns
// to depth 3 and so becomes its sibling. Changing one line's depth can also give the deeper lines
// after it another parent.
inline constexpr OutlineLine kFuel[] = {
    {0, LineKind::Item, 1000, "Fuel"},
    {1, LineKind::Item, 1001, "Base Fuel"},
    {2, LineKind::Item, 1002, "Table Size"},
    {2, LineKind::Item, 1003, "Table"},
    {1, LineKind::Item, 1004, "Learn Table"},
    {1, LineKind::Item, 1005, "Target A/F Ratio"},
    {1, LineKind::Item, 1006, "Alpha-N Idle Fuel"},
    {2, LineKind::Item, 1007, "Max Alpha-N RPM"},
    {2, LineKind::Item, 1008, "Max Alpha-N TPS"},
    {2, LineKind::Item, 1009, "Fuel Flow"},
    {1, LineKind::Item, 1010, "Acceleration Enrichment"},
    {2, LineKind::Item, 1011, "AE vs TPS RoC"},
    {2, LineKind::Item, 1012, "AE TPS vs Coolant Temp"},
    {2, LineKind::Item, 1013, "AE Correction vs TPS"},
    {2, LineKind::Item, 1014, "AE vs MAP RoC"},
    {2, LineKind::Item, 1015, "MAP AE Time vs Coolant"},
    {2, LineKind::Item, 1016, "MAP AE vs Coolant"},
    {1, LineKind::Item, 1017, "Fuel Modifiers"},
    {2, LineKind::Item, 1018, "Coolant Temp Enrichment"},
    {3, LineKind::Item, 1019, "Coolant Temp Enrichment %"},
    {3, LineKind::Item, 1020, "A/F Ratio Offset"},
    {2, LineKind::Item, 1021, "Air Temp Enrichment"},
    {2, LineKind::Item, 1022, "Fuel Control"},
    {3, LineKind::Item, 1023, "Decel Fuel Cutoff"},
    {4, LineKind::Item, 1024, "Enable"},
    {4, LineKind::Item, 1025, "Decel Wait Time"},
    {4, LineKind::Item, 1026, "RPM Added to Idle for Fuel Reactivation"},
    {3, LineKind::Item, 1027, "Accel Enrichment"},
    {4, LineKind::Item, 1028, "AE vs TPS RoC Blanking"},
    {4, LineKind::Item, 1029, "AE vs MAP Roc Blanking"},
    {1, LineKind::Item, 1030, "Startup Enrichment"},
    {2, LineKind::Item, 1031, "Cranking Fuel"},
    {2, LineKind::Item, 1032, "After Start Holdoff"},
    {2, LineKind::Item, 1033, "After Start Enrichment"},
    {2, LineKind::Item, 1034, "After Start Decay Rate"},
};

}  // namespace shell::outline
