#pragma once
// What a look at a tune's file found, whoever looked (a load, a Rescan, the
// check before a tune is let go, a save that did not save), and the one box
// it makes: every caller says the same facts by the same rules, and says
// only what is known.
#include <optional>
#include <string>

#include "tunefile/kept_copies_box.h"
#include "tunefile/look_found.h"
#include "platform/message_box.h"

namespace tune {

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
