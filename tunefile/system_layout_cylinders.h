#pragma once
// System section, offsets 7176-62587: per-cylinder fuel and timing
// corrections with their tables, and the section's 27 I/O functions.
#include <array>

#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"
#include "tunefile/system_layout_common.h"

namespace tune::layout {

inline constexpr int kCylinderCount = 16;

// Cylinder k's fuel correction table (2180 bytes): 16 rows of 31 columns,
// of which the defaults fill only the 16 x 16 corner. Page 3360 + k compares
// cells and axes; the sensors have pages of their own.
inline constexpr uint32_t kFuelTableColumns = 31;
inline constexpr Field kCylinderFuelTableFields[] = {
    {0, Type::Float, 16 * kFuelTableColumns, "cells", Fill(system_fill::FuelTableCorner), In(3360)},
    {1984, Type::Float, kFuelTableColumns, "xAxis", Fill(system_fill::FuelTableXAxis), In(3360)},
    {2108, Type::Float, 16, "yAxis", Fill(system_fill::LoadAxis), In(3360)},
    {2172, Type::Int32, 1, "xSensor", Number(214), InSub(3376, 1)},
    {2176, Type::Int32, 1, "ySensor", Number(215), InSub(3392, 1)},
};
inline constexpr Group kCylinderFuelTableGroups[] = {
    {.first = 3360, .offset = 0, .length = 2172, .outer = 1},
};
inline constexpr Layout kCylinderFuelTableLayout{"CylinderFuelTable", 0, 2180, kCylinderFuelTableFields,
                                                 kCylinderFuelTableGroups};
static_assert(Tiles(kCylinderFuelTableLayout));

// Cylinder k's timing correction table (1160 bytes), 16 x 16.
inline constexpr Field kCylinderTimingTableFields[] = {
    {0, Type::Float, 256, "cells", Zero(), In(3426)},
    {1024, Type::Float, 16, "xAxis", Fill(system_fill::PercentAxis), In(3426)},
    {1088, Type::Float, 16, "yAxis", Fill(system_fill::LoadAxis), In(3426)},
    {1152, Type::Int32, 1, "xSensor", Number(214), InSub(3442, 1)},
    {1156, Type::Int32, 1, "ySensor", Number(215), InSub(3458, 1)},
};
inline constexpr Group kCylinderTimingTableGroups[] = {
    {.first = 3426, .offset = 0, .length = 1152, .outer = 1},
};
inline constexpr Layout kCylinderTimingTableLayout{"CylinderTimingTable", 0, 1160, kCylinderTimingTableFields,
                                                   kCylinderTimingTableGroups};
static_assert(Tiles(kCylinderTimingTableLayout));

// The same two records under the names the pages use for them.
inline constexpr const Layout& kFuelCorrectionTableLayout = kCylinderFuelTableLayout;
inline constexpr const Layout& kTimingCorrectionTableLayout = kCylinderTimingTableLayout;

// The 27 I/O functions in record order. The Warning output precedes the
// Caution output although its id is the larger; the input functions and the
// first five outputs carry flagByte 1; the injector drivers sit on their
// fixed pins (pin table indices, not connector numbers).
inline constexpr IOFunctionDef kSystemFunctions[] = {
    {1, "Rev Limiter #1", 0, 0, 1, Ground, kNoPin},
    {2, "Rev Limiter #2", 0, 0, 1, Ground, kNoPin},
    {3, "AC Kick", 0, 0, 1, Ground, kNoPin},
    {4, "Timing Retard #1", 0, 0, 1, Ground, kNoPin},
    {5, "Timing Retard #2", 0, 0, 1, Ground, kNoPin},
    {350, "Timing Retard #3", 0, 0, 1, Ground, kNoPin},
    {6, "ECU Log Trig", 0, 0, 1, Ground, kNoPin},
    {7, "Electric Fan #1", 0, 0, 1, Ground, kNoPin},
    {8, "Electric Fan #2", 0, 0, 1, Ground, kNoPin},
    {9, "Second Fuel Pump", 0, 0, 1, Ground, kNoPin},
    {10, "AC Shutdown", 0, 0, 1, Ground, kNoPin},
    {11, "TCC Lockup", 0, 0, 1, Ground, kNoPin},
    {13, "Warning Output", 0, 0, 0, Ground, kNoPin},
    {12, "Caution Output", 0, 0, 0, Ground, kNoPin},
    {353, "DI PWM", 0, 0, 0, PwmPlus, kNoPin},
    {14, "Driver A", 0, 1, 0, InjectorDriver, 8},
    {15, "Driver B", 0, 1, 0, InjectorDriver, 9},
    {16, "Driver C", 0, 1, 0, InjectorDriver, 10},
    {17, "Driver D", 0, 1, 0, InjectorDriver, 11},
    {18, "Driver E", 0, 1, 0, InjectorDriver, 12},
    {19, "Driver F", 0, 1, 0, InjectorDriver, 13},
    {20, "Driver G", 0, 1, 0, InjectorDriver, 14},
    {21, "Driver H", 0, 1, 0, InjectorDriver, 15},
    {22, "Driver I", 0, 1, 0, InjectorDriver, 55},
    {23, "Driver J", 0, 1, 0, InjectorDriver, 56},
    {24, "Driver K", 0, 1, 0, InjectorDriver, 57},
    {25, "Driver L", 0, 1, 0, InjectorDriver, 58},
};
inline constexpr int kSystemFunctionCount = 27;

inline constexpr auto kSystemCylinderFields = std::to_array<Field>({
    {7176, Type::Int32, 1, "fuelCorrectionTablesEnabled", Zero(), P(3343)},
    {7180, Type::Float, kCylinderCount, "cylinderFuelCorrection", Zero(), Family(3344)},
    {7244, Type::Record, kCylinderCount, "cylinderFuelTables", None(), NoPage(), &kCylinderFuelTableLayout},
    {42124, Type::Int32, 1, "timingCorrectionTablesEnabled", Zero(), P(3409)},
    {42128, Type::Float, kCylinderCount, "cylinderTimingCorrection", Zero(), Family(3410)},
    {42192, Type::Record, kCylinderCount, "cylinderTimingTables", None(), NoPage(), &kCylinderTimingTableLayout},
    {60752, Type::IOFunction, kSystemFunctionCount, "ioFunctions", IOFunctions(kSystemFunctions), Family(3475, 4)},
});

inline constexpr auto kSystemCylinderGroups = std::to_array<Group>({
    {.first = 3341, .offset = 7176, .length = 53576},
    {.first = 3342, .offset = 7176, .length = 34948},
    {.first = 3408, .offset = 42124, .length = 18628},
    {.first = 3474, .offset = 60752, .length = 1836},
});

}  // namespace tune::layout
