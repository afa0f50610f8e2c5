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

}  // namespace
}  // namespace platform
