#include "platform/qt/qt_status_note.h"

#include <QStatusBar>

#include "platform/qt/qt_text.h"

namespace platform {

void QtStatusNote::Show(const std::string& text) {
  if (window_ == nullptr) return;
  QStatusBar* bar = window_->statusBar();
  if (!onShow_) before_ = bar->currentMessage();
  onShow_ = true;
  bar->showMessage(DisplayToQString(text));
  // Paints now, the window and all in it, where update() would wait for an
  // event loop the wait does not run; no input is handled meanwhile. The
  // window's repaint() alone leaves out the children it holds painted
  // already (the views' viewports), and the screen there would go on
  // showing a dialog that has just closed over them.
  for (QWidget* child : window_->findChildren<QWidget*>())
    if (child->isVisible() && !child->isWindow()) child->update();
  window_->repaint();
}

void QtStatusNote::Clear() {
  if (!onShow_) return;
  onShow_ = false;
  if (window_ == nullptr) return;
  QStatusBar* bar = window_->statusBar();
  if (before_.isEmpty())
    bar->clearMessage();
  else
    bar->showMessage(before_);
}

}  // namespace platform
