/*
 * Works out, in form coordinates, where a grid may stand, and puts it there. The limit from
 * FreeRoomRight is what GridBox takes as its room, and the box from GridBox is what MoveGrid
 * applies. GridBox measures the grid as it stands, so column widths have to be final before it
 * runs.
 */
#include "Comparison/view/qt/grid_placement.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/grid_widget.h"

namespace tune::view {

int FreeRoomRight(const QWidget* form, const QRect& band, int paneRight, int gap,
                  std::initializer_list<const QWidget*> placing) {
  int right = paneRight - gap;
  for (const QObject* child : form->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (!w || !w->isVisibleTo(form) || std::find(placing.begin(), placing.end(), w) != placing.end()) continue;
    const QRect r = w->geometry();
    const bool beside = r.top() <= band.bottom() && r.bottom() >= band.top();
    // With a gap of 8, a control starting at x 300 leaves room up to x 291.
    if (beside && r.right() > band.right()) right = std::min(right, r.left() - 1 - gap);
  }
  return std::max(right, band.right());
}

QRect GridBox(GridWidget* grid, const QRect& place, int roomRight, bool growForBar) {
  CGridCtrl& g = grid->Grid();
  // What the window adds around its client area (frame, a vertical bar),
  // the same at any width.
  const int chrome = grid->width() - grid->ClientRect().Width();
  const int need = g.GetContentWidth() + chrome;
  QRect box = place;
  // A QRect ends at left + width - 1: left 10 and need 200 end at x 209.
  if (need > place.width() && place.left() + need - 1 <= roomRight) box.setWidth(need);
  if (need > box.width() && growForBar)
    box.setHeight(box.height() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
  return box;
}

void MoveGrid(GridWidget* grid, const QRect& box) {
  if (grid->geometry() == box) return;
  CGridCtrl& g = grid->Grid();
  // Measured before setGeometry, which changes the client height this compares with.
  const bool rowsFill = g.GetContentHeight() == grid->ClientRect().Height();
  grid->setGeometry(box);
  // Told now: a hidden window hears of its new size only when shown.
  g.UpdateScrollBars();
  if (rowsFill) g.FitRowsToClient(true);
  grid->viewport()->update();
}

}  // namespace tune::view
