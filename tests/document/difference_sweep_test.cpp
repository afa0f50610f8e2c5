// The rebuild's sweep against the document's own test, page by page.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Comparison/document/difference_sweep.h"
#include "doc_fixture.h"

namespace tune::doc {
namespace {

using testing::CatalogueSpans;
using testing::DocFixture;

// Random tunes that differ in a few bytes, each flip on the first or last
// byte of a page's run or on the byte just before or after it: every page's
// swept answer is IsDifferent's. Few flips leave most records identical, so
// both the records the sweep passes over and the ones it walks are seen.
TEST(DifferenceSweep, AnswersAsIsDifferentDoesOnEveryPage) {
  DocFixture f;
  testing::FillRandom(f.doc.kvx1.data(), 21);
  const auto& catalogue = CatalogueSpans();
  std::vector<ByteSpan> runs;
  for (const auto& [id, spans] : catalogue) runs.insert(runs.end(), spans.begin(), spans.end());

  std::mt19937 gen(4);
  std::uniform_int_distribution<size_t> anyRun(0, runs.size() - 1);
  std::vector<std::string> faults;
  int differing = 0;
  for (int round = 0; round < 60 && faults.size() < 20; ++round) {
    std::memcpy(f.doc.kvx2.data().All().data(), f.doc.kvx1.data().All().data(), kKVXDataSize);
    const int flips = 1 + round % 4;
    for (int k = 0; k < flips; ++k) {
      const ByteSpan& r = runs[anyRun(gen)];
      const uint32_t places[] = {r.offset - 1, r.offset, r.offset + r.length - 1, r.offset + r.length};
      const uint32_t at = places[gen() % 4];
      if (at < kKVXDataSize) f.Byte2(at) ^= static_cast<uint8_t>(1u << (gen() % 8));
    }
    const DifferenceSweep sweep(f.doc);
    for (const auto& [id, spans] : catalogue) {
      const bool expected = f.doc.IsDifferent(id);
      differing += expected ? 1 : 0;
      const std::optional<bool> swept = sweep.Differs(id);
      if (!swept || *swept != expected)
        faults.push_back("round " + std::to_string(round) + ", page " + std::to_string(id) + ": swept " +
                         (swept ? std::to_string(*swept) : "nothing") + ", IsDifferent " + std::to_string(expected));
    }
  }
  EXPECT_TRUE(faults.empty()) << [&] {
    std::string out;
    for (const std::string& s : faults) out += s + "\n";
    return out;
  }();
  EXPECT_GT(differing, 0);
  EXPECT_TRUE(f.box.shown.empty());
}

// Ids of the scheme without bytes answer FALSE; ids that name no page are
// left to IsDifferent, whose box is theirs.
TEST(DifferenceSweep, IdsWithoutBytesAndIdsWithoutAPage) {
  DocFixture f;
  testing::FillRandom(f.doc.kvx1.data(), 22);
  testing::FillRandom(f.doc.kvx2.data(), 23);
  const DifferenceSweep sweep(f.doc);
  EXPECT_EQ(sweep.Differs(100055), std::optional<bool>(false)) << "field 0 of input channel 1";
  EXPECT_EQ(sweep.Differs(100056), std::optional<bool>(true));
  for (PageId id : {-1, 6000, 13700, 105000 + 85 * 62 + 1, 200000})
    EXPECT_EQ(sweep.Differs(id), std::nullopt) << id;
}

}  // namespace
}  // namespace tune::doc
