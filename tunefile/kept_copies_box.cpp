#include "tunefile/kept_copies_box.h"

#include <array>

#include "files/file_calls.h"
#include "platform/path_text.h"

namespace tune {
namespace {

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "There is 1 ..." or "There are n ...".
std::string ThereAre(size_t n, const char* one, const char* many) {
  return std::string(n == 1 ? "There is " : "There are ") + Count(n, one, many);
}

// "Tunediff", "KVX1", "KVX1 and KVX2": where the tunes are on show.
std::string SlotsText(const std::vector<TuneOnShow>& tunes) {
  std::string text;
  for (size_t i = 0; i < tunes.size(); ++i) {
    if (i > 0) text += i + 1 == tunes.size() ? " and " : ", ";
    text += tunes[i].slot.empty() ? "Tunediff" : tunes[i].slot;
  }
  return text;
}

// Whether `copy` was kept before `tune` was read, after it, or too near it
// to tell (within one tick of the file system's clock, or within the read):
// only a tune read certainly after the copy was kept is newer than it. A
// tune whose read is not known is not.
enum class Kept { BeforeRead, AfterRead, NearRead };
Kept KeptSinceRead(const files::KeptCopies::Copy& copy, const TuneOnShow& tune) {
  // The copy a save of this tune kept holds what the file held before it.
  if (!tune.newerThan.empty() && copy.path == tune.newerThan) return Kept::BeforeRead;
  if (!tune.readAt) return Kept::NearRead;
  if (files::StampedBefore(copy.kept, *tune.readAt)) return Kept::BeforeRead;
  return files::StampedAfter(copy.kept, *tune.readAt) ? Kept::AfterRead : Kept::NearRead;
}

// The line that says the copy was kept after `tunes` were read ("may have
// been kept" where `may`); empty for no tunes.
std::string KeptAfterText(const std::vector<TuneOnShow>& tunes, bool may) {
  if (tunes.empty()) return {};
  const bool one = tunes.size() == 1;
  return std::string("\nThat copy ") + (may ? "may have been" : "was") + " kept after the " + (one ? "tune" : "tunes") +
         " on show in " + SlotsText(tunes) + (one ? " was" : " were") + " read.";
}

}  // namespace

std::string LocalTimeText(const struct timespec& t) {
  struct tm local {};
  const time_t seconds = t.tv_sec;
  std::array<char, 64> text{};
  if (localtime_r(&seconds, &local) == nullptr ||
      strftime(text.data(), text.size(), "%Y-%m-%d at %H:%M", &local) == 0) {
    return "an unknown time";
  }
  return text.data();
}

std::string NotWholeText(const std::string& shown) { return shown + " does not read as a whole tune file."; }

std::string GoneText(const std::string& shown) { return shown + ": there is no file at that path now."; }

std::string CouldNotCheckText(const std::string& shown, const std::string& why) {
  return shown + " could not be checked: " + why + ".";
}

std::string OnShowText(const std::vector<TuneOnShow>& tunes, SaveThere save, Lacks lacks, NextStep next) {
  const bool one = tunes.size() == 1;
  std::string text = one ? "The tune on show for it in " + SlotsText(tunes) + " is whole, and counts as not saved: "
                         : "The tunes on show for it in " + SlotsText(tunes) + " are whole, and count as not saved: ";
  const std::string saving = one ? "saving it" : "saving either";
  const std::string them = one ? "it" : "them";
  const std::string without = lacks == Lacks::WhatThatCopyHolds      ? ", but without what that copy holds"
                              : lacks == Lacks::WhatThatCopyMayHold ? ", but without what that copy may hold"
                                                                    : "";
  // A save to that path that just failed is not offered again as the way back.
  if (next == NextStep::SaveAs) return text + "Save As writes " + them + " under another name" + without + ".";
  // Save As is named only where the tuner is back at the window: the
  // question to save that follows a let-go offers Yes and No alone.
  const std::string orSaveAs = next == NextStep::SaveOrSaveAs ? ", or Save As writes " + them + " under another name" : "";
  switch (save) {
    case SaveThere::WritesBack:
      return text + saving + " writes the file back whole" + without + orSaveAs + ".";
    case SaveThere::WritesAnew:
      return text + saving + " writes the file there anew" + orSaveAs + ".";
    case SaveThere::NotKnown:
      // No save is promised at a path whose status could not be read.
      if (next == NextStep::SaveQuestion) {
        return text + "what stands at that path could not be checked, so Yes may fail to save " + them +
               " there; " + them + " then " + (one ? "stays" : "stay") + " on show, where Save As can save " + them +
               " under another name.";
      }
      return text + "what stands at that path could not be checked, so saving " + them +
             " there may fail; Save As writes " + them + " under another name" + without + ".";
    case SaveThere::SaveAsOnly:
    case SaveThere::NotAFile: {
      const std::string cannot = save == SaveThere::SaveAsOnly ? "its folder takes no new file, so "
                                                               : "nothing but a tune file can be written there, so ";
      if (next == NextStep::SaveQuestion) {
        // What Yes does where no save can: the question still follows.
        return text + cannot + (one ? "it cannot" : "neither can") +
               " be saved at that path: Yes leaves " + them + " on show, where Save As can save " + them +
               " under another name.";
      }
      return text + cannot + "only Save As can save " + them + ", under another name.";
    }
  }
  return text;
}

namespace {

// The tunes on show in the order of newest against the newest copy that
// reads whole: read certainly after it was kept (first), certainly before
// (after it), or too near it to tell, or at a time not known (after it, in
// words that say "may").
struct OnShowOrder {
  std::vector<TuneOnShow> first, after, mayBeAfter;
};
OnShowOrder OrderOnShow(const std::vector<TuneOnShow>& onShow, const files::KeptCopies::Copy* whole) {
  OnShowOrder order;
  for (const TuneOnShow& t : onShow) {
    const Kept kept = whole != nullptr ? KeptSinceRead(*whole, t) : Kept::BeforeRead;
    (kept == Kept::BeforeRead ? order.first : kept == Kept::AfterRead ? order.after : order.mayBeAfter).push_back(t);
  }
  return order;
}

// Which copy is the way back, when it was kept, and the tunes on show it
// was, or may have been, kept after.
std::string WayBackText(const files::KeptCopies::Copy& whole, const OnShowOrder& order) {
  // A copy dated later than now (a clock set back) is not said to be kept then.
  const std::string when = files::StampedAfter(whole.kept, files::FileMomentNow())
                               ? "dated " + LocalTimeText(whole.kept) + ", later than now"
                               : "kept on " + LocalTimeText(whole.kept);
  return "Its newest earlier version that reads as a whole tune file, " + when + ", is:\n" +
         platform::PathText(whole.path) + KeptAfterText(order.after, false) + KeptAfterText(order.mayBeAfter, true);
}

// What the tunes on show named after that copy lack, and what the next step
// does with them.
std::string OnShowAfterText(const OnShowOrder& order, SaveThere save, NextStep next) {
  std::string text;
  if (!order.after.empty()) text = OnShowText(order.after, save, Lacks::WhatThatCopyHolds, next);
  if (!order.mayBeAfter.empty()) {
    if (!text.empty()) text += "\n\n";
    text += OnShowText(order.mayBeAfter, save, Lacks::WhatThatCopyMayHold, next);
  }
  return text;
}

// What is known of the way back against the file's saves. Only a save known
// to have worked after the copy, of a tune read after it was kept, makes it
// older than what was saved: the file's own time may be a stopped save's.
// Without such a save (no mark of one, or one that could not be written), a
// copy that differs from a file that reads whole, or may, may hold changes
// the file lacks.
std::string DatedText(const files::KeptCopies& kept, const files::KeptCopies::Copy& whole, FileReads file) {
  if (whole.mayHoldMore) {
    return "That copy was kept after the tune of the file's last save was read, and may hold changes the file "
           "lacks.\n";
  }
  if (whole.savedAfter) {
    std::string text = "A save of the file worked on " + LocalTimeText(*whole.savedAfter) +
                       ", after that copy was kept, so that copy is older than that save.";
    if (whole.changedSince) {
      text += " The file has changed since that save (last on " + LocalTimeText(kept.fileChanged) + ").";
    }
    return text + "\n";
  }
  if (file == FileReads::NotWhole) return {};
  return "No save of the file is known to have worked since that copy was kept, so it may hold changes the file "
         "lacks.\n";
}

// The copies other than the way back: newer ones that do not read whole,
// older ones, ones not read for want of time.
std::string OtherCopiesText(const files::KeptCopies& kept, const files::KeptCopies::Copy* whole,
                            const std::string& folder) {
  const size_t copiesRead = kept.newestFirst.size();
  std::string text;
  if (whole != nullptr) {
    const size_t newer = static_cast<size_t>(whole - kept.newestFirst.data());
    const size_t older = copiesRead - newer - 1;
    if (newer > 0) {
      text += ThereAre(newer, "newer copy", "newer copies") + " in " + folder + " that " +
              (newer == 1 ? "does" : "do") + " not read as a whole tune file.\n";
    }
    if (older > 0) text += ThereAre(older, "older copy", "older copies") + " in " + folder + ".\n";
  }
  if (kept.NotRead() > 0) {
    text += ThereAre(kept.NotRead(), "more copy", "more copies") + " in " + folder + " that " +
            (kept.NotRead() == 1 ? "was" : "were") + " not read.\n";
  }
  return text;
}

// What the lookup could not read: copies may be there, and none of them is
// named, nor asked about.
std::string NotLookedText(const files::KeptCopies& kept, const std::string& folder, size_t copiesKnown) {
  std::string text;
  if (!kept.unlisted.empty()) {
    text += copiesKnown > 0 ? "The folder " + folder + " could not be read to its end (" + kept.unlisted +
                                  "): there may be more copies in it.\n"
                            : "The folder " + folder + " could not be read (" + kept.unlisted +
                                  "): copies of earlier versions of the file may be kept there.\n";
  }
  if (kept.unreadable > 0) {
    text += ThereAre(kept.unreadable, "copy", "copies") + " in " + folder + " that could not be read (" +
            kept.unreadableWhy + "): " +
            (kept.unreadable == 1 ? "it may hold an earlier version" : "they may hold earlier versions") +
            " of the file.\n";
  }
  return text;
}

// What can be done with the way back: only where the file is known not to
// read whole is a copy ever advised over it.
std::string WayBackAdvice(const std::string& shown, FileReads file) {
  return file == FileReads::NotWhole ? "To go back to it, open that copy or copy it over " + shown + "."
                                     : "To look at it, open that copy; it can be saved under another name.";
}

}  // namespace

std::string KeptCopiesText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts) {
  const std::string folder = platform::PathText(kept.folder);
  const size_t copiesRead = kept.newestFirst.size();
  const size_t copiesKnown = copiesRead + kept.NotRead();
  const files::KeptCopies::Copy* whole = kept.NewestWhole();
  const OnShowOrder order = OrderOnShow(facts.onShow, whole);
  // The tunes on show that come first, then which copy is the way back and
  // the tunes on show it is newer than, then what else is known of the file
  // and its copies, then what can be done, then what the box rests on.
  const std::string window =
      order.first.empty() ? std::string() : OnShowText(order.first, facts.save, Lacks::Nothing, facts.next);
  std::string where, second, known, todo;
  if (whole != nullptr) {
    where = WayBackText(*whole, order);
    second = OnShowAfterText(order, facts.save, facts.next);
    known = DatedText(kept, *whole, facts.file);
    todo = WayBackAdvice(shown, facts.file);
  } else if (copiesRead > 0) {
    where = "Its earlier contents are kept in " + Count(copiesRead, "copy", "copies") + " in " + folder + ", but " +
            (copiesRead == 1 ? "it does not read" : "none of them reads") + " as a whole tune file.";
  }
  known += OtherCopiesText(kept, whole, folder) + NotLookedText(kept, folder, copiesKnown);
  const bool many = copiesKnown > 1;
  const std::string unguarded =
      facts.unguarded
          ? "The file system grants no lock on this file, so this holds only if no other program is saving it now."
          : "";
  std::string question;
  if (copiesKnown > 0 && facts.asksToRemove) {
    question = many ? "Remove the copies now?" : "Remove the copy now?";
  } else if (copiesKnown > 0) {
    todo += std::string(todo.empty() ? "" : " ") +
            (many ? "The copies stay until you remove them." : "The copy stays until you remove it.");
  }
  // The question comes last, after what its answer rests on.
  std::string text;
  for (std::string part : {window, where, second, known, todo, unguarded, question}) {
    while (part.ends_with('\n')) part.pop_back();
    if (!part.empty()) text += "\n\n" + part;
  }
  return text;
}

std::string KeptCopiesBoxText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts) {
  const bool copiesKnown = !kept.empty();
  return (facts.file == FileReads::Whole
              ? shown + " reads as a whole tune file." + (copiesKnown ? " Copies of earlier versions of it are kept." : "")
              : NotWholeText(shown)) +
         KeptCopiesText(shown, kept, facts);
}

std::string CopiesNotRemovedText(const std::string& shown, const std::string& folder, const files::CopiesRemoval& removal) {
  const size_t left = removal.Left();
  if (left == 0) return {};
  std::string text = Count(left, "copy", "copies") + " of " + shown + (left == 1 ? " was" : " were") + " not removed";
  if (removal.left.size() == 1) {
    return text + ": " + removal.left.front().Text() + ". " + (left == 1 ? "It stays" : "They stay") + " in " + folder +
           ".";
  }
  text += ". They stay in " + folder + ".\n";
  for (const files::CopiesRemoval::Reason& r : removal.left) {
    text += '\n';
    text += Count(r.copies, "copy", "copies") + ": " + r.Text() + ".";
  }
  return text;
}

}  // namespace tune
