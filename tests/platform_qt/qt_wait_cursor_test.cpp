// The wait cursor as the application shows it over every window: nested
// shows keep it until the last one is restored.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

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

}  // namespace
}  // namespace platform
