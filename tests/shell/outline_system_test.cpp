// The System branch of the tree: its conditional injection data, its order
// (which is not id order), its labels, and how it behaves when only the
// differing pages are shown.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "tests/shell/outline_recorder.h"

namespace {

using outline_test::Placed;
using outline_test::Recorder;
using tune::doc::CKORAKVXComparerDoc;

// The System branch; with a document, only the pages that differ, as
// show-differences-only does.
Recorder Build(const tune::KVXData& a, const tune::KVXData& b, CKORAKVXComparerDoc* onlyDifferences = nullptr) {
  Recorder shows;
  // The lambda keeps the bare document pointer and is called while the branch is being built, so
  // the document must live until Build returns. Without a document the default Recorder holds an
  // empty function, which accepts each page.
  if (onlyDifferences) shows = Recorder([onlyDifferences](int32_t id) { return onlyDifferences->IsDifferent(id); });
  return outline_test::Build(shell::outline::kBranches[shell::outline::kSystemBranch], a, b, std::move(shows));
}

// Both ends are included: Range(3021, 3028) gives eight ids. A last below first gives an empty
// vector.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> v;
  for (int32_t id = first; id <= last; ++id) v.push_back(id);
  return v;
}

TEST(SystemOutline, InjectionDataChildrenFollowBothFilesInjectionTypes) {
  // Equal types select one reading: 0/0 gives the eight pages 3021-3028, while 1/1 and 7/7 give
  // the sixteen pages 3029-3044. Unequal types give neither, and 2/1 shows that two nonzero types
  // still have to match.
  const struct {
    int32_t type1, type2;
    std::vector<int32_t> children;
  } cases[] = {
      {0, 0, Range(3021, 3028)}, {1, 1, Range(3029, 3044)}, {7, 7, Range(3029, 3044)},
      {0, 1, {}},                {1, 0, {}},                {2, 1, {}},
  };
  for (const auto& c : cases) {
    CKORAKVXComparerDoc doc;
    doc.kvx1.data().system.Set<int32_t>(44, c.type1);
    doc.kvx2.data().system.Set<int32_t>(44, c.type2);
    const Recorder t = Build(doc.kvx1.data(), doc.kvx2.data());
    // ChildrenOf is empty both when 3020 has no children and when 3020 itself is absent, so the
    // next check proves that the parent stays in the tree even for mismatched types.
    EXPECT_EQ(t.ChildrenOf(3020), c.children) << c.type1 << "/" << c.type2;
    ASSERT_NE(t.Find(3020), nullptr);
    EXPECT_EQ(t.Find(3020)->parent, 3002);
    // No item of either reading anywhere else in the tree.
    for (int32_t id = 3021; id <= 3044; ++id) {
      // A missing item is fine here, since at most one of the two readings is in the tree at a
      // time. What must not happen is an item of the wrong reading standing under some other
      // parent.
      const Recorder::Item* item = t.Find(id);
      if (item != nullptr) {
        EXPECT_EQ(item->parent, 3020) << id;
      }
    }
  }
}

TEST(SystemOutline, SiblingsStandInTheOrderOfTheScreensNotOfTheIds) {
  CKORAKVXComparerDoc doc;
  // The injection types are left as the document starts them. The table below lists 3020 as a
  // child but has no row for its own children, so the result does not depend on which reading is
  // chosen.
  const Recorder t = Build(doc.kvx1.data(), doc.kvx2.data());
  std::vector<int32_t> fuelCorrection = {3343};
  for (int32_t i = 0; i < 16; ++i) fuelCorrection.push_back(3344 + i);
  // The three per-cylinder pages are interleaved by cylinder though their ids run in blocks of 16:
  // 3360, 3376, 3392, then 3361, 3377, 3393, up to 3375, 3391, 3407. The timing list below repeats
  // the pattern from 3426.
  for (int32_t i = 0; i < 16; ++i)
    for (int32_t first : {3360, 3376, 3392}) fuelCorrection.push_back(first + i);
  std::vector<int32_t> timingCorrection = {3409};
  for (int32_t i = 0; i < 16; ++i) timingCorrection.push_back(3410 + i);
  for (int32_t i = 0; i < 16; ++i)
    for (int32_t first : {3426, 3442, 3458}) timingCorrection.push_back(first + i);
  const struct {
    int32_t parent;
    std::vector<int32_t> children;
  } cases[] = {
      {-1, {3000}},
      {3000, {3001, 3002, 3059, 3097, 3154, 3308, 3341, 3474}},
      {3002, {3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012, 3014, 3015, 3016, 3013, 3020, 3055, 3045,
              3017, 3018, 3019}},
      {3059, {3060, 3061, 3062, 3063, 3064, 3065, 3066, 3093, 3095, 3067, 3068, 3094, 3096, 3069, 3070, 3071, 3072,
              3073, 3074, 3075, 3076, 3077, 3078, 3079, 3080, 3081, 3082, 3083, 3084, 3085, 3086, 3087, 3088, 3089,
              3090, 3091, 3092}},
      {3097, {3098, 3114, 3117, 3128, 3144}},
      {3117, {3118, 3119, 3120, 3127, 3124, 3121, 3125, 3122, 3126, 3123}},
      {3128, {3129, 3130, 3131}},
      {3130, {3133, 3136, 3142, 3139}},
      {3154, {3155, 3172, 3189, 3206, 3223, 3240, 3257, 3274, 3291}},
      {3274, {3275, 3276}},
      {3276, Range(3277, 3290)},
      {3308, {3309, 3332}},
      {3309, {3310, 3311, 3315, 3312, 3316, 3313, 3317, 3314, 3318, 3320, 3321, 3319, 3322, 3331}},
      {3322, Range(3323, 3330)},
      {3332, {3333, 3334, 3337, 3335, 3338, 3336, 3339, 3340}},
      {3341, {3342, 3408}},
      {3342, fuelCorrection},
      {3408, timingCorrection},
      {3474, {3475, 3479, 3483, 3487, 3491, 3495, 3499, 3503, 3507, 3511, 3515, 3519, 3523, 3527, 3531, 3535, 3539,
              3543, 3547, 3551, 3555, 3559, 3563, 3567, 3571, 3575, 3579}},
      {3579, {3580, 3581, 3582}},
  };
  // ChildrenOf returns ids in the order they were added, so comparing vectors checks order as well
  // as membership.
  for (const auto& c : cases) EXPECT_EQ(t.ChildrenOf(c.parent), c.children) << c.parent;
}

TEST(SystemOutline, LabelsAreTheTreesOwnWords) {
  CKORAKVXComparerDoc doc;
  // Type 1 in both files brings in pages 3029-3044, three of which (3029, 3036 and 3044) have
  // labels in the table.
  doc.kvx1.data().system.Set<int32_t>(44, 1);
  doc.kvx2.data().system.Set<int32_t>(44, 1);
  const Recorder t = Build(doc.kvx1.data(), doc.kvx2.data());
  const std::map<int32_t, std::string> labels = {
      {3000, "System"},
      {3007, "WBO2 Sensor Type"},
      {3029, "System Type"},
      {3036, "Max Duty Cycle"},
      {3044, "Duty Cycle Activation 3"},
      {3054, "Phase MAP Table"},
      {3058, "Table"},
      {3077, "Crank to Run RPM"},
      {3095, "Crank Filter"},
      {3108, "Fuel Pump Manifold Pressure"},
      {3131, "Retard #3"},
      {3140, "Table #3"},
      {3150, "Trigger <>"},
      {3154, "Sensor Scaling/Warnings"},
      {3172, "MAP"},
      {3274, "Oil"},
      {3291, "Fuel"},
      {3305, "Enable Switched Warning Output"},
      {3307, "Warning Timing Offset"},
      {3314, "Enable CTS Closed Loop"},
      {3333, "Enabled"},
      {3352, "Cylinder #9"},
      {3375, "Cylinder #16 Table"},
      {3400, "Cylinder #9 Table Y Axis Sensor"},
      {3442, "Cylinder #1 Table X Axis Sensor"},
      {3483, "A/C Kick Input"},
      {3515, "A/C Shutdown Output"},
      {3523, "Sensor Warning Output"},
      {3527, "Sensor Caution Output"},
      {3535, "Injection Driver #1 Output"},
      {3571, "Injection Driver #10 Output"},
      {3582, "ECU Pin"},
  };
  for (const auto& [id, label] : labels) {
    const Recorder::Item* item = t.Find(id);
    // The label is read through this pointer, so a missing item has to end the test here.
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->label, label) << id;
  }
}

TEST(SystemOutline, EveryPageOfTheSectionIsOfferedOnceAndInsideItsParentsBytes) {
  std::set<int32_t> seen;
  // One build can hold only one reading of the injection data, so two builds are needed to meet
  // both 3021-3028 and 3029-3044. The set `seen` gathers ids over both builds, while `once` starts
  // afresh for each, because the shared pages rightly come back in the second.
  for (int32_t type : {0, 1}) {
    CKORAKVXComparerDoc doc;
    doc.kvx1.data().system.Set<int32_t>(44, type);
    doc.kvx2.data().system.Set<int32_t>(44, type);
    const Recorder t = Build(doc.kvx1.data(), doc.kvx2.data());
    std::set<int32_t> once;
    for (const Recorder::Item& item : t.items) {
      EXPECT_TRUE(once.insert(item.id).second) << item.id << " added twice";
      seen.insert(item.id);
      if (item.parent < 0) continue;
      // The child's bytes lie within its parent's, so a differing child has a
      // differing parent; "DI Target Fuel Pressure" is the one exception.
      ASSERT_GT(outline_test::SpansOf(item.id).size(), 0u) << item.id;
      // This holds in both directions: 3055 must lie outside its parent's bytes, and each other
      // child inside. LiesInside is also false for a page with no byte runs, which is why the line
      // above first requires some; otherwise an empty 3055 would pass as the exception.
      EXPECT_EQ(outline_test::LiesInside(item.id, item.parent), item.id != 3055) << item.id << " under " << item.parent;
    }
  }
  const std::vector<int32_t> all = Range(3000, 3582);
  // Set equality also fails on an id outside the block, so the two builds together offer exactly
  // the 583 pages from 3000 to 3582.
  EXPECT_EQ(seen, std::set<int32_t>(all.begin(), all.end()));
}

TEST(SystemOutline, OnlyDifferencesMovesTheDirectInjectionGroupToTheTop) {
  CKORAKVXComparerDoc doc;
  doc.showDifferencesOnly = 1;
  // The changed bytes belong to 3000, 3055 and 3058 but not to 3002, the usual parent of 3055.
  // Page 3002 is therefore refused and hands a null ref to its children, which puts 3055 at the
  // top level beside System. Page 3058 still finds its own parent and stays under 3055.
  doc.kvx2.data().system.Set<float>(1392 + 4 * 20, 3.0f);  // a cell of the DI target fuel pressure table
  const Recorder t = Build(doc.kvx1.data(), doc.kvx2.data(), &doc);
  const std::vector<Placed> expected = {
      {"System", 3000, -1},
      {"DI Target Fuel Pressure", 3055, -1},
      {"Table", 3058, 3055},
  };
  EXPECT_EQ(t.Placements(), expected);
}

TEST(SystemOutline, OnlyDifferencesShowsTheChangedAxisSensorWithItsAncestors) {
  CKORAKVXComparerDoc doc;
  doc.showDifferencesOnly = 1;
  // Two untouched tunes must give an empty tree, so whatever appears after the edit below comes
  // from that edit alone.
  EXPECT_TRUE(Build(doc.kvx1.data(), doc.kvx2.data(), &doc).items.empty());
  // Cylinders are counted from zero in the offset, so cylinder 5 is index 4 with a stride of 2180
  // bytes: 7244 + 8720 + 2176 = 18140. The page follows the same index, 3392 + 4 = 3396. The tree
  // is built again afterwards because a Recorder keeps the answers given while it was filled.
  doc.kvx2.data().system.Set<int32_t>(7244 + 4 * 2180 + 2176, 250);  // cylinder 5's y-axis sensor
  const Recorder t = Build(doc.kvx1.data(), doc.kvx2.data(), &doc);
  const std::vector<Placed> expected = {
      {"System", 3000, -1},
      {"Individual Cylinder", 3341, 3000},
      {"Fuel Correction", 3342, 3341},
      {"Cylinder #5 Table Y Axis Sensor", 3396, 3342},
  };
  EXPECT_EQ(t.Placements(), expected);
}

}  // namespace
