#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/wait_cursor.h"

namespace platform {

// Modal QMessageBox; the owners are widgets set by the shell once they exist.
// No wait cursor shows over a box: the wait cursor it is given is suspended
// while the box is up.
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

// A modal Yes/No question that only Yes or No answers: Escape and the close
// box leave it standing, since neither says which the person meant (a "save
// it?" taken as No loses the edits). True for Yes.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon);

}  // namespace platform
