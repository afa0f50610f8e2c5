#include "Comparison/controls/qt/graph_widget.h"

#include <QCursor>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "platform/qt/qt_text.h"

GraphWidget::GraphWidget(QWidget* parent, int controlId)
    : QWidget(parent), controlId_(controlId), graph_(gdiplus_) {
  // Every paint covers the whole window from the back buffer: no erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  graph_.Attach(this);
}

GraphWidget::~GraphWidget() { graph_.Attach(nullptr); }

void GraphWidget::Invalidate(bool) { update(); }

void GraphWidget::InvalidateRect(const platform::Rect& r, bool) { update(QRect(r.left, r.top, r.Width(), r.Height())); }

platform::Point GraphWidget::CursorPos() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

platform::Point GraphWidget::ScreenToClient(platform::Point screen) const {
  const QPoint p = mapFromGlobal(QPoint(screen.x, screen.y));
  return {p.x(), p.y()};
}

platform::Point GraphWidget::ClientToScreen(platform::Point client) const {
  const QPoint p = mapToGlobal(QPoint(client.x, client.y));
  return {p.x(), p.y()};
}

void GraphWidget::PostCommand(std::function<void()> command) {
  // Tied to this widget: dropped if it goes away first.
  QTimer::singleShot(0, this, std::move(command));
}

void GraphWidget::SetToolTipText(const std::string& text) { setToolTip(platform::ToQString(text)); }

void GraphWidget::ShowToolTip(platform::Point client, const std::string& text) {
  QToolTip::showText(mapToGlobal(QPoint(client.x, client.y)), platform::ToQString(text), this);
}

void GraphWidget::HideToolTip() { QToolTip::hideText(); }

void GraphWidget::paintEvent(QPaintEvent*) {
  // The buffers are made in the screen's pixels; when the window has moved
  // to a screen of another ratio they are made anew.
  const qreal ratio = devicePixelRatioF();
  if (ratio != gdiplus_.DevicePixelRatio()) {
    gdiplus_.SetDevicePixelRatio(ratio);
    graph_.ReleaseBuffers();
  }
  QPainter painter(this);
  // The back buffer is the whole picture and nothing was erased: it replaces
  // what the window showed instead of blending with it.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  platform::gdip::QtGraphics screen(painter);
  graph_.OnPaint(screen);
}

void GraphWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  graph_.OnSize();
}
