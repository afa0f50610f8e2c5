// What a tuner reads in the real frame: file labels whose long names differ
// only at the end, a long comment read to its last line and copied, and a
// refused open that leaves the tune on show as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Comparison/shell/commands.h"
#include "tunefile/kvx.h"
#include "Comparison/view/form_template.h"
#include "Comparison/view/qt/value_box.h"
#include "platform/path_text.h"
#include "support/temp_dir.h"
#include "support_qt/real_frame.h"

namespace {

using tune::view::ctl::kKvx1Label;
using tune::view::ctl::kKvx2Label;

constexpr tune::doc::PageId kCommentPage = 28;
const std::string kLongName = "Customer_Mustang_GT_2019_turbo_E85_dyno_day_3_final_FINAL_v";

class WhatTheTunerReads : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.frame->resize(1600, 900);
    frame.frame->show();
    QApplication::processEvents();  // the splitter takes its sizes once shown
  }

  std::string WriteTune(const std::string& path, const std::string& comment) {
    tune::CKVX kvx;
    for (int slot = 0; slot < 5; ++slot) kvx.data().global.Set<int32_t>(tune::global::SlotPresent(slot), 1);
    kvx.data().global.SetText(tune::global::kComment, tune::global::kCommentSize, comment);
    EXPECT_TRUE(kvx.SaveAs(path)) << path;
    return path;
  }

  QLabel* Label(int file) const { return frame.view->Label(file == 1 ? kKvx1Label : kKvx2Label); }
  tune::view::ValueBox* Box(int file) const { return frame.view->Value(file); }

  // The tooltip a tuner sees over the label, as the characters it shows.
  static QString ShownToolTip(QLabel* label) {
    const QPoint at(4, 4);
    QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument shown;
    shown.setHtml(tip);
    return shown.toPlainText();
  }

  // Whether the box shows the last character of its text right now.
  static bool ShowsItsEnd(tune::view::ValueBox* box) {
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    return box->viewport()->rect().contains(box->cursorRect(end));
  }

  testing_support::TempDir dir;
  testing_support::RealFrame frame;
};

// Two names that share their first 60 characters: each label ends with its
// own "_v7.kora" or "_v8.kora", keeps its prefix whole, fits its width and
// ends inside the pane, at every width of the window; the full path is the
// tooltip, shown as it is named even where it looks like markup.
TEST_F(WhatTheTunerReads, LongNamesKeepTheirEndsAndThePathIsTheToolTip) {
  std::filesystem::create_directory(dir.File("dyno <b>day  3 & co"));
  const std::string path[2] = {WriteTune(dir.File("dyno <b>day  3 & co/" + kLongName + "7.kora"), "a"),
                               WriteTune(dir.File("dyno <b>day  3 & co/" + kLongName + "8.kora"), "b")};
  frame.Open(1, path[0]);
  frame.Open(2, path[1]);

  const QFont formFont = frame.view->Form()->font();
  const struct {
    int windowWidth;
    bool secondWhole;  // file 2's label has room for the whole name
    double fontScale;  // the form's font, as a desktop setting changes it
  } widths[] = {{1600, true, 1}, {700, false, 1}, {1300, true, 1}, {1300, true, 1.5}, {1300, true, 1}};
  for (const auto& w : widths) {
    frame.frame->resize(w.windowWidth, 900);
    QFont font = formFont;
    font.setPointSizeF(formFont.pointSizeF() * w.fontScale);
    frame.view->Form()->setFont(font);
    QApplication::processEvents();
    const int paneRight = frame.view->viewport()->width();
    for (int file = 1; file <= 2; ++file) {
      const std::string where = "window " + std::to_string(w.windowWidth) + ", font x" +
                                std::to_string(w.fontScale) + ", file " + std::to_string(file);
      QLabel* label = Label(file);
      const QString text = label->text();
      const QString prefix = file == 1 ? "KVX1: " : "KVX2: ";
      const QString whole = prefix + QString::fromStdString(kLongName) + (file == 1 ? "7.kora" : "8.kora");
      EXPECT_TRUE(text.startsWith(prefix + "Customer_")) << where << ": " << text.toStdString();
      EXPECT_TRUE(text.endsWith(file == 1 ? "_v7.kora" : "_v8.kora")) << where << ": " << text.toStdString();
      const bool wholeShown = file == 2 && w.secondWhole;
      EXPECT_EQ(text == whole, wholeShown) << where << ": " << text.toStdString();
      if (!wholeShown) {
        EXPECT_TRUE(text.contains(QChar(0x2026))) << where << ": shortened in the middle";
      }
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), label->contentsRect().width()) << where;
      EXPECT_LE(label->geometry().right(), paneRight) << where << ": the label ends inside the pane";
      EXPECT_EQ(frame.view->FileLabel(file), whole.toStdString()) << where;
      EXPECT_EQ(ShownToolTip(label), QString::fromStdString(platform::PathText(path[file - 1]))) << where;
    }
  }
}

// A 1,023-character comment: the box wraps it, the keys take it to its last
// line, and Ctrl+A, Ctrl+C put the whole of it on the clipboard. Typing
// changes nothing.
TEST_F(WhatTheTunerReads, ALongCommentIsReadToItsEndAndCopied) {
  std::string comment;
  while (comment.size() < 1011)
    comment += "Dyno day 3: pulled 2 degrees above 5500 RPM after knock, richened WOT by 3% on cylinder 7. ";
  comment = comment.substr(0, 1011) + " END-OF-NOTE";
  ASSERT_EQ(comment.size(), 1023u);
  frame.Open(1, WriteTune(dir.File("long.kora"), comment));
  frame.Open(2, WriteTune(dir.File("short.kora"), "Short comment v8"));
  frame.frame->Tree()->setCurrentItem(frame.frame->Tree()->FindItem(kCommentPage));
  ASSERT_EQ(frame.doc->currentPage, kCommentPage);

  tune::view::ValueBox* box = Box(1);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->Text().toStdString(), comment);
  EXPECT_EQ(Box(2)->Text(), "Short comment v8");
  EXPECT_TRUE(ShowsItsEnd(Box(2))) << "a short text shows whole";
  EXPECT_FALSE(ShowsItsEnd(box)) << "the comment is longer than its box";

  box->setFocus();
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(ShowsItsEnd(box)) << "Ctrl+End brings the last line into view";
  EXPECT_GT(box->verticalScrollBar()->value(), 0);

  // Whatever height the box is given, it shows whole lines only: no part of
  // a line shows below the last whole one, at the start or after Ctrl+End.
  const qreal line = QFontMetricsF(box->font()).lineSpacing();
  for (const double lines : {4.0, 4.3, 4.5, 4.95, 7.7, 1.2, 2.0}) {
    box->resize(box->width(), qRound(lines * line));
    QApplication::processEvents();
    for (const auto key : {Qt::Key_Home, Qt::Key_End}) {
      QTest::keyClick(box, key, Qt::ControlModifier);
      const int shown = box->viewport()->height();
      EXPECT_GE(shown, line - 1) << lines << " lines: not even one line shows";
      EXPECT_LT(shown - std::floor(shown / line) * line, 1.0)
          << lines << " lines: " << shown << " px show part of a line of " << line << " px";
      if (key == Qt::Key_End) {
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect(end).center())) << lines << " lines";
      }
    }
  }

  QTest::keyClicks(box, "x");
  EXPECT_EQ(box->Text().toStdString(), comment) << "the box only shows";

  QApplication::clipboard()->clear();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), comment);
}

// A path the open refuses (missing, or not a tune's name) leaves the tune on
// show loaded with its unsaved change: its commands stay on, its label and
// page stay, and closing the window still asks to save it, which saves it.
TEST_F(WhatTheTunerReads, ARefusedOpenKeepsTheTuneAndItsChange) {
  for (const char* refused : {"missing.kora", "notes.txt"}) {
    testing_support::RealFrame f;
    f.frame->show();
    const std::string one = WriteTune(dir.File("one.kora"), "Track day");
    const std::string two = WriteTune(dir.File("two.kora"), "Street");
    std::ofstream(dir.File("notes.txt")) << "not a tune";
    f.Open(1, one);
    f.Open(2, two);
    f.frame->Tree()->setCurrentItem(f.frame->Tree()->FindItem(kCommentPage));
    f.frame->Action(shell::ID_TOOLS_COPY1TO2)->trigger();
    ASSERT_EQ(f.doc->kvx2.modified, 1) << refused;
    ASSERT_EQ(f.view->Value(2)->Text(), "Track day") << refused;

    f.messages.shown.clear();
    f.Open(2, dir.File(refused));  // the save prompt is answered No
    ASSERT_EQ(f.messages.shown.size(), 2u) << refused;
    EXPECT_EQ(f.messages.shown[1].text, "This is not a valid global config folder.") << refused;
    EXPECT_EQ(f.messages.shown[1].caption, "Invalid Global Config") << refused;
    EXPECT_EQ(f.doc->kvx2.loaded, 1) << refused;
    EXPECT_EQ(f.doc->kvx2.modified, 1) << refused;
    EXPECT_EQ(f.view->FileLabel(2), "KVX2: two.kora") << refused;
    EXPECT_EQ(f.view->Value(2)->Text(), "Track day") << refused;
    for (const int id : {shell::ID_KVX2_SAVE, shell::ID_KVX2_SAVEAS, shell::ID_TOOLS_COPY1TO2,
                         shell::ID_TOOLS_COPY2TO1, shell::ID_TOOLS_RESCANFILES})
      EXPECT_TRUE(f.frame->Action(id)->isEnabled()) << refused << ": command " << id;

    f.messages.shown.clear();
    f.messages.Script({platform::Answer::Yes});
    EXPECT_TRUE(f.frame->close()) << refused;
    ASSERT_EQ(f.messages.shown.size(), 1u) << refused;
    EXPECT_EQ(f.messages.shown[0].text, "This KVX has changed. Would you like to save it?") << refused;
    EXPECT_EQ(f.messages.shown[0].caption, platform::PathText(two)) << refused;
    tune::CKVX saved;
    ASSERT_TRUE(saved.Read(two)) << refused;
    EXPECT_EQ(saved.data().global.Text(tune::global::kComment, tune::global::kCommentSize), "Track day") << refused;
  }
}

}  // namespace
