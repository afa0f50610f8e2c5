#include "tunefile/look_box.h"

namespace tune {
namespace {

using File = LookFound::File;

// What the tuner can do once the box is closed.
NextStep NextStepOf(Looker looker) {
  switch (looker) {
    case Looker::LetGo: return NextStep::SaveQuestion;
    case Looker::Save:
    case Looker::Damaging: return NextStep::SaveAs;
    case Looker::Open:
    case Looker::Rescan: break;
  }
  return NextStep::SaveOrSaveAs;
}

// What is known of whether the file reads whole; a file gone or not
// checked is not known to.
FileReads ReadsOf(File file) {
  return file == File::Whole ? FileReads::Whole : file == File::NotWhole ? FileReads::NotWhole : FileReads::NotKnown;
}

// The paragraph that says the copies were not looked up, where another
// program held the file.
constexpr const char* kCopiesHeldOff =
    "Its kept copies were not looked up while another program holds it, so none is named here; one may hold "
    "changes the file lacks.";

// The file's state, then the tunes on show and what is known of the copies,
// where there is any of them.
std::optional<LookBox> StateBox(const std::string& state, const LookFound& found, NextStep next,
                                const char* caption) {
  if (found.onShow.empty()) return std::nullopt;
  // Appended piece by piece: `" " + a temporary` draws a false -Wrestrict
  // from g++ 12 in a release build.
  std::string text = state;
  text += ' ';
  text += OnShowText(found.onShow, found.saveThere, Lacks::Nothing, next);
  if (found.copiesHeldOff) {
    text += "\n\n";
    text += kCopiesHeldOff;
  }
  return LookBox{text, caption, platform::Icon::Exclamation};
}

}  // namespace

std::optional<LookBox> BoxOf(const std::string& shown, const LookFound& found, Looker looker, bool asksToRemove) {
  CopiesBoxFacts facts;
  facts.file = ReadsOf(found.file);
  facts.unguarded = found.unguarded;
  facts.asksToRemove = asksToRemove;
  facts.onShow = found.onShow;
  facts.next = NextStepOf(looker);
  facts.save = found.saveThere;
  const bool copies = found.CopiesToTell();
  if (looker == Looker::Damaging) {
    // The one box of a save that failed midway, its own copy the newest.
    const std::string state = found.file == File::Whole      ? "The file still reads as a whole tune file."
                              : found.file == File::NotWhole ? "The file is damaged: it does not read as a whole tune file."
                                                             : "The file could not be checked: " + found.why + ".";
    return LookBox{"Saving " + shown + " failed. " + state + KeptCopiesText(shown, found.copies, facts),
                   "DWX Not Saved", platform::Icon::Stop};
  }
  switch (found.file) {
    case File::Whole:
      // Only an open speaks of the copies of a file that reads whole.
      if (looker != Looker::Open || !copies) return std::nullopt;
      return LookBox{KeptCopiesBoxText(shown, found.copies, facts), kEarlierVersionsCaption,
                     asksToRemove ? platform::Icon::Question : platform::Icon::Exclamation,
                     asksToRemove ? platform::Buttons::YesNoDefaultNo : platform::Buttons::Ok};
    case File::Gone:
      return StateBox(GoneText(shown), found, facts.next, kNoFileCaption);
    case File::NotChecked: {
      const std::string state = CouldNotCheckText(shown, found.why);
      if (copies) {
        return LookBox{state + KeptCopiesText(shown, found.copies, facts), kNotCheckedCaption,
                       platform::Icon::Exclamation};
      }
      return StateBox(state, found, facts.next, kNotCheckedCaption);
    }
    case File::NotWhole:
      if (copies) return LookBox{KeptCopiesBoxText(shown, found.copies, facts), kNotWholeCaption, platform::Icon::Stop};
      return StateBox(NotWholeText(shown), found, facts.next, kNotWholeCaption);
  }
  return std::nullopt;
}

}  // namespace tune
