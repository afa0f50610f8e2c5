/*
 * Pins the data-log channel table and the internal-variable table to names, units and flags
 * written out by hand, so a shift or rename among the listed entries fails on that entry. Channels
 * are reached in two ways: by row number straight into the array, and by channel id through a
 * lookup, with a second function that gives the row for an id. Ids with no entry are tested as
 * well, and two small helpers turn a missing result into a marker text so that hits and misses
 * share one case list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Comparison/tables/data_log_channels.h"
#include "Comparison/tables/internal_variables.h"

namespace tune::tables {
namespace {

std::string VariableName(int32_t id) {
  const InternalVariable* v = FindInternalVariable(id);
  return v ? std::string(v->name) : std::string("<none>");
}

std::string ChannelName(int32_t id) {
  const auto name = BuiltInChannelName(id);
  return name ? std::string(*name) : std::string("<none>");
}

// Row numbers and names from the channel list itself, including the rows at
// the ends of the expanded ranges where an off-by-one would show.
TEST(DataLogChannelsTest, RowsHoldTheirNames) {
  // Numbered blocks are listed by both ends: twelve injectors starting at row 70 must end at 70 +
  // 11 = 81, and sixteen cylinders starting at 94 must end at 109. A block that is one entry too
  // long or short moves its end and the rows after it.
  const struct {
    int row;
    const char* name;
  } cases[] = {
      {0, "Placeholder"},      {1, "RTC"},                 {5, "CL Comp"},
      {61, "Timing vs Cool"},  {62, "Status 1"},           {69, "Status 8"},
      {70, "Injector #1 PPH"}, {81, "Injector #12 PPH"},   {82, "Injector #1 PW"},
      {93, "Injector #12 PW"}, {94, "Cyl #1 Fuel Cor"},    {109, "Cyl #16 Fuel Cor"},
      {110, "Cyl #1 Timing Cor"}, {125, "Cyl #16 Timing Cor"}, {126, "DI Target FP"},
      {127, "Boost PSIG"},     {168, "N2O Stage 8"},       {169, "GPO 1"},
      {177, "N2O Enabled"},    {185, "N2O Input #8"},      {216, "N20 Pad1"},
      {219, "N20 Pad4"},       {220, "Gear"},              {242, "DBW Pad2"},
      {243, "Diag #1"},        {262, "Diag #20"},          {263, "AT Launch Input"},
      {298, "AT 2D Gear #8"},
  };
  for (const auto& c : cases) {
    // The text must match exactly, so N2O with a letter O and N20 with a digit zero are different
    // names here.
    EXPECT_EQ(g_DataLogChannels[c.row].name, c.name) << "row " << c.row;
  }
}

TEST(DataLogChannelsTest, RowsCarryTheirColumns) {
  const DataLogChannel& rtc = g_DataLogChannels[1];
  EXPECT_EQ(rtc.displayFormat, "%.3f sec");
  EXPECT_EQ(rtc.units, "sec");
  EXPECT_EQ(rtc.minimum, -1000000.0F);
  EXPECT_EQ(rtc.flag2, 0);

  const DataLogChannel& knock = g_DataLogChannels[24];
  EXPECT_EQ(knock.displayFormat, "%.0f\xB0");  // one byte for the degree sign
  // The degree sign has to stay a single byte; saved as UTF-8 it would take two, and this size
  // would be 2.
  EXPECT_EQ(knock.units.size(), 1u);
  EXPECT_EQ(knock.maximum, 50.0F);

  const DataLogChannel& clStatus = g_DataLogChannels[15];
  EXPECT_EQ(clStatus.isOnOff, 1);
  EXPECT_EQ(clStatus.flag2, 1);
  // Rows on both sides of a change are read: flag2 is 1 at row 266 and 0 at 267, isOnOff is 0 at
  // 262, 1 at 263 and 0 again at 266.
  EXPECT_EQ(g_DataLogChannels[267].flag2, 0);  // user-table rows
  EXPECT_EQ(g_DataLogChannels[266].flag2, 1);
  EXPECT_EQ(g_DataLogChannels[262].isOnOff, 0);
  EXPECT_EQ(g_DataLogChannels[263].isOnOff, 1);
  EXPECT_EQ(g_DataLogChannels[266].isOnOff, 0);
}

TEST(DataLogChannelsTest, NamesAreDistinctAndNonEmpty) {
  std::set<std::string_view> names;
  for (const auto& row : g_DataLogChannels) {
    EXPECT_FALSE(row.name.empty()) << row.index;
    EXPECT_TRUE(names.insert(row.name).second) << "duplicate " << row.name;
  }
}

// The channel-id map checked against the names the comparison pages expect
// to see for each id, written independently of the row list.
TEST(DataLogChannelsTest, BuiltInIdsGiveTheirNames) {
  // 213 and 315 sit one step outside the lowest and highest ids named here, and the two extreme
  // integers would expose a lookup that does arithmetic on the id before it checks the range.
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {
      {214, "TPS"},           {215, "MAP"},           {218, "RPM"},
      {219, "BARO"},          {226, "Fuel PW"},       {231, "Time"},
      {232, "Trans Line Temp"}, {233, "CL Comp"},     {234, "Target AFR"},
      {235, "Fuel Flow"},     {237, "TPS RoC"},       {238, "Estimated VE"},
      {239, "IAC Position"},  {240, "Pedal Position"}, {241, "Base Fuel lb/hr"},
      {247, "Inj End Angle"}, {248, "Boost Gear"},    {253, "Target Boost"},
      {254, "Boost Solenoid Duty"}, {255, "W/M Injection"}, {256, "W/M Sol 1 Flow"},
      {258, "W/M Flow Total"}, {259, "N2O Stage 1"},  {266, "N2O Stage 8"},
      {267, "N2O Timer #1"},  {274, "N2O Timer #8"},  {275, "Line Pressure"},
      {276, "Input Shaft Speed"}, {277, "TB Position"}, {278, "TB2 Position"},
      {279, "AT Gear"},       {280, "AT 1D #1"},      {287, "AT 1D #8"},
      {288, "AT 2D #1"},      {295, "AT 2D #8"},      {296, "AT 1D Gear #1"},
      {303, "AT 1D Gear #8"}, {304, "AT 2D Gear #1"}, {311, "AT 2D Gear #8"},
      {312, "Knock Retard"},  {313, "Knock Level"},   {314, "Boost PSIG"},
      {213, "<none>"},        {315, "<none>"},        {0, "<none>"},
      {-1, "<none>"},         {INT32_MIN, "<none>"},  {INT32_MAX, "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChannelName(c.id), c.name) << "channel " << c.id;
  }
}

TEST(DataLogChannelsTest, RowMapCoversOnlyTableIds) {
  EXPECT_EQ(DataLogChannelRow(232), -1);  // fixed name, no row
  EXPECT_EQ(DataLogChannelRow(233), 5);
  EXPECT_EQ(DataLogChannelRow(311), 298);
  // Rows don't follow ids by a constant offset: 311 gives row 298, while 314 goes back to row 127.
  EXPECT_EQ(DataLogChannelRow(314), 127);
  EXPECT_EQ(DataLogChannelRow(315), -1);
  std::set<int> rows;
  for (int32_t id = 233; id <= 314; ++id) rows.insert(DataLogChannelRow(id));
  // 233 to 314 is 82 ids, so 82 different rows mean that no two ids share one.
  EXPECT_EQ(rows.size(), 82u);
  EXPECT_EQ(rows.count(0), 0u);  // the placeholder has no channel id
}

TEST(InternalVariablesTest, IdsGiveTheirNames) {
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {
      {100, "Fuel_BaseFlow"},          {101, "Fuel_FinalFlow"},
      {121, "Fuel_AfterStartEnrichmentCurveValue"}, {222, "Spark_MaxKnockRetard"},
      {644, "Boost_ManPresBase+PID"},  {703, "TC_Profiler_Smartdrop"},
      {800, "AT_1D#1_Xaxis"},          {807, "AT_1D#8_Xaxis"},
      {808, "AT_2D#1_Xaxis"},          {823, "AT_1DperGear#8_Xaxis"},
      {827, "AT_2DperGear#4_Xaxis"},   {831, "AT_2DperGear#8_Xaxis"},
      {832, "AT_Gear"},                {902, "System_TimingRetard#3_Time"},
      {1008, "Trans_TpsStatusLockup"},
      // inside the id range but not in the table, and outside it
      {102, "<none>"}, {200, "<none>"}, {302, "<none>"}, {999, "<none>"},
      {0, "<none>"},   {99, "<none>"},  {1009, "<none>"}, {-100, "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariableName(c.id), c.name) << "variable " << c.id;
  }
}

TEST(InternalVariablesTest, EveryRowIsFoundByItsOwnId) {
  for (const InternalVariable& v : g_InternalVariables) {
    // Addresses are compared, so the lookup has to return the table's own row, not a copy or
    // another row with the same id. The loop variable must stay a reference for this to hold.
    EXPECT_EQ(FindInternalVariable(v.id), &v) << v.id;
  }
  const InternalVariable* flow = FindInternalVariable(100);
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->units, "lb/hr");
  EXPECT_EQ(flow->format, "%.1f");
  EXPECT_EQ(FindInternalVariable(202)->units, "\xB0");
}

}  // namespace
}  // namespace tune::tables
