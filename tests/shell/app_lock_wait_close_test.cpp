// The program as started: the window's close asked for while a save waits
// for another program's lock of the file is not lost when the save then
// fails and says so in a box. The window stays through the wait and the
// box, and the close comes once the save's command is over, asking about
// the changed file as any close does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Comparison/shell/commands.h"
#include "Comparison/shell/comparer_app.h"
#include "files/file_calls.h"
#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"
#include "shell/started_app.h"
#include "support/temp_dir.h"

namespace {

using testing_support::WhenModal;

struct CloseCase {
  const char* name;
  std::function<void(QWidget*)> close;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseDuringTheWait : public ::testing::TestWithParam<CloseCase> {};

// A box as it came: its text, and what the window and the close were then.
struct BoxSeen {
  QString text;
  bool windowShown;
  bool commandOver;
};

TEST_P(CloseDuringTheWait, IsAskedAfterTheSaveAndItsBox) {
  const CloseCase& c = GetParam();
  testing_support::TempDir dir;
  const std::string file = dir.File("held.kora");
  ASSERT_TRUE(testing_support::WriteBlankTune(file));
  shell::CKORAKVXComparerApp app;
  ASSERT_TRUE(testing_support::StartAsTheProgram(app));
  shell::CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  testing_support::ShowChangedTune(app, file);

  // Another program holds the file's lock for three pauses; the close comes
  // in the first. The save then fails: the new file cannot take the name.
  const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  int pauses = 0;
  std::vector<bool> shownInTheWait;
  bool commandOver = false;
  files::FileCalls calls = files::RealFileCalls();
  calls.lockPause = [&] {
    ++pauses;
    if (pauses == 1) c.close(frame);
    if (pauses > 1) shownInTheWait.push_back(frame->isVisible());
    if (pauses == 3) flock(holder, LOCK_UN);
  };
  calls.renameat = [](int, const char*, int, const char*) { return errno = EIO, -1; };
  calls.linkat = [](int, const char*, int, const char*, int) { return errno = EIO, -1; };
  const files::ScopedFileCalls scoped(calls);

  // Every box as it comes: the save's failure is answered with Enter, the
  // close's question with No (the changes go, the window closes).
  std::vector<BoxSeen> boxes;
  std::function<void(platform::MessageBoxDialog*)> answer = [&](platform::MessageBoxDialog* box) {
    boxes.push_back({box->text(), frame->isVisible(), commandOver});
    if (boxes.size() < 3) WhenModal<platform::MessageBoxDialog>(answer, box);
    QTest::keyClick(box, box->buttons().size() == 1 ? Qt::Key_Return : Qt::Key_N);
  };
  WhenModal<platform::MessageBoxDialog>(answer);

  // The save runs from the event loop, as the menu and the keys run it.
  QEventLoop loop;
  QTimer::singleShot(0, frame, [&] {
    frame->Action(shell::ID_KVX1_SAVE)->trigger();
    commandOver = true;
    // Ends the loop once what the command left has been handled.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  testing_support::StopWatchingModals();
  close(holder);

  ASSERT_EQ(pauses, 3) << "the lock was not waited for as held";
  for (const bool shown : shownInTheWait) EXPECT_TRUE(shown) << "the window closed during the wait";
  ASSERT_EQ(boxes.size(), 2u) << "not the save's box and then the close's question";
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("There was a problem saving "))) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].windowShown) << "the window closed before the save's box";
  EXPECT_FALSE(boxes[0].commandOver);
  EXPECT_EQ(boxes[1].text.toStdString(), "This KVX has changed. Would you like to save it?");
  EXPECT_TRUE(boxes[1].commandOver) << "the close asked in the middle of the save";
  EXPECT_TRUE(boxes[1].windowShown);
  EXPECT_FALSE(frame->isVisible()) << "the window did not close after No";
  app.ExitInstance(0);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseDuringTheWait,
    ::testing::Values(
        // The close box: the window manager's close, through the window system's queue.
        CloseCase{"CloseBox",
                  [](QWidget* w) {
                    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                        w->windowHandle());
                  }},
        // A close that reaches the window by a queued call.
        CloseCase{"QueuedClose",
                  [](QWidget* w) { QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
