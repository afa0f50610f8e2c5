#pragma once
#include <QWidget>
#include <QPointer>

#include "platform/message_box.h"

namespace platform {

// Modal QMessageBox; the owners are widgets set by the shell once they exist.
class QtMessageBox : public IMessageBox {
 public:
  void SetOwner(Owner owner, QWidget* widget);
  Answer Show(const MessageRequest& request) override;

 private:
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> view_;
};

}  // namespace platform
