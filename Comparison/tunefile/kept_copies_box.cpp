/*
 * Turns the facts found about a file's kept copies into the English text of message boxes.
 * KeptCopiesBoxText opens with one sentence on the file's state and appends the paragraphs of
 * KeptCopiesText, which can also follow another opening. CopiesNotRemovedText reports separately
 * on what a removal left behind. The functions keep no state and touch no files: the text follows
 * from the arguments, and the times in it from the local time zone.
 */
#include "Comparison/tunefile/kept_copies_box.h"

#include <array>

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

}  // namespace

std::string LocalTimeText(const struct timespec& t) {
  struct tm local {};
  const time_t seconds = t.tv_sec;
  std::array<char, 64> text{};
  // A zero from strftime leaves the buffer's contents unspecified, so it must not be shown.
  if (localtime_r(&seconds, &local) == nullptr ||
      strftime(text.data(), text.size(), "%Y-%m-%d at %H:%M", &local) == 0) {
    return "an unknown time";
  }
  return text.data();
}

std::string NotWholeText(const std::string& shown) { return shown + " does not read as a whole tune file."; }

std::string WindowHoldsText() {
  return "The tune on show for it in Tunediff is whole, and counts as not saved: saving it writes the file back "
         "whole, or Save As writes it under another name.";
}

// Each paragraph that has text is preceded by a blank line, the first one too, so a caller appends
// the result straight to its opening sentence.
std::string KeptCopiesText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts) {
  const std::string folder = platform::PathText(kept.folder);
  const size_t copiesRead = kept.newestFirst.size();
  const files::KeptCopies::Copy* whole = kept.NewestWhole();
  // The tune on show, then which copy is the way back, then what else is
  // known of the file and its copies, then what can be done, then what the
  // box rests on.
  std::string window = facts.windowHolds ? WindowHoldsText() : std::string();
  std::string where, known, todo;
  if (whole != nullptr) {
    // The list runs newest first, so the index of the whole copy is the number of newer ones. With
    // 5 copies read and the whole one at index 2, newer is 2 and older is 5 - 2 - 1 = 2. The
    // subtraction needs `whole` to point into newestFirst itself.
    const size_t newer = static_cast<size_t>(whole - kept.newestFirst.data());
    const size_t older = copiesRead - newer - 1;
    where = "Its newest earlier version that reads as a whole tune file, kept on " + LocalTimeText(whole->kept) +
            ", is:\n" + platform::PathText(whole->path);
    // Only a save known to have worked after the copy makes it older than
    // what was saved: the file's own time may be a stopped save's.
    if (whole->savedAfter) {
      known += "A save of the file worked on " + LocalTimeText(*whole->savedAfter) +
               ", after that copy was kept, so that copy is older than that save.";
      if (whole->changedSince) {
        known += " The file has changed since that save (last on " + LocalTimeText(kept.fileChanged) + ").";
      }
      known += "\n";
    }
    if (newer > 0) {
      known += ThereAre(newer, "newer copy", "newer copies") + " in " + folder + " that " +
               (newer == 1 ? "does" : "do") + " not read as a whole tune file.\n";
    }
    if (older > 0) known += ThereAre(older, "older copy", "older copies") + " in " + folder + ".\n";
    // Copying over the file is suggested only when the file does not read whole; otherwise that
    // would overwrite good contents.
    todo = facts.fileWhole ? "To look at it, open that copy; it can be saved under another name."
                           : "To go back to it, open that copy or copy it over " + shown + ".";
  } else if (copiesRead > 0) {
    where = "Its earlier contents are kept in " + Count(copiesRead, "copy", "copies") + " in " + folder + ", but " +
            (copiesRead == 1 ? "it does not read" : "none of them reads") + " as a whole tune file.";
  }
  // Stands outside the branches above, so copies that were not read are mentioned even when none
  // was.
  if (kept.NotRead() > 0) {
    known += ThereAre(kept.NotRead(), "more copy", "more copies") + " in " + folder + " that " +
             (kept.NotRead() == 1 ? "was" : "were") + " not read.\n";
  }
  // Unread copies count too: one read and one unread make "the copies".
  const bool many = copiesRead + kept.NotRead() > 1;
  const std::string unguarded =
      facts.unguarded
          ? "The file system grants no lock on this file, so this holds only if no other program is saving it now."
          : "";
  std::string question;
  if (facts.asksToRemove) {
    question = many ? "Remove the copies now?" : "Remove the copy now?";
  } else {
    todo += std::string(todo.empty() ? "" : " ") +
            (many ? "The copies stay until you remove them." : "The copy stays until you remove it.");
  }
  // The question comes last, after what its answer rests on.
  std::string text;
  // `part` is a copy, so the line ends that `known` gathers can be trimmed here; empty parts leave
  // no gap.
  for (std::string part : {window, where, known, todo, unguarded, question}) {
    while (part.ends_with('\n')) part.pop_back();
    if (!part.empty()) text += "\n\n" + part;
  }
  return text;
}

std::string KeptCopiesBoxText(const std::string& shown, const files::KeptCopies& kept, const CopiesBoxFacts& facts) {
  return (facts.fileWhole ? shown + " reads as a whole tune file. Copies of earlier versions of it are kept."
                          : NotWholeText(shown)) +
         KeptCopiesText(shown, kept, facts);
}

std::string CopiesNotRemovedText(const std::string& shown, const std::string& folder, const files::CopiesRemoval& removal) {
  const size_t left = removal.Left();
  if (left == 0) return {};
  std::string text = Count(left, "copy", "copies") + " of " + shown + (left == 1 ? " was" : " were") + " not removed";
  // The list has an entry per reason, not per copy: three copies left for one reason still make a
  // single sentence, with "They stay".
  if (removal.left.size() == 1) {
    return text + ": " + removal.left.front().why + ". " + (left == 1 ? "It stays" : "They stay") + " in " + folder +
           ".";
  }
  text += ". They stay in " + folder + ".\n";
  for (const files::CopiesRemoval::Reason& r : removal.left) text += "\n" + Count(r.copies, "copy", "copies") + ": " + r.why + ".";
  return text;
}

}  // namespace tune
