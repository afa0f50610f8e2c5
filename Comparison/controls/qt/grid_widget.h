/*
 * Puts a grid into a Qt scroll area while leaving scrolling, painting and hit testing to the grid.
 * Qt events enter through the protected handlers and are passed to the grid; its requests return
 * through the host methods, and its notifications leave through onNotify. Both directions share
 * the capture flag, the timer map and the last tracked bar positions. A grid is built first, then
 * given to a widget, and then created with that widget as its host, the order the static makers
 * follow.
 */
#pragma once
#include <QAbstractScrollArea>
#include <QRect>
#include <functional>
#include <map>
#include <memory>

#include "Comparison/controls/grid_ctrl.h"
#include "platform/window_host.h"

class CGridCtrl3D;
class CGridCtrlFixedAxis;

// The window of one grid: a sunken frame with its own scroll bars around a
// client area. It hands Qt's events to the grid's handlers and serves the
// grid as its window host. It owns the grid.
class GridWidget : public QAbstractScrollArea, public platform::IWindowHost {
  Q_OBJECT

 public:
  // Takes ownership of the grid but does not create its cells or give it its host; the caller does
  // that afterwards, as the static makers do.
  GridWidget(QWidget* parent, int controlId, std::unique_ptr<CGridCtrl> grid);
  ~GridWidget() override;

  // The program's grids, made over `rect` of the parent and shown.
  static GridWidget* CreateCurveGrid(QWidget* parent, const QRect& rect, int controlId);
  static GridWidget* CreateTableGrid(QWidget* parent, const QRect& rect, int n, int controlId, int fontHeight);
  static GridWidget* CreateTable9x17(QWidget* parent, const QRect& rect, int controlId);
  static GridWidget* CreateTable17x32(QWidget* parent, const QRect& rect, int controlId);

  // Needs a widget built with a grid: the pointer is dereferenced without a test.
  CGridCtrl& Grid() { return *grid_; }
  // Receives the grid's notifications and click commands; unset answers 0.
  std::function<std::intptr_t(const platform::ParentNotification&)> onNotify;

  // --- IWindowHost ---
  bool Exists() const override { return true; }
  int ControlId() const override { return controlId_; }
  platform::Rect ClientRect() const override;
  void Invalidate(bool erase) override;
  void InvalidateRect(const platform::Rect& rect, bool erase) override;
  // No drawing outside paintEvent, so callers get null.
  std::unique_ptr<platform::IDeviceContext> ClientDC() override { return nullptr; }
  bool HasFocus() const override { return hasFocus(); }
  void SetFocus() override { setFocus(Qt::MouseFocusReason); }
  // Only a flag: Qt already sends all moves to the widget where a button went down until it is
  // released, so no real grab is needed. Mouse handlers read the flag to keep the drag's cursor
  // and to skip the extra move after a release.
  void SetCapture() override { captured_ = true; }
  void ReleaseCapture() override { captured_ = false; }
  bool HasCapture() const override { return captured_; }
  // Returns the grid's own id on success and 0 when Qt could not start the timer.
  unsigned SetTimer(unsigned id, unsigned intervalMs) override;
  void KillTimer(unsigned id) override;
  void SetCursor(platform::CursorShape shape) override;
  platform::Point CursorPos() const override;
  platform::Point ScreenToClient(platform::Point screen) const override;
  platform::Point ClientToScreen(platform::Point client) const override;
  void SetScrollRange(platform::ScrollBarKind bar, int min, int max, int page, bool disableNoScroll) override;
  int ScrollPos(platform::ScrollBarKind bar) const override;
  void SetScrollPos(platform::ScrollBarKind bar, int pos) override;
  int ScrollTrackPos(platform::ScrollBarKind bar) const override;
  void ShowScrollBar(platform::ScrollBarKind bar, bool show) override;
  bool IsScrollBarShown(platform::ScrollBarKind bar) const override;
  void EnableScrollBar(platform::ScrollBarKind bar, bool enable) override;
  std::intptr_t NotifyParent(const platform::ParentNotification& notification) override;
  void PostCommand(std::function<void()> command) override;
  void SetToolTipText(const std::string& text) override;
  void ShowToolTip(platform::Point client, const std::string& text) override;
  void HideToolTip() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // Left empty so that Qt neither shifts nor repaints the contents when a bar's value changes; the
  // grid asks for the repaints it needs.
  void scrollContentsBy(int, int) override {}

 private:
  QScrollBar* Bar(platform::ScrollBarKind bar) const;
  void OnBarAction(platform::ScrollBarKind bar, int action);
  unsigned MouseFlags(const QMouseEvent* event) const;
  // Does nothing unless the grid holds the mouse, so both focusOutEvent and hideEvent can call it
  // for one interruption and the grid is told once.
  void LoseCapture();

  int controlId_;
  // Reset in the destructor's body, while the members below, which the host methods use, are still
  // alive.
  std::unique_ptr<CGridCtrl> grid_;
  bool captured_ = false;
  std::map<unsigned, int> timers_;  // grid timer id -> Qt timer id
  // Index 0 is the horizontal bar and 1 the vertical; written only by OnBarAction, so both read 0
  // before the first action.
  int trackPos_[2] = {0, 0};
};
