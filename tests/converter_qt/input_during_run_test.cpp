// The run is synchronous: clicks, keys, the wheel and the window's close
// request given while it runs wait in the event queues. They are dropped when
// the run ends, and the same input given after the run is acted on, while the
// log still repaints during the run. The input is given from inside the run
// and reaches the dialog's window only when the event loop next reads its
// queues, as the window system's input does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "Converter/converter.h"
#include "Converter/qt/tuneconv_dialog.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_folder_picker.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Counts the events of one type a widget is given.
struct EventCount : QObject {
  QEvent::Type type;
  int count = 0;
  explicit EventCount(QEvent::Type t) : type(t) {}
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == type ? 1 : 0;
    return false;
  }
};

// The dialog over a fresh example tree, counting the runs its log shows.
struct RunningDialog {
  testing_support::TempDir dir;
  fs::path out = fs::path(dir.path()) / "out";
  platform::RecordingMessageBox messages;
  platform::ScriptedFolderPicker picker;
  converter::CTuneconvDlg dlg{&messages, &picker};
  int runs = 0;
  int rejects = 0;  // Escape rejects the dialog even where its close is held back
  EventCount wheelsOnLog{QEvent::Wheel};
  EventCount paintsOfLog{QEvent::Paint};

  RunningDialog() {
    const fs::path src = fs::path(dir.path()) / "legacy";
    converter::WriteExampleLegacyTree(src);
    picker.script = {src.string(), out.string()};
    for (const char* b : {"Source Directory", "Output Directory"}) Button(b)->click();
    QObject::connect(Log(), &QPlainTextEdit::textChanged, [this] {
      if (Log()->toPlainText() == QLatin1String("Starting Conversion")) ++runs;
    });
    QObject::connect(&dlg, &QDialog::rejected, [this] { ++rejects; });
    Log()->viewport()->installEventFilter(&wheelsOnLog);
    Log()->viewport()->installEventFilter(&paintsOfLog);
    dlg.show();
    QApplication::processEvents();
  }
  QPushButton* Button(const char* text) {
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
      if (b->text() == QLatin1String(text)) return b;
    return nullptr;
  }
  QPlainTextEdit* Log() { return dlg.findChild<QPlainTextEdit*>(); }
  // The inode of a tune file the run writes: each write makes a new one.
  ino_t Written() const {
    struct stat st {};
    return ::stat((out / "Demo V4" / "Demo V4.kora").c_str(), &st) == 0 ? st.st_ino : 0;
  }

  // Input as the window system hands it to the dialog's window.
  void Post(QEvent* e) { QCoreApplication::postEvent(dlg.windowHandle(), e); }
  QPointF At(QWidget* w) { return QPointF(w->mapTo(&dlg, w->rect().center())); }
  void Click(QWidget* w) {
    const QPointF at = At(w), global = dlg.mapToGlobal(at);
    Post(new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    Post(new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  }
  // A key reaches the window through the window system's own path, the
  // shortcut check first and then the focus widget, when the event loop next
  // runs. A key event posted to the window would skip that path, and a filter
  // that drops the shortcut check alone would pass for one that drops keys.
  void Key(Qt::Key key, const QString& text) {
    QMetaObject::invokeMethod(
        &dlg,
        [this, key, text] {
          QTest::sendKeyEvent(QTest::Press, dlg.windowHandle(), key, text, Qt::NoModifier);
          QTest::sendKeyEvent(QTest::Release, dlg.windowHandle(), key, text, Qt::NoModifier);
        },
        Qt::QueuedConnection);
  }
  void WheelUp(QWidget* w) {
    const QPointF at = At(w);
    Post(new QWheelEvent(at, dlg.mapToGlobal(at), QPoint(), QPoint(0, 3 * 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false));
  }
};

TEST(TuneconvInputDuringRun, IsDroppedWhenTheRunEndsAndActedOnAfterIt) {
  const struct Case {
    const char* name;
    std::function<void(RunningDialog&)> give;
    std::function<bool(RunningDialog&)> actedOn;
  } cases[] = {
      {"a click on RUN", [](RunningDialog& d) { d.Click(d.Button("RUN")); },
       [](RunningDialog& d) { return d.runs > 1; }},
      {"Space on RUN", [](RunningDialog& d) { d.Key(Qt::Key_Space, QStringLiteral(" ")); }, [](RunningDialog& d) { return d.runs > 1; }},
      {"Escape", [](RunningDialog& d) { d.Key(Qt::Key_Escape, QString(QChar(0x1B))); },
       [](RunningDialog& d) { return d.rejects > 0 || !d.dlg.isVisible(); }},
      {"the close request", [](RunningDialog& d) { d.Post(new QCloseEvent); },
       [](RunningDialog& d) { return !d.dlg.isVisible(); }},
      {"the wheel over the log", [](RunningDialog& d) { d.WheelUp(d.Log()->viewport()); },
       [](RunningDialog& d) { return d.wheelsOnLog.count > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunningDialog d;
    QPushButton* run = d.Button("RUN");
    ASSERT_NE(run, nullptr);
    run->setFocus();
    bool given = false;
    int paintsBeforeFirstEntry = 0;
    d.dlg.core().beforeEntry = [&](const fs::path&) {
      if (!given) {
        paintsBeforeFirstEntry = d.paintsOfLog.count;
        c.give(d);
      }
      given = true;
    };
    d.paintsOfLog.count = 0;
    d.Click(run);
    QApplication::processEvents();  // the run
    ASSERT_TRUE(given) << "the run did not start";
    EXPECT_GT(paintsBeforeFirstEntry, 0) << "the log did not show the run's first line while it ran";
    ASSERT_EQ(d.runs, 1);
    const ino_t written = d.Written();
    ASSERT_NE(written, 0u);
    QApplication::processEvents();  // anything left over would be acted on here

    EXPECT_EQ(d.runs, 1) << "a second run";
    EXPECT_EQ(d.Written(), written) << "the output was written again";
    EXPECT_TRUE(d.dlg.isVisible()) << "the dialog closed";
    EXPECT_FALSE(c.actedOn(d));
    EXPECT_EQ(d.Log()->toPlainText().split('\n').back(), QStringLiteral("Conversion Complete"));

    c.give(d);  // the same input after the run
    QApplication::processEvents();
    EXPECT_TRUE(c.actedOn(d)) << "input after the run was not acted on";
  }
}

}  // namespace
