#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

#include "platform/qt/qt_text.h"

namespace platform {

void QtMessageBox::SetOwner(Owner owner, QWidget* widget) {
  if (owner == Owner::MainWindow) mainWindow_ = widget;
  if (owner == Owner::View) view_ = widget;
}

Answer QtMessageBox::Show(const MessageRequest& request) {
  QWidget* parent = nullptr;
  if (request.owner == Owner::MainWindow) parent = mainWindow_;
  if (request.owner == Owner::View) parent = view_ ? view_.data() : mainWindow_.data();
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowTitle(DisplayToQString(request.caption));
  box.setText(DisplayToQString(request.text));
  switch (request.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
  }
  if (request.buttons == Buttons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return Answer::Ok;
}

}  // namespace platform
