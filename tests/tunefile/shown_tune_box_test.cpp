// The box about a file's copies decides which is newest from facts: a tune on
// show comes first only where the newest whole copy was certainly kept before
// it was read, and where that cannot be told the box says "may";
// a copy that may hold more than the file is never called older than a save;
// a folder not listed to its end is said so, with why.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tunefile/kept_copies_box.h"
#include "files/kept_copies_lookup.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using files::KeptCopies;
using save_child::LocalMinute;
using save_child::OnShow;
using save_child::SaveCan;

// Long before now: a copy dated later than now is named otherwise.
constexpr struct timespec kKept {1750000000, 500};
const std::string kFile = "/t/car.kora";
const std::string kFolder = "/s/tunediff/1-2";
const std::string kCopy = kFolder + "/kept.kora";

KeptCopies OneWholeCopy() {
  KeptCopies k;
  k.folder = kFolder;
  KeptCopies::Copy c;
  c.path = kCopy;
  c.name = "kept.kora";
  c.reads = KeptCopies::Reads::Whole;
  c.kept = kKept;
  k.newestFirst.push_back(c);
  return k;
}

std::string Where() {
  return "\n\nIts newest earlier version that reads as a whole tune file, kept on " + LocalMinute(kKept) + ", is:\n" +
         kCopy;
}
const std::string kToDo = "\n\nTo go back to it, open that copy or copy it over " + kFile +
                          ". The copy stays until you remove it.";

// `ns` nanoseconds from when the copy was kept.
struct timespec FromKept(long ns) { return {kKept.tv_sec, kKept.tv_nsec + ns}; }

// The tune on show is named first only where the copy was certainly kept
// before it was read: a copy kept after the read's latest bound is said to
// be kept after it; one the read cannot be told from (within its tick or its
// span, or a read not known) still comes first, in words that say "may".
TEST(ShownTuneBox, TheTuneOnShowComesFirstOnlyWhereTheCopyWasCertainlyKeptBeforeItWasRead) {
  enum class Order { TuneFirst, CopyFirst, CopyMayBeFirst };
  struct ReadCase {
    const char* name;
    std::optional<std::pair<long, long>> readNs;  // the read's earliest and latest bound, from the copy's time
    Order order;
  };
  for (const ReadCase& c : {ReadCase{"read a nanosecond after the copy was kept", std::pair{1L, 1L}, Order::TuneFirst},
                            ReadCase{"read within the tick the copy was kept in", std::pair{-1L, 1L}, Order::CopyMayBeFirst},
                            ReadCase{"read as the copy was kept", std::pair{0L, 0L}, Order::CopyMayBeFirst},
                            ReadCase{"read while the copy was kept, the tick over after it", std::pair{-3L, 0L},
                                     Order::CopyMayBeFirst},
                            ReadCase{"read a nanosecond before the copy was kept", std::pair{-2L, -1L}, Order::CopyFirst},
                            ReadCase{"read at a time not known", std::nullopt, Order::CopyMayBeFirst}}) {
    SCOPED_TRACE(c.name);
    CopiesBoxFacts facts;
    TuneOnShow tune{"KVX1", std::nullopt};
    if (c.readNs) tune.readAt = files::FileMoment{FromKept(c.readNs->first), FromKept(c.readNs->second)};
    facts.onShow = {tune};

    const std::string text = KeptCopiesBoxText(kFile, OneWholeCopy(), facts);

    const std::string notWhole = kFile + " does not read as a whole tune file.";
    switch (c.order) {
      case Order::TuneFirst:
        EXPECT_EQ(text, notWhole + "\n\n" + OnShow({"KVX1"}) + Where() + kToDo);
        break;
      case Order::CopyFirst:
        EXPECT_EQ(text, notWhole + Where() + "\nThat copy was kept after the tune on show in KVX1 was read.\n\n" +
                            OnShow({"KVX1"}, SaveCan::WriteBack, true) + kToDo);
        break;
      case Order::CopyMayBeFirst:
        EXPECT_EQ(text, notWhole + Where() + "\nThat copy may have been kept after the tune on show in KVX1 was read.\n\n" +
                            "The tune on show for it in KVX1 is whole, and counts as not saved: saving it writes the "
                            "file back whole, but without what that copy may hold, or Save As writes it under another "
                            "name." +
                            kToDo);
        break;
    }
  }
}

// Of two tunes on show, one read certainly before the copy was kept and one
// too near it to tell, each is named in its own words, certain first.
TEST(ShownTuneBox, TunesOnShowCertainlyAndMaybeReadBeforeTheCopyAreEachSaidSo) {
  CopiesBoxFacts facts;
  facts.onShow = {TuneOnShow{"KVX1", files::FileMoment{FromKept(-1), FromKept(1)}},
                  TuneOnShow{"KVX2", files::FileMoment{FromKept(-2), FromKept(-1)}}};

  const std::string text = KeptCopiesBoxText(kFile, OneWholeCopy(), facts);

  EXPECT_EQ(text, kFile + " does not read as a whole tune file." + Where() +
                      "\nThat copy was kept after the tune on show in KVX2 was read.\nThat copy may have been kept "
                      "after the tune on show in KVX1 was read.\n\n" +
                      OnShow({"KVX2"}, SaveCan::WriteBack, true) +
                      "\n\nThe tune on show for it in KVX1 is whole, and counts as not saved: saving it writes the "
                      "file back whole, but without what that copy may hold, or Save As writes it under another name." +
                      kToDo);
}

TEST(ShownTuneBox, ACopyThatMayHoldMoreIsNeverCalledOlder) {
  KeptCopies k = OneWholeCopy();
  k.newestFirst[0].mayHoldMore = true;
  k.newestFirst[0].savedAfter = timespec{kKept.tv_sec + 60, 0};

  const std::string text = KeptCopiesBoxText(kFile, k, CopiesBoxFacts{});

  EXPECT_EQ(text, kFile + " does not read as a whole tune file." + Where() +
                      "\n\nThat copy was kept after the tune of the file's last save was read, and may hold changes "
                      "the file lacks." +
                      kToDo);
}

TEST(ShownTuneBox, AFolderNotListedToItsEndIsSaidSoWithWhy) {
  KeptCopies k = OneWholeCopy();
  k.unlisted = "Input/output error";

  const std::string text = KeptCopiesBoxText(kFile, k, CopiesBoxFacts{});

  EXPECT_EQ(text, kFile + " does not read as a whole tune file." + Where() + "\n\nThe folder " + kFolder +
                      " could not be read to its end (Input/output error): there may be more copies in it." + kToDo);
}

}  // namespace
}  // namespace tune
