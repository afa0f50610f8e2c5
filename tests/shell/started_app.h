#pragma once
// The whole program as main() starts it, for the tests that drive it.
#include <string>

#include "Comparison/shell/comparer_app.h"
#include "Comparison/view/qt/comparer_view.h"
#include "tunefile/kvx.h"

namespace testing_support {

// Starts `app` with the real form view, as the program starts.
inline bool StartAsTheProgram(shell::CKORAKVXComparerApp& app) {
  return app.InitInstance([&app](tune::doc::CKORAKVXComparerDoc& d, QWidget* parent) {
    return new tune::view::CKORAKVXComparerView(d, app.Messages(), parent);
  });
}

// Writes a blank tune file whole at `path`.
inline bool WriteBlankTune(const std::string& path) {
  tune::CKVX maker;
  return maker.SaveAs(path);
}

}  // namespace testing_support
