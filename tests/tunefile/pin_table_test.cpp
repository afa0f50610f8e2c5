/*
 * These tests build the pin table with BuildPinTable and check it from three sides: totals over
 * the whole table, eleven rows picked out by index, and lookup through PinAt. The totals catch a
 * row lost or put under another connector or kind, while the sample rows catch changed wording or
 * types that leave the totals as they were.
 */
#include <gtest/gtest.h>

#include <map>

#include "tunefile/pin_table.h"

namespace tune {
namespace {

TEST(PinTable, TotalsAndFlags) {
  PinTable pins;
  BuildPinTable(pins);
  std::map<std::string, int> perConnector;
  int inputs = 0, outputs = 0, injectors = 0, flagged = 0;
  for (size_t i = 0; i < pins.size(); ++i) {
    const PinRecord& p = pins[i];
    EXPECT_EQ(p.index, static_cast<int32_t>(i));
    EXPECT_TRUE(p.spare.empty());
    ++perConnector[p.connector];
    inputs += p.kind == PinKind::Input;
    outputs += p.kind == PinKind::Output;
    injectors += p.kind == PinKind::Injector;
    flagged += p.flag;
    if (p.flag) {
      EXPECT_EQ(p.kind, PinKind::Input) << i;
    }
  }
  // The connector counts add up to 112, and so do 60 + 40 + 12 below, which leaves no row for a
  // fourth kind. Comparing whole maps also fails on a connector name that is not listed.
  EXPECT_EQ(perConnector, (std::map<std::string, int>{{"J1", 16}, {"J2", 43}, {"J3", 19}, {"J4", 24}, {"LCD", 10}}));
  EXPECT_EQ(inputs, 60);
  EXPECT_EQ(outputs, 40);
  EXPECT_EQ(injectors, 12);
  EXPECT_EQ(flagged, 45);
}

TEST(PinTable, SampleRows) {
  PinTable pins;
  BuildPinTable(pins);
  struct Row { int index; const char* connector; const char* pin; const char* name; int32_t types; };
  const Row rows[] = {
      {0, "J1", "A12", "Input #1", 63},       {8, "J1", "B19", "Injector Output A", 128},
      {15, "J1", "B6", "Injector Output H", 128}, {22, "J2", "A28", "Input #11", 31},
      {55, "J2", "B26", "Injector Output I", 128}, {58, "J2", "B19", "Injector Output L", 128},
      {59, "J3", "B21", "Input #28", 1},       {75, "J3", "B7", "DBW Output 1B", 256},
      {77, "J3", "B5", "DBW Output 2B", 256},  {101, "J4", "B3", "Output #36", 520},
      {111, "LCD", "10", "Switch #10", 24},
  };
  for (const Row& r : rows) {
    const PinRecord& p = pins[static_cast<size_t>(r.index)];
    EXPECT_EQ(p.connector, r.connector) << r.index;
    EXPECT_EQ(p.pin, r.pin) << r.index;
    EXPECT_EQ(p.name, r.name) << r.index;
    EXPECT_EQ(p.allowedTypes, r.types) << r.index;
  }
}

TEST(PinTable, OnlyIndicesNameAPin) {
  PinTable pins;
  BuildPinTable(pins);
  EXPECT_EQ(PinAt(pins, 111), &pins[111]);
  EXPECT_EQ(PinAt(pins, 0), &pins[0]);
  // 112 is one past the last row. 0x80000005 is negative as an int32_t but has the low bits of
  // index 5, so a lookup that dropped the top bit would wrongly return row 5.
  for (int32_t v : {-1, 112, static_cast<int32_t>(0x80000005u), static_cast<int32_t>(0x8FFFFFFFu), -2})
    EXPECT_EQ(PinAt(pins, v), nullptr) << v;
}

}  // namespace
}  // namespace tune
