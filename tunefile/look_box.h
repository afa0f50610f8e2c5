#pragma once
// What a look at a tune's file found, whoever looked (a load, a Rescan, the
// check before a tune is let go, a save that did not save), and the one box
// it makes: every caller says the same facts by the same rules, and says
// only what is known.
#include <optional>
#include <string>
#include <vector>

#include "tunefile/kept_copies_box.h"
#include "files/kept_copies_lookup.h"
#include "platform/message_box.h"

namespace tune {

struct LookFound {
  enum class File { Whole, NotWhole, Gone, NotChecked };
  File file = File::NotChecked;
  // NotChecked: why it could not be looked at (display text, as
  // CouldNotCheckText takes it).
  std::string why;
  // The lock rule let the copies be looked up, and `copies` is what the
  // lookup found.
  bool copiesLookedUp = false;
  files::KeptCopies copies;
  // The file system granted no lock: what was found holds only if no other
  // program was saving the file meanwhile.
  bool unguarded = false;
  // The whole tunes on show of the file, which count as not saved
  // (CountsNotSaved).
  std::vector<TuneOnShow> onShow;
  // Gone: what saving a tune on show at the path can do there.
  SaveThere saveThere = SaveThere::WritesBack;

  // Whether the tunes on show of the file count as not saved: wherever it
  // is not known to read whole.
  bool CountsNotSaved() const { return file != File::Whole; }
  // The copies were looked up, and there are some, or the lookup could not
  // look everywhere: either way the box about them says so.
  bool CopiesToTell() const { return copiesLookedUp && (!copies.empty() || !copies.complete()); }
};

// Who looked, which decides what a box may speak of and advise.
enum class Looker {
  Open,      // an Open into a slot: also the copies of a file that reads whole
  Rescan,    // a Rescan: the tuner is back at the window after it
  LetGo,     // the check before an unedited tune is let go: the question to save it follows
  Save,      // a save to the path that did not save, after the box that said so
  Damaging,  // a save that failed midway through writing the file in place
};

struct LookBox {
  std::string text, caption;
  platform::Icon icon = platform::Icon::None;
  platform::Buttons buttons = platform::Buttons::Ok;
};

// The box of what `found` of the file `shown` (display text), for
// `looker`; none where there is nothing to say. `asksToRemove`: an Open of a
// file that reads whole asks whether to remove its copies (Yes/No, No by
// default).
std::optional<LookBox> BoxOf(const std::string& shown, const LookFound& found, Looker looker,
                             bool asksToRemove = false);

}  // namespace tune
