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

FileReads ReadsOf(File file) {
  switch (file) {
    case File::Whole: return FileReads::Whole;
    case File::NotWhole: return FileReads::NotWhole;
    case File::Gone:
    case File::NotChecked: break;
  }
  return FileReads::NotKnown;
}

// The tunes on show alone, after the file's state, where there are any.
std::optional<LookBox> OnShowBox(const std::string& state, const LookFound& found, SaveThere save, NextStep next,
                                 const char* caption) {
  if (found.onShow.empty()) return std::nullopt;
  return LookBox{state + " " + OnShowText(found.onShow, save, Lacks::Nothing, next), caption,
                 platform::Icon::Exclamation};
}

}  // namespace

std::optional<LookBox> BoxOf(const std::string& shown, const LookFound& found, Looker looker, bool asksToRemove) {
  CopiesBoxFacts facts;
  facts.file = ReadsOf(found.file);
  facts.unguarded = found.unguarded;
  facts.asksToRemove = asksToRemove;
  facts.onShow = found.onShow;
  facts.next = NextStepOf(looker);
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
      return OnShowBox(GoneText(shown), found, found.saveThere, facts.next, kNoFileCaption);
    case File::NotChecked: {
      const std::string state = CouldNotCheckText(shown, found.why);
      if (copies) {
        return LookBox{state + KeptCopiesText(shown, found.copies, facts), kNotCheckedCaption,
                       platform::Icon::Exclamation};
      }
      return OnShowBox(state, found, SaveThere::WritesBack, facts.next, kNotCheckedCaption);
    }
    case File::NotWhole:
      if (copies) return LookBox{KeptCopiesBoxText(shown, found.copies, facts), kNotWholeCaption, platform::Icon::Stop};
      return OnShowBox(NotWholeText(shown), found, SaveThere::WritesBack, facts.next, kNotWholeCaption);
  }
  return std::nullopt;
}

}  // namespace tune
