// Message boxes on a small screen scaled by two (1024x768 device pixels,
// 512x384 logical): however long the text or the caption, the box and every
// one of its buttons lie on the screen, and keys answer it. The screen is
// set here, before the test main makes the application.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// The offscreen platform's screen, from a file it reads when the application starts.
struct SmallScreen {
  SmallScreen() {
    char name[] = "/tmp/small_screen_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    close(fd);
    path = name;
    std::ofstream(path) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                                          "logicalDpi": 96, "logicalBaseDpi": 96}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.c_str());
    qputenv("QT_SCALE_FACTOR", "2");
  }
  ~SmallScreen() {
    if (!path.empty()) unlink(path.c_str());
  }
  std::string path;
};
const SmallScreen kSmallScreen;

// A path of `bytes` bytes whose names are long and hold no space: nothing to
// break a line at but the slashes.
std::string LongPath(const std::string& start, size_t bytes) {
  std::string path = start;
  for (int i = 0; path.size() < bytes; ++i) path += "/" + std::string(250, static_cast<char>('a' + i % 26));
  path.resize(bytes - 5);
  return path + ".kora";
}

// What a box about a damaged file and its 300 kept copies says of files deep down.
std::string KeptCopiesText() {
  const std::string file = LongPath("/home/tuner/tunes", 4096);
  const std::string folder = LongPath("/home/tuner/.local/state/tunediff", 3000);
  return file + " is damaged: it does not read as a whole tune file. A save of it did not finish.\n\n"
                "Its newest earlier version that reads as a whole tune file is kept in:\n" +
         folder + "/copy-20260512-101533-4ab1.kora\n" + "There are 299 other copies in " + folder +
         "; 12 of them do not read as a whole tune file.\n"
         "There are 3 more copies in " + folder + " that were not read.\n\n"
         "To go back to it, open that copy or copy it over " + file + ". The copies stay until you remove them.";
}

struct BoxCase {
  const char* name;
  platform::MessageRequest request;
  Qt::Key key;  // the answering key, sent to the widget that has the focus
  Answer answer;
  bool scrolls;  // too long for the screen: the text scrolls
};

// Whether the box's text scrolls.
bool Scrolls(platform::MessageBoxDialog* box) {
  for (const QAbstractScrollArea* view : box->findChildren<QAbstractScrollArea*>())
    if (view->isVisible() && view->verticalScrollBar()->isVisible()) return true;
  return false;
}

// Whether the box shows all of its text: on a label, or in a text view that
// wraps it to its width and scrolls to what does not fit below, either of
// them within the box.
bool WholeTextInSight(platform::MessageBoxDialog* box) {
  const auto inBox = [box](const QWidget* w) {
    return box->rect().contains(QRect(w->mapTo(box, QPoint(0, 0)), w->size()));
  };
  for (const QLabel* label : box->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == box->text())
      return inBox(label) && label->heightForWidth(label->width()) <= label->height();
  for (QTextEdit* view : box->findChildren<QTextEdit*>()) {
    if (!view->isVisible() || view->toPlainText() != box->text()) continue;
    const QSizeF used = view->document()->size();
    const QSize room = view->viewport()->size();
    const bool wraps = used.width() <= room.width() && view->horizontalScrollBar()->maximum() == 0;
    const bool scrolls = used.height() <= room.height() ||
                         (view->verticalScrollBar()->isVisible() && view->verticalScrollBar()->maximum() > 0);
    return inBox(view) && wraps && scrolls;
  }
  return false;
}

// Where the box and its buttons were, on the screen, while it was up.
struct Seen {
  bool shown = false;
  QString text;
  bool wholeText = false;
  bool scrolls = false;
  QRect box;
  std::vector<QRect> buttons;
};

TEST(SmallScaledScreen, EveryButtonOfABoxIsOnTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->geometry(), QRect(0, 0, 512, 384)) << "not the small screen scaled by two";
  const QRect available = screen->availableGeometry();
  const std::string text = KeptCopiesText();
  const std::string longPath = LongPath("/home/tuner/tunes", 4096);
  // A box the screen holds whole: a few lines and a path of 200 bytes.
  const std::string fits = LongPath("/home/tuner/tunes", 200) +
                           " reads as a whole tune file. Copies of earlier versions of it are kept.\n\n"
                           "The copy stays until you remove it.";
  const BoxCase cases[] = {
      {"kept copies", {platform::Owner::None, text, "Save Did Not Finish", Buttons::Ok, Icon::Stop},
       Qt::Key_Return, Answer::Ok, true},
      {"save question, No",
       {platform::Owner::None, "This KVX has changed. Would you like to save it?", longPath, Buttons::YesNo,
        Icon::Question},
       Qt::Key_N, Answer::No, false},
      {"long question, Yes", {platform::Owner::None, text + "\n\nSave it?", longPath, Buttons::YesNo, Icon::Question},
       Qt::Key_Y, Answer::Yes, true},
      {"a path that fits", {platform::Owner::None, fits, "Earlier Versions Kept", Buttons::Ok, Icon::Exclamation},
       Qt::Key_Return, Answer::Ok, false},
      {"short", {platform::Owner::None, "There was a problem saving x.", "DWX Not Saved"}, Qt::Key_Return, Answer::Ok,
       false},
  };
  for (const BoxCase& c : cases) {
    platform::QtMessageBox boxes;
    Seen seen;
    testing_support::WhenModal<platform::MessageBoxDialog>([&seen, key = c.key](platform::MessageBoxDialog* box) {
      // The sizes and places the window system has yet to report.
      QCoreApplication::processEvents();
      seen.shown = true;
      seen.text = box->text();
      seen.wholeText = WholeTextInSight(box);
      seen.scrolls = Scrolls(box);
      seen.box = box->frameGeometry();
      for (QAbstractButton* b : box->buttons())
        seen.buttons.push_back(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr && box->isAncestorOf(focus) ? focus : box, key);
    });
    const Answer got = boxes.Show(c.request);
    ASSERT_TRUE(seen.shown) << c.name;
    EXPECT_EQ(got, c.answer) << c.name;
    EXPECT_EQ(seen.text, QString::fromStdString(c.request.text)) << c.name;
    EXPECT_TRUE(seen.wholeText) << c.name << ": part of the text cannot be seen";
    EXPECT_EQ(seen.scrolls, c.scrolls) << c.name;
    EXPECT_TRUE(available.contains(seen.box)) << c.name << ": the box lies off the screen " << seen.box.x() << "," << seen.box.y() << " " << seen.box.width() << "x" << seen.box.height();
    EXPECT_EQ(seen.buttons.size(), c.request.buttons == Buttons::YesNo ? 2u : 1u) << c.name;
    for (const QRect& b : seen.buttons) {
      EXPECT_TRUE(available.contains(b)) << c.name << ": a button at " << b.x() << "," << b.y() << " "
                                         << b.width() << "x" << b.height();
    }
  }
}

// A caption wider than the screen, a path most often, is shortened in the
// middle: its start and its file name stay. One that fits stays whole.
TEST(SmallScaledScreen, ACaptionWiderThanTheScreenIsShortenedInTheMiddle) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QFontMetrics titleFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  const struct {
    const char* name;
    std::string caption;
    bool shortened;
  } cases[] = {
      {"a caption that fits", "DWX Not Saved", false},
      {"a long path", LongPath("/home/tuner/tunes", 4096), true},
      {"a path of 120 bytes", LongPath("/home/tuner/tunes", 120), true},
  };
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    QString title;
    QRect box;
    testing_support::WhenModal<platform::MessageBoxDialog>([&](platform::MessageBoxDialog* shown) {
      title = shown->windowTitle();
      box = shown->frameGeometry();
      QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
    });
    boxes.Show({platform::Owner::None, "This KVX has changed. Would you like to save it?", c.caption, Buttons::Ok});
    const QString caption = QString::fromStdString(c.caption);
    ASSERT_FALSE(title.isEmpty()) << c.name;
    EXPECT_LE(titleFont.horizontalAdvance(title), screen->availableGeometry().width()) << c.name;
    EXPECT_LE(box.width(), screen->availableGeometry().width()) << c.name;
    if (!c.shortened) {
      EXPECT_EQ(title, caption) << c.name;
      continue;
    }
    const qsizetype dots = title.indexOf(QChar(0x2026));
    ASSERT_GE(dots, 0) << c.name << ": not shortened: " << title.left(60).toStdString();
    const QString start = title.left(dots), end = title.mid(dots + 1);
    EXPECT_TRUE(start.startsWith(QStringLiteral("/home/tuner/")) && caption.startsWith(start))
        << c.name << ": the start is not the caption's: " << title.toStdString();
    EXPECT_TRUE(end.endsWith(QStringLiteral(".kora")) && caption.endsWith(end))
        << c.name << ": the end is not the caption's: " << title.toStdString();
  }
}

}  // namespace
