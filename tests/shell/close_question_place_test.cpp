// The program as started: the question at the window's close sits over the
// main window where the window system last put it, also where the window
// system's report of the window's new place comes behind the close in its
// queue (the window was just moved, or grew to the full screen), or while
// the question is up.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <ostream>
#include <string>

#include "Comparison/shell/comparer_app.h"
#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"
#include "shell/started_app.h"
#include "support/temp_dir.h"

namespace {

using testing_support::WhenModal;

struct ReportCase {
  const char* name;
  bool whileUp;  // the report is handled once the question is up
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class CloseQuestionPlace : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CloseQuestionPlace, IsOverTheMainWindowWhereTheWindowSystemPutIt) {
  const ReportCase& c = GetParam();
  testing_support::TempDir dir;
  const std::string file = dir.File("changed.kora");
  ASSERT_TRUE(testing_support::WriteBlankTune(file));
  shell::CKORAKVXComparerApp app;
  ASSERT_TRUE(testing_support::StartAsTheProgram(app));
  shell::CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  testing_support::ShowChangedTune(app, file);

  // Where the window goes: the lower right part of the screen, away from
  // where it was, so that a box centred over its old place is not over its
  // new centre.
  const QRect screen = frame->screen()->availableGeometry();
  const QRect before = frame->windowHandle()->geometry();
  QRect after(QPoint(0, 0), screen.size() / 2);
  after.moveBottomRight(screen.bottomRight() - QPoint(10, 10));
  ASSERT_GT((after.center() - before.center()).manhattanLength(), 100) << "the window is already there";
  const auto report = [&] {
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::AsynchronousDelivery>(frame->windowHandle(),
                                                                                              after);
  };

  int asked = 0;
  QString text;
  QRect box, window, placed;
  WhenModal<platform::MessageBoxDialog>([&](platform::MessageBoxDialog* b) {
    ++asked;
    text = b->text();
    if (c.whileUp) report();
    // The box is looked at once the window has heard where it is.
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), after, 10000);
    box = b->frameGeometry();
    window = frame->frameGeometry();
    placed = frame->geometry();
    QTest::keyClick(b, Qt::Key_N);
  });
  // The close as the window manager's close box sends it, the report of the
  // window's place queued behind it.
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(frame->windowHandle());
  if (!c.whileUp) report();
  QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), 10000);
  testing_support::StopWatchingModals();

  ASSERT_EQ(asked, 1);
  EXPECT_EQ(text.toStdString(), "This KVX has changed. Would you like to save it?");
  ASSERT_EQ(placed, after) << "the report had not reached the window while the box was up";
  EXPECT_LE((box.center() - window.center()).manhattanLength(), 2)
      << "the box's centre at " << box.center().x() << "," << box.center().y() << ", the window's at "
      << window.center().x() << "," << window.center().y();
  app.ExitInstance(0);
}

INSTANTIATE_TEST_SUITE_P(Reports, CloseQuestionPlace,
                         ::testing::Values(ReportCase{"BehindTheClose", false}, ReportCase{"WhileTheQuestionIsUp", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
