// The box about a file's copies decides which is newest from facts: a tune on
// show comes first only where no whole copy was kept at or after it was read;
// a copy that may hold more than the file is never called older than a save;
// a folder not listed to its end is said so, with why.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tunefile/kept_copies_box.h"
#include "files/kept_copy.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using files::KeptCopies;
using save_child::LocalMinute;
using save_child::OnShow;
using save_child::SaveCan;

constexpr struct timespec kKept {1800000000, 500};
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

// The tune on show in KVX1 read at `read` (relative to when the copy was kept).
struct ReadCase {
  const char* name;
  std::optional<long> readNs;  // nanoseconds after the copy was kept; none: not known
  bool tuneFirst;
};

TEST(ShownTuneBox, TheTuneOnShowComesFirstOnlyWhereNoWholeCopyWasKeptSinceItWasRead) {
  for (const ReadCase& c : {ReadCase{"read after the copy was kept", 1, true},
                            ReadCase{"read as the copy was kept", 0, false},
                            ReadCase{"read before the copy was kept", -1, false},
                            ReadCase{"read at a time not known", std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    CopiesBoxFacts facts;
    TuneOnShow tune{"KVX1", std::nullopt};
    if (c.readNs) tune.readAt = timespec{kKept.tv_sec, kKept.tv_nsec + *c.readNs};
    facts.onShow = {tune};

    const std::string text = KeptCopiesBoxText(kFile, OneWholeCopy(), facts);

    const std::string expected =
        c.tuneFirst ? kFile + " does not read as a whole tune file.\n\n" + OnShow({"KVX1"}) + Where() + kToDo
                    : kFile + " does not read as a whole tune file." + Where() +
                          "\nThat copy was kept after the tune on show in KVX1 was read.\n\n" +
                          OnShow({"KVX1"}, SaveCan::WriteBack, true) + kToDo;
    EXPECT_EQ(text, expected);
  }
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
