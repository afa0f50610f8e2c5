#include "Comparison/view/qt/curve_grids_in_step.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/grid_widget.h"

namespace tune::view {

namespace {

// Every way a grid scrolls ends in its bar's value, shown or not.
void Follow(GridWidget* leader, GridWidget* follower) {
  QObject::connect(leader->horizontalScrollBar(), &QScrollBar::valueChanged, follower, [follower](int position) {
    CGridCtrl& g = follower->Grid();
    if (g.GetScrollPosition(platform::ScrollBarKind::Horizontal) == position) return;
    g.SetScrollPosition(platform::ScrollBarKind::Horizontal, position, true);
    follower->viewport()->update();
  });
}

// A column border dragged or double-clicked in the leader sizes its
// columns; once the mouse is done the follower takes the same widths. A
// double click fits a column to its text: to the wider text of the two
// grids, so that it cuts neither.
class ColumnFollower : public QObject {
 public:
  ColumnFollower(GridWidget* leader, GridWidget* follower) : QObject(follower), leader_(leader), follower_(follower) {
    leader->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const bool fit = event->type() == QEvent::MouseButtonDblClick;
    if (fit || event->type() == QEvent::MouseButtonRelease)
      QMetaObject::invokeMethod(this, [this, fit] { Match(fit); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void Match(bool fit) {
    if (!leader_) return;
    CGridCtrl& from = leader_->Grid();
    CGridCtrl& to = follower_->Grid();
    const std::vector<int> needs = fit ? to.TextWidths() : std::vector<int>{};
    bool changed = false;
    for (int c = 0; c < from.GetColumnCount() && c < to.GetColumnCount(); ++c) {
      if (to.GetColumnWidth(c) == from.GetColumnWidth(c)) continue;
      int width = from.GetColumnWidth(c);
      if (fit && width > 0) width = std::max(width, needs[static_cast<size_t>(c)]);
      from.SetColumnWidth(c, width);
      to.SetColumnWidth(c, width);
      changed = true;
    }
    if (!changed) return;
    for (GridWidget* w : {leader_.data(), follower_}) {
      w->Grid().UpdateScrollBars();
      w->viewport()->update();
    }
    to.SetScrollPosition(platform::ScrollBarKind::Horizontal,
                         from.GetScrollPosition(platform::ScrollBarKind::Horizontal), true);
  }

  QPointer<GridWidget> leader_;
  GridWidget* follower_;
};

}  // namespace

void FitColumnsTogether(CGridCtrl& upper, CGridCtrl& lower) {
  std::vector<int> needs = upper.TextWidths();
  const std::vector<int> other = lower.TextWidths();
  for (size_t c = 0; c < needs.size() && c < other.size(); ++c) needs[c] = std::max(needs[c], other[c]);
  upper.FitColumnsToWidths(needs);
  lower.FitColumnsToWidths(needs);
}

void KeepColumnsInStep(GridWidget* upper, GridWidget* lower) {
  Follow(upper, lower);
  Follow(lower, upper);
  new ColumnFollower(upper, lower);
  new ColumnFollower(lower, upper);
}

}  // namespace tune::view
