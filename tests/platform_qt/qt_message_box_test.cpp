#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>

#include "platform/path_text.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_wait_cursor.h"
#include "platform_qt/modal_helper.h"

namespace {

using platform::Answer;
using platform::Buttons;
using testing_support::KeyClick;
using testing_support::WhenModal;

// What the box looked like and whether it stood through Escape and the close box.
struct Seen {
  QString caption;
  QString text;
  bool openAfterEscape = false;
  bool openAfterClose = false;
};

TEST(QtMessageBox, OnlyYesOrNoAnswersASaveQuestion) {
  const struct {
    Qt::Key key;  // the answering key, after Escape and the close box
    Answer answer;
  } cases[] = {{Qt::Key_Return, Answer::Yes}, {Qt::Key_Y, Answer::Yes}, {Qt::Key_N, Answer::No}};
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    Seen seen;
    WhenModal<QMessageBox>([&seen, key = c.key](QMessageBox* box) {
      seen.caption = box->windowTitle();
      seen.text = box->text();
      KeyClick(box, Qt::Key_Escape);
      seen.openAfterEscape = box->isVisible();
      box->close();  // what the window's close box does
      seen.openAfterClose = box->isVisible();
      KeyClick(box, key);
    });
    const Answer got = boxes.Show({platform::Owner::None, "This KVX has changed. Would you like to save it?",
                                   "/home/u/a.kora", Buttons::YesNo, platform::Icon::None});
    EXPECT_TRUE(seen.openAfterEscape) << "Escape answered the question";
    EXPECT_TRUE(seen.openAfterClose) << "the close box answered the question";
    EXPECT_EQ(got, c.answer) << "key " << c.key;
    EXPECT_EQ(seen.text, QStringLiteral("This KVX has changed. Would you like to save it?"));
  }
}

// A question whose No keeps what is there: Escape, the close box and Enter
// answer No; only Yes answers Yes.
TEST(QtMessageBox, EscapeTheCloseBoxAndEnterKeepWhatIsThere) {
  const struct {
    const char* how;
    std::function<void(QMessageBox*)> answer;
    Answer expected;
  } cases[] = {
      {"Escape", [](QMessageBox* box) { KeyClick(box, Qt::Key_Escape); }, Answer::No},
      {"the close box", [](QMessageBox* box) { box->close(); }, Answer::No},
      {"Enter", [](QMessageBox* box) { KeyClick(box, Qt::Key_Return); }, Answer::No},
      {"Y", [](QMessageBox* box) { KeyClick(box, Qt::Key_Y, QStringLiteral("y")); }, Answer::Yes},
  };
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    bool shown = false;
    WhenModal<QMessageBox>([&shown, &c](QMessageBox* box) {
      shown = true;
      c.answer(box);
    });
    const Answer got = boxes.Show({platform::Owner::None, "Remove the copies now?", "Earlier Versions Kept",
                                   Buttons::YesNoDefaultNo, platform::Icon::Question});
    EXPECT_TRUE(shown);
    EXPECT_EQ(got, c.expected) << c.how;
  }
}

TEST(QtMessageBox, AnOkBoxClosesWithEscape) {
  platform::QtMessageBox boxes;
  bool shown = false;
  WhenModal<QMessageBox>([&shown](QMessageBox* box) {
    shown = true;
    KeyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(boxes.Show({platform::Owner::None, "There was a problem saving x.", "DWX Not Saved"}), Answer::Ok);
  EXPECT_TRUE(shown);
}

// File names reach the caption and text as the file manager shows them:
// Cyrillic as itself, a byte that is not UTF-8 visibly escaped.
TEST(QtMessageBox, ShowsFileNamesAsTheFileManagerDoes) {
  const std::string path = "/home/u/\xD1\x82\xD0\xB5\xD1\x81\xD1\x82/a\xFF.kora";
  platform::QtMessageBox boxes;
  Seen seen;
  WhenModal<QMessageBox>([&seen](QMessageBox* box) {
    seen.caption = box->windowTitle();
    seen.text = box->text();
    KeyClick(box, Qt::Key_N, QStringLiteral("n"));
  });
  boxes.Show({platform::Owner::None, "There was a problem saving " + platform::PathText(path) + ".",
              platform::PathText(path), Buttons::YesNo});
  const QString shown = QString::fromUtf8("/home/u/\xD1\x82\xD0\xB5\xD1\x81\xD1\x82/a") + QStringLiteral("\\xFF.kora");
  EXPECT_EQ(seen.caption, shown);
  EXPECT_EQ(seen.text, QStringLiteral("There was a problem saving ") + shown + QLatin1Char('.'));
  EXPECT_FALSE(seen.caption.contains(QLatin1Char('?')));
}

// A box shows no wait cursor, as a box on the original platform shows its
// own arrow; the waits it interrupted go on after it.
TEST(QtMessageBox, ShowsNoWaitCursorWhileItIsUp) {
  const struct {
    Buttons buttons;
    Qt::Key key;
    const char* text;
  } cases[] = {{Buttons::Ok, Qt::Key_Return, ""}, {Buttons::YesNo, Qt::Key_N, "n"}};
  for (const auto& c : cases) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    platform::QtWaitCursor cursor;
    platform::QtMessageBox boxes(&cursor);
    bool shown = false;
    const QCursor* overBox = nullptr;
    WhenModal<QMessageBox>([&, c](QMessageBox* box) {
      shown = true;
      overBox = QGuiApplication::overrideCursor();
      KeyClick(box, c.key, QString::fromLatin1(c.text));
    });
    {
      const platform::WaitCursorScope save(&cursor);
      const platform::WaitCursorScope read(&cursor);
      boxes.Show({platform::Owner::None, "There was a problem saving x.", "DWX Not Saved", c.buttons});
      ASSERT_TRUE(shown);
      EXPECT_EQ(overBox, nullptr) << "a wait cursor over the box";
      ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the wait did not come back";
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a wait cursor left after the box";
  }
}

}  // namespace

namespace {

// Whether a widget of the box's layout shows the box's whole text within the
// box: its own label, or the text view that takes the label's place.
bool ShowsItsText(QMessageBox* box) {
  const auto shown = [box](QWidget* w, const QString& text) {
    return w->isVisible() && text == box->text() && box->layout()->indexOf(w) >= 0 &&
           box->rect().contains(QRect(w->mapTo(box, QPoint(0, 0)), w->size()));
  };
  for (QLabel* label : box->findChildren<QLabel*>())
    if (shown(label, label->text())) return true;
  for (QTextEdit* view : box->findChildren<QTextEdit*>())
    if (shown(view, view->toPlainText())) return true;
  return false;
}

// The desktop's style changing while a box is up rebuilds the box's layout;
// the box still shows its text.
TEST(QtMessageBox, KeepsShowingItsTextWhenTheStyleChanges) {
  std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_NE(style, nullptr);
  const std::string text = "The file /home/u/tunes/a.kora does not read as a whole tune file.";
  platform::QtMessageBox boxes;
  bool before = false, after = false;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    before = ShowsItsText(box);
    box->setStyle(style.get());
    QApplication::processEvents();
    after = ShowsItsText(box);
    KeyClick(box, Qt::Key_Escape);
  });
  boxes.Show({platform::Owner::None, text, "File Does Not Read Whole", Buttons::Ok, platform::Icon::Exclamation});
  EXPECT_TRUE(before);
  EXPECT_TRUE(after) << "the text is gone after the style changed";
}

}  // namespace
