/*
 * Checks the boost record's layout description from several sides: how group pages nest, which
 * bytes a page covers, what a blank record holds and which bytes the defaults skip. Shared section
 * checks turn the layout into a page map, a blank record or a list of I/O functions, and the tests
 * compare these with tables written by hand. Literal offsets and positions taken from the layout's
 * named fields back each other up, because one test ties page ids to numbers and another ties them
 * to field names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "tunefile/boost_layout.h"
#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/section_id.h"
#include "tunefile/section_layout_checks.h"

namespace tune::layout {
namespace {

using namespace section_checks;

// The record's size and the two setups' sizes are fixed by the layout's
// static_asserts; the header must carry the size.
TEST(BoostLayout, RecordSizeAndHeader) {
  const auto rec = Blank(kBoostLayout, 0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 164);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), static_cast<int32_t>(kBoostLayout.size));
  // One field fewer makes the RPM setup 32 bytes, 3892 to 3924, against 36 for the gear setup,
  // 2832 to 2868. Code that shares the setup fields must not use this one with rpmSetup, since
  // that position already holds curve data.
  EXPECT_EQ(FindField(kRpmSetupLayout, "tpsToStartTimer"), -1) << "the RPM curves' setup stops before it";
}

TEST(BoostLayout, ChildPagesLieInsideTheirParents) {
  // A triple is a group page with the first and last page id beneath it. Groups inside groups are
  // listed again with their own shorter run: 7060 holds 7061 to 7079, and within that 7061 holds
  // 7062 to 7070.
  ExpectNested(kBoostLayout, {{7001, 7002, 7057},
                              {7020, 7021, 7039},
                              {7040, 7041, 7046},
                              {7047, 7048, 7057},
                              {7054, 7055, 7057},
                              {7060, 7061, 7079},
                              {7061, 7062, 7070},
                              {7071, 7072, 7079},
                              {7080, 7081, 7098},
                              {7081, 7082, 7089},
                              {7090, 7091, 7098},
                              {7099, 7100, 7112},
                              {7100, 7101, 7105},
                              {7106, 7107, 7112},
                              {7113, 7114, 7123},
                              {7124, 7125, 7168}});
}

TEST(BoostLayout, CurvesStoredAsTwoArraysAndOtherWorkedRanges) {
  // The fourth number, where given, is the start of the page's second array. Eight curves of 64
  // bytes put the arrays 512 apart, as in 3380 - 2868; six stage curves put them 384 apart, as in
  // 5352 - 4968. Group lengths follow from their parts: 7060 is 36 bytes of setup and 1024 of
  // curves, 1060 in all.
  ExpectSpans(kBoostLayout, {
                                {7072, 2868, 64, 3380},
                                {7074, 2996, 64, 3508},  // gear curve 3
                                {7075, 3060, 64, 3572},
                                {7079, 3316, 64, 3828},
                                {7091, 3924, 64, 4436},
                                {7098, 4372, 64, 4884},
                                {7107, 4968, 64, 5352},
                                {7112, 5288, 64, 5672},  // the last manual stage
                                {7001, 12, 2564},
                                {7019, 80, 64},
                                {7046, 240, 1152},
                                {7053, 1412, 1152},
                                {7058, 2576, 128},
                                {7059, 2704, 128},
                                {7060, 2832, 1060},
                                {7061, 2832, 36},
                                {7071, 2868, 1024},
                                {7080, 3892, 1056},
                                {7081, 3892, 32},
                                {7090, 3924, 1024},
                                {7099, 4948, 788},
                                {7106, 4968, 768},
                                {7113, 5736, 40},
                                {7124, 5776, 748},
                                {7125, 5776, 68},
                                {7157, 6320, 68},
                                {7165, 6456, 68},
                                {7166, 6456 + 48, 4},
                                {7167, 6456 + 60, 4},
                                {7168, 6456 + 64, 4},
                            });
}

TEST(BoostLayout, SingleValuePagesReadTheOffsetsThePagesShow) {
  // Page id and the offset its page body reads, from the page catalogue.
  struct Row {
    int32_t id;
    uint32_t offset;
  };
  // The steps of 4 break where a curve or grid lies between: page 7018 ends at 80, page 7019 takes
  // 64 bytes there, and 7021 goes on at 144. In the same way 7046 takes 1152 bytes from 240, and
  // 7048 starts at 1392.
  const Row rows[] = {
      {7002, 12},   {7003, 16},   {7004, 20},   {7005, 24},   {7006, 28},   {7007, 32},   {7008, 36},
      {7009, 40},   {7010, 44},   {7011, 48},   {7012, 52},   {7013, 56},   {7014, 60},   {7015, 64},
      {7016, 68},   {7017, 72},   {7018, 76},   {7021, 144},  {7022, 148},  {7023, 152},  {7024, 156},
      {7025, 160},  {7026, 164},  {7027, 168},  {7028, 172},  {7029, 176},  {7030, 180},  {7031, 184},
      {7032, 188},  {7033, 192},  {7034, 196},  {7035, 200},  {7036, 204},  {7037, 208},  {7038, 212},
      {7039, 216},  {7041, 220},  {7042, 224},  {7043, 228},  {7044, 232},  {7045, 236},  {7048, 1392},
      {7049, 1396}, {7050, 1400}, {7051, 1404}, {7052, 1408}, {7055, 2564}, {7056, 2568}, {7057, 2572},
      {7062, 2832}, {7063, 2836}, {7064, 2840}, {7065, 2844}, {7066, 2848}, {7067, 2852}, {7068, 2856},
      {7069, 2860}, {7070, 2864}, {7082, 3892}, {7083, 3896}, {7084, 3900}, {7085, 3904}, {7086, 3908},
      {7087, 3912}, {7088, 3916}, {7089, 3920}, {7101, 4948}, {7102, 4952}, {7103, 4956}, {7104, 4960},
      {7105, 4964}, {7114, 5736}, {7115, 5740}, {7116, 5744}, {7117, 5748}, {7118, 5752}, {7119, 5756},
      {7120, 5760}, {7121, 5764}, {7122, 5768}, {7123, 5772},
  };
  const PageMap m = PagesOf(kBoostLayout);
  for (const Row& r : rows) {
    // Stops on a missing page with its id, before at() would throw without naming it.
    ASSERT_TRUE(m.pages.count(r.id)) << r.id;
    EXPECT_EQ(m.pages.at(r.id).offset, r.offset) << r.id;
    EXPECT_EQ(m.pages.at(r.id).length, 4u) << r.id;
  }
}

TEST(BoostLayout, AByteChangeShowsOnExactlyThesePages) {
  const PageMap m = PagesOf(kBoostLayout);
  struct Row {
    uint32_t at;
    std::set<int32_t> pages;
  };
  // A row lists the enclosing groups as well as the innermost page. A curve row is 64 bytes, so +
  // 63 is still page 7074, while the first byte of the next row belongs to 7075. A byte of an I/O
  // function's label shows only on the group and the function's own page; kEnabled adds its leaf,
  // 7158.
  const Row rows[] = {
      {boost::gearSetup + boost::tpsToStartTimer.offset, {7060, 7061, 7070}},
      {boost::rpmSetup + boost::minRpmForShiftDetect.offset + 3, {7080, 7081, 7089}},
      {boost::CurveRow(boost::gearCurveValues, 2), {7060, 7071, 7074}},
      {boost::CurveRow(boost::gearCurveX, 2) + 63, {7060, 7071, 7074}},
      {boost::CurveRow(boost::gearCurveValues, 3), {7060, 7071, 7075}},  // just past curve 3's values
      {boost::CurveRow(boost::stageCurveX, 5), {7099, 7106, 7112}},
      {boost::sourcePressureInputChannel.offset + 3, {7001, 7047, 7054, 7057}},  // last byte of Setup
      {boost::wastegateType.offset, {7001, 7002}},
      {boost::mapBaseDuty.At(255), {7001, 7040, 7046}},
      {boost::domeSignalYAxis.At(0), {7001, 7047, 7053}},
      {boost::builderNitrousActivationEnabled.offset, {7113, 7123}},
      {boost::increaseSolenoidOutput + iofn::kLabel + 5, {7124, 7157}},
      {boost::increaseSolenoidOutput + iofn::kEnabled, {7124, 7157, 7158}},
  };
  // Whole sets are compared, so a page that covers a byte it shouldn't fails just like one that
  // misses it.
  for (const Row& r : rows) EXPECT_EQ(PagesSeeing(m, r.at), r.pages) << "byte " << r.at;
}

TEST(BoostLayout, DefaultValues) {
  const auto rec = Blank(kBoostLayout, 0xEE);
  struct Int {
    uint32_t at;
    int64_t value;
  };
  const Int ints[] = {
      {boost::manifoldPressureLoopBypass.offset, 0},
      {boost::domeControlLoopBypass.offset, 1},
      {boost::solenoidFrequency.offset, 5},
      {boost::numberOfStages.offset, 1},
      {boost::stageTpsToStartTimer.offset, 0},
      {boost::gearSetup + boost::numberOfGears.offset, 1},
      {boost::gearSetup + boost::minRpmForShiftDetect.offset, 1},
      {boost::gearSetup + boost::tpsToStartTimer.offset, 0},
      {boost::rpmSetup + boost::numberOfGears.offset, 1},
      {boost::rpmSetup + boost::minRpmForShiftDetect.offset, 1},
      {boost::speedInputChannel.offset, 0},
  };
  for (const Int& i : ints) EXPECT_EQ(ReadLE<int32_t>(rec, i.at), i.value) << "byte " << i.at;

  struct Flt {
    uint32_t at;
    float value;
  };
  // At(i) counts elements, while a CurveRow offset is in bytes, so point i of a curve is at + 4 *
  // i. Axis points are i x top / 15, and some axes drop the fraction: RPM point 1 is 20000 / 15 =
  // 1333.33, kept as 1333, while time point 1 stays 99 / 15 = 6.6.
  const Flt floats[] = {
      {boost::tpsModulationStart.offset, 50.0f},
      {boost::pressureAbove.offset, 100.0f},
      {boost::pressureAboveForTime.offset, 30.0f},
      {boost::domeErrorIndexAboveForIndex.offset, 100.0f},
      {boost::switchedOutputActiveForTime.offset, 30.0f},
      {boost::gearSetup + boost::rpmDropForShiftDetect.offset, 1.0f},
      {boost::rpmSetup + boost::rpmDropForShiftDetect.offset, 1.0f},
      {boost::solenoidDeadTime.At(0), 0.0f},
      {boost::solenoidDeadTime.At(1), static_cast<float>(9.99 / 15)},
      {boost::solenoidDeadTime.At(15), 9.99f},
      // Whole numbers on the duty table's axes and the dome table's x axis ...
      {boost::mapDutyYAxis.At(1), 6.0f},
      {boost::mapDutyYAxis.At(2), 13.0f},
      {boost::mapDutyYAxis.At(4), 26.0f},
      {boost::mapDutyYAxis.At(15), 100.0f},
      {boost::mapDutyXAxis.At(2), 2666.0f},
      {boost::mapDutyXAxis.At(14), 18666.0f},
      {boost::domeSignalXAxis.At(1), 6.0f},
      // ... exact values on the dome table's y axis.
      {boost::domeSignalYAxis.At(1), static_cast<float>(100.0 / 15)},
      {boost::domeSignalYAxis.At(3), 20.0f},
      {boost::speedCurveX.At(1), 20.0f},
      {boost::speedCurveX.At(15), 300.0f},
      {boost::timeCurveX.At(1), static_cast<float>(99.0 / 15)},
      {boost::timeCurveX.At(15), 99.0f},
      {boost::CurveRow(boost::gearCurveX, 7) + 4 * 15, 99.0f},  // every row holds the whole axis
      {boost::CurveRow(boost::gearCurveX, 3) + 4 * 1, static_cast<float>(99.0 / 15)},
      {boost::CurveRow(boost::rpmCurveX, 7) + 4 * 1, 1333.0f},
      {boost::CurveRow(boost::rpmCurveX, 0) + 4 * 15, 20000.0f},
      {boost::CurveRow(boost::stageCurveX, 5) + 4 * 15, 99.0f},
      {boost::CurveRow(boost::stageCurveValues, 5), 0.0f},
      {boost::mapBaseDuty.At(100), 0.0f},
  };
  // The match is exact, so the fractions above are divided as doubles and rounded to float once;
  // dividing in float can end in a different last bit.
  for (const Flt& f : floats) EXPECT_EQ(ReadLE<float>(rec, f.at), f.value) << "byte " << f.at;
}

TEST(BoostLayout, TheSetterLeavesOnlyTheIOFunctionTailsAndPads) {
  std::set<uint32_t> expected;
  // The tail starts behind the function's text, so the name is needed to find it. Index k has to
  // mean the same function in IOFunctionAt and in kBoostFunctions.
  for (int k = 0; k < 11; ++k) AddIOFunctionTail(expected, boost::IOFunctionAt(k), kBoostFunctions[k].name);
  // Equality also covers the rest of the record: an axis, value or setting that the defaults leave
  // out would turn up as an extra byte.
  EXPECT_EQ(UnwrittenBytes(kBoostLayout), expected);
}

TEST(BoostLayout, IOFunctionCensus) {
  const auto fns = BlankFunctions(kBoostLayout);
  ASSERT_EQ(fns.size(), 11u);
  // These eight ids are the inputs, which leaves 54, 55 and 56 as outputs. The group an id is in
  // decides its expected flag byte and type.
  const std::set<int32_t> inputs = {333, 47, 48, 49, 50, 51, 52, 53};
  std::set<int32_t> ids;
  for (const SeenFunction& f : fns) {
    ExpectPlainSectionFunction(f);
    // The ids 47 to 56 and 333 make eleven. With eleven functions and no id twice, each of these
    // ids has to appear exactly once.
    EXPECT_TRUE((f.functionId >= 47 && f.functionId <= 56) || f.functionId == 333) << f.functionId;
    EXPECT_TRUE(ids.insert(f.functionId).second) << "function id " << f.functionId << " twice";
    const bool input = inputs.count(f.functionId) > 0;
    EXPECT_EQ(f.flagByte, input ? 1 : 0) << f.name;
    EXPECT_EQ(f.type, input ? uint32_t{Ground} : uint32_t{PwmPlus}) << f.name;
    // Both sides are booleans, so this also fails if the increase solenoid is off.
    EXPECT_EQ(f.enabled != 0, f.at == boost::increaseSolenoidOutput) << f.name << ": only the increase solenoid is on";
  }
  struct Named {
    uint32_t at;
    int32_t id;
    const char* name;
  };
  const Named named[] = {
      {boost::masterEnableInput, 333, "Master Enable"},
      {boost::scrambleDecreaseInput, 49, "Boost Scramble -"},
      {boost::manualResetInput, 53, "Manual Reset"},
      {boost::increaseSolenoidOutput, 54, "Boost + Solenoid"},
      {boost::nitrousBoostBuilderOutput, 56, "N20 Boost Builder"},
  };
  for (const Named& n : named) {
    // The search goes by byte position, so the test doesn't depend on the order of the list, and
    // the assertion after it keeps a missing entry from being dereferenced.
    const auto it = std::find_if(fns.begin(), fns.end(), [&](const SeenFunction& f) { return f.at == n.at; });
    ASSERT_NE(it, fns.end()) << n.at;
    EXPECT_EQ(it->functionId, n.id) << n.at;
    EXPECT_EQ(it->name, n.name) << n.at;
  }
}

}  // namespace
}  // namespace tune::layout
