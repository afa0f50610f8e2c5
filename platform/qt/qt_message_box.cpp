#include "platform/qt/qt_message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// A box that closes only through one of its buttons.
class ButtonOnlyBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel)) {
      event->accept();  // swallowed: QDialog would reject
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (clickedButton() == nullptr) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }
};

void PrepareBox(QMessageBox& box, const QString& caption, const QString& text, QMessageBox::Icon icon) {
  box.setTextFormat(Qt::PlainText);
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(icon);
}

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon) {
  ButtonOnlyBox box(parent);
  PrepareBox(box, caption, text, icon);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  box.exec();
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

void QtMessageBox::SetOwner(Owner owner, QWidget* widget) {
  if (owner == Owner::MainWindow) mainWindow_ = widget;
  if (owner == Owner::View) view_ = widget;
}

Answer QtMessageBox::Show(const MessageRequest& request) {
  QWidget* parent = nullptr;
  if (request.owner == Owner::MainWindow) parent = mainWindow_;
  if (request.owner == Owner::View) parent = view_ ? view_.data() : mainWindow_.data();
  const QString caption = DisplayToQString(request.caption);
  const QString text = DisplayToQString(request.text);
  const WaitCursorSuspension arrow(waitCursor_);
  if (request.buttons == Buttons::YesNo)
    return AskYesNo(parent, caption, text, QtIcon(request.icon)) ? Answer::Yes : Answer::No;
  QMessageBox box(parent);
  PrepareBox(box, caption, text, QtIcon(request.icon));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return Answer::Ok;
}

}  // namespace platform
