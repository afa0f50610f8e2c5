#pragma once
#include <QDialog>
#include <memory>

#include "Converter/converter.h"
#include "platform/qt/qt_folder_picker.h"
#include "platform/qt/qt_message_box.h"

class QCheckBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class FileNameLabel;
}

namespace converter {

// Tuneconv's one window: the two folder buttons and their labels, "Convert
// DWXs", RUN and the read-only log, over the converter core.
class CTuneconvDlg : public QDialog {
  Q_OBJECT
 public:
  // The real message boxes and folder picker.
  explicit CTuneconvDlg(QWidget* parent = nullptr);
  // Other message boxes and folder picker (not owned), e.g. recording ones.
  CTuneconvDlg(platform::IMessageBox* messages, platform::IFolderPicker* folders, QWidget* parent = nullptr);
  ~CTuneconvDlg() override;

  Converter& core() { return *core_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class LogView;
  class LogFirstMessageBox;

  void OnBnClickedSourceDirectory();
  void OnBnClickedOutputDirectory();
  void OnBnClickedRun();
  void OnAbout();
  // A template rectangle (dialog units of the dialog's font) in pixels, below the menu.
  QRect Dlu(int x, int y, int w, int h) const;

  QMenuBar* menu_ = nullptr;
  QPushButton* sourceButton_ = nullptr;
  QPushButton* outputButton_ = nullptr;
  platform::FileNameLabel* sourceStatic_ = nullptr;
  platform::FileNameLabel* outputStatic_ = nullptr;
  QCheckBox* convertCheck_ = nullptr;
  QPushButton* runButton_ = nullptr;
  QPlainTextEdit* logEdit_ = nullptr;

  platform::QtMessageBox messages_;
  platform::QtFolderPicker folders_;
  std::unique_ptr<LogView> log_;
  std::unique_ptr<LogFirstMessageBox> boxes_;
  std::unique_ptr<Converter> core_;
};

// The About box: the program's name, version and year, and OK.
void ShowAboutTuneconv(QWidget* owner);

}  // namespace converter
