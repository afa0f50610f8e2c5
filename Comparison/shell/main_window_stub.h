#pragma once
#include <QMainWindow>

// The main window until the frame with its tree and form view lands.
class MainWindowStub : public QMainWindow {
  Q_OBJECT
 public:
  MainWindowStub();
};
