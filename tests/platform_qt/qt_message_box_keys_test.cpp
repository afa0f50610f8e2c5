// A box whose text is too long for the screen scrolls it, and the keyboard
// reaches all of it: PgUp and PgDn scroll it from anywhere in the box, Tab
// brings the focus to it, and there the arrows, Home and End scroll it. The
// keys of the buttons keep their meaning. Keys come through the box's
// window to the widget with the focus, as the window system sends them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MessageBoxDialog;
using platform::Owner;
using testing_support::WhenModal;

// Paragraphs enough to scroll on any screen the tests run on.
std::string LongText() {
  std::string text;
  for (int i = 0; i < 120; ++i)
    text += "Paragraph " + std::to_string(i) + ": /home/tuner/tunes/street_base.kora does not read whole.\n\n";
  return text + "Would you like to remove the copies now?";
}

void Press(MessageBoxDialog* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(box->windowHandle(), key, modifiers);
}

QTextEdit* TextView(MessageBoxDialog* box) { return box->findChild<QTextEdit*>(); }
int Scrolled(MessageBoxDialog* box) { return TextView(box)->verticalScrollBar()->value(); }
int MostScrolled(MessageBoxDialog* box) { return TextView(box)->verticalScrollBar()->maximum(); }

QAbstractButton* Button(MessageBoxDialog* box, QDialogButtonBox::StandardButton which) {
  return box->findChild<QDialogButtonBox*>()->button(which);
}

// Tab until the text has the focus, at most once round the box.
bool TabToTheText(MessageBoxDialog* box) {
  for (int i = 0; i <= static_cast<int>(box->buttons().size()) && box->focusWidget() != TextView(box); ++i)
    Press(box, Qt::Key_Tab);
  return box->focusWidget() == TextView(box);
}

// Runs `act` on the box a long question shows, then answers it with Escape
// (its No); the box's answer.
Answer WithLongQuestion(const std::function<void(MessageBoxDialog*)>& act, Buttons buttons = Buttons::YesNoDefaultNo) {
  platform::QtMessageBox boxes;
  bool shown = false;
  WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
    shown = true;
    QApplication::setActiveWindow(box);  // the offscreen platform leaves that to the test
    ASSERT_GT(MostScrolled(box), 0) << "the text does not scroll";
    act(box);
    if (box->isVisible()) QTest::mouseClick(Button(box, QDialogButtonBox::No), Qt::LeftButton);
  });
  const Answer answer = boxes.Show({Owner::None, LongText(), "Earlier Versions Kept", buttons, Icon::Question});
  EXPECT_TRUE(shown);
  return answer;
}

// PgDn and PgUp scroll the text by pages while the focus stays on the
// default button, and then Enter still presses that button.
TEST(QtMessageBoxKeys, PageKeysScrollTheTextWithTheFocusOnAButton) {
  int afterDown = -1, afterTwoDowns = -1, afterUp = -1;
  bool focusStayed = false, openAfter = false;
  const Answer answer = WithLongQuestion([&](MessageBoxDialog* box) {
    QWidget* focus = box->focusWidget();
    ASSERT_EQ(focus, Button(box, QDialogButtonBox::No)) << "the default button has not the focus";
    Press(box, Qt::Key_PageDown);
    afterDown = Scrolled(box);
    Press(box, Qt::Key_PageDown);
    afterTwoDowns = Scrolled(box);
    Press(box, Qt::Key_PageUp);
    afterUp = Scrolled(box);
    focusStayed = box->focusWidget() == focus;
    openAfter = box->isVisible();
    Press(box, Qt::Key_Y);
  });
  EXPECT_GT(afterDown, 0) << "PgDn did not scroll";
  EXPECT_GT(afterTwoDowns, afterDown) << "a second PgDn did not scroll further";
  EXPECT_EQ(afterUp, afterDown) << "PgUp did not scroll back a page";
  EXPECT_TRUE(focusStayed) << "the focus left the button";
  EXPECT_TRUE(openAfter) << "a page key answered the box";
  EXPECT_EQ(answer, Answer::Yes);
}

// Tab brings the focus to the text, where Down, End and Home scroll it
// (and PgDn still does); Enter and Escape keep their meaning there.
TEST(QtMessageBoxKeys, TabReachesTheTextWhereTheArrowsHomeAndEndScrollIt) {
  const struct {
    const char* name;
    Buttons buttons;
    Qt::Key answering;  // pressed with the focus on the text
    Answer answer;
  } cases[] = {
      {"Enter on a question whose default is No", Buttons::YesNoDefaultNo, Qt::Key_Return, Answer::No},
      {"Enter on a question whose default is Yes", Buttons::YesNo, Qt::Key_Return, Answer::Yes},
      {"Escape", Buttons::YesNoDefaultNo, Qt::Key_Escape, Answer::No},
      {"Y", Buttons::YesNoDefaultNo, Qt::Key_Y, Answer::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool reached = false, openAfter = false;
    int down = -1, end = -1, most = -2, home = -1, pageDown = -1;
    const Answer answer = WithLongQuestion(
        [&](MessageBoxDialog* box) {
          reached = TabToTheText(box);
          Press(box, Qt::Key_Down);
          down = Scrolled(box);
          Press(box, Qt::Key_End);
          end = Scrolled(box);
          most = MostScrolled(box);
          Press(box, Qt::Key_Home);
          home = Scrolled(box);
          Press(box, Qt::Key_PageDown);
          pageDown = Scrolled(box);
          openAfter = box->isVisible();
          Press(box, c.answering);
        },
        c.buttons);
    ASSERT_TRUE(reached) << "Tab never reached the text";
    EXPECT_GT(down, 0) << "Down did not scroll";
    EXPECT_EQ(end, most) << "End did not scroll to the end";
    EXPECT_EQ(home, 0) << "Home did not scroll to the start";
    EXPECT_GT(pageDown, down) << "PgDn did not scroll a page";
    EXPECT_TRUE(openAfter) << "a scrolling key answered the box";
    EXPECT_EQ(answer, c.answer);
  }
}

// On a button the arrows go to the box's other button and back, never to
// the text, which they leave where it was.
TEST(QtMessageBoxKeys, TheArrowsStillMoveBetweenTheButtons) {
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
    SCOPED_TRACE(QTest::toString(key));
    std::vector<QWidget*> focused;
    QWidget *yes = nullptr, *no = nullptr;
    int scrolled = -1;
    WithLongQuestion([&](MessageBoxDialog* box) {
      yes = Button(box, QDialogButtonBox::Yes);
      no = Button(box, QDialogButtonBox::No);
      for (int i = 0; i < 3; ++i) {
        Press(box, key);
        focused.push_back(box->focusWidget());
      }
      scrolled = Scrolled(box);
      Press(box, Qt::Key_Escape);
    });
    // From No, the default: Yes, No, Yes.
    EXPECT_EQ(focused, (std::vector<QWidget*>{yes, no, yes}));
    EXPECT_EQ(scrolled, 0) << "an arrow on a button scrolled the text";
  }
}

// With the focus brought to the text, the box shows it: a frame around the
// text that is not there while a button has the focus.
TEST(QtMessageBoxKeys, TheTextIsFramedWhileItHasTheFocus) {
  QImage onButton, onText;
  QRect around;
  WithLongQuestion([&](MessageBoxDialog* box) {
    QTextEdit* view = TextView(box);
    around = QRect(view->mapTo(box, QPoint(0, 0)), view->size()).adjusted(-3, -3, 3, 3);
    onButton = box->grab(around).toImage();
    TabToTheText(box);
    onText = box->grab(around).toImage();
    Press(box, Qt::Key_Escape);
  });
  ASSERT_FALSE(onButton.isNull());
  // The frame: the ring between the text's edge and the grab's, changed.
  const auto ringChanged = [&] {
    for (int x = 0; x < onText.width(); ++x)
      for (int y = 0; y < onText.height(); ++y) {
        const bool inRing = x < 3 || y < 3 || x >= onText.width() - 3 || y >= onText.height() - 3;
        if (inRing && onText.pixel(x, y) != onButton.pixel(x, y)) return true;
      }
    return false;
  };
  EXPECT_TRUE(ringChanged()) << "no frame shows that the text has the focus";
}

// Ctrl+C copies the whole box with the focus on the text too.
TEST(QtMessageBoxKeys, ControlCCopiesTheBoxWithTheFocusOnTheText) {
  QGuiApplication::clipboard()->clear();
  WithLongQuestion([&](MessageBoxDialog* box) {
    TabToTheText(box);
    Press(box, Qt::Key_C, Qt::ControlModifier);
    Press(box, Qt::Key_Escape);
  });
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(copied == "Earlier Versions Kept\n\n" + LongText()) << "copied: " << copied.substr(0, 80);
}

// A text in full sight has nothing to scroll: Tab goes round the buttons
// alone, as it did before.
TEST(QtMessageBoxKeys, TabLeavesOutATextInFullSight) {
  platform::QtMessageBox boxes;
  bool shown = false;
  std::vector<QWidget*> focused;
  std::vector<QWidget*> buttons;
  WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
    shown = true;
    QApplication::setActiveWindow(box);
    for (QAbstractButton* b : box->buttons()) buttons.push_back(b);
    for (int i = 0; i < 3; ++i) {
      Press(box, Qt::Key_Tab);
      focused.push_back(box->focusWidget());
    }
    Press(box, Qt::Key_Escape);
  });
  boxes.Show({Owner::None, "Remove the copies now?", "Earlier Versions Kept", Buttons::YesNoDefaultNo, Icon::Question});
  ASSERT_TRUE(shown);
  for (QWidget* w : focused)
    EXPECT_TRUE(std::find(buttons.begin(), buttons.end(), w) != buttons.end()) << "Tab went to the text";
}

}  // namespace
