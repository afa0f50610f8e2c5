/*
 * Translates between Qt and a grid written against Win32-style messages. Mouse, key, wheel, timer,
 * focus and scroll-bar events become calls to the grid's On... handlers with Win32 codes, and the
 * grid calls back through the host methods to repaint, scroll, set timers or hold the mouse. The
 * grid owns the scroll position, so Qt's own bar steps are undone before it is asked. The handlers
 * put up with a null grid, mostly by passing the event to the base class. The Create... functions
 * build a grid, place its widget and only then create the cells.
 */
#include "Comparison/controls/qt/grid_widget.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtMath>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "Comparison/controls/grid_ctrl_3d.h"
#include "Comparison/controls/grid_ctrl_fixed_axis.h"
#include "platform/qt/qt_device_context.h"
#include "platform/qt/qt_system_settings.h"
#include "platform/qt/qt_text.h"

using platform::ScrollBarKind;
using namespace grid::win;

namespace {

int BarIndex(ScrollBarKind bar) { return bar == ScrollBarKind::Horizontal ? 0 : 1; }

// The desktop settings must be in place before a grid reads them.
template <typename Grid>
std::unique_ptr<Grid> MakeGrid() {
  // The widget's constructor makes the same call, but by then the grid handed to it already
  // exists.
  platform::QtSystemSettings::InstallForProcess();
  return std::make_unique<Grid>();
}

// Runs before the grid's own Create call, so ClientRect already answers with the final size there.
// Showing the widget can also deliver a resize event, so the grid may get OnSize before its Create
// call.
GridWidget* Place(GridWidget* widget, const QRect& rect) {
  widget->setGeometry(rect);
  widget->show();
  return widget;
}

}  // namespace

GridWidget::GridWidget(QWidget* parent, int controlId, std::unique_ptr<CGridCtrl> grid)
    : QAbstractScrollArea(parent), controlId_(controlId), grid_(std::move(grid)) {
  platform::QtSystemSettings::InstallForProcess();
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  // Both bars start hidden and are switched only between always on and always off. Qt's as-needed
  // mode is not used, because it would decide visibility behind the grid's back.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, Qt reports moves only while a button is down, and the grid would not notice
  // the mouse hovering over a column border.
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Qt emits this signal after moving the slider position but before changing the value, which is
  // what lets OnBarAction read the wanted position and still take it back.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(ScrollBarKind::Horizontal, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(ScrollBarKind::Vertical, action); });
}

// Left to member destruction, timers_ would go before grid_, since it is declared later, and a
// KillTimer call from the dying grid would reach a destroyed map.
GridWidget::~GridWidget() {
  // The grid still talks to its host while it takes its cells down.
  grid_.reset();
}

// The raw pointer is kept because ownership moves into the widget, which knows the grid only by
// its base type, while Create1D is called on the derived one. With a parent given, Qt deletes the
// widget along with it.
GridWidget* GridWidget::CreateCurveGrid(QWidget* parent, const QRect& rect, int controlId) {
  auto grid = MakeGrid<CGridCtrl3D>();
  CGridCtrl3D* g = grid.get();
  auto* widget = Place(new GridWidget(parent, controlId, std::move(grid)), rect);
  g->Create1D(widget);
  return widget;
}

// Passes n and fontHeight to Create2D unchanged; no range is checked here.
GridWidget* GridWidget::CreateTableGrid(QWidget* parent, const QRect& rect, int n, int controlId, int fontHeight) {
  auto grid = MakeGrid<CGridCtrlFixedAxis>();
  CGridCtrlFixedAxis* g = grid.get();
  auto* widget = Place(new GridWidget(parent, controlId, std::move(grid)), rect);
  g->Create2D(widget, n, fontHeight);
  return widget;
}

GridWidget* GridWidget::CreateTable9x17(QWidget* parent, const QRect& rect, int controlId) {
  auto grid = MakeGrid<CGridCtrlFixedAxis>();
  CGridCtrlFixedAxis* g = grid.get();
  auto* widget = Place(new GridWidget(parent, controlId, std::move(grid)), rect);
  g->Create9x17(widget);
  return widget;
}

GridWidget* GridWidget::CreateTable17x32(QWidget* parent, const QRect& rect, int controlId) {
  auto grid = MakeGrid<CGridCtrlFixedAxis>();
  CGridCtrlFixedAxis* g = grid.get();
  auto* widget = Place(new GridWidget(parent, controlId, std::move(grid)), rect);
  g->Create17x32(widget);
  return widget;
}

// Worked out from the frame and the bars' policies, so that it is right at
// once, before Qt has laid the viewport out.
platform::Rect GridWidget::ClientRect() const {
  QRect r = contentsRect();
  // The style's bar thickness is used instead of the bars' real geometry, which may be stale until
  // the next layout.
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int w = r.width(), h = r.height();
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) w -= extent;
  if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) h -= extent;
  // With contents of 300 by 200, an extent of 16 and only the vertical bar on, the result is 284
  // by 200. A window narrower than its bar gives 0, not a negative width.
  return platform::Rect{0, 0, std::max(0, w), std::max(0, h)};
}

// Only schedules a repaint; several calls before the next paint are merged. The erase flag has no
// use because paintEvent fills its buffer each time.
void GridWidget::Invalidate(bool) { viewport()->update(); }

void GridWidget::InvalidateRect(const platform::Rect& r, bool) {
  if (!r.IsEmpty()) viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

unsigned GridWidget::SetTimer(unsigned id, unsigned intervalMs) {
  // Starting an id again replaces its timer. Without this the old Qt timer would go on firing with
  // no entry left to stop it by.
  KillTimer(id);
  const int qtId = startTimer(static_cast<int>(intervalMs));
  if (qtId == 0) return 0;
  timers_[id] = qtId;
  return id;
}

void GridWidget::KillTimer(unsigned id) {
  // An id that is not running is ignored, which SetTimer relies on for a first start.
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  killTimer(it->second);
  timers_.erase(it);
}

void GridWidget::SetCursor(platform::CursorShape shape) {
  Qt::CursorShape q = Qt::ArrowCursor;
  switch (shape) {
    case platform::CursorShape::Arrow: q = Qt::ArrowCursor; break;
    case platform::CursorShape::SizeWestEast: q = Qt::SizeHorCursor; break;
    case platform::CursorShape::SizeNorthSouth: q = Qt::SizeVerCursor; break;
    case platform::CursorShape::SizeAll: q = Qt::SizeAllCursor; break;
    case platform::CursorShape::Cross: q = Qt::CrossCursor; break;
  }
  viewport()->setCursor(q);
}

platform::Point GridWidget::CursorPos() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

// Client coordinates are the viewport's, so (0, 0) lies inside the frame; the host calls and the
// mouse events share this origin.
platform::Point GridWidget::ScreenToClient(platform::Point screen) const {
  const QPoint p = viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
  return {p.x(), p.y()};
}

platform::Point GridWidget::ClientToScreen(platform::Point client) const {
  const QPoint p = viewport()->mapToGlobal(QPoint(client.x, client.y));
  return {p.x(), p.y()};
}

QScrollBar* GridWidget::Bar(ScrollBarKind bar) const {
  return bar == ScrollBarKind::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

// The grid's range is 0..max with a page; Qt's is the range of the
// position, which ends a page before the end.
void GridWidget::SetScrollRange(ScrollBarKind bar, int min, int max, int page, bool disableNoScroll) {
  QScrollBar* b = Bar(bar);
  // For 0..99 with a page of 20, 100 positions exceed the page, so the bar scrolls and top becomes
  // 80, where 80..99 fill the last page. With a page of 100 nothing scrolls and top is 0.
  const bool scrollable = page > 0 ? (max - min + 1 > page) : (max > min);
  // The inner max guards a page larger than the range: 0..9 with a page of 20 would otherwise end
  // at -10, below min.
  const int top = page > 0 ? std::max(min, max - page + 1) : max;
  b->setRange(min, top);
  b->setPageStep(std::max(1, page));
  b->setSingleStep(1);
  // In this mode an unneeded bar is shown greyed instead of hidden, and a needed one is enabled
  // with its visibility left as it was.
  if (disableNoScroll) {
    if (!scrollable) ShowScrollBar(bar, true);
    b->setEnabled(scrollable);
  } else {
    ShowScrollBar(bar, scrollable);
    b->setEnabled(true);
  }
}

int GridWidget::ScrollPos(ScrollBarKind bar) const { return Bar(bar)->value(); }

void GridWidget::SetScrollPos(ScrollBarKind bar, int pos) {
  // Qt clamps pos to the bar's current range, so a new range has to be set before a position that
  // depends on it.
  QScrollBar* b = Bar(bar);
  b->setSliderPosition(pos);
  b->setValue(pos);
}

// The position the last bar action asked for, saved before it was undone. During a thumb drag
// ScrollPos still gives the old place until the grid moves the bar.
int GridWidget::ScrollTrackPos(ScrollBarKind bar) const { return trackPos_[BarIndex(bar)]; }

void GridWidget::ShowScrollBar(ScrollBarKind bar, bool show) {
  // A change of policy lays the viewport out again, which can bring resizeEvent, and so OnSize,
  // back into the grid while it is still inside this call.
  const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (bar == ScrollBarKind::Horizontal)
    setHorizontalScrollBarPolicy(policy);
  else
    setVerticalScrollBarPolicy(policy);
}

bool GridWidget::IsScrollBarShown(ScrollBarKind bar) const {
  // Reads the policy, not the bar's visibility, so the answer agrees with ClientRect even while
  // the window is hidden.
  return (bar == ScrollBarKind::Horizontal ? horizontalScrollBarPolicy() : verticalScrollBarPolicy()) ==
         Qt::ScrollBarAlwaysOn;
}

void GridWidget::EnableScrollBar(ScrollBarKind bar, bool enable) { Bar(bar)->setEnabled(enable); }

std::intptr_t GridWidget::NotifyParent(const platform::ParentNotification& notification) {
  return onNotify ? onNotify(notification) : 0;
}

void GridWidget::PostCommand(std::function<void()> command) {
  // Queued, so the command runs after the current handler has returned, even when posted from this
  // thread; Qt drops it if the widget is destroyed first.
  QMetaObject::invokeMethod(this, [command = std::move(command)] { command(); }, Qt::QueuedConnection);
}

void GridWidget::SetToolTipText(const std::string& text) { setToolTip(platform::ToQString(text)); }

void GridWidget::ShowToolTip(platform::Point client, const std::string& text) {
  QToolTip::showText(viewport()->mapToGlobal(QPoint(client.x, client.y)), platform::ToQString(text), viewport());
}

void GridWidget::HideToolTip() { QToolTip::hideText(); }

void GridWidget::OnBarAction(ScrollBarKind bar, int action) {
  if (!grid_) return;
  QScrollBar* b = Bar(bar);
  // Must be read before the reset below. For a line step at value 10 this stores 11, the slider
  // goes back to 10, and the grid receives SB_LINEDOWN and decides for itself.
  trackPos_[BarIndex(bar)] = b->sliderPosition();
  // The grid decides where the bar goes; undo Qt's own step first.
  b->setSliderPosition(b->value());
  const bool vertical = bar == ScrollBarKind::Vertical;
  int code = -1;
  // One set of codes serves both bars: Win32 gives line right the same value as line down, and
  // likewise for the other pairs.
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
  }
  if (vertical)
    grid_->OnVScroll(code);
  else
    grid_->OnHScroll(code);
}

void GridWidget::paintEvent(QPaintEvent*) {
  if (!grid_) return;
  const platform::Rect client = ClientRect();
  if (client.IsEmpty()) return;
  // The whole client area is drawn off screen and shown at once, in the
  // screen's own pixels so that text stays sharp on a scaled screen; the
  // grid draws in logical pixels all the same. The ratio is read at every
  // paint, so a move to another screen is followed.
  const qreal ratio = devicePixelRatioF();
  // Rounded up so that no strip at the edge is left uncovered: 101 logical pixels at a ratio of
  // 1.5 need 151.5, so 152 are made.
  QImage buffer(qCeil(client.Width() * ratio), qCeil(client.Height() * ratio), QImage::Format_RGB32);
  buffer.setDevicePixelRatio(ratio);
  // A new QImage holds undefined pixels, so whatever the grid leaves undrawn must get a colour
  // here.
  buffer.fill(palette().color(QPalette::Window));
  {
    // The inner block ends this painter, and with it all drawing on the buffer, before the buffer
    // is copied to the viewport.
    QPainter painter(&buffer);
    platform::QtDeviceContext dc(painter, client);
    grid_->OnPaint(&dc);
  }
  QPainter screen(viewport());
  screen.drawImage(0, 0, buffer);
}

void GridWidget::resizeEvent(QResizeEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::resizeEvent(event);
    return;
  }
  QAbstractScrollArea::resizeEvent(event);
  // The grid gets the size ClientRect works out, not the event's, so OnSize and later ClientRect
  // calls agree.
  const platform::Rect client = ClientRect();
  grid_->OnSize(client.Width(), client.Height());
}

unsigned GridWidget::MouseFlags(const QMouseEvent* event) const {
  unsigned flags = 0;
  if (event->modifiers() & Qt::ShiftModifier) flags |= platform::MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= platform::MK_CONTROL;
  // On a release Qt has already taken the released button out of buttons(), so a lone left release
  // carries no MK_LBUTTON.
  if (event->buttons() & Qt::LeftButton) flags |= platform::MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) flags |= platform::MK_RBUTTON;
  return flags;
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  // Only the left button acts on the press; a right click reaches the grid on release.
  if (event->button() == Qt::LeftButton) grid_->OnLButtonDown(MouseFlags(event), {p.x(), p.y()});
  event->accept();
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  // The button handler runs first and may give up the mouse, so captured_ is tested after it: the
  // move that follows a finished drag does get through.
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    grid_->OnLButtonUp(MouseFlags(event), {p.x(), p.y()});
  else if (event->button() == Qt::RightButton)
    grid_->OnRButtonUp(MouseFlags(event), {p.x(), p.y()});
  // The grid learns what lies under the mouse from moves; a double click
  // that follows at once must find the hover state (a column border) set.
  if (!captured_) grid_->OnMouseMove(MouseFlags(event), {p.x(), p.y()});
  event->accept();
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  // Qt sends this event in place of the second press, so the grid gets no OnLButtonDown for it.
  if (event->button() == Qt::LeftButton) grid_->OnLButtonDblClk(MouseFlags(event), {p.x(), p.y()});
  event->accept();
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  // OnSetCursor takes screen coordinates while OnMouseMove takes client ones, hence the two
  // points.
  const QPoint g = event->globalPosition().toPoint();
  // While the grid holds the mouse (a border drag) its cursor stays.
  if (!captured_) grid_->OnSetCursor(true, {g.x(), g.y()});
  grid_->OnMouseMove(MouseFlags(event), {p.x(), p.y()});
  event->accept();
}

void GridWidget::wheelEvent(QWheelEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  // Qt counts 120 for a usual wheel notch, as Win32 does, so the delta needs no scaling. The flags
  // are passed as 0, so Shift and Ctrl are not reported.
  grid_->OnMouseWheel(0, event->angleDelta().y(), {p.x(), p.y()});
  event->accept();
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // The grid keeps plain Tab; Ctrl+Tab goes to the parent, which moves the
  // focus on to the next control as Tab does between a form's controls.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
    // Shift+Tab usually arrives as Backtab, but a Tab with Shift held is taken as backwards too.
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // The base version is named outright because this class's override refuses to move the focus
    // while the grid wants Tab.
    QAbstractScrollArea::focusNextPrevChild(!back);
    event->accept();
    return;
  }
  unsigned vk = 0;
  // Only the keys listed reach the grid; the rest go to the base class, which can let them travel
  // on to the parent.
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: vk = platform::VK_TAB; break;
    case Qt::Key_Left: vk = platform::VK_LEFT; break;
    case Qt::Key_Right: vk = platform::VK_RIGHT; break;
    case Qt::Key_Up: vk = platform::VK_UP; break;
    case Qt::Key_Down: vk = platform::VK_DOWN; break;
    case Qt::Key_PageUp: vk = platform::VK_PRIOR; break;
    case Qt::Key_PageDown: vk = platform::VK_NEXT; break;
    case Qt::Key_Home: vk = platform::VK_HOME; break;
    case Qt::Key_End: vk = platform::VK_END; break;
    case Qt::Key_Delete: vk = platform::VK_DELETE; break;
    case Qt::Key_A: vk = 'A'; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  // Qt may fold auto-repeats into one event; the count passes them on and is kept at 1 or more.
  grid_->OnKeyDown(vk, static_cast<unsigned>(std::max(1, event->count())), 0);
  event->accept();
}

void GridWidget::focusInEvent(QFocusEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::focusInEvent(event);
    return;
  }
  QAbstractScrollArea::focusInEvent(event);
  grid_->OnSetFocus();
}

void GridWidget::focusOutEvent(QFocusEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::focusOutEvent(event);
    return;
  }
  QAbstractScrollArea::focusOutEvent(event);
  // Ends a running drag before the grid hears that the focus is gone.
  LoseCapture();
  grid_->OnKillFocus();
}

void GridWidget::hideEvent(QHideEvent* event) {
  QAbstractScrollArea::hideEvent(event);
  LoseCapture();
}

// The mouse went elsewhere in the middle of a drag: the grid stops what the
// drag started (its auto-scroll timer).
void GridWidget::LoseCapture() {
  if (!captured_ || !grid_) return;
  // Cleared before the call so that HasCapture already answers false inside OnCaptureChanged, and
  // a nested LoseCapture returns at once.
  captured_ = false;
  grid_->OnCaptureChanged(true);
}

void GridWidget::timerEvent(QTimerEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  for (const auto& [id, qtId] : timers_)
    if (qtId == event->timerId()) {
      // The handler may start or stop timers and so change timers_; returning straight away keeps
      // the loop from going on with a broken iterator.
      grid_->OnTimer(id);
      return;
    }
  QAbstractScrollArea::timerEvent(event);
}

void GridWidget::changeEvent(QEvent* event) {
  if (!grid_) {
    QAbstractScrollArea::changeEvent(event);
    return;
  }
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    // The grid is told first, so the repaint asked for next comes after it has handled the colour
    // change.
    grid_->OnSysColorChange();
    viewport()->update();
  }
  if (event->type() == QEvent::EnabledChange) grid_->OnKillFocus();
}

// For Tab without Ctrl or Alt, Qt tries this before keyPressEvent; answering false lets the key go
// on to keyPressEvent and so to the grid.
bool GridWidget::focusNextPrevChild(bool next) {
  if (!grid_) return QAbstractScrollArea::focusNextPrevChild(next);
  // The grid keeps Tab for itself unless Ctrl is held.
  if (grid_->OnGetDlgCode() & DLGC_WANTTAB) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}
