/*
 * Runs DoCopy between two in-memory files filled with random bytes and compares the outcome, byte
 * for byte, with a result worked out in the test. Pages that simply copy their own runs are walked
 * in one loop over a shared fixture, so each pass has to put the destination back before the next.
 * The ids in SpecialPages are left out of that loop and appear instead as rows from Cases, each
 * run on a fresh fixture with its message box answers scripted in advance. CopyIOFunction is
 * tested by a direct call, without a document.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doc_fixture.h"

namespace tune::doc {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MessageRequest;
using platform::Owner;
using testing::At;
using testing::CatalogueSpans;
using testing::DocFixture;

// At most 20 lines are joined, so a fault that hits many pages still gives a readable failure.
std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (size_t i = 0; i < v.size() && i < 20; ++i) out += v[i] + "\n";
  return out;
}

// Pages whose copy asks, refuses or carries more than the page.
const std::set<PageId>& SpecialPages() {
  // Ids 1 to 13 are the slot flags, and 7000 to 13000 with 100000 are the whole records of slots 5
  // to 12, which ask when the flags differ. The records at 1000 to 5000 are not listed because
  // they copy without a question. An id added here leaves the ordinary loop, so it needs a row in
  // Cases to stay covered.
  static const std::set<PageId> s = [] {
    std::set<PageId> p = {0, 27, 1002, 5002, 1003, 1004, 5003, 3013, 100000};
    for (PageId id = 1; id <= 13; ++id) p.insert(id);
    for (PageId id = 7000; id <= 13000; id += 1000) p.insert(id);
    return p;
  }();
  return s;
}

// After a copy the page is equal in both files, no byte outside its runs has
// moved, the source is untouched and the destination is marked. Even pages
// copy from file 1 to file 2, odd pages the other way.
TEST(DoCopy, EveryOrdinaryPageCopiesExactlyItsBytes) {
  DocFixture f;
  // The seeds differ so that the two files hold different bytes; with equal contents a copy that
  // did nothing would pass the comparison.
  testing::FillRandom(f.doc.kvx1.data(), 21);
  testing::FillRandom(f.doc.kvx2.data(), 22);
  const auto before1 = testing::Snapshot(f.doc.kvx1.data());
  const auto before2 = testing::Snapshot(f.doc.kvx2.data());

  std::vector<std::string> faults;
  for (const auto& [id, spans] : CatalogueSpans()) {
    if (SpecialPages().count(id)) continue;
    // Choosing the direction by parity exercises both directions in one pass, and each file serves
    // as source and as destination.
    const bool forward = id % 2 == 0;
    CKVX& src = forward ? f.doc.kvx1 : f.doc.kvx2;
    CKVX& dst = forward ? f.doc.kvx2 : f.doc.kvx1;
    const auto& srcBefore = forward ? before1 : before2;
    const auto& dstBefore = forward ? before2 : before1;
    const std::string page = "page " + std::to_string(id) + ": ";

    // DoCopy is handed only the two files and takes the page from currentPage, so this has to be
    // set first.
    f.doc.currentPage = id;
    if (!f.doc.DoCopy(src, dst)) faults.push_back(page + "reported no copy");
    if (dst.modified != 1) faults.push_back(page + "destination not marked");
    if (src.modified != 0) faults.push_back(page + "source marked");
    if (f.doc.currentPage != id) faults.push_back(page + "current page moved");
    if (f.doc.IsDifferent(id)) faults.push_back(page + "still differs");
    // The destination is compared with the source as it was before the loop, not as it is now. A
    // copy that ran the wrong way would make the two files equal and pass a direct comparison.
    for (const ByteSpan& s : spans)
      if (std::memcmp(dst.data().All().data() + s.offset, srcBefore.data() + s.offset, s.length) != 0)
        faults.push_back(page + "run at " + std::to_string(s.offset) + " not copied");
    if (std::memcmp(src.data().All().data(), srcBefore.data(), kKVXDataSize) != 0) faults.push_back(page + "source changed");
    // Put the page back and the whole destination must be as it was.
    for (const ByteSpan& s : spans) std::memcpy(dst.data().All().data() + s.offset, dstBefore.data() + s.offset, s.length);
    // The page's own runs have just been put back, so a remaining difference is a byte written
    // outside them. If a 4-byte run at 12 were copied as 8 bytes, bytes 16 to 19 would show up
    // here.
    if (std::memcmp(dst.data().All().data(), dstBefore.data(), kKVXDataSize) != 0) {
      faults.push_back(page + "bytes outside the page changed");
      // Without the full restore, the same stray bytes would be reported again for later pages
      // copied in this direction.
      testing::Restore(dst.data(), dstBefore);
    }
    // The mark must be cleared because this file may be the source of the next page, where a set
    // mark counts as a fault.
    dst.modified = 0;
    // The limit is tested once per page, so the list can end slightly above 40.
    if (faults.size() > 40) break;
  }
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  EXPECT_TRUE(f.box.shown.empty());
}

struct CopiedRun {
  uint32_t offset;  // absolute
  uint32_t length;
};

// The offset counts from the start of the file image. Going through memcpy means it needs no
// alignment.
void SetI32(KVXData& d, uint32_t at, int32_t v) { std::memcpy(d.All().data() + at, &v, 4); }

// Gives the absolute offset of a slot's flag: slot 6 is at 1296 + 6 * 264 = 2880 in the Global
// record.
uint32_t Present(int slot) { return At(SectionId::Global, 1296 + 264 * static_cast<uint32_t>(slot)); }

struct CopyCase {
  std::string name;
  PageId page;
  // Sets up file 1 (source) and file 2 (destination) after both are filled at random.
  std::function<void(KVXData& src, KVXData& dst)> setup;
  // Some rows script an answer although no question is expected. If one appeared after all, the
  // Yes would let the copy go ahead and the byte comparison would fail too.
  std::vector<Answer> answers;
  // Left empty, it means that no message box may appear.
  std::optional<MessageRequest> message;
  // Also the expected state of the destination's modified mark.
  bool result;
  // An empty list means the destination must not change by a single byte.
  std::vector<CopiedRun> copied;
  bool backwards = false;  // copy from file 2 to file 1
};

MessageRequest Refusal(const char* text, const char* caption, Owner owner = Owner::MainWindow) {
  return {owner, text, caption, Buttons::Ok, Icon::None};
}
MessageRequest Question(const std::string& text, const std::string& caption) {
  return {Owner::MainWindow, text, caption, Buttons::YesNo, Icon::None};
}

std::vector<CopyCase> Cases() {
  // The position in this list is the slot number, which also indexes kSectionPage, kSlotOrder and
  // the flags in the Global record. All of them must keep the same order.
  const char* kWords[13] = {"Fuel",    "Sensor",       "System",        "Idle",     "Spark",
                            "IO",      "Boost",        "Water/Meth",    "Nitrous",  "Transmission",
                            "Drive By Wire", "Traction", "Advanced"};
  const PageId kSectionPage[13] = {1000, 2000, 3000, 4000, 5000, 100000, 7000,
                                   8000, 9000, 10000, 11000, 12000, 13000};
  // The random fill leaves arbitrary values in the flags, so a row that depends on them has to set
  // both. The values are captured by copy because the setup runs after Cases has returned.
  auto flags = [](int slot, int32_t src, int32_t dst) {
    return [=](KVXData& s, KVXData& d) {
      SetI32(s, Present(slot), src);
      SetI32(d, Present(slot), dst);
    };
  };
  auto at = [](SectionId id, uint32_t off, int32_t src, int32_t dst) {
    return [=](KVXData& s, KVXData& d) {
      SetI32(s, At(id, off), src);
      SetI32(d, At(id, off), dst);
    };
  };
  auto none = [](KVXData&, KVXData&) {};
  const auto F = SectionId::Fuel, S = SectionId::Spark, Y = SectionId::System;
  // A Yes copies one unbroken run from the size field on: 4 + 4092 + 3844 = 7940 bytes, the size
  // and both tables.
  const auto fuelSizeQ = Question(
      "The table sizes do not match. If you copy this, the base fuel table and the fuel learn table will also be "
      "copied. Would you like to do this?",
      "Fuel Table Size Mismatch");
  // Here only one table follows the size, so the run is 4 + 4092 = 4096 bytes.
  const auto sparkSizeQ = Question(
      "The table sizes do not match. If you copy this, the base spark table will also be copied. Would you like to "
      "do this?",
      "Spark Table Size Mismatch");
  const auto sizeRefusal = Refusal(
      "Can not copy tables of different sizes. Please copy the table size if this is desired.", "Table Size Mismatch");
  // The type and its parameters are not adjacent, so a Yes yields two runs: 4 bytes at 44 and 64
  // bytes at 252.
  const auto injectionQ = Question(
      "The injection types do not match. The injection type parameters will also be copied. Would you like to "
      "continue?",
      "Injection Type Mismatch");
  // Expected for ids that name no page. Id 100055 differs: it is a page without bytes, so its copy
  // returns false with no message.
  const auto noSection = Refusal("DoCopy - No section selected", "DoCopy", Owner::None);

  // Where pages 1002, 5002 and 3013 hold equal values in both files, the copy reports false
  // without asking. The tables 1003, 1004 and 5003 work the other way round: equal sizes let them
  // copy, different sizes refuse.
  std::vector<CopyCase> c = {
      {"whole global record", 0, none, {}, Refusal("The whole Global DWX can not be copied, KVXs must have unique names.",
                                                   "Unable to Copy"), false, {}},
      {"tune name", 27, none, {}, Refusal("The Global DWX name can not be copied, KVXs must have unique names.",
                                          "Unable to Copy"), false, {}},
      {"comment", 28, none, {}, {}, true, {{At(SectionId::Global, 272), 1024}}},
      {"fuel record with other present flags", 1000, flags(0, 1, 0), {}, {}, true, {{At(F, 0), 10956}}},
      {"boost held by both", 7000, flags(6, 1, 1), {Answer::Yes}, {}, false, {}},
      {"fuel sizes differ, yes", 1002, at(F, 12, 1, 0), {Answer::Yes}, fuelSizeQ, true, {{At(F, 12), 7940}}},
      {"fuel sizes differ, yes, file 2 to 1", 1002, at(F, 12, 1, 0), {Answer::Yes}, fuelSizeQ, true,
       {{At(F, 12), 7940}}, true},
      {"fuel sizes differ, no", 1002, at(F, 12, 1, 0), {Answer::No}, fuelSizeQ, false, {}},
      {"fuel sizes equal", 1002, at(F, 12, 0, 0), {Answer::Yes}, {}, false, {}},
      {"spark sizes differ, yes", 5002, at(S, 12, 0, 1), {Answer::Yes}, sparkSizeQ, true, {{At(S, 12), 4096}}},
      {"spark sizes differ, no", 5002, at(S, 12, 0, 1), {Answer::No}, sparkSizeQ, false, {}},
      {"spark sizes equal", 5002, at(S, 12, 1, 1), {}, {}, false, {}},
      {"base fuel map, sizes differ", 1003, at(F, 12, 1, 0), {}, sizeRefusal, false, {}},
      {"base fuel map, sizes equal", 1003, at(F, 12, 0, 0), {}, {}, true, {{At(F, 16), 4092}}},
      {"fuel learn, sizes differ", 1004, at(F, 12, 0, 1), {}, sizeRefusal, false, {}},
      {"fuel learn, sizes equal", 1004, at(F, 12, 1, 1), {}, {}, true, {{At(F, 4108), 3844}}},
      {"base timing map, sizes differ", 5003, at(S, 12, 1, 0), {}, sizeRefusal, false, {}},
      {"base timing map, sizes equal", 5003, at(S, 12, 1, 1), {}, {}, true, {{At(S, 16), 4092}}},
      {"injection types differ, yes", 3013, at(Y, 44, 0, 1), {Answer::Yes}, injectionQ, true,
       {{At(Y, 44), 4}, {At(Y, 252), 64}}},
      {"injection types differ, no", 3013, at(Y, 44, 0, 1), {Answer::No}, injectionQ, false, {}},
      {"injection types equal", 3013, at(Y, 44, 2, 2), {}, {}, false, {}},
      {"no page shown", -1, none, {}, noSection, false, {}},
      {"unused block", 6000, none, {}, noSection, false, {}},
      {"advanced hole", 13700, none, {}, noSection, false, {}},
      {"input channel past the array", 100001 + 54 * 80 + 1, none, {}, noSection, false, {}},
      {"output channel past the array", 110271, none, {}, noSection, false, {}},
      {"channel field 0", 100055, none, {}, {}, false, {}},
      {"all inputs", 100001, none, {}, {}, true, {{At(SectionId::IO, 12), 26240}}},
      {"all outputs", 105001, none, {}, {}, true, {{At(SectionId::IO, 26252), 92752}}},
      {"boost I/O function type", 7127, none, {}, {}, true, {{At(SectionId::Boost, 5776 + 60), 4}}},
      {"boost I/O function whole", 7125, none, {}, {}, true, {{At(SectionId::Boost, 5776), 68}}},
      {"boost curve", 7072, none, {}, {}, true, {{At(SectionId::Boost, 2868), 64}, {At(SectionId::Boost, 3380), 64}}},
      {"all nitrous stages", 9171, none, {}, {}, true, {{At(SectionId::Nitrous, 740), 3552}}},
  };
  for (int k = 0; k < 13; ++k) {
    const std::string w = kWords[k];
    const auto q = Question("If this parameter is copied, the " + w + " Name and " + w +
                                " DWX will also be copied. Do you wish to continue?",
                            w + " DWX Copy");
    const RecordInfo& r = Record(kSlotOrder[static_cast<size_t>(k)]);
    // A Yes carries three runs: the slot's flag, the 260 bytes after it and the slot's whole
    // section record. For slot 0 these are 4 bytes at 1296, 260 bytes at 1300 and the 10956 bytes
    // of the Fuel record.
    const std::vector<CopiedRun> slotCopy = {
        {Present(k), 4}, {At(SectionId::Global, 1300 + 264 * static_cast<uint32_t>(k)), 260}, {r.offset, r.size}};
    // From slot 5 on, the section's own page asks the same question as the flag page, so both are
    // tried. Slot 5 gives pages 6 and 100000.
    const std::vector<PageId> pages = k >= 5 ? std::vector<PageId>{1 + k, kSectionPage[k]} : std::vector<PageId>{1 + k};
    for (PageId p : pages) {
      const std::string n = "slot " + w + " page " + std::to_string(p);
      // Only a difference between the flags matters, not which file has it set: here the source
      // holds 0 and the copy still goes through after a Yes.
      c.push_back({n + ", flags differ, yes", p, flags(k, 0, 1), {Answer::Yes}, q, true, slotCopy});
      c.push_back({n + ", flags differ, no", p, flags(k, 1, 0), {Answer::No}, q, false, {}});
      c.push_back({n + ", flags equal", p, flags(k, 1, 1), {Answer::Yes}, {}, false, {}});
    }
  }
  return c;
}

TEST(DoCopy, PagesThatAskRefuseOrCarryMore) {
  for (const CopyCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    DocFixture f;
    CKVX& src = c.backwards ? f.doc.kvx2 : f.doc.kvx1;
    CKVX& dst = c.backwards ? f.doc.kvx1 : f.doc.kvx2;
    testing::FillRandom(src.data(), 31);
    testing::FillRandom(dst.data(), 32);
    // The setup has to come after the random fill, which would overwrite it, and before the
    // snapshots, which must include it.
    c.setup(src.data(), dst.data());
    const auto srcBefore = testing::Snapshot(src.data());
    const auto dstBefore = testing::Snapshot(dst.data());
    f.box.Script(c.answers);
    f.doc.currentPage = c.page;

    EXPECT_EQ(f.doc.DoCopy(src, dst), c.result);
    if (c.message) {
      // ASSERT rather than EXPECT, because the next line reads shown[0], which does not exist if
      // no box appeared.
      ASSERT_EQ(f.box.shown.size(), 1u);
      EXPECT_EQ(f.box.shown[0], *c.message);
    } else {
      EXPECT_TRUE(f.box.shown.empty());
    }
    EXPECT_EQ(dst.modified, c.result ? 1 : 0);
    EXPECT_EQ(src.modified, 0);
    EXPECT_EQ(f.doc.currentPage, c.page);
    EXPECT_EQ(testing::Snapshot(src.data()), srcBefore);

    // The destination is the old one with exactly the expected runs taken from the source.
    auto expected = dstBefore;
    for (const CopiedRun& r : c.copied) std::memcpy(expected.data() + r.offset, srcBefore.data() + r.offset, r.length);
    const auto after = testing::Snapshot(dst.data());
    // The search for the first wrong byte needs no end check, since it runs only when the two
    // images are known to differ.
    if (after != expected) {
      size_t first = 0;
      while (after[first] == expected[first]) ++first;
      ADD_FAILURE() << "destination differs from the expected copy first at byte " << first;
    }
  }
}

// An IOFunction group's copy on its own: each k takes its field, nothing else.
TEST(DoCopy, CopyIOFunctionTakesOnlyItsField) {
  struct Row {
    int k;
    uint32_t offset, length;
  };
  // The last two rows use k values outside 0 to 3. Their length of 0 means that nothing may be
  // copied.
  const Row rows[] = {{0, 0, 68}, {1, 48, 4}, {2, 60, 4}, {3, 64, 4}, {4, 0, 0}, {-1, 0, 0}};
  for (const Row& r : rows) {
    IOFunction src{}, dst{};
    for (uint32_t i = 0; i < 68; ++i) {
      // The source holds 1 to 68 and the destination 200 down to 133, so no value occurs in both
      // and each byte shows which side it came from.
      src.bytes[i] = static_cast<uint8_t>(i + 1);
      dst.bytes[i] = static_cast<uint8_t>(200 - i);
    }
    const IOFunction before = dst;
    // The field is chosen by the distance between the two ids, so 3000 and 3002 give k = 2 and
    // bytes 60 to 63. The destination comes before the source here, the reverse of DoCopy.
    CKORAKVXComparerDoc::CopyIOFunction(3000, 3000 + r.k, &dst, &src);
    for (uint32_t i = 0; i < 68; ++i) {
      const bool inside = i >= r.offset && i < r.offset + r.length;
      EXPECT_EQ(dst.bytes[i], inside ? src.bytes[i] : before.bytes[i]) << "k=" << r.k << " byte " << i;
    }
  }
}

}  // namespace
}  // namespace tune::doc
