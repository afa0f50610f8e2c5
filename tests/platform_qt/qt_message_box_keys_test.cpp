// A box whose text is too long for the screen scrolls it, and the keyboard
// reaches all of it: PgUp and PgDn scroll it from anywhere in the box, Tab
// brings the focus to it, and there the arrows, Home and End scroll it. The
// keys of the buttons keep their meaning. Keys come through the box's
// window to the widget with the focus, as the window system sends them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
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

// What the screen shows of the box around its text once what waits to be
// painted is painted: a ring three pixels wide, the text itself left out.
QImage RingOnScreen(MessageBoxDialog* box) {
  QApplication::processEvents();
  const QTextEdit* view = TextView(box);
  const QRect around = QRect(view->mapTo(box, QPoint(0, 0)), view->size()).adjusted(-3, -3, 3, 3);
  QImage shown = box->screen()
                     ->grabWindow(box->winId(), around.x(), around.y(), around.width(), around.height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
  QPainter painter(&shown);
  painter.fillRect(shown.rect().adjusted(3, 3, -3, -3), Qt::black);
  return shown;
}

// The frame goes with the focus: once the focus leaves the text for a
// button, the screen shows the box around the text as it was before the
// text had it, however the focus came there and however it left.
TEST(QtMessageBoxKeys, TheFrameGoesWhenTheFocusLeavesTheText) {
  const std::string inSight = "Remove the copies of /home/u/a.kora now?";
  const struct {
    const char* name;
    bool scrolls;
    bool click;                   // else Tab brings the focus to the text
    Qt::KeyboardModifiers leave;  // with Tab
  } cases[] = {
      {"Tab to a text that scrolls, Tab away", true, false, Qt::NoModifier},
      {"a click on a text that scrolls, Shift+Tab away", true, true, Qt::ShiftModifier},
      {"a click on a text in full sight, Tab away", false, true, Qt::NoModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::QtMessageBox boxes;
    bool shown = false, reached = false, left = false;
    QImage before, framed, after;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      shown = true;
      QApplication::setActiveWindow(box);
      QTextEdit* view = TextView(box);
      before = RingOnScreen(box);
      if (c.click)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
      else
        TabToTheText(box);
      reached = box->focusWidget() == view;
      framed = RingOnScreen(box);
      Press(box, Qt::Key_Tab, c.leave);
      left = qobject_cast<QAbstractButton*>(box->focusWidget()) != nullptr;
      after = RingOnScreen(box);
      Press(box, Qt::Key_Escape);
    });
    boxes.Show({Owner::None, c.scrolls ? LongText() : inSight, "Earlier Versions Kept", Buttons::YesNoDefaultNo,
                Icon::Question});
    ASSERT_TRUE(shown);
    ASSERT_TRUE(reached) << "the focus never came to the text";
    ASSERT_TRUE(left) << "the focus did not go to a button";
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(framed != before) << "no frame on the screen while the text had the focus";
    EXPECT_TRUE(after == before) << "the frame stays on the screen after the focus left the text";
  }
}

// Where a character of the text starts, in the text view's viewport.
QPoint At(QTextEdit* view, int position) {
  QTextCursor cursor(view->document());
  cursor.setPosition(position);
  const QRect r = view->cursorRect(cursor);
  return {r.left(), r.center().y()};
}

// With part of the text selected by the mouse, Ctrl+C copies that part, as
// plain text with its line breaks, and nothing else: not the whole box.
TEST(QtMessageBoxKeys, ControlCCopiesTheSelectedPartOfTheText) {
  const QString text = QStringLiteral("The file /home/u/tunes/a.kora does not read whole.\n\nRemove its copies now?");
  const struct {
    const char* name;
    QString selected;  // what the mouse selects, where it starts in the text
    bool drag;         // else a double click on the word
  } cases[] = {
      {"a word double-clicked", QStringLiteral("copies"), false},
      {"a drag over a line break", QStringLiteral("does not read whole.\n\nRemove"), true},
      {"a drag within a path", QStringLiteral("/tunes/a.ko"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int start = static_cast<int>(text.indexOf(c.selected));
    ASSERT_GE(start, 0);
    const int end = start + static_cast<int>(c.selected.size());
    platform::QtMessageBox boxes;
    bool shown = false, focused = false;
    QString copied;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      shown = true;
      QApplication::setActiveWindow(box);
      QTextEdit* view = TextView(box);
      QWidget* port = view->viewport();
      if (c.drag) {
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, At(view, start));
        QTest::mouseMove(port, At(view, (start + end) / 2));
        QTest::mouseMove(port, At(view, end));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, At(view, end));
      } else {
        QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, At(view, (start + end) / 2));
      }
      focused = box->focusWidget() == view;
      QGuiApplication::clipboard()->setText(QStringLiteral("before"));
      Press(box, Qt::Key_C, Qt::ControlModifier);
      copied = QGuiApplication::clipboard()->text();
      Press(box, Qt::Key_Escape);
    });
    boxes.Show({Owner::None, text.toStdString(), "Earlier Versions Kept", Buttons::YesNoDefaultNo, Icon::Question});
    ASSERT_TRUE(shown);
    EXPECT_TRUE(focused) << "the click did not bring the focus to the text";
    EXPECT_EQ(copied.toStdString(), c.selected.toStdString());
  }
}

// Among three buttons the arrows go round them in the order they show: Left
// to the button on the left, from the leftmost to the rightmost, and Right
// the other way, whichever way the box is laid out. The box is a question
// with a third button, Cancel, which takes the arrows as the box's own do.
TEST(QtMessageBoxKeys, LeftAndRightGoRoundThreeButtonsInTheOrderTheyShow) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    MessageBoxDialog box(nullptr, QStringLiteral("Earlier Versions Kept"), QStringLiteral("Remove the copies now?"),
                         Icon::Question, Buttons::YesNo);
    box.setLayoutDirection(direction);
    QAbstractButton* cancel = box.findChild<QDialogButtonBox*>()->addButton(QDialogButtonBox::Cancel);
    cancel->installEventFilter(&box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QApplication::setActiveWindow(&box);
    // Left to right as they show.
    std::vector<QWidget*> shown;
    for (QAbstractButton* b : box.buttons()) shown.push_back(b);
    ASSERT_EQ(shown.size(), 3u);
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
      return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    const auto index = [&shown](QWidget* w) {
      return static_cast<int>(std::find(shown.begin(), shown.end(), w) - shown.begin());
    };
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
      SCOPED_TRACE(key == Qt::Key_Left ? "Left" : "Right");
      const int step = key == Qt::Key_Left ? -1 : 1;
      int at = index(box.focusWidget());
      ASSERT_LT(at, 3) << "no button has the focus";
      // The buttons by their text, for a failure that reads.
      const auto name = [](QWidget* w) {
        const auto* b = qobject_cast<QAbstractButton*>(w);
        return b != nullptr ? b->text().toStdString() : std::string("not a button");
      };
      std::vector<std::string> expected, focused;
      for (int i = 0; i < 3; ++i) {
        at = (at + step + 3) % 3;
        expected.push_back(name(shown[static_cast<size_t>(at)]));
        Press(&box, key);
        focused.push_back(name(box.focusWidget()));
      }
      EXPECT_EQ(focused, expected);
    }
    box.hide();
  }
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
