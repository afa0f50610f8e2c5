// The program as started: an open or a save that waits for another program's
// lock of the file says so in the status bar, with the window painted before
// the wait goes on, and the status bar says what it said before once the
// wait is over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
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

// Types the file's folder into the dialog's name field and presses Return,
// which opens the folder, then its name, as a person does.
void Choose(QFileDialog* dialog, const std::string& folder, const std::string& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  // The window system makes a dialog that comes up the active window; the
  // offscreen platform leaves that to the test.
  QApplication::setActiveWindow(dialog);
  for (const std::string& typed : {folder, name}) {
    edit->setFocus();
    edit->selectAll();
    testing_support::KeyClicks(edit, QString::fromStdString(typed));
    testing_support::KeyClick(edit, Qt::Key_Return);
  }
}

// Gathers what the window's widgets paint, in the window's coordinates,
// while the status bar says `note`, until it is told to stop.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* window, QStatusBar* bar, QString note) : window_(window), bar_(bar), note_(std::move(note)) {
    qApp->installEventFilter(this);
  }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  QRegion painted;
  bool watching = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (watching && event->type() == QEvent::Paint && widget != nullptr && widget->window() == window_ &&
        bar_->currentMessage() == note_)
      painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(window_, QPoint(0, 0)));
    return false;
  }

 private:
  QWidget* window_;
  QStatusBar* bar_;
  QString note_;
};

// What the window shows on the screen is what it would paint now: nothing
// waits to be painted.
bool OnScreenAsItIs(QWidget* window) {
  const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage();
  const QImage fresh = window->grab().toImage();
  return !onScreen.isNull() &&
         onScreen.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32);
}

struct WaitCase {
  const char* name;
  bool save;  // Save As over the file; otherwise Open
};

class LockWaitNote : public ::testing::TestWithParam<WaitCase> {};

TEST_P(LockWaitNote, SaysWhoItWaitsForInThePaintedWindow) {
  const WaitCase& c = GetParam();
  testing_support::TempDir dir;
  const std::string file = dir.File("held.kora");
  ASSERT_TRUE(testing_support::WriteBlankTune(file));
  shell::CKORAKVXComparerApp app;
  ASSERT_TRUE(testing_support::StartAsTheProgram(app));
  shell::CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  QStatusBar* bar = frame->statusBar();
  if (c.save) {
    tune::CKVX& kvx = app.Document()->kvx1;
    kvx.loaded = 1;
    kvx.path = file;
    kvx.modified = 1;
    frame->UpdateCommandStates();  // Save As is offered once a file is loaded
  }
  const QString before = bar->currentMessage();
  const QString note = QString::fromStdString("Tunediff is waiting for another program that holds " + file +
                                              " to let it go.");

  // Another open file description of the file holds its lock, as another program would.
  const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  struct AtPause {
    QString text;
    bool onScreen;
  };
  std::vector<AtPause> pauses;
  files::FileCalls calls = files::RealFileCalls();
  PaintWatch paints(frame, bar, note);
  calls.lockPause = [&] {
    paints.watching = false;  // a grab below paints too
    pauses.push_back({bar->currentMessage(), OnScreenAsItIs(frame)});
    if (pauses.size() == 3) flock(holder, LOCK_UN);
  };
  const files::ScopedFileCalls scoped(calls);
  bool chosen = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    chosen = true;
    // Save As asks before it replaces the file.
    if (c.save)
      WhenModal<platform::MessageBoxDialog>([](platform::MessageBoxDialog* box) { QTest::keyClick(box, Qt::Key_Y); },
                                            dialog);
    Choose(dialog, dir.path(), "held.kora");
    if (dialog->isVisible()) dialog->reject();  // not chosen: the test fails, and does not hang
  });
  frame->Action(c.save ? shell::ID_KVX1_SAVEAS : shell::ID_KVX1_OPEN)->trigger();
  close(holder);

  ASSERT_TRUE(chosen) << "no file dialog";
  ASSERT_EQ(pauses.size(), 3u) << "the lock was not waited for as held";
  for (const AtPause& p : pauses) {
    EXPECT_EQ(p.text, note) << "the status bar during the wait";
    EXPECT_TRUE(p.onScreen) << "the window is not painted as it is during the wait";
  }
  // No event loop runs between the note and the first pause, so what paints
  // then is the note's own painting: all of the window, not the status bar
  // alone, nor only what waited to be painted (the screen keeps what a dialog
  // that closed over the rest drew there).
  const QRegion unpainted = QRegion(frame->rect()) - paints.painted;
  EXPECT_TRUE(unpainted.isEmpty()) << "not painted with the note: " << unpainted.boundingRect().x() << ","
                                   << unpainted.boundingRect().y() << " " << unpainted.boundingRect().width() << "x"
                                   << unpainted.boundingRect().height();
  EXPECT_EQ(bar->currentMessage(), before) << "the note stays after the wait";
  if (c.save)
    EXPECT_EQ(app.Document()->kvx1.modified, 0) << "the file was not saved after the wait";
  else
    EXPECT_EQ(app.Document()->kvx1.loaded, 1) << "the file was not opened after the wait";
  app.ExitInstance(0);
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, LockWaitNote,
                         ::testing::Values(WaitCase{"Open", false}, WaitCase{"SaveAs", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
