#pragma once
// What Tunediff's saves leave on disk, told apart from anyone else's.
#include "tunefile/tune_file_name.h"
#include "files/save_names.h"

namespace tune {

// Tunediff's new file, until it is renamed over the tune it saves: what a
// save that did not finish leaves.
inline constexpr files::TemporaryName kUnfinishedSave{".tunediff-unfinished-save-", ""};

// Its copies are kept in $XDG_STATE_HOME/tunediff (or
// ~/.local/state/tunediff), and each ends as a tune file does, so that a
// tuner can open one as a tune.
inline constexpr files::SaveNames kTuneSaveNames{"tunediff", kTuneFileSuffix, kUnfinishedSave};

}  // namespace tune
