#include <QApplication>

#include "Converter/qt/tuneconv_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  converter::CTuneconvDlg dialog;
  dialog.exec();  // Escape and the close box end the program
  return 0;
}
