#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

// The About box: the program's icon, name and version, and OK.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  // Shows the box modally over owner, with owner's icon; nothing is read back.
  static void Run(QWidget* owner);

  QLabel* versionText() const { return version_; }
  QPushButton* okButton() const { return ok_; }

 private:
  QLabel* icon_;
  QLabel* version_;
  QPushButton* ok_;
};

}  // namespace shell
