// The example tunes a newcomer opens first: both read back cleanly, they differ
// on pages of every kind the program shows, the base maps sit on real RPM and
// kPa axes, the idle target is a real idle speed, and the maps a newcomer
// looks at in Percent mode have no zero in file 1 to divide by.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/outline_branches.h"
#include "tunefile/fuel_layout.h"
#include "tunefile/io_layout.h"
#include "tunefile/spark_layout.h"
#include "Comparison/view/page_loader.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"
#include "tools/example_tunes.h"

namespace {

using tune::view::DescribePage;
using tune::view::DisplayMode;
using tune::view::Outcome;
using tune::view::PageKind;

constexpr int32_t kBaseFuelPage = 1003;
constexpr int32_t kTargetAfrPage = 1005;
constexpr int32_t kTargetIdlePage = 4029;
constexpr int32_t kBaseTimingPage = 5003;

// Every page id the tree offers for the two tunes; pin groups marked apart.
struct CollectIds : shell::IOutlineTarget {
  std::vector<int32_t> ids;
  std::set<int32_t> pinPages;
  Ref AddOutlineItem(const std::string&, int32_t id, Ref) override {
    ids.push_back(id);
    return this;
  }
  Ref AddOutlineGroup(const std::string&, int32_t id, Ref) override {
    for (int k = 0; k < 4; ++k) {
      ids.push_back(id + k);
      pinPages.insert(id + k);
    }
    return this;
  }
};

class ExampleTunesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    examples::ExamplePaths paths;
    ASSERT_TRUE(examples::WriteExampleTunes(dir.path(), &paths));
    ASSERT_TRUE(doc.kvx1.Read(paths.base));
    ASSERT_TRUE(doc.kvx2.Read(paths.tuned));
  }

  tune::view::PageDescription Page(int32_t id, DisplayMode mode = DisplayMode::KVX1Base) {
    return DescribePage(id, doc.kvx1, doc.kvx2, mode);
  }

  platform::RecordingMessageBox messages;
  testing_support::TempDir dir;
  tune::doc::CKORAKVXComparerDoc doc{tune::KvxPorts{&messages, nullptr, nullptr}};
};

TEST_F(ExampleTunesTest, BothFilesReadBackWithoutAMessage) {
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
  EXPECT_EQ(doc.kvx1.data().global.Text(tune::global::kName, tune::global::kNameSize), "Street Base");
  EXPECT_EQ(doc.kvx2.data().global.Text(tune::global::kName, tune::global::kNameSize), "Street Tuned");
}

TEST_F(ExampleTunesTest, TheRetuneDiffersOnDozensOfPagesOfEveryKind) {
  CollectIds collect;
  for (const auto& branch : shell::outline::kBranches)
    shell::BuildBranch(branch, doc.kvx1.data(), doc.kvx2.data(), collect);
  ASSERT_FALSE(collect.ids.empty());

  std::set<int32_t> differing;
  int tables = 0, curves = 0, values = 0, io = 0;
  for (int32_t id : collect.ids) {
    if (!doc.IsDifferent(id) || !differing.insert(id).second) continue;
    const auto page = Page(id);
    if (page.outcome != Outcome::Drawn) continue;
    if (collect.pinPages.count(id) || id >= tune::io::kSectionPage) ++io;
    if (page.kind == PageKind::Table) ++tables;
    if (page.kind == PageKind::Curve) ++curves;
    if (page.kind == PageKind::NumberPair) ++values;
  }
  EXPECT_GE(differing.size(), 36u);
  EXPECT_GE(tables, 1);
  EXPECT_GE(curves, 1);
  EXPECT_GE(values, 1);
  EXPECT_GE(io, 1);
  // The pages the requirement names among them.
  for (int32_t id : {kBaseFuelPage, kTargetAfrPage, kTargetIdlePage, kBaseTimingPage})
    EXPECT_TRUE(differing.count(id)) << id;
}

TEST_F(ExampleTunesTest, TheBaseFuelMapLiesOnRpmToEightThousandAndKpaLoad) {
  namespace fuel = tune::fuel;
  const auto& f = doc.kvx1.data().fuel;
  ASSERT_NE(f.Get<int32_t>(fuel::largeTable.offset), 0);  // the 31 x 31 form: all 31 points shown
  for (int k = 1; k < fuel::kFrameSize; ++k) {
    EXPECT_GT(f.Get<float>(fuel::rpmAxis.At(k)), f.Get<float>(fuel::rpmAxis.At(k - 1))) << k;
    EXPECT_GT(f.Get<float>(fuel::loadAxis.At(k)), f.Get<float>(fuel::loadAxis.At(k - 1))) << k;
  }
  EXPECT_GE(f.Get<float>(fuel::rpmAxis.At(fuel::kFrameSize - 1)), 8000.0f);
  // Manifold pressure in kPa: from vacuum at idle to boost, not a 0-100 % or bar scale.
  const float lowest = f.Get<float>(fuel::loadAxis.At(0));
  const float highest = f.Get<float>(fuel::loadAxis.At(fuel::kFrameSize - 1));
  EXPECT_GE(lowest, 10.0f);
  EXPECT_LE(lowest, 50.0f);
  EXPECT_GT(highest, 101.3f);
  EXPECT_LE(highest, 400.0f);
}

TEST_F(ExampleTunesTest, TheIdleTargetIsARealIdleSpeedOverRealCoolantTemperatures) {
  const auto page = Page(kTargetIdlePage);
  ASSERT_EQ(page.outcome, Outcome::Drawn);
  ASSERT_EQ(page.kind, PageKind::Curve);
  ASSERT_TRUE(page.curve.xs1.has_value());
  for (int k = 0; k < tune::view::kCurvePoints; ++k) {
    EXPECT_GE(page.curve.values1[k], 700.0f) << k;
    EXPECT_LE(page.curve.values1[k], 1400.0f) << k;
    EXPECT_GE(page.curve.values2[k], 700.0f) << k;
    EXPECT_LE(page.curve.values2[k], 1400.0f) << k;
    // The curve is drawn over coolant temperatures (°F) an engine sees.
    EXPECT_GE((*page.curve.xs1)[k], -40.0f) << k;
    EXPECT_LE((*page.curve.xs1)[k], 260.0f) << k;
    if (k > 0) {
      EXPECT_GT((*page.curve.xs1)[k], (*page.curve.xs1)[k - 1]) << k;
    }
  }
}

TEST_F(ExampleTunesTest, FileOneHasNoZeroToDivideByOnTheMapsANewcomerOpensFirst) {
  namespace fuel = tune::fuel;
  const auto& d = doc.kvx1.data();
  for (int r = 0; r < fuel::kFrameSize; ++r)
    for (int c = 0; c < fuel::kFrameSize; ++c) {
      EXPECT_NE(d.fuel.Get<float>(fuel::FrameCell(fuel::baseFuel, r, c)), 0.0f) << r << "," << c;
      EXPECT_NE(d.spark.Get<float>(fuel::FrameCell(tune::spark::baseTiming, r, c)), 0.0f) << r << "," << c;
    }
  for (uint32_t k = 0; k < fuel::targetAfr.count; ++k) EXPECT_NE(d.fuel.Get<float>(fuel::targetAfr.At(k)), 0.0f) << k;

  // What Percent mode then writes: finite percentages, some of them changes.
  for (int32_t id : {kBaseFuelPage, kBaseTimingPage, kTargetAfrPage}) {
    const auto page = Page(id, DisplayMode::Percent);
    ASSERT_EQ(page.kind, PageKind::Table) << id;
    bool changed = false;
    for (const auto& cell : page.table.cells) {
      const double v = std::strtod(cell.text.c_str(), nullptr);
      EXPECT_TRUE(std::isfinite(v)) << id << ": '" << cell.text << "'";
      EXPECT_EQ(cell.text.find("nan"), std::string::npos) << id << ": '" << cell.text << "'";
      EXPECT_EQ(cell.text.find("inf"), std::string::npos) << id << ": '" << cell.text << "'";
      const bool valueCell = cell.row < page.table.rows && cell.col > 0;  // not an axis
      if (valueCell && v != 0.0) changed = true;
    }
    EXPECT_TRUE(changed) << id;
  }
}

}  // namespace
