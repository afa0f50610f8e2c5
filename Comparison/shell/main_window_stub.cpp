/*
 * Gives the bare main window its title and nothing else.
 */
#include "Comparison/shell/main_window_stub.h"

MainWindowStub::MainWindowStub() {
  setWindowTitle(QStringLiteral("KORA KVX Comparer"));
}
