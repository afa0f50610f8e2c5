#pragma once
#include <QDialog>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/wait_cursor.h"

class QAbstractButton;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QScreen;
class QTextEdit;

namespace platform {

// Modal message boxes; the owners are widgets set by the shell once they
// exist. No wait cursor shows over a box: the wait cursor it is given is
// suspended while the box is up.
class QtMessageBox : public IMessageBox {
 public:
  explicit QtMessageBox(IWaitCursor* waitCursor = nullptr) : waitCursor_(waitCursor) {}
  void SetOwner(Owner owner, QWidget* widget);
  Answer Show(const MessageRequest& request) override;

 private:
  IWaitCursor* waitCursor_;
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> view_;
};

// The box itself: the icon (a label, none for Icon::None) beside a
// read-only plain-text view, above a button box. The box stays on the
// screen whatever its text: the text wraps, long unbroken paths too, and
// scrolls inside the box once the screen cannot hold it, so that the
// buttons stay in sight; a caption too wide for the screen is shortened in
// the middle, where a path keeps its file name. It sits centred over its
// owner's window where the window system last put that window, and goes
// with the window while it is up.
//   Ok: Enter, Escape and the close box answer Ok.
//   YesNo: only Yes or No answers; Escape and the close box leave it
//     standing, since neither says which the person meant. Enter is Yes.
//   YesNoDefaultNo: Escape, the close box and Enter answer No.
// Y and N answer Yes and No; Ctrl+C copies the caption and text.
// A text that scrolls scrolls from the keyboard too: PgUp and PgDn scroll
// it wherever the focus is in the box, and Tab reaches it, framed while it
// has the focus, where the arrows, Home and End scroll it as well. On a
// button the arrows go to the box's other buttons, never to the text.
class MessageBoxDialog : public QDialog {
  Q_OBJECT

 public:
  MessageBoxDialog(QWidget* owner, const QString& caption, const QString& text, Icon icon, Buttons buttons);

  QString text() const { return text_; }
  // The caption as given; the window title may be a shortened one.
  QString caption() const { return caption_; }
  QList<QAbstractButton*> buttons() const;
  // Yes only where Yes was chosen; Ok for an Ok box.
  Answer answer() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void reject() override;

 private:
  QScreen* Screen() const;
  QMargins Frame() const;
  void Fit();
  void Place();
  void KeepOnScreen();
  void RefitLater();
  void CopyAll() const;
  QRect FocusFrame() const;
  void FocusNextButton(QAbstractButton* from, bool forward);

  QString caption_;
  QString text_;
  Icon icon_;
  Buttons kind_;
  QGridLayout* grid_;
  QLabel* iconLabel_ = nullptr;
  QTextEdit* view_;
  QDialogButtonBox* buttonBox_;
  QAbstractButton* chosen_ = nullptr;
  QMargins framedFor_;  // the window frame the box was last sized for
  bool refitPending_ = false;
  QPointer<QWidget> followed_;  // the owner's window, whose moves the box follows
};

// A modal Yes/No question that only Yes or No answers (Buttons::YesNo): a
// "save it?" taken as No loses the edits. True for Yes.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, Icon icon);

}  // namespace platform
