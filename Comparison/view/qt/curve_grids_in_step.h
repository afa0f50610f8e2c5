#pragma once
// The two grids of a curve page, values over breakpoints: column i of one
// stands over column i of the other, so that each value is read against its
// own breakpoint.
class CGridCtrl;
class GridWidget;

namespace tune::view {

// Gives each column of both grids the width the wider of the two texts needs
// (never less than the form laid out).
void FitColumnsTogether(CGridCtrl& upper, CGridCtrl& lower);

// Whenever one grid scrolls sideways, by whatever means, the other follows
// to the same position; a column the tuner sizes in one is sized alike in
// the other.
void KeepColumnsInStep(GridWidget* upper, GridWidget* lower);

}  // namespace tune::view
