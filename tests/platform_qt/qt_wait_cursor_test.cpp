// The wait cursor as the application shows it over every window: nested
// shows keep it until the last one is restored.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <string>

#include "platform/qt/qt_wait_cursor.h"

namespace platform {
namespace {

Qt::CursorShape Shown() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c == nullptr ? Qt::ArrowCursor : c->shape();
}

TEST(QtWaitCursor, NestedShowsKeepItUntilTheLastRestore) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QtWaitCursor cursor;
  {
    const WaitCursorScope outer(&cursor);
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    {
      const WaitCursorScope inner(&cursor);
      EXPECT_EQ(Shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(Shown(), Qt::WaitCursor) << "the outer wait goes on";
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A box takes every wait cursor off, whatever happens while it is up, and
// puts back as many as are still owed.
TEST(QtWaitCursor, ASuspensionTakesItOffAndPutsItBackAsItWas) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QtWaitCursor cursor;
  {
    const WaitCursorScope outer(&cursor);
    {
      const WaitCursorScope inner(&cursor);
      {
        const WaitCursorSuspension box(&cursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a wait cursor over the box";
        {
          const WaitCursorSuspension nestedBox(&cursor);
          const WaitCursorScope whileUp(&cursor);
          EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a wait shown over the box";
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "back while the first box is up";
      }
      EXPECT_EQ(Shown(), Qt::WaitCursor) << "not back after the box";
    }
    EXPECT_EQ(Shown(), Qt::WaitCursor) << "the outer wait lost";
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a wait cursor left over";
}

// Another part of the program pushes an override cursor of its own (a
// pointing hand) and pops it again, in the midst of a wait. Its cursor is on
// top exactly as long as its owner keeps it above the wait; the wait cursor
// neither takes it away nor outlives the wait.
TEST(QtWaitCursor, LeavesAnotherOwnersCursorWhereItsOwnerPutIt) {
  // Steps: S Show, R Restore, u Suspend (a box comes up), d Resume (it goes),
  // + the other cursor pushed, - popped by its owner. After each step the
  // top of the override stack: W the wait cursor, H the hand, _ none.
  const struct {
    const char* steps;
    const char* tops;
  } cases[] = {
      {"S+R-", "WHH_"},              // pushed during the wait, kept after it
      {"S+udR-", "WHHHH_"},          // a box while the hand is on top
      {"S+u-dR", "WHH_W_"},          // the hand goes while the box is up
      {"Su+dR-", "W_HHH_"},          // pushed while the box is up
      {"uS+dR-", "__HHH_"},          // the wait starts under the box
      {"SS+RR-", "WWHHH_"},          // nested waits
      {"+SudR-", "HWHWH_"},          // pushed before the wait
      {"S+-udR", "WHW_W_"},          // pushed and popped within the wait
      {"+S-R", "HWHH"},              // the hand's pop took the wait cursor: the wait takes no other
  };
  for (const auto& c : cases) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QtWaitCursor cursor;
    std::string tops;
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'S': cursor.Show(); break;
        case 'R': cursor.Restore(); break;
        case 'u': cursor.Suspend(); break;
        case 'd': cursor.Resume(); break;
        case '+': QGuiApplication::setOverrideCursor(Qt::PointingHandCursor); break;
        case '-': QGuiApplication::restoreOverrideCursor(); break;
      }
      const QCursor* top = QGuiApplication::overrideCursor();
      tops += top == nullptr                            ? '_'
              : top->shape() == Qt::WaitCursor          ? 'W'
              : top->shape() == Qt::PointingHandCursor ? 'H'
                                                        : '?';
    }
    EXPECT_EQ(tops, c.tops) << c.steps;
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace
}  // namespace platform
