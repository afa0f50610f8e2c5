/*
 * Asks the user for a file to open or save, with the dialog placed under a settable owner widget.
 */
#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/file_dialog.h"

namespace platform {

class QtFileDialog : public IFileDialog {
 public:
  void SetOwner(QWidget* owner) { owner_ = owner; }
  std::optional<std::string> GetOpenFileName(const OpenFileRequest& request) override;
  std::optional<std::string> GetSaveFileName(const SaveFileRequest& request) override;

 private:
  // Becomes null once the widget is destroyed.
  QPointer<QWidget> owner_;
};

}  // namespace platform
