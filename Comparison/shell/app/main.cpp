/*
 * Builds the program through InitInstance with a factory for the right-hand pane, then runs the
 * event loop; a failed start exits with 1.
 */
#include <QApplication>

#include "Comparison/shell/comparer_app.h"
#include "Comparison/view/qt/comparer_view.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  shell::CKORAKVXComparerApp comparer;
  const bool started = comparer.InitInstance([&comparer](tune::doc::CKORAKVXComparerDoc& doc, QWidget* parent) {
    return new tune::view::CKORAKVXComparerView(doc, comparer.Messages(), parent);
  });
  if (!started) return 1;
  return comparer.ExitInstance(app.exec());
}
