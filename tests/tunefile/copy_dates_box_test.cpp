// A copy is named with the time it was kept; one dated later than now (a
// clock set back since) is said to be dated so, not to have been kept then.
#include <gtest/gtest.h>

#include <string>

#include "files/file_calls.h"
#include "files/kept_copies_lookup.h"
#include "tunefile/kept_copies_box.h"

namespace tune {
namespace {

using files::KeptCopies;

TEST(CopyDatesBox, ACopyDatedLaterThanNowIsSaidToBe) {
  const struct timespec now {1'800'000'000, 500'000'000};
  files::FileCalls calls = files::RealFileCalls();
  calls.fileClock = [now] { return files::FileMoment{now, now}; };
  const files::ScopedFileCalls clock(calls);
  struct Case {
    const char* name;
    long offset;  // seconds from now
    bool later;
  };
  for (const Case& c : {Case{"two hours ago", -7200, false}, Case{"a second ago", -1, false},
                        Case{"a second ahead", 1, true}, Case{"two hours ahead", 7200, true}}) {
    SCOPED_TRACE(c.name);
    KeptCopies kept;
    kept.folder = "/s/tunediff/1-2";
    const struct timespec at {now.tv_sec + c.offset, now.tv_nsec};
    kept.newestFirst.push_back({kept.folder + "/a.kora", "a.kora", KeptCopies::Reads::Whole, at, {}, false, false});

    const std::string text = KeptCopiesBoxText("/t/car.kora", kept, {});

    const std::string named = c.later ? "dated " + LocalTimeText(at) + ", later than now, is:\n"
                                      : "kept on " + LocalTimeText(at) + ", is:\n";
    EXPECT_NE(text.find("Its newest earlier version that reads as a whole tune file, " + named + kept.folder +
                        "/a.kora"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace tune
