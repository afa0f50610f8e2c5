#pragma once
// How a tune file is named: the ending the open command accepts, the save-as
// adds and Tuneconv gives the tunes it writes, and the file dialogs' filter.
#include <string>
#include <string_view>

namespace tune {

inline constexpr std::string_view kTuneFileSuffix = ".kora";

// The file dialogs' pattern and the filter text that shows it.
inline std::string TuneFilePattern() { return std::string("*").append(kTuneFileSuffix); }
inline std::string TuneFileFilterName() {
  return std::string("Tarvex EFI Global (").append(TuneFilePattern()).append(")");
}

}  // namespace tune
