#include <QApplication>

#include "Comparison/shell/main_window_stub.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MainWindowStub w;
  w.showMaximized();
  return app.exec();
}
