#pragma once
// Where a grid of the form goes: over its template box, and wider where its
// columns need a few more pixels than the box and the pane has free room to
// the right of it, so that every column shows whole without a scroll bar.
#include <QRect>
#include <initializer_list>

class GridWidget;
class QWidget;

namespace tune::view {

// The rightmost x a grid lying in `band` (form coordinates) may reach: the
// pane's right edge less `gap`, or `gap` before the first visible control of
// the form that stands beside the band further right. Never left of the
// band's own right edge. The grids being placed do not count.
int FreeRoomRight(const QWidget* form, const QRect& band, int paneRight, int gap,
                  std::initializer_list<const QWidget*> placing);

// The box a grid takes: `place`, widened so that its columns fit when that
// stays within `roomRight`. A grid that still has to scroll sideways keeps
// `place`, taller by its bar when `growForBar` (its rows keep their height).
QRect GridBox(GridWidget* grid, const QRect& place, int roomRight, bool growForBar);

// Moves the grid to `box`; rows that filled the grid fill it again.
void MoveGrid(GridWidget* grid, const QRect& box);

}  // namespace tune::view
