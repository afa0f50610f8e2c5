// The page index against the page scheme written out independently here:
// block extents, the pages whose bytes are not simply one field, the curve
// and IOFunction families, and the ids that name no page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Comparison/document/page_index.h"
#include "tunefile/section_id.h"

namespace tune::doc {
namespace {

using Spans = std::set<std::pair<uint32_t, uint32_t>>;

// Only the first n entries of s are read, and a page without bytes gives an empty set. The set
// orders the runs by offset, so a test may list a page's two runs in either order.
Spans SpansOf(PageId id) {
  ByteSpan s[2];
  const int n = PageIndex::SpansOf(PageIndex::Get().Find(id), s);
  Spans out;
  for (int i = 0; i < n; ++i) out.insert({s[i].offset, s[i].length});
  return out;
}

// G and Rec turn an offset counted from the start of a record into one counted over the whole file
// image, which is the form the index reports.
uint32_t G(uint32_t off) { return Record(SectionId::Global).offset + off; }
uint32_t Rec(SectionId id, uint32_t off) { return Record(id).offset + off; }

struct Expect {
  PageId id;
  Spans spans;
};

// Runs are compared as text so that a failure prints them, such as (12,4)(16,4092). Equal sets
// give equal text because a set is ordered.
std::string Show(const Spans& s) {
  std::string out;
  for (const auto& [o, l] : s) out.append("(").append(std::to_string(o)).append(",").append(std::to_string(l)).append(")");
  return out;
}

TEST(PageIndex, PagesWithKnownBytes) {
  using S = SectionId;
  std::vector<Expect> rows = {
      {0, {{G(0), 4728}}},
      {27, {{G(12), 260}}},
      {28, {{G(272), 1024}}},
      {1000, {{Rec(S::Fuel, 0), 10956}}},
      {2000, {{Rec(S::Sensor, 0), 712}}},
      {3000, {{Rec(S::System, 0), 62588}}},
      {4000, {{Rec(S::Idle, 0), 292}}},
      {5000, {{Rec(S::Spark, 0), 4500}}},
      {7000, {{Rec(S::Boost, 0), 6524}}},
      {8000, {{Rec(S::WM, 0), 1612}}},
      {9000, {{Rec(S::Nitrous, 0), 6148}}},
      {10000, {{Rec(S::Transmission, 0), 3012}}},
      {11000, {{Rec(S::DBW, 0), 848}}},
      {12000, {{Rec(S::Traction, 0), 1888}}},
      {13000, {{Rec(S::Advanced, 0), 95416}}},
      {100000, {{Rec(S::IO, 0), 119004}}},
      {100001, {{Rec(S::IO, 12), 26240}}},
      {105001, {{Rec(S::IO, 26252), 92752}}},
      // Table sizes and the tables and data that follow them.
      {1002, {{Rec(S::Fuel, 12), 4}}},
      {1003, {{Rec(S::Fuel, 16), 4092}}},
      {1004, {{Rec(S::Fuel, 4108), 3844}}},
      {5002, {{Rec(S::Spark, 12), 4}}},
      {5003, {{Rec(S::Spark, 16), 4092}}},
      {3013, {{Rec(S::System, 44), 4}}},
      {3020, {{Rec(S::System, 252), 64}}},
      {3002, {{Rec(S::System, 16), 1368}}},
      // All eight Nitrous stages under their group page, each stage, its first field.
      {9171, {{Rec(S::Nitrous, 740), 3552}}},
      {9172, {{Rec(S::Nitrous, 740), 444}}},
      {9179, {{Rec(S::Nitrous, 740 + 7 * 444), 444}}},
      {9180, {{Rec(S::Nitrous, 740), 4}}},
      {9187, {{Rec(S::Nitrous, 740 + 7 * 444), 4}}},
      {9019, {{Rec(S::Nitrous, 196), 4}}},
      {9026, {{Rec(S::Nitrous, 196 + 28), 4}}},
  };
  // Each of the 13 slots takes 264 bytes, a 4-byte field and then 260 bytes, with page ids counted
  // from 1 and from 14. The last slot, k = 12, starts at 1296 + 3168 = 4464 and ends at 4468 + 260
  // = 4728, the end of the Global record.
  for (int k = 0; k < 13; ++k) {
    rows.push_back({1 + k, {{G(1296 + 264 * k), 4}}});
    rows.push_back({14 + k, {{G(1300 + 264 * k), 260}}});
  }
  // Channel records and their IOFunction fields, at both ends of each array.
  for (int q : {0, 1, 79}) {
    // Records are 328 bytes apart and their ids 54 apart. For q = 79 the record starts at 25924
    // and ends at 26252, where the second array begins. Page p itself gets no row here, because
    // for q = 0 it is the page of the whole array.
    const uint32_t ch = Rec(S::IO, 12 + 328 * q);
    const PageId p = 100001 + 54 * q;
    rows.push_back({p + 1, {{ch, 328}}});
    rows.push_back({p + 2, {{ch + 4, 18}}});
    rows.push_back({p + 3, {{ch + 48, 4}}});
    rows.push_back({p + 4, {{ch + 60, 4}}});
    rows.push_back({p + 5, {{ch + 64, 4}}});
  }
  for (int q : {0, 1, 61}) {
    // q = 61 is the last of 62 records: it starts at 26252 + 61 * 1496 = 117508 and ends at
    // 119004, the end of the IO record.
    const uint32_t ch = Rec(S::IO, 26252 + 1496 * q);
    const PageId p = 105001 + 85 * q;
    rows.push_back({p + 1, {{ch, 1496}}});
    rows.push_back({p + 2, {{ch + 4, 18}}});
    rows.push_back({p + 3, {{ch + 48, 4}}});
    rows.push_back({p + 4, {{ch + 60, 4}}});
    rows.push_back({p + 5, {{ch + 64, 4}}});
  }
  // Curves stored as two separate 64-byte arrays.
  struct CurveFamily {
    PageId first;
    int count;
    uint32_t a, b;
  };
  // In each family the b arrays start right after the last a array, for example 4968 + 6 * 64 =
  // 5352. The two halves of one curve are therefore never adjacent and have to be reported as two
  // runs.
  for (const CurveFamily& f : {CurveFamily{7072, 8, 2868, 3380}, CurveFamily{7091, 8, 3924, 4436},
                               CurveFamily{7107, 6, 4968, 5352}})
    for (int i = 0; i < f.count; ++i)
      rows.push_back({f.first + i, {{Rec(S::Boost, f.a + 64 * i), 64}, {Rec(S::Boost, f.b + 64 * i), 64}}});
  for (int i = 0; i < 64; ++i) {
    // The id steps through t first and g second. For i = 9 both are 1, so page 13622 has its runs
    // at 12392 + 1116 + 64 = 13572 and 11880 + 1116 + 64 = 13060.
    const uint32_t t = i % 8, g = i / 8;
    rows.push_back({13613 + i,
                    {{Rec(S::Advanced, 12392 + 1116 * t + 64 * g), 64}, {Rec(S::Advanced, 11880 + 1116 * t + 64 * g), 64}}});
  }

  for (const Expect& e : rows) EXPECT_EQ(Show(SpansOf(e.id)), Show(e.spans)) << "page " << e.id;
}

TEST(PageIndex, IOFunctionGroupsOfEverySection) {
  struct Family {
    SectionId section;
    PageId firstBase;
    uint32_t firstRecord;
    int groups;
  };
  const Family families[] = {
      {SectionId::System, 3475, 60752, 27},     {SectionId::Idle, 4032, 224, 1},
      {SectionId::Boost, 7125, 5776, 11},       {SectionId::WM, 8015, 1204, 6},
      {SectionId::Nitrous, 9475, 4312, 27},     {SectionId::Transmission, 10104, 2740, 4},
      {SectionId::DBW, 11011, 100, 11},         {SectionId::Traction, 12052, 1616, 4},
      {SectionId::Advanced, 14007, 95212, 3},
  };
  // Part 0 is the whole 68-byte record, and parts 1 to 3 are 4-byte fields inside it, so their
  // bytes overlap part 0.
  const uint32_t partOffset[4] = {0, 48, 60, 64}, partLength[4] = {68, 4, 4, 4};
  for (const Family& f : families) {
    for (int g = 0; g < f.groups; ++g) {
      // A group takes four ids and 68 bytes. The last Boost group, g = 10, has pages 7165 to 7168,
      // and its record runs from 6456 to 6524, the end of the Boost record.
      const PageId base = f.firstBase + 4 * g;
      const uint32_t rec = Rec(f.section, f.firstRecord + 68 * g);
      for (int k = 0; k < 4; ++k) {
        const PageBytes& p = PageIndex::Get().Find(base + k);
        EXPECT_EQ(p.kind, PageKind::IOFunctionPart) << "page " << base + k;
        EXPECT_EQ(p.ioPart, k) << "page " << base + k;
        EXPECT_EQ(Show(SpansOf(base + k)), Show({{rec + partOffset[k], partLength[k]}})) << "page " << base + k;
      }
    }
  }
}

// Every id of a block is a page, except the holes the scheme leaves.
TEST(PageIndex, BlocksHaveNoHolesButTheNamedOnes) {
  // Both ends of a pair are pages, and the id after the second must not be one. The 64 ids from
  // 13677 to 13740 are a hole, which is why the last section needs two pairs.
  const std::pair<PageId, PageId> blocks[] = {
      {0, 28},         {1000, 1034},   {2000, 2020},   {3000, 3582},   {4000, 4035},   {5000, 5010},
      {7000, 7168},    {8000, 8038},   {9000, 9582},   {10000, 10119}, {11000, 11054}, {12000, 12067},
      {13000, 13676},  {13741, 14018},
  };
  for (const auto& [first, last] : blocks) {
    for (PageId id = first; id <= last; ++id) EXPECT_TRUE(PageIndex::Get().Has(id)) << "page " << id;
    EXPECT_FALSE(PageIndex::Get().Has(last + 1)) << "page " << last + 1;
  }
  for (PageId id : {-1, -1000, 999, 6000, 6500, 6999, 13677, 13740, 14999, 15000, 99999})
    EXPECT_FALSE(PageIndex::Get().Has(id)) << "page " << id;
}

TEST(PageIndex, ChannelIdsFollowTheChannelFormula) {
  const PageIndex& idx = PageIndex::Get();
  // j starts at 1 because j = 0 is a different kind of id: the whole array for q = 0, and a page
  // without bytes for later channels.
  for (int q = 0; q < 80; ++q)
    for (int j = 1; j <= 53; ++j) ASSERT_EQ(idx.Find(100001 + 54 * q + j).kind == PageKind::None, false) << q << "," << j;
  for (int q = 0; q < 62; ++q)
    for (int j = 1; j <= 84; ++j) ASSERT_EQ(idx.Find(105001 + 85 * q + j).kind == PageKind::None, false) << q << "," << j;
  // Field 0 of every channel after the first: a number without bytes.
  for (PageId id : {100055, 100001 + 54 * 79, 105086, 105001 + 85 * 61})
    EXPECT_EQ(idx.Find(id).kind, PageKind::Empty) << "page " << id;
  // Channels past the arrays: no page at all.
  for (PageId id : {100001 + 54 * 80, 100001 + 54 * 80 + 1, 105000, 105001 + 85 * 62, 105001 + 85 * 62 + 1,
                    110271, 111000, 111001})
    EXPECT_EQ(idx.Find(id).kind, PageKind::None) << "page " << id;
}

// Every page's bytes lie in the record of its block.
TEST(PageIndex, EveryPageStaysInItsBlocksRecord) {
  // Below 100000 the thousands pick the slot, so 7072 gives 7 - 1 = 6. Ids from 14000 on would
  // give 13, past the 13 slots, and are held at 12 because the last section's pages run on to
  // 14018.
  auto recordOf = [](PageId id) -> const RecordInfo& {
    if (id < 1000) return Record(SectionId::Global);
    if (id >= 100000) return Record(SectionId::IO);
    const int slot = std::min(id / 1000 - 1, 12);
    return Record(kSlotOrder[static_cast<size_t>(slot)]);
  };
  PageIndex::Get().ForEachId([&](PageId id, const PageBytes& p) {
    ByteSpan s[2];
    const int n = PageIndex::SpansOf(p, s);
    const RecordInfo& r = recordOf(id);
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(s[i].offset, r.offset) << "page " << id;
      // The sum is one past the last byte, so it may equal the end of the record, as it does for a
      // page that covers the whole record.
      EXPECT_LE(s[i].offset + s[i].length, r.offset + r.size) << "page " << id;
      EXPECT_GT(s[i].length, 0u) << "page " << id;
    }
  });
}

}  // namespace
}  // namespace tune::doc
