/*
 * Holds the constant table of 299 data log channels and answers two questions about a channel id:
 * which row it stands for and what its built-in name is. Ids are not row numbers, so a short list
 * of runs is expanded at compile time into one row per id, and the lookups then just index
 * constant arrays. Static asserts tie rows, runs and flags together, so an edit that breaks one of
 * the checked rules stops the build. In the row texts "\xB0" "F" is two literals because the F
 * would otherwise be read as a further hex digit of the escape.
 */
#include "Comparison/tables/data_log_channels.h"

namespace tune::tables {

// Columns: index, name, displayFormat, units, numberFormat, minimum, maximum,
// isOnOff, flag2. Texts are Windows-1252 bytes ("\xB0" is the degree sign).
constexpr std::array<DataLogChannel, kDataLogChannelCount> g_DataLogChannels = {{
    {0, "Placeholder", "%.0f", "", "%.0f", 0.0F, 1.0F, 0, 0},
    {1, "RTC", "%.3f sec", "sec", "%.3f", -1000000.0F, 1000000.0F, 0, 0},
    {2, "RPM", "%.0f", "RPM", "%.0f", 0.0F, 20000.0F, 0, 1},
    {3, "Inj PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 1},
    {4, "Duty Cycle", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {5, "CL Comp", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 0},
    {6, "Target AFR", "%.2f AFR", "AFR", "%.2f", 5.0F, 25.0F, 0, 1},
    {7, "AFR Left", "%.2f AFR", "AFR", "%.2f", 5.0F, 25.0F, 0, 1},
    {8, "AFR Right", "%.2f AFR", "AFR", "%.2f", 5.0F, 25.0F, 0, 1},
    {9, "AFR Average", "%.2f AFR", "AFR", "%.2f", 5.0F, 25.0F, 0, 1},
    {10, "Air Temp Enr", "%.1f %%", "%", "%.1f", 0.0F, 200.0F, 0, 1},
    {11, "Coolant Enr", "%.1f %%", "%", "%.1f", 0.0F, 200.0F, 0, 1},
    {12, "Coolant AFR Offset", "%.2f AFR", "AFR", "%.2f", -5.0F, 5.0F, 0, 1},
    {13, "Afterstart Enr", "%.1f %%", "%", "%.1f", 0.0F, 200.0F, 0, 1},
    {14, "Current Learn", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {15, "CL Status", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {16, "Learn Status", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {17, "Fuel Economy", "%.1f mpg", "mpg", "%.1f", 0.0F, 100.0F, 0, 1},
    {18, "Fuel Flow", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {19, "MAP RoC", "%.0f", "", "%.0f", -10000.0F, 10000.0F, 0, 1},
    {20, "TPS RoC", "%.0f", "", "%.0f", -10000.0F, 10000.0F, 0, 1},
    {21, "Tuning Change", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 1},
    {22, "Estimated VE", "%.1f %%", "%", "%.1f", 0.0F, 200.0F, 0, 1},
    {23, "Ignition Timing", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {24, "Knock Retard", "%.0f\xB0", "\xB0", "%.0f", 0.0F, 50.0F, 0, 1},
    {25, "Knock Level", "%.0f", "", "%.0f", 0.0F, 255.0F, 0, 1},
    {26, "Spark Pad2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {27, "IAC Position", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {28, "Idle Pad1", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {29, "MAP", "%.1f kPa", "kPa", "%.1f", 0.0F, 400.0F, 0, 1},
    {30, "TPS", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {31, "MAT", "%.0f\xB0" "F", "\xB0" "F", "%.0f", -40.0F, 300.0F, 0, 1},
    {32, "CTS", "%.0f\xB0" "F", "\xB0" "F", "%.0f", -40.0F, 300.0F, 0, 1},
    {33, "Baro", "%.1f kPa", "kPa", "%.1f", 0.0F, 400.0F, 0, 1},
    {34, "Battery", "%.1f V", "V", "%.1f", 0.0F, 20.0F, 0, 1},
    {35, "Oil Pressure", "%.1f psig", "psig", "%.1f", 0.0F, 200.0F, 0, 1},
    {36, "Fuel Pressure", "%.1f psig", "psig", "%.1f", 0.0F, 200.0F, 0, 1},
    {37, "Pedal Position", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 0},
    {38, "Main Rev Limit", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {39, "Rev Limit #1", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {40, "Rev Limit #2", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {41, "AC Kick", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {42, "Timing Retard #1", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {43, "Timing Retard #2", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {44, "Timing Retard #3", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {45, "Fan #1", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {46, "Fan #2", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {47, "#2 Fuel Pump", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {48, "AC Shutdown", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {49, "TCC Lockup", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {50, "Sensor Warning", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {51, "Sensor Caution", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {52, "Base Fuel lb/hr", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {53, "Base Fuel VE", "%.1f %%", "%", "%.1f", 0.0F, 200.0F, 0, 1},
    {54, "Base Timing", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {55, "Base Target AFR", "%.2f AFR", "AFR", "%.2f", 5.0F, 25.0F, 0, 1},
    {56, "Base Ign Dwell", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 1},
    {57, "Vol Comp Ign Dwell", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 1},
    {58, "Inj End Angle", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 720.0F, 0, 1},
    {59, "ECU Log Trigger", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 1},
    {60, "Timing vs Air", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {61, "Timing vs Cool", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {62, "Status 1", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {63, "Status 2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {64, "Status 3", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {65, "Status 4", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {66, "Status 5", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {67, "Status 6", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {68, "Status 7", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {69, "Status 8", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {70, "Injector #1 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {71, "Injector #2 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {72, "Injector #3 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {73, "Injector #4 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {74, "Injector #5 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {75, "Injector #6 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {76, "Injector #7 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {77, "Injector #8 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {78, "Injector #9 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {79, "Injector #10 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {80, "Injector #11 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {81, "Injector #12 PPH", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 0},
    {82, "Injector #1 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {83, "Injector #2 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {84, "Injector #3 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {85, "Injector #4 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {86, "Injector #5 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {87, "Injector #6 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {88, "Injector #7 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {89, "Injector #8 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {90, "Injector #9 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {91, "Injector #10 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {92, "Injector #11 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {93, "Injector #12 PW", "%.2f msec", "msec", "%.2f", 0.0F, 70.0F, 0, 0},
    {94, "Cyl #1 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {95, "Cyl #2 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {96, "Cyl #3 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {97, "Cyl #4 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {98, "Cyl #5 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {99, "Cyl #6 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {100, "Cyl #7 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {101, "Cyl #8 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {102, "Cyl #9 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {103, "Cyl #10 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {104, "Cyl #11 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {105, "Cyl #12 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {106, "Cyl #13 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {107, "Cyl #14 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {108, "Cyl #15 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {109, "Cyl #16 Fuel Cor", "%.1f %%", "%", "%.1f", -100.0F, 100.0F, 0, 1},
    {110, "Cyl #1 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {111, "Cyl #2 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {112, "Cyl #3 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {113, "Cyl #4 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {114, "Cyl #5 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {115, "Cyl #6 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {116, "Cyl #7 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {117, "Cyl #8 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {118, "Cyl #9 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {119, "Cyl #10 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {120, "Cyl #11 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {121, "Cyl #12 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {122, "Cyl #13 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {123, "Cyl #14 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {124, "Cyl #15 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {125, "Cyl #16 Timing Cor", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {126, "DI Target FP", "%.1f psig", "psig", "%.1f", 0.0F, 3000.0F, 0, 1},
    {127, "Boost PSIG", "%.1f psig", "psig", "%.1f", 0.0F, 999.0F, 0, 1},
    {128, "System Pad2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {129, "System Pad3", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {130, "System Pad4", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {131, "Boost Gear", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {132, "Boost Stage", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {133, "Boost", "%.1f psig", "psig", "%.1f", 0.0F, 200.0F, 0, 1},
    {134, "Boost Speed", "%.0f mph", "mph", "%.0f", 0.0F, 300.0F, 0, 1},
    {135, "Boost Time", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {136, "Target Boost", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {137, "Trans Brake", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {138, "Boost Scramble +", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {139, "Boost Scramble -", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {140, "Manual Boost Build", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {141, "Manual Boost Reset", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {142, "Boost Build", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {143, "Boost Solenoid Duty", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {144, "Boost Safety", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {145, "Boost Master Enbl", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {146, "Boost Man Shift Inp", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {147, "Boost Man Stage Inp", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {148, "Boost Fill Sol DC", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {149, "Boost Vent Sol DC", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {150, "W/M Injection", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {151, "W/M Manual Enable", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {152, "W/M Low Fluid", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {153, "W/M Pump", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {154, "W/M Sol 1 Flow", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {155, "W/M Sol 2 Flow", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {156, "W/M Flow Total", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {157, "W/M Sol 1 DC", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {158, "W/M Sol 2 DC", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {159, "W/M Pad1", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {160, "W/M Pad2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {161, "N2O Stage 1", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {162, "N2O Stage 2", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {163, "N2O Stage 3", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {164, "N2O Stage 4", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {165, "N2O Stage 5", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {166, "N2O Stage 6", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {167, "N2O Stage 7", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {168, "N2O Stage 8", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {169, "GPO 1", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {170, "GPO 2", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {171, "GPO 3", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {172, "GPO 4", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {173, "GPO 5", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {174, "GPO 6", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {175, "GPO 7", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {176, "GPO 8", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {177, "N2O Enabled", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {178, "N2O Input #1", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {179, "N2O Input #2", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {180, "N2O Input #3", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {181, "N2O Input #4", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {182, "N2O Input #5", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {183, "N2O Input #6", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {184, "N2O Input #7", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {185, "N2O Input #8", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {186, "N2O Purge", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {187, "N2O Lean Cutoff", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {188, "N2O Rich Cutoff", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {189, "N2O RPM Cutoff", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {190, "N2O MAP Cutoff", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {191, "N2O Purge Output", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {192, "N2O Dry Fuel #1", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {193, "N2O Dry Fuel #2", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {194, "N2O Dry Fuel #3", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {195, "N2O Dry Fuel #4", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {196, "N2O Dry Fuel #5", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {197, "N2O Dry Fuel #6", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {198, "N2O Dry Fuel #7", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {199, "N2O Dry Fuel #8", "%.1f lb/hr", "lb/hr", "%.1f", 0.0F, 9999.0F, 0, 1},
    {200, "N2O Tmg Mod #1", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {201, "N2O Tmg Mod #2", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {202, "N2O Tmg Mod #3", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {203, "N2O Tmg Mod #4", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {204, "N2O Tmg Mod #5", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {205, "N2O Tmg Mod #6", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {206, "N2O Tmg Mod #7", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {207, "N2O Tmg Mod #8", "%.1f\xB0", "\xB0", "%.1f", -90.0F, 90.0F, 0, 1},
    {208, "N2O Timer #1", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {209, "N2O Timer #2", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {210, "N2O Timer #3", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {211, "N2O Timer #4", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {212, "N2O Timer #5", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {213, "N2O Timer #6", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {214, "N2O Timer #7", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {215, "N2O Timer #8", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {216, "N20 Pad1", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {217, "N20 Pad2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {218, "N20 Pad3", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {219, "N20 Pad4", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {220, "Gear", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {221, "Speed", "%.0f mph", "mph", "%.0f", 0.0F, 300.0F, 0, 1},
    {222, "Line Pressure", "%.1f psig", "psig", "%.1f", 0.0F, 200.0F, 0, 1},
    {223, "Input Shaft Speed", "%.0f RPM", "RPM", "%.0f", 0.0F, 20000.0F, 0, 1},
    {224, "Accum Pressure", "%.1f psig", "psig", "%.1f", 0.0F, 200.0F, 0, 1},
    {225, "TCC Duty Cycle", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {226, "Line Temp", "%.0f\xB0" "F", "\xB0" "F", "%.0f", -40.0F, 300.0F, 0, 1},
    {227, "Torque Time", "%.2f sec", "sec", "%.2f", 0.0F, 1000.0F, 0, 1},
    {228, "Trans Man US Input", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {229, "Trans Man DS Input", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {230, "Trans Auto/Man In", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {231, "Trans Pad 1", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {232, "Trans Pad 2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {233, "TB TPS #1", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {234, "TB TPS #2", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {235, "Pedal TPS #1", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {236, "Pedal TPS #2", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {237, "TB2 TPS #1", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {238, "TB2 TPS #2", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {239, "TB Position", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {240, "TB2 Position", "%.1f %%", "%", "%.1f", 0.0F, 100.0F, 0, 1},
    {241, "Brake Pedal", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {242, "DBW Pad2", "%.0f", "", "%.0f", 0.0F, 65535.0F, 0, 0},
    {243, "Diag #1", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {244, "Diag #2", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {245, "Diag #3", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {246, "Diag #4", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {247, "Diag #5", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {248, "Diag #6", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {249, "Diag #7", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {250, "Diag #8", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {251, "Diag #9", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {252, "Diag #10", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {253, "Diag #11", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {254, "Diag #12", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {255, "Diag #13", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {256, "Diag #14", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {257, "Diag #15", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {258, "Diag #16", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {259, "Diag #17", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {260, "Diag #18", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {261, "Diag #19", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {262, "Diag #20", "%.2f", "", "%.2f", -10000.0F, 10000.0F, 0, 0},
    {263, "AT Launch Input", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {264, "AT Shift Input", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {265, "AT Manual Reset", "%.0f", "", "%.0f", 0.0F, 1.0F, 1, 1},
    {266, "AT Gear", "%.0f", "", "%.0f", 0.0F, 8.0F, 0, 1},
    {267, "AT 1D #1", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {268, "AT 1D #2", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {269, "AT 1D #3", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {270, "AT 1D #4", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {271, "AT 1D #5", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {272, "AT 1D #6", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {273, "AT 1D #7", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {274, "AT 1D #8", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {275, "AT 2D #1", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {276, "AT 2D #2", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {277, "AT 2D #3", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {278, "AT 2D #4", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {279, "AT 2D #5", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {280, "AT 2D #6", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {281, "AT 2D #7", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {282, "AT 2D #8", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {283, "AT 1D Gear #1", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {284, "AT 1D Gear #2", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {285, "AT 1D Gear #3", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {286, "AT 1D Gear #4", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {287, "AT 1D Gear #5", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {288, "AT 1D Gear #6", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {289, "AT 1D Gear #7", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {290, "AT 1D Gear #8", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {291, "AT 2D Gear #1", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {292, "AT 2D Gear #2", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {293, "AT 2D Gear #3", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {294, "AT 2D Gear #4", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {295, "AT 2D Gear #5", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {296, "AT 2D Gear #6", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {297, "AT 2D Gear #7", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
    {298, "AT 2D Gear #8", "%.2f", "", "%.2f", 0.0F, 100.0F, 0, 0},
}};

namespace {

// Channel ids 233-314 in runs of consecutive ids that name consecutive rows.
struct IdRun {
  // Ids firstId to firstId + count - 1 stand for rows firstRow to firstRow + count - 1, in the
  // same order: {241, 52, 7} sends 241 to row 52 and 247 to row 58.
  int32_t firstId;
  // A position in g_DataLogChannels, which is also that row's index column. It is a plain number,
  // so inserting or removing a row ahead of it means changing it here by hand.
  int firstRow;
  // Runs of one appear where neighbouring ids lead to rows that are not neighbours, such as 238 to
  // row 22 and 239 to row 27.
  int count;
};

// Kept in id order without gap or overlap, which the expansion below enforces. The rows may jump
// back: 311 reaches the last row, 298, and 312 returns to row 24. The run of 32 spans four blocks
// of eight, so 280 is AT 1D #1, 288 is AT 2D #1, 296 is AT 1D Gear #1 and 304 is AT 2D Gear #1.
// Rows that no run covers, such as 0 to 4, cannot be reached by an id of this range.
constexpr IdRun kIdRuns[] = {
    {233, 5, 2},    // CL Comp, Target AFR
    {235, 18, 3},   // Fuel Flow, MAP RoC, TPS RoC
    {238, 22, 1},   // Estimated VE
    {239, 27, 1},   // IAC Position
    {240, 37, 1},   // Pedal Position
    {241, 52, 7},   // Base Fuel lb/hr .. Inj End Angle
    {248, 131, 6},  // Boost Gear .. Target Boost
    {254, 143, 1},  // Boost Solenoid Duty
    {255, 150, 1},  // W/M Injection
    {256, 154, 3},  // W/M Sol 1 Flow .. W/M Flow Total
    {259, 161, 8},  // N2O Stage 1-8
    {267, 208, 8},  // N2O Timer #1-#8
    {275, 222, 2},  // Line Pressure, Input Shaft Speed
    {277, 239, 2},  // TB Position, TB2 Position
    {279, 266, 1},  // AT Gear
    {280, 267, 32}, // the 32 user-table outputs
    {312, 24, 2},   // Knock Retard, Knock Level
    {314, 127, 1},  // Boost PSIG
};

// Both ends belong to the range, hence the + 1: 314 - 233 + 1 = 82 ids.
constexpr int kTableIdCount = kLastTableChannelId - kFirstTableChannelId + 1;

// Row per channel id, indexed by id - 233, so a lookup is arithmetic.
constexpr std::array<int16_t, kTableIdCount> kRowOfId = [] {
  // Rows go up to 298, more than an eight-bit element could hold. The braces are needed too, since
  // the array must be initialized before a constant expression may read it.
  std::array<int16_t, kTableIdCount> rows{};
  // The braces leave zeros, and 0 is a real row, so a slot without a row is marked -1 instead.
  // That is also what DataLogChannelRow returns for an id outside the range, and
  // IdsReachDistinctRows refuses to compile if a -1 is left over.
  for (auto& r : rows) r = -1;
  // The first id that has no row yet. It starts at 233, and after {233, 5, 2} and {235, 18, 3} it
  // stands at 238, where the third run begins.
  int32_t next = kFirstTableChannelId;
  for (const IdRun& run : kIdRuns) {
    // A constant expression may not throw, so reaching this makes the build fail and nothing is
    // ever raised at run time. A gap would leave ids at -1, and an overlap would let a later run
    // overwrite the rows of an earlier one.
    if (run.firstId != next) throw "channel id runs must be contiguous";
    for (int k = 0; k < run.count; ++k) {
      // For {256, 154, 3} and k = 2 this writes row 154 + 2 = 156 into slot 256 - 233 + 2 = 25, so
      // id 258 means W/M Flow Total. A run reaching past the last id would index outside the array
      // here, which a constant expression does not allow either, so that also fails to compile.
      rows[run.firstId - kFirstTableChannelId + k] = static_cast<int16_t>(run.firstRow + k);
    }
    // Moves past the whole run, so the check at the top of the loop sees both a hole and an
    // overlap as a mismatch.
    next = run.firstId + run.count;
  }
  // The loop compares only where runs start, so runs that stop too early are caught here. The last
  // run, {314, 127, 1}, leaves next at 315, which is kLastTableChannelId + 1 and passes. Raising
  // the last id without adding a run for it stops the build at this point.
  if (next != kLastTableChannelId + 1) throw "channel id runs must end at 314";
  return rows;
}();

// Names for the fixed ids, found by position: entry 0 belongs to kFirstFixedChannelId and each
// following entry to the next id, so the order must not change. These channels have their own
// spelling, for instance "Left AFR" here against "AFR Left" in the table, so neither text can
// stand in for the other. A name too many does not compile, while a name too few would leave an
// empty text at the end.
constexpr std::string_view kFixedNames[kLastFixedChannelId - kFirstFixedChannelId + 1] = {
    "TPS",          "MAP",           "CTS",           "MAT",         "RPM",
    "BARO",         "Left AFR",      "Right AFR",     "Average AFR", "Battery",
    "Oil Pressure", "Fuel Pressure", "Fuel PW",       "Ignition Timing",
    "Inj Duty Cycle", "Trans Speed", "Trans Gear",    "Time",        "Trans Line Temp",
};

// The table's own invariants, checked where the table is compiled.
constexpr bool RowsKnowTheirPosition() {
  // Compares each row's index column with its real position. A row dropped, doubled or put in the
  // wrong place without renumbering shows up as a mismatch: with row 5 removed, the row carrying 6
  // would sit at position 5. Rows left out at the end are found as well, because the array would
  // fill them with index 0.
  for (std::size_t r = 0; r < g_DataLogChannels.size(); ++r) {
    // The cast brings the unsigned position to the type of the index column, so both sides of the
    // comparison are signed.
    if (g_DataLogChannels[r].index != static_cast<int32_t>(r)) return false;
  }
  return true;
}
// The runs name rows by number, so they can be checked against the printed index column only while
// this holds.
static_assert(RowsKnowTheirPosition());

// Takes a pointer to member, so one function can count either flag column. It counts the rows
// where the column is not zero and does not add up the values, so a flag stored as 2 would still
// count once.
constexpr int CountRows(uint8_t DataLogChannel::*column) {
  int n = 0;
  // The comparison binds tighter than +=, so each row adds 0 or 1.
  for (const auto& row : g_DataLogChannels) n += row.*column != 0;
  return n;
}
// The expected totals are written out so that a flag flipped by mistake in the long table stops
// the build. Adding a channel with the flag set means raising the number here on purpose. Two
// opposite mistakes in the same column would cancel out, as only the sum is compared.
static_assert(CountRows(&DataLogChannel::isOnOff) == 54);
// Counted apart from isOnOff because the columns are independent: CL Status has both flags, RPM
// only flag2, and RTC neither.
static_assert(CountRows(&DataLogChannel::flag2) == 197);

// A row marked on/off must run from exactly 0 to 1 and print without decimals. The rule works in
// one direction only: row 0, the placeholder, has the same limits and format but is not marked,
// and that is allowed.
constexpr bool OnOffRowsAreSwitches() {
  for (const auto& row : g_DataLogChannels) {
    // Exact float comparison is fine here, since 0.0F and 1.0F are represented exactly and the
    // table holds the same literals. displayFormat and units are not part of the check.
    if (row.isOnOff && (row.minimum != 0.0F || row.maximum != 1.0F || row.numberFormat != "%.0f")) {
      return false;
    }
  }
  return true;
}
// After changing a row to on/off, set its limits and numberFormat as well, or the build stops
// here; the expected count of 54 above has to follow too.
static_assert(OnOffRowsAreSwitches());

// Checks the expanded array, not the runs: each id must lead to a row inside the table, and no two
// ids may share one. The contiguity checks cannot see this, because they look only at ids. A run
// {238, 19, 1}, for example, would pass them although row 19 already belongs to id 236.
constexpr bool IdsReachDistinctRows() {
  // One mark per table row, all false at first; a mark that is already set means a second id has
  // arrived at the same row.
  std::array<bool, kDataLogChannelCount> seen{};
  for (int16_t row : kRowOfId) {
    // The lower limit is 1, not 0, which rejects both the -1 of an unfilled slot and the
    // placeholder in row 0. The limits have to be tested before seen[row], because the || stops at
    // the first true part and so keeps a bad row from being used as an index.
    if (row < 1 || row >= static_cast<int>(kDataLogChannelCount) || seen[row]) return false;
    seen[row] = true;
  }
  return true;
}
// Because this holds, DataLogChannelRow gives -1 only for ids outside its range, and different ids
// inside the range get different rows.
static_assert(IdsReachDistinctRows());
// Row 0 has to stay the placeholder, since the check above keeps ids away from it.
static_assert(g_DataLogChannels[0].name == "Placeholder");
// The checks above compare numbers only and would accept a run pointing at the wrong but unused
// row. Naming the row of the first id catches a shift near the top of the table: with a row
// inserted before row 5 and everything renumbered, id 233 would no longer reach CL Comp.
static_assert(g_DataLogChannels[kRowOfId[233 - kFirstTableChannelId]].name == "CL Comp");
// The same for the last id, whose row 127 lies in the middle of the table. Ids between the two
// ends are not compared by name, so when rows move, compare the other runs with the names in their
// comments.
static_assert(g_DataLogChannels[kRowOfId[314 - kFirstTableChannelId]].name == "Boost PSIG");

}  // namespace

// Turns a channel id into a row of g_DataLogChannels, or -1 when the id lies outside the table
// range. Id 243 gives slot 243 - 233 = 10, which holds row 54, Base Timing. A caller has to test
// for -1 before using the result as an index.
int DataLogChannelRow(int32_t channelId) {
  // Must come before the subtraction is used: id 232 would give index -1 and id 315 index 82, one
  // past the last slot.
  if (channelId < kFirstTableChannelId || channelId > kLastTableChannelId) return -1;
  return kRowOfId[channelId - kFirstTableChannelId];
}

// Looks first among the fixed names, then in the table; an id in neither range gives nullopt,
// which is different from an empty name. The returned view points to string literals, so it stays
// valid for the whole run of the program and the caller has nothing to free.
std::optional<std::string_view> BuiltInChannelName(int32_t channelId) {
  // Both limits are inclusive, matching the size of kFixedNames, so the subtraction below stays
  // within the array.
  if (channelId >= kFirstFixedChannelId && channelId <= kLastFixedChannelId) {
    return kFixedNames[channelId - kFirstFixedChannelId];
  }
  // Reuses the range check of DataLogChannelRow, so the limits of the table ids are tested in a
  // single place.
  const int row = DataLogChannelRow(channelId);
  // The -1 must be caught before it is used as an index in the next line.
  if (row < 0) return std::nullopt;
  // Id 290 takes this path: slot 57 holds row 277, so the name is "AT 2D #3".
  return g_DataLogChannels[row].name;
}

}  // namespace tune::tables
