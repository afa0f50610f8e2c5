// A run whose output another run holds waits for it. Its log says so at once,
// painted before the wait ends, and the window repaints what the window
// system asks for while it waits (a window moved over it and away), while the
// user's input given meanwhile is not acted on. The other run is a lock the
// test holds on the output; the wait's pauses are the file calls', made
// instant, and the test acts in them.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <QApplication>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <filesystem>

#include "Converter/converter.h"
#include "Converter/qt/tuneconv_dialog.h"
#include "files/file_calls.h"
#include "files/unique_fd.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_folder_picker.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Counts the window system's requests to show a window again that reach it:
// each has the window put its picture back on screen.
struct ExposeCount : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::Expose ? 1 : 0;
    return false;
  }
};

// What the log box showed each time it was painted, the last one kept.
struct LastPainted : QObject {
  QPlainTextEdit* log;
  QString text;
  explicit LastPainted(QPlainTextEdit* l) : log(l) { log->viewport()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) text = log->toPlainText();
    return false;
  }
};

QPushButton* Button(QWidget& dlg, const char* text) {
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (b->text() == QLatin1String(text)) return b;
  return nullptr;
}

TEST(TuneconvWaitingRun, SaysSoAtOnceAndStaysPaintedWhileItWaits) {
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "legacy", out = fs::path(dir.path()) / "out";
  converter::WriteExampleLegacyTree(src);
  fs::create_directories(out);
  platform::RecordingMessageBox messages;
  platform::ScriptedFolderPicker picker;
  picker.script = {src.string(), out.string()};
  converter::CTuneconvDlg dlg{&messages, &picker};
  for (const char* b : {"Source Directory", "Output Directory"}) Button(dlg, b)->click();
  QPushButton* run = Button(dlg, "RUN");
  QPlainTextEdit* log = dlg.findChild<QPlainTextEdit*>();
  int runs = 0;
  QObject::connect(log, &QPlainTextEdit::textChanged, [&] {
    if (log->toPlainText() == QLatin1String("Starting Conversion")) ++runs;
  });
  dlg.show();
  QApplication::processEvents();

  // Another run holds the output.
  files::UniqueFd other(::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);

  const QString waiting = QString::fromStdString("waiting for another run writing into " + out.string());
  LastPainted painted(log);
  ExposeCount exposes;
  dlg.windowHandle()->installEventFilter(&exposes);
  int pauses = 0, exposesBefore = -1, exposesAfter = -1;
  QString shownAtFirstPause, paintedAtFirstPause;
  files::FileCalls calls = files::RealFileCalls();
  calls.lockPause = [&] {
    ++pauses;
    if (pauses == 1) {
      shownAtFirstPause = log->toPlainText();
      paintedAtFirstPause = painted.text;
      // A window moved over the dialog and away: the window system asks for
      // the whole of it again. A click on RUN is given meanwhile.
      exposesBefore = exposes.count;
      QCoreApplication::postEvent(dlg.windowHandle(), new QExposeEvent(QRegion(QRect(QPoint(), dlg.size()))));
      const QPointF at(run->mapTo(&dlg, run->rect().center()));
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(dlg.windowHandle(),
                                    new QMouseEvent(type, at, dlg.mapToGlobal(at), Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
    } else if (pauses == 3) {
      exposesAfter = exposes.count;
      other.Reset();  // the other run ends
    }
  };
  {
    const files::ScopedFileCalls scoped(calls);
    run->click();
  }
  ASSERT_EQ(pauses, 3);
  const QString start = QStringLiteral("Starting Conversion\n") + waiting;
  EXPECT_EQ(shownAtFirstPause.toStdString(), start.toStdString()) << "the log did not say at once that the run waits";
  EXPECT_EQ(paintedAtFirstPause.toStdString(), start.toStdString()) << "the waiting line was not painted while the run waited";
  EXPECT_GT(exposesAfter, exposesBefore) << "the window was not shown again while the run waited";
  QApplication::processEvents();
  EXPECT_EQ(runs, 1) << "the click given during the wait started a run";
  EXPECT_EQ(dlg.core().filesFailed(), 0);
  EXPECT_EQ(log->toPlainText().split('\n').back().toStdString(), "Conversion Complete");
}

}  // namespace
