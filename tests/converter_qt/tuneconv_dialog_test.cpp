// Tuneconv's dialog as a user meets it: its controls, keys, resizing, the
// folder pickers, RUN and the About box, with recording message boxes and a
// scripted folder picker in place of the real modal ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tunefile/kvx.h"
#include "Converter/converter.h"
#include "Converter/qt/tuneconv_dialog.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_folder_picker.h"
#include "platform_qt/modal_helper.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::MessageRequest;

// Reads its argument as UTF-8, so an expected path with "ü" in it compares equal by character with
// the text a widget gives back. It goes through c_str(), so the text ends at the first NUL.
QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// Fixture for the tests that drive one dialog. The two doubles are declared before dlg because the
// dialog is built with their addresses; members are destroyed in reverse order, so the dialog goes
// first and its pointers stay valid for its whole life.
class TuneconvDialog : public testing::Test {
 protected:
  platform::RecordingMessageBox messages;
  platform::ScriptedFolderPicker picker;
  converter::CTuneconvDlg dlg{&messages, &picker};

  // Looks the button up by its exact caption, so a changed caption fails here by name. The failure
  // is not fatal: null is returned and the test goes on, which is why several tests check the
  // pointer with ASSERT before using it.
  QPushButton* Button(const char* text) {
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
      if (b->text() == QLatin1String(text)) return b;
    ADD_FAILURE() << "no button \"" << text << "\"";
    return nullptr;
  }
  QCheckBox* Check() {
    auto* c = dlg.findChild<QCheckBox*>();
    EXPECT_NE(c, nullptr);
    return c;
  }
  QPlainTextEdit* Log() {
    auto* e = dlg.findChild<QPlainTextEdit*>();
    EXPECT_NE(e, nullptr);
    return e;
  }
  // The folder label on the same row as `button`.
  QLabel* LabelBeside(QPushButton* button) {
    // A label is on the button's row when its vertical centre lies between the button's top and
    // bottom and it starts to the right of the button. For a button covering y 10 to 33, a label
    // centred at y 21 counts and one centred at 45 does not. Geometry is relative to the parent,
    // so this holds only while buttons and labels share one.
    QLabel* found = nullptr;
    for (QLabel* l : dlg.findChildren<QLabel*>()) {
      const int mid = l->geometry().center().y();
      if (mid >= button->geometry().top() && mid <= button->geometry().bottom() &&
          l->geometry().left() > button->geometry().right()) {
        EXPECT_EQ(found, nullptr) << "two labels beside " << button->text().toStdString();
        found = l;
      }
    }
    EXPECT_NE(found, nullptr) << "no label beside " << button->text().toStdString();
    return found;
  }
  // Delivers both events at once and directly to the widget, so no focus or event loop is needed.
  // A key the widget ignores is passed on to its parent, which is how Escape sent to RUN can reach
  // the dialog. The events may live on the stack because sendEvent does not take ownership.
  static void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  // Queues each answer before the click that uses it, since the picker is asked while click() is
  // still running. An empty string leaves that button unpressed, so its folder stays unchosen.
  void Pick(const std::string& source, const std::string& output) {
    if (!source.empty()) {
      picker.script.push_back(source);
      Button("Source Directory")->click();
    }
    if (!output.empty()) {
      picker.script.push_back(output);
      Button("Output Directory")->click();
    }
  }
  // Runs the dialog modally; `during` runs inside its event loop. A dialog
  // that never closes is ended after a while, with a code no key produces.
  int ExecWith(std::function<void()> during) {
    // A zero timer fires only once an event loop runs, so `during` starts inside exec() below and
    // not before it.
    QTimer::singleShot(0, &dlg, during);
    // This timer stays armed after exec() returns, until dlg is destroyed. A test that calls
    // ExecWith several times must therefore finish within five seconds of its first call, or an
    // earlier timer ends a later run.
    QTimer::singleShot(5000, &dlg, [this] { dlg.done(kTimedOut); });
    return dlg.exec();
  }
  // Has to differ from QDialog::Rejected (0) and QDialog::Accepted (1), so that a dialog that
  // never closed cannot pass for one that was ended by a key.
  static constexpr int kTimedOut = 42;
};

TEST_F(TuneconvDialog, ShowsItsCaptionControlsAndTexts) {
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tuneconv"));
  const Qt::WindowFlags f = dlg.windowFlags();
  EXPECT_TRUE(f.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(f.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_NE(dlg.minimumSize(), dlg.maximumSize()) << "the frame must be resizable";

  for (const char* text : {"Source Directory", "Output Directory", "RUN"}) {
    QPushButton* b = Button(text);
    ASSERT_NE(b, nullptr);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter presses such a
    // button. Both flags must be off, as either one is enough to bind Enter to the button.
    EXPECT_FALSE(b->autoDefault() || b->isDefault()) << text << ": Enter would press it";
  }
  ASSERT_NE(Check(), nullptr);
  EXPECT_EQ(Check()->text(), QStringLiteral("Convert DWXs"));
  EXPECT_FALSE(Check()->isChecked());
  EXPECT_FALSE(Check()->isTristate());
  ASSERT_NE(Log(), nullptr);
  EXPECT_TRUE(Log()->isReadOnly());
  EXPECT_TRUE(Log()->toPlainText().isEmpty());
  EXPECT_NE(Log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  for (QPushButton* b : {Button("Source Directory"), Button("Output Directory")}) {
    QLabel* l = LabelBeside(b);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->text().isEmpty());
    // With automatic format detection, a folder name that looks like markup would be rendered as
    // rich text instead of being shown as it is.
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
  }
}

TEST_F(TuneconvDialog, ControlsLieInTemplateOrderWithoutOverlapOrClipping) {
  dlg.show();
  QApplication::processEvents();
  QPushButton* source = Button("Source Directory");
  QPushButton* output = Button("Output Directory");
  QPushButton* run = Button("RUN");
  ASSERT_TRUE(source && output && run && Check() && Log());
  // Without a menu bar the limit is -1, so a control at y 0 still passes the strict comparison
  // below.
  const int menuBottom = dlg.findChild<QMenuBar*>() ? dlg.findChild<QMenuBar*>()->geometry().bottom() : -1;

  // Top to bottom, one under the other, all on the same left edge.
  const std::vector<QWidget*> column = {source, output, Check(), run, Log()};
  for (size_t k = 0; k < column.size(); ++k) {
    const QRect g = column[k]->geometry();
    SCOPED_TRACE(column[k]->metaObject()->className() + std::string(" ") + std::to_string(k));
    EXPECT_TRUE(dlg.rect().contains(g)) << "outside the dialog";
    EXPECT_GT(g.top(), menuBottom) << "under the menu bar";
    EXPECT_EQ(g.left(), source->geometry().left());
    if (k > 0) {
      // QRect::bottom() is the last row inside the rectangle, top + height - 1. A control at y 10
      // with height 23 has bottom 32, so the next one may start at 33 and still pass.
      EXPECT_GT(g.top(), column[k - 1]->geometry().bottom());
    }
  }
  // Texts are not cut off.
  for (QWidget* w : std::vector<QWidget*>{source, output, run, Check()}) {
    SCOPED_TRACE(w->metaObject()->className());
    EXPECT_GE(w->width(), w->sizeHint().width());
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
  }
  // The folder labels reach as far right as RUN, so long paths have room.
  for (QPushButton* b : {source, output}) {
    QLabel* l = LabelBeside(b);
    ASSERT_NE(l, nullptr);
    EXPECT_GE(l->geometry().right(), run->geometry().right() - 8);
    EXPECT_LE(l->geometry().right(), dlg.width());
  }
}

// RUN, the log and the folder labels follow the dialog's width; a long path
// is shortened in the middle so that its last folder, which tells two
// outputs apart, stays readable, and the whole path is the tooltip.
TEST_F(TuneconvDialog, RunLogAndFolderLabelsFollowTheDialogsSize) {
  testing_support::TempDir dir;
  // The path is made long enough to need shortening at the narrow sizes below. Only the temporary
  // directory exists: the scripted picker hands back strings and nothing is run, so the deeper
  // folders need not be created.
  std::string deep = dir.path();
  for (const char* folder : {"customer_tunes_2019", "mustang_gt_turbo_e85", "dyno_day_three", "after_knock"})
    deep += std::string("/") + folder;
  const std::string source = deep + "/legacy_source_v7", output = deep + "/converted_output_v8";
  Pick(source, output);
  dlg.show();
  QApplication::processEvents();
  QPushButton* run = Button("RUN");
  ASSERT_TRUE(run && Log());
  const QPoint runAt = run->pos();
  const int runHeight = run->height();
  const QPoint logAt = Log()->pos();
  const QRect sourceAt = Button("Source Directory")->geometry();

  const struct {
    int w, h;
    bool whole;  // the labels have room for the whole paths
  } sizes[] = {{1600, 800, true}, {700, 420, false}, {1000, 600, true}, {500, 300, false}, {1600, 600, true}};
  // The widths go down and up again on one dialog. Growing from 700 to 1000 must bring the whole
  // path back, which works only if the label text is made anew from the full path and not from the
  // text already shortened.
  for (const auto& s : sizes) {
    dlg.resize(s.w, s.h);
    QApplication::processEvents();
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    const int cx = dlg.width(), cy = dlg.height();
    ASSERT_EQ(cx, s.w);
    ASSERT_EQ(cy, s.h);
    EXPECT_EQ(run->pos(), runAt);
    EXPECT_EQ(run->height(), runHeight);
    // RUN and the log are 20 pixels narrower than the dialog: 680 in a dialog 700 wide. The log
    // also ends 10 pixels above the bottom edge, so with its top at y 150 it would be 260 high in
    // a dialog 420 high.
    EXPECT_EQ(run->width(), cx - 20);
    EXPECT_EQ(Log()->pos(), logAt);
    EXPECT_EQ(Log()->width(), cx - 20);
    EXPECT_EQ(Log()->height(), cy - logAt.y() - 10);
    EXPECT_EQ(Button("Source Directory")->geometry(), sourceAt) << "the buttons stay";
    const struct {
      const char* button;
      const std::string& path;
      const char* last;
    } labels[] = {{"Source Directory", source, "/legacy_source_v7"}, {"Output Directory", output, "/converted_output_v8"}};
    for (const auto& l : labels) {
      QLabel* label = LabelBeside(Button(l.button));
      ASSERT_NE(label, nullptr);
      const QString text = label->text();
      EXPECT_EQ(label->geometry().right(), run->geometry().right()) << l.button << ": ends where RUN ends";
      // The text itself has to fit the label. A label cuts off what is too wide without changing
      // text(), so the checks on the text's start and end would not notice it.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width()) << l.button;
      EXPECT_TRUE(text.endsWith(QLatin1String(l.last))) << l.button << ": " << text.toStdString();
      EXPECT_TRUE(text.startsWith(Q(dir.path()).left(4))) << l.button << ": " << text.toStdString();
      // Checks both directions: a wide dialog must show the path unshortened, and a narrow one
      // must not claim to.
      EXPECT_EQ(text == Q(l.path), s.whole) << l.button << ": " << text.toStdString();
      if (!s.whole) {
        EXPECT_TRUE(text.contains(QChar(0x2026))) << l.button << ": shortened in the middle";
      }
      // The tooltip may be rich text with escaped characters. Parsing it and taking the plain text
      // compares what the user reads, whatever markup surrounds the path.
      QTextDocument tip;
      tip.setHtml(label->toolTip());
      EXPECT_EQ(tip.toPlainText(), Q(l.path)) << l.button;
    }
  }
}

TEST_F(TuneconvDialog, EnterOnAnyControlNeitherClosesNorRuns) {
  Pick("", "");  // no folders: a RUN would show "Source Required"
  std::vector<std::string> stillOpen;
  const int result = ExecWith([&] {
    for (QWidget* w : std::vector<QWidget*>{Button("RUN"), Button("Source Directory"), Button("Output Directory"),
                                            Check(), Log(), &dlg}) {
      w->setFocus();
      for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        Key(w, key);
        // Lets anything the key press has posted take effect before the dialog's visibility is
        // read.
        QApplication::processEvents();
        if (dlg.isVisible()) stillOpen.push_back(w->metaObject()->className());
      }
    }
    // Ends exec(). Without it the dialog would stay open until the timeout and the result would be
    // kTimedOut.
    Key(&dlg, Qt::Key_Escape);
  });
  EXPECT_EQ(result, QDialog::Rejected) << "Escape ends the dialog";
  // Six widgets times two keys gives 12. Once the dialog is hidden nothing shows it again, so an
  // Enter that closes it leaves this and later presses uncounted.
  EXPECT_EQ(stillOpen.size(), 12u) << "Enter closed the dialog";
  // The streamed text is evaluated only when the expectation fails, which is when shown has a
  // first element to read.
  EXPECT_TRUE(messages.shown.empty()) << "Enter ran RUN: " << messages.shown[0].caption;
  EXPECT_TRUE(picker.requests.empty()) << "Enter opened a folder picker";
  EXPECT_FALSE(Check()->isChecked()) << "Enter ticked the check box";
}

TEST_F(TuneconvDialog, EscapeAndTheCloseBoxEndTheDialog) {
  const std::vector<std::function<void()>> ways = {
      [this] { Key(Button("RUN"), Qt::Key_Escape); },
      [this] { Key(&dlg, Qt::Key_Escape); },
      [this] { dlg.close(); },
  };
  // The three ways share one dialog, so this also relies on exec() being able to show it again
  // after it was ended. close() on a QDialog rejects it, hence the same result as for Escape.
  for (size_t k = 0; k < ways.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ExecWith(ways[k]), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
  }
}

TEST_F(TuneconvDialog, RunChecksItsFoldersBeforeDoingAnything) {
  testing_support::TempDir dir;
  const std::string there = dir.File("out");
  fs::create_directories(there);
  const struct Case {
    const char* name;
    std::string source, output;
    MessageRequest box;
  } cases[] = {
      {"neither folder", "", "", {platform::Owner::MainWindow, "Please choose a source directory.", "Source Required"}},
      {"only the output", "", there, {platform::Owner::MainWindow, "Please choose a source directory.", "Source Required"}},
      {"only the source", there, "", {platform::Owner::MainWindow, "Please choose an output directory.", "Output Required"}},
  };
  // Each case builds its own dialog, because a folder picked in one case would still be chosen in
  // the next. No case names more than one folder, so the script holds at most one answer and the
  // order in which the buttons are found does not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RecordingMessageBox boxes;
    platform::ScriptedFolderPicker folders;
    converter::CTuneconvDlg d(&boxes, &folders);
    if (!c.source.empty()) folders.script.push_back(c.source);
    if (!c.output.empty()) folders.script.push_back(c.output);
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if ((b->text() == "Source Directory" && !c.source.empty()) ||
          (b->text() == "Output Directory" && !c.output.empty()))
        b->click();
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == "RUN") b->click();
    // Comparing the whole vector demands exactly one box, so with neither folder chosen the source
    // is asked for and no second box about the output follows.
    EXPECT_EQ(boxes.shown, std::vector<MessageRequest>{c.box});
    EXPECT_TRUE(d.findChild<QPlainTextEdit*>()->toPlainText().isEmpty()) << "the run went on";
    EXPECT_TRUE(fs::is_empty(there)) << "something was written";
  }
}

TEST_F(TuneconvDialog, RunOnAMissingSourceFolderLogsTheFailureWithoutABox) {
  testing_support::TempDir dir;
  const fs::path out = dir.File("out");
  Pick(dir.File("gone"), out.string());
  Button("RUN")->click();
  EXPECT_TRUE(messages.shown.empty());
  const QStringList lines = Log()->toPlainText().split('\n');
  // Two lines are required so that front() and back() are different lines. Splitting an empty log
  // would still give one empty string.
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines.front(), QStringLiteral("Starting Conversion"));
  EXPECT_EQ(lines.back(), QStringLiteral("Conversion Complete"));
  EXPECT_TRUE(Log()->toPlainText().contains(QStringLiteral("FAILED"))) << Log()->toPlainText().toStdString();
  // The output folder may be missing or exist empty. exists() has to come first, as is_empty()
  // throws for a path that is not there.
  EXPECT_FALSE(fs::exists(out) && !fs::is_empty(out));
}

TEST_F(TuneconvDialog, FolderPickersAskWithTheirTitlesAndShowThePick) {
  testing_support::TempDir dir;
  // A hex escape takes in any hex digits that follow it. The "n" after \xBC is not one, so the
  // literal needs no split; a name that continued with "a" to "f" or a digit would.
  const std::string first = dir.File("T\xC3\xBCnes");  // a non-ASCII folder name, UTF-8 on disk
  const std::string second = dir.File("second");
  const struct Case {
    const char* button;
    const char* title;
    const char* other;
  } cases[] = {
      {"Source Directory", "Pick Source Directory", "Output Directory"},
      {"Output Directory", "Pick Output Directory", "Source Directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    platform::ScriptedFolderPicker folders;
    converter::CTuneconvDlg d(&messages, &folders);
    QPushButton *button = nullptr, *other = nullptr;
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
      if (b->text() == c.button) button = b;
      if (b->text() == c.other) other = b;
    }
    ASSERT_TRUE(button && other);
    // Takes the first label whose centre lies on the button's row. The dialog is never shown in
    // this test, so the rows must already have their places once it is constructed.
    auto labelOn = [&](QPushButton* row) -> QLabel* {
      for (QLabel* l : d.findChildren<QLabel*>())
        if (l->geometry().center().y() >= row->geometry().top() &&
            l->geometry().center().y() <= row->geometry().bottom())
          return l;
      return nullptr;
    };
    ASSERT_TRUE(labelOn(button) && labelOn(other));

    folders.script = {first, std::nullopt, second};
    button->click();  // picks
    EXPECT_EQ(labelOn(button)->text(), Q(first));
    button->click();  // cancels: nothing changes
    EXPECT_EQ(labelOn(button)->text(), Q(first));
    button->click();  // picks again, starting from the first pick
    EXPECT_EQ(labelOn(button)->text(), Q(second));
    EXPECT_TRUE(labelOn(other)->text().isEmpty()) << "the pick went to the other label";

    using R = platform::ScriptedFolderPicker::Request;
    // The whole request list is compared: the first pick starts from no folder, the second from
    // the first pick, and the third from the first pick again, because the cancelled one in
    // between left the choice alone.
    EXPECT_EQ(folders.requests, (std::vector<R>{{c.title, ""}, {c.title, first}, {c.title, first}}));
  }
}

TEST_F(TuneconvDialog, AboutEntryOpensTheAboutBox) {
  QAction* about = nullptr;
  for (QAction* a : dlg.findChildren<QAction*>())
    if (a->text() == QStringLiteral("&About Tuneconv...")) about = a;
  ASSERT_NE(about, nullptr);
  ASSERT_NE(dlg.findChild<QMenuBar*>(), nullptr);
  bool reachable = false;
  // findChildren also finds actions that hang in no menu, so the entry is looked for again from
  // the menu bar down. Only the top-level menus are searched, not submenus.
  for (QAction* top : dlg.findChild<QMenuBar*>()->actions())
    if (top->menu() && top->menu()->actions().contains(about)) reachable = true;
  EXPECT_TRUE(reachable) << "the entry is in no menu of the menu bar";

  QString title, texts;
  QWidget* box = nullptr;
  int tries = 0;
  // trigger() does not return while the box is open, so the box is answered from a timer that
  // fires in its event loop. The probe tries again every 10 ms and gives up on the 200th look,
  // about two seconds.
  std::function<void()> probe = [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr && ++tries < 200) {
      QTimer::singleShot(10, probe);
      return;
    }
    if (w == nullptr) return;
    // The pointer is compared only with null later on. Title and texts are copied here, while the
    // box is known to exist.
    box = w;
    title = w->windowTitle();
    for (QLabel* l : w->findChildren<QLabel*>()) texts += l->text() + '\n';
    // The caption may carry a "&" that marks its shortcut key, so it is removed before comparing.
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text().remove('&') == QStringLiteral("OK")) b->click();
  };
  QTimer::singleShot(0, probe);
  about->trigger();  // returns when the box is closed with its OK button
  ASSERT_NE(box, nullptr) << "no modal box opened";
  EXPECT_EQ(title, QStringLiteral("About Tuneconv"));
  EXPECT_TRUE(texts.contains(QStringLiteral("Tuneconv"))) << texts.toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("4.0.10"))) << texts.toStdString();
  EXPECT_TRUE(messages.shown.empty());
}

// RUN over the example legacy tree, with and without "Convert DWXs".
class TuneconvRun : public TuneconvDialog, public testing::WithParamInterface<bool> {};

TEST_P(TuneconvRun, FillsTheLogLineByLineAndWritesTheTuneFiles) {
  const bool convertDWX = GetParam();
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "Legacy T\xC3\xBCnes";
  const fs::path out = fs::path(dir.path()) / "out";
  converter::WriteExampleLegacyTree(src);
  Pick(src.string(), out.string());
  if (convertDWX) Check()->click();

  QStringList shown;  // every text the log box was given, in order
  // Connected before the stale line is set below, so that line becomes shown[0]. Empty texts are
  // skipped because the log is emptied when a run starts, and repeats are skipped because the
  // signal can come again for the same text; the prefix check further down would fail on either.
  QObject::connect(Log(), &QPlainTextEdit::textChanged, [&] {
    const QString t = Log()->toPlainText();
    if (!t.isEmpty() && (shown.isEmpty() || shown.back() != t)) shown.push_back(t);
  });
  dlg.show();
  Log()->setPlainText(QStringLiteral("a line of an earlier run"));
  Button("RUN")->click();

  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  ASSERT_GE(shown.size(), 3);
  EXPECT_EQ(shown.front(), QStringLiteral("a line of an earlier run"));
  EXPECT_EQ(shown[1], QStringLiteral("Starting Conversion")) << "the run starts with an empty log";
  // Each step adds whole lines below what was there, and the box ends
  // holding every line of the run in order.
  for (qsizetype k = 2; k < shown.size(); ++k) ASSERT_TRUE(shown[k].startsWith(shown[k - 1] + '\n')) << "step " << k;
  const QString log = Log()->toPlainText();
  QStringList expected;
  for (const std::string& l : dlg.core().log().lines()) expected.append(QString::fromStdString(l));
  EXPECT_EQ(log.split('\n'), expected);
  EXPECT_EQ(log.split('\n').back(), QStringLiteral("Conversion Complete"));
  QApplication::processEvents();
  EXPECT_EQ(Log()->verticalScrollBar()->value(), Log()->verticalScrollBar()->maximum())
      << "the log does not follow its last line";
  EXPECT_TRUE(log.contains(QStringLiteral("Legacy T\u00FCnes"))) << "the folder name is garbled in the log";

  // The tune files read back with Tunediff's reader without a message.
  for (const char* tune : {"Demo V4", "Old Tunes/Demo V1", "Old Tunes/Demo V2", "Old Tunes/Demo V3"}) {
    // The tune's file is named after its folder: "Old Tunes/Demo V1" gives the name "Demo V1" and
    // the file out/Old Tunes/Demo V1/Demo V1.kora.
    const std::string name = fs::path(tune).filename().string();
    const fs::path file = out / tune / (name + ".kora");
    SCOPED_TRACE(file.string());
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(log.contains(QStringLiteral("KVX Writing ") + Q(file.string())));
    // The reader gets its own message box, so its complaints cannot be mixed up with those of the
    // dialog.
    platform::RecordingMessageBox readerBoxes;
    tune::CKVX back(tune::KvxPorts{&readerBoxes});
    EXPECT_TRUE(back.Read(file.string()));
    EXPECT_TRUE(readerBoxes.shown.empty());
    EXPECT_EQ(back.data().global.Text(tune::global::kName, tune::global::kNameSize), name + ".kora");
  }
  EXPECT_TRUE(fs::is_regular_file(out / "Old Tunes" / "notes.txt"));
  EXPECT_EQ(fs::exists(out / "Loose" / "fuel.dwx"), convertDWX);
  // Either spelling of the file name is accepted, as the two are different files on a
  // case-sensitive file system. With the box unticked neither may exist.
  EXPECT_EQ(fs::exists(out / "Demo V4" / "Fuel.dwx") || fs::exists(out / "Demo V4" / "fuel.dwx"), convertDWX);
}

INSTANTIATE_TEST_SUITE_P(ConvertDWXs, TuneconvRun, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Ticked" : "Unticked"; });

// Every text the log box painted, in order, through its viewport's paint events.
class PaintedTexts : public QObject {
 public:
  // A text edit is a scroll area and paints on its viewport, so a filter on the edit itself would
  // miss the painting of the text.
  explicit PaintedTexts(QPlainTextEdit* log) : log_(log) { log_->viewport()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // The filter runs before the viewport handles the event, so this is the text about to be
      // painted. Repaints of unchanged text add nothing, which makes the size of texts a count of
      // distinct steps.
      const QString text = log_->toPlainText();
      if (texts.isEmpty() || texts.back() != text) texts.push_back(text);
    }
    // The event must go on to the viewport; returning true would stop the log from being painted.
    return false;
  }
  QStringList texts;

 private:
  QPlainTextEdit* log_;
};

// The log shows the run's lines while the run is busy, as they come, whether
// the run writes a new output or replaces every file an earlier run wrote
// there; at its end the box holds every line and shows the last.
class TuneconvLogDuringRun : public TuneconvDialog, public testing::WithParamInterface<bool> {};

TEST_P(TuneconvLogDuringRun, ShowsLinesAsTheyComeAndEveryLineAtTheEnd) {
  const bool again = GetParam();
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "legacy", out = fs::path(dir.path()) / "out";
  converter::WriteExampleLegacyTree(src);
  Pick(src.string(), out.string());
  dlg.show();
  QApplication::processEvents();  // the window is on screen before RUN is pressed
  QPushButton* run = Button("RUN");
  if (again) {
    testing_support::KeyClick(run, Qt::Key_Space);
    // Makes sure the first run wrote something, or the second would have no files to replace and
    // the "Again" case would test the same as "New".
    ASSERT_GT(dlg.core().tunesWritten(), 0);
  }
  // Each folder a slow step, as a long run or a slow disk has them; each
  // folder's step logs lines.
  dlg.core().beforeEntry = [](const fs::path& entry) {
    // The sleep blocks the thread that also paints, so lines can appear in the meantime only if
    // the run itself gets them painted. The hook is set after the first run, which is thus not
    // slowed.
    if (fs::is_directory(entry)) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  // Created just before the measured run. A paint of the earlier run's full log would otherwise be
  // recorded too and fail the prefix check below.
  PaintedTexts painted(Log());
  testing_support::KeyClick(run, Qt::Key_Space);

  EXPECT_EQ(dlg.core().filesFailed(), 0);
  QStringList lines;
  for (const std::string& l : dlg.core().log().lines()) lines.append(QString::fromStdString(l));
  const QString all = lines.join('\n');
  EXPECT_EQ(Log()->toPlainText(), all);
  ASSERT_FALSE(painted.texts.isEmpty());
  EXPECT_EQ(painted.texts.back(), all) << "the run's last lines were never painted";
  const QStringList during = painted.texts.mid(0, painted.texts.size() - 1);
  EXPECT_GE(during.size(), 4) << "the log did not follow the run";
  // The added newline demands that the painted text stops at the end of a line and that more lines
  // follow: "A\nB" passes for "A\nB\nC" but not for "A\nBe".
  for (const QString& text : during) EXPECT_TRUE(all.startsWith(text + '\n')) << text.toStdString();
  EXPECT_EQ(Log()->verticalScrollBar()->value(), Log()->verticalScrollBar()->maximum())
      << "the last line is not in view";
}

INSTANTIATE_TEST_SUITE_P(Output, TuneconvLogDuringRun, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Again" : "New"; });

// Keeps what the log box showed when each box appeared.
class LogAtEveryBox : public platform::IMessageBox {
 public:
  // Takes a function instead of the log box, because the dialog needs its message box at
  // construction, before there is a log box to point to.
  explicit LogAtEveryBox(std::function<QString()> log) : log_(std::move(log)) {}
  platform::Answer Show(const MessageRequest& request) override {
    // The log is read while the run waits for the answer, so the stored text is what stood there
    // when the box came up. Answering Ok at once lets the run go on.
    seen.push_back({request, log_()});
    return platform::Answer::Ok;
  }
  struct Seen {
    MessageRequest request;
    QString log;
  };
  std::vector<Seen> seen;

 private:
  std::function<QString()> log_;
};

// A box about a legacy file appears below a log line that names the file,
// already on screen, however briefly the log has been holding its lines.
TEST(TuneconvBoxes, ComeAfterTheLogLineNamingTheirFile) {
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "legacy";
  converter::WriteExampleLegacyTree(src);
  struct Spoil {
    fs::path file;
    size_t at;
    uint32_t word;
    const char* box;
  };
  const Spoil spoils[] = {
      {src / "Old Tunes" / "Demo V2" / "idle.dwx", converter::DWXFileHeader::kMagicAt, 0x12345678u,
       "Magic Number does not match"},
      {src / "Loose" / "fuel.dwx", converter::DWXFileHeader::kTypeAt, 999u, "MySerialize !IsStoring - Unrecognized DWX"},
  };
  for (const Spoil& s : spoils) {
    // Opening for both reading and writing keeps the file's contents, so only four bytes change;
    // opening for writing alone would empty it.
    std::fstream f(s.file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(s.at));
    // Lowest byte first: 0x12345678 is written as 78 56 34 12, and 999, which is 0x3E7, as E7 03
    // 00 00.
    const char word[4] = {char(s.word), char(s.word >> 8), char(s.word >> 16), char(s.word >> 24)};
    f.write(word, 4);
    ASSERT_TRUE(f.good()) << s.file;
  }
  QPlainTextEdit* log = nullptr;
  // The lambda refers to the variable, which is still null here. It is set right after the dialog
  // is built, and no box may be shown before that.
  LogAtEveryBox boxes([&] { return log->toPlainText(); });
  platform::ScriptedFolderPicker picker;
  converter::CTuneconvDlg dlg{&boxes, &picker};
  log = dlg.findChild<QPlainTextEdit*>();
  // The loop below clicks the buttons in the order they are found, so the source button has to
  // come before the output button for these answers to reach the right fields.
  picker.script = {src.string(), (fs::path(dir.path()) / "out").string()};
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (b->text() != QLatin1String("RUN")) b->click();
  // Loose/fuel.dwx is converted only with "Convert DWXs" ticked, as the run test above checks, so
  // the second spoiled file needs this click.
  dlg.findChild<QCheckBox*>()->click();
  dlg.show();
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (b->text() == QLatin1String("RUN")) b->click();

  ASSERT_EQ(boxes.seen.size(), std::size(spoils));
  for (const Spoil& s : spoils) {
    SCOPED_TRACE(s.box);
    // Found by text and not by position, so the test does not depend on the order in which the run
    // visits the folders.
    const auto at = std::find_if(boxes.seen.begin(), boxes.seen.end(),
                                 [&](const auto& seen) { return seen.request.text == s.box; });
    ASSERT_NE(at, boxes.seen.end());
    // The leading newline makes this a match on the whole last line, so nothing may be logged
    // between the line naming the file and the box.
    EXPECT_TRUE(at->log.endsWith(QStringLiteral("\nReading ") + Q(s.file.string()))) << at->log.toStdString();
  }
  // The run's lines are all there, once each, in the core's order.
  QStringList expected;
  for (const std::string& l : dlg.core().log().lines()) expected.append(QString::fromStdString(l));
  EXPECT_EQ(log->toPlainText().split('\n'), expected);
}

// The real folder pickers, answered by keys: each opens in the folder
// already chosen for its own field.
TEST(TuneconvFolderPickers, OpenInTheFolderChosenForTheirField) {
  testing_support::TempDir dir;
  const std::string source = dir.File("legacy source"), output = dir.File("kora output");
  fs::create_directories(source);
  fs::create_directories(output);
  platform::RecordingMessageBox messages;
  converter::CTuneconvDlg d(&messages, nullptr);
  auto button = [&d](const char* text) -> QPushButton* {
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == QLatin1String(text)) return b;
    return nullptr;
  };
  // Clicks `text`, does `act` in the picker and tells in which folder it opened.
  auto pick = [&](const char* text, std::function<void(QFileDialog*)> act) {
    // Stays as it is when no picker opens, so the comparison with the expected folder fails with a
    // readable value.
    QString opened = QStringLiteral("(no picker)");
    // Has to be set up before the click, which does not return until the picker is closed.
    testing_support::WhenModal<QFileDialog>([&](QFileDialog* picker) {
      opened = picker->directory().absolutePath();
      act(picker);
    });
    button(text)->click();
    // The watcher holds references to this call's locals, so it must be stopped before they go out
    // of scope.
    testing_support::StopWatchingModals();
    return opened;
  };
  auto choose = [](const std::string& path) {
    // The path is captured by value because the returned function runs later, when choose has
    // already returned.
    return [path](QFileDialog* picker) {
      // This is the object name Qt gives the name field in its own file dialog. A native dialog
      // has no such child, and the check below would report it.
      auto* edit = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      edit->setText(Q(path));
      testing_support::KeyClick(edit, Qt::Key_Return);
    };
  };
  auto cancel = [](QFileDialog* picker) { testing_support::KeyClick(picker, Qt::Key_Escape); };

  pick("Source Directory", choose(source));
  pick("Output Directory", choose(output));
  ASSERT_EQ(d.core().sourceFolder, source);
  ASSERT_EQ(d.core().outputFolder, output);
  // The two fields hold different folders by now, so a starting folder shared between the pickers
  // would show up in one of these checks. Both sides are absolute paths made by QDir, which keeps
  // differences in spelling out of the comparison.
  EXPECT_EQ(pick("Source Directory", cancel), QDir(Q(source)).absolutePath());
  EXPECT_EQ(pick("Output Directory", cancel), QDir(Q(output)).absolutePath());
  EXPECT_EQ(d.core().sourceFolder, source) << "a cancelled picker changes nothing";
}

}  // namespace
