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

// KVX1 shows the tune of `file` (a blank tune written there), changed since,
// as a tuner leaves it before a close: Save and the close's question apply.
inline void ShowChangedTune(shell::CKORAKVXComparerApp& app, const std::string& file) {
  tune::CKVX& kvx = app.Document()->kvx1;
  kvx.loaded = 1;
  kvx.path = file;
  kvx.modified = 1;
  app.MainFrame()->UpdateCommandStates();
}

}  // namespace testing_support
