// A lookup of kept copies that could not look is never shown as "no copies":
// where no copy is known, the box names the folder it could not read and
// why, says copies may be kept there, and neither says a copy stays nor asks
// to remove one.
#include <gtest/gtest.h>

#include <string>

#include "files/kept_copies_lookup.h"
#include "tunefile/kept_copies_box.h"

namespace tune {
namespace {

using files::KeptCopies;

const std::string kFile = "/t/car.kora";
const std::string kFolder = "/s/tunediff/1-2";

TEST(KeptCopiesIncompleteBox, NoCopyKnownNamesTheFolderAndWhyAndAsksNothing) {
  struct Case {
    const char* name;
    bool fileWhole, asksToRemove;
    std::string unlisted;
    size_t unreadable;
    std::string expected;
  };
  const std::string opening = "opening " + kFolder + ": Permission denied";
  const std::string record = "reading a.path: Input/output error";
  const std::string mayBeKept =
      "\n\nThe folder " + kFolder + " could not be read (" + opening +
      "): copies of earlier versions of the file may be kept there.";
  for (const Case& c : {
           Case{"the folder not opened, the file not whole", false, false, opening, 0,
                kFile + " does not read as a whole tune file." + mayBeKept},
           Case{"the folder not opened, the file whole, a removal allowed", true, true, opening, 0,
                kFile + " reads as a whole tune file." + mayBeKept},
           Case{"one copy's record not read", false, false, "", 1,
                kFile + " does not read as a whole tune file.\n\nThere is 1 copy in " + kFolder +
                    " that could not be read (" + record + "): it may hold an earlier version of the file."},
           Case{"two copies not read, the folder not listed to its end", true, true, opening, 2,
                kFile + " reads as a whole tune file." + mayBeKept + "\nThere are 2 copies in " + kFolder +
                    " that could not be read (" + record + "): they may hold earlier versions of the file."},
       }) {
    SCOPED_TRACE(c.name);
    KeptCopies k;
    k.folder = kFolder;
    k.unlisted = c.unlisted;
    k.unreadable = c.unreadable;
    if (c.unreadable > 0) k.unreadableWhy = record;
    ASSERT_TRUE(k.empty());
    ASSERT_FALSE(k.complete());
    CopiesBoxFacts facts;
    facts.file = c.fileWhole ? FileReads::Whole : FileReads::NotWhole;
    facts.asksToRemove = c.asksToRemove;

    const std::string text = KeptCopiesBoxText(kFile, k, facts);

    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(text.find("stay"), std::string::npos);
    EXPECT_EQ(text.find("Remove"), std::string::npos);
  }
}

}  // namespace
}  // namespace tune
