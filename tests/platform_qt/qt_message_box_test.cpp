#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/path_text.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_wait_cursor.h"
#include "platform_qt/modal_helper.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::MessageBoxDialog;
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
    WhenModal<MessageBoxDialog>([&seen, key = c.key](MessageBoxDialog* box) {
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
    std::function<void(MessageBoxDialog*)> answer;
    Answer expected;
  } cases[] = {
      {"Escape", [](MessageBoxDialog* box) { KeyClick(box, Qt::Key_Escape); }, Answer::No},
      {"the close box", [](MessageBoxDialog* box) { box->close(); }, Answer::No},
      {"Enter", [](MessageBoxDialog* box) { KeyClick(box, Qt::Key_Return); }, Answer::No},
      {"Y", [](MessageBoxDialog* box) { KeyClick(box, Qt::Key_Y, QStringLiteral("y")); }, Answer::Yes},
  };
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    bool shown = false;
    WhenModal<MessageBoxDialog>([&shown, &c](MessageBoxDialog* box) {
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
  WhenModal<MessageBoxDialog>([&shown](MessageBoxDialog* box) {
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
  WhenModal<MessageBoxDialog>([&seen](MessageBoxDialog* box) {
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
    WhenModal<MessageBoxDialog>([&, c](MessageBoxDialog* box) {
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
bool ShowsItsText(MessageBoxDialog* box) {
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
  WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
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

namespace {

using platform::Icon;
using platform::Owner;

// A key as the window system delivers it: to the widget that has the focus.
void Press(MessageBoxDialog* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(box->windowHandle(), key, modifiers);
}

QPushButton* Button(MessageBoxDialog* box, QDialogButtonBox::StandardButton which) {
  const auto* buttons = box->findChild<QDialogButtonBox*>();
  return buttons != nullptr ? buttons->button(which) : nullptr;
}

// Whether the box shows all of its text: its text view lies within the box,
// the text wrapped short of the vertical scroll bar wherever the style puts
// it, and all of the text in view or within the scroll bar's reach.
bool TextInSight(MessageBoxDialog* box) {
  const auto* view = box->findChild<QTextEdit*>();
  if (view == nullptr || !view->isVisible() || view->toPlainText() != box->text()) return false;
  const QWidget* port = view->viewport();
  if (!box->rect().contains(QRect(port->mapTo(box, QPoint(0, 0)), port->size()))) return false;
  const QScrollBar* bar = view->verticalScrollBar();
  const int barLeft = bar->mapToGlobal(QPoint(0, 0)).x() - port->mapToGlobal(QPoint(0, 0)).x();
  const int clear = bar->isVisible() ? std::min(port->width(), barLeft) : port->width();
  const QSizeF used = view->document()->size();
  if (used.width() > clear) return false;
  return used.height() <= port->height() ||
         (bar->isVisible() && bar->maximum() + port->height() >= static_cast<int>(std::ceil(used.height())));
}

enum class Act { Enter, Escape, CloseBox, ClickYes, ClickNo, ClickOk };

// Each kind of box answers the keys and clicks a person gives it, sent
// through the window to the widget with the focus: Enter presses the
// default button, which the box starts with the focus on. A box that stands
// through what was done is then answered by a click on its last button.
TEST(QtMessageBox, AnswersWhatIsPressedOrClicked) {
  const std::optional<Answer> kStands;
  const struct {
    Buttons buttons;
    Act act;
    std::optional<Answer> answer;
  } cases[] = {
      {Buttons::Ok, Act::Enter, Answer::Ok},
      {Buttons::Ok, Act::Escape, Answer::Ok},
      {Buttons::Ok, Act::CloseBox, Answer::Ok},
      {Buttons::Ok, Act::ClickOk, Answer::Ok},
      {Buttons::YesNo, Act::Enter, Answer::Yes},
      {Buttons::YesNo, Act::Escape, kStands},
      {Buttons::YesNo, Act::CloseBox, kStands},
      {Buttons::YesNo, Act::ClickYes, Answer::Yes},
      {Buttons::YesNo, Act::ClickNo, Answer::No},
      {Buttons::YesNoDefaultNo, Act::Enter, Answer::No},
      {Buttons::YesNoDefaultNo, Act::Escape, Answer::No},
      {Buttons::YesNoDefaultNo, Act::CloseBox, Answer::No},
      {Buttons::YesNoDefaultNo, Act::ClickYes, Answer::Yes},
      {Buttons::YesNoDefaultNo, Act::ClickNo, Answer::No},
  };
  for (const auto& c : cases) {
    const std::string name = "buttons " + std::to_string(static_cast<int>(c.buttons)) + ", act " +
                              std::to_string(static_cast<int>(c.act));
    platform::QtMessageBox boxes;
    bool shown = false, stood = false;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      shown = true;
      switch (c.act) {
        case Act::Enter: Press(box, Qt::Key_Return); break;
        case Act::Escape: Press(box, Qt::Key_Escape); break;
        case Act::CloseBox: box->close(); break;
        case Act::ClickYes: QTest::mouseClick(Button(box, QDialogButtonBox::Yes), Qt::LeftButton); break;
        case Act::ClickNo: QTest::mouseClick(Button(box, QDialogButtonBox::No), Qt::LeftButton); break;
        case Act::ClickOk: QTest::mouseClick(Button(box, QDialogButtonBox::Ok), Qt::LeftButton); break;
      }
      stood = box->isVisible();
      if (stood) QTest::mouseClick(box->buttons().last(), Qt::LeftButton);  // not to hang the test
    });
    const Answer got = boxes.Show({Owner::None, "Remove the copies now?", "Earlier Versions Kept", c.buttons,
                                   Icon::Question});
    ASSERT_TRUE(shown) << name;
    EXPECT_EQ(stood, !c.answer.has_value()) << name;
    EXPECT_EQ(got, c.answer.value_or(Answer::No)) << name;
  }
}

// The style's own message-box icon for the box's kind, on the left beside
// the start of the text; no icon where the request has none.
TEST(QtMessageBox, ShowsTheIconOfItsKindBesideItsText) {
  const auto standard = [](QStyle::StandardPixmap which) {
    const QStyle* style = QApplication::style();
    const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(which).pixmap(QSize(side, side)).toImage();
  };
  const QImage warning = standard(QStyle::SP_MessageBoxWarning);
  const QImage critical = standard(QStyle::SP_MessageBoxCritical);
  const QImage question = standard(QStyle::SP_MessageBoxQuestion);
  ASSERT_TRUE(warning != critical && critical != question && question != warning) << "the style's icons look alike";
  const struct {
    Icon icon;
    QImage expected;  // null: no icon
  } cases[] = {{Icon::None, QImage()}, {Icon::Exclamation, warning}, {Icon::Stop, critical}, {Icon::Question, question}};
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    bool shown = false, beside = false;
    std::vector<QImage> icons;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      shown = true;
      const auto* view = box->findChild<QTextEdit*>();
      const QRect text(view->mapTo(box, QPoint(0, 0)), view->size());
      for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->pixmap().isNull()) continue;
        icons.push_back(label->pixmap().toImage());
        const QRect icon(label->mapTo(box, QPoint(0, 0)), label->size());
        beside = box->rect().contains(icon) && icon.right() < text.left() && icon.top() <= text.top() &&
                 icon.bottom() > text.top();
      }
      Press(box, Qt::Key_Escape);
    });
    boxes.Show({Owner::None, "There was a problem saving /home/u/a.kora.", "DWX Not Saved", Buttons::Ok, c.icon});
    ASSERT_TRUE(shown);
    if (c.expected.isNull()) {
      EXPECT_TRUE(icons.empty()) << "an icon on a box without one";
      continue;
    }
    ASSERT_EQ(icons.size(), 1u) << "icon " << static_cast<int>(c.icon);
    EXPECT_TRUE(icons.front() == c.expected) << "not the style's icon for " << static_cast<int>(c.icon);
    EXPECT_TRUE(beside) << "the icon is not beside the text, icon " << static_cast<int>(c.icon);
  }
}

// Text that looks like markup shows as itself, as a file name with "<" or "&" must.
TEST(QtMessageBox, ShowsItsTextAsPlainText) {
  const std::string text = "<b>/home/u/a&amp;b.kora</b> <i>is</i> <br>damaged.";
  platform::QtMessageBox boxes;
  QString shown;
  WhenModal<MessageBoxDialog>([&shown](MessageBoxDialog* box) {
    shown = box->findChild<QTextEdit*>()->toPlainText();
    Press(box, Qt::Key_Escape);
  });
  boxes.Show({Owner::None, text, "File Does Not Read Whole", Buttons::Ok, Icon::Stop});
  EXPECT_EQ(shown, QString::fromStdString(text));
}

// Ctrl+C puts the caption and the text on the clipboard, to be pasted into a report.
TEST(QtMessageBox, CopiesItsCaptionAndTextWithControlC) {
  QGuiApplication::clipboard()->clear();
  platform::QtMessageBox boxes;
  WhenModal<MessageBoxDialog>([](MessageBoxDialog* box) {
    Press(box, Qt::Key_C, Qt::ControlModifier);
    Press(box, Qt::Key_Escape);
  });
  boxes.Show({Owner::None, "There was a problem saving x.", "DWX Not Saved"});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("DWX Not Saved\n\nThere was a problem saving x."));
}

// A long text: the paragraphs of a box about kept copies, with paths of
// long names that hold no space.
std::string LongText() {
  std::string path = "/home/tuner/tunes";
  for (int i = 0; i < 12; ++i) path += "/" + std::string(120, static_cast<char>('a' + i));
  path += ".kora";
  std::string text;
  for (int i = 0; i < 6; ++i)
    text += path + " is damaged: it does not read as a whole tune file. A save of it did not finish.\n\n";
  return text + "The copies stay until you remove them.";
}

// A style whose scroll bars lie over the content, as some desktops' do.
class ScrollBarsOverTheContent : public QProxyStyle {
 public:
  ScrollBarsOverTheContent() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == QStyle::SH_ScrollBar_Transient) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// The application's style for the life of the scope.
class AppStyle {
 public:
  explicit AppStyle(QStyle* style) : before_(QApplication::style()->name()) {
    if (style != nullptr) QApplication::setStyle(style);
  }
  ~AppStyle() { QApplication::setStyle(QStyleFactory::create(before_)); }
  AppStyle(const AppStyle&) = delete;
  AppStyle& operator=(const AppStyle&) = delete;

 private:
  QString before_;
};

// A text that scrolls is wrapped short of the scroll bar, whether the
// style puts the bar beside the text or over it.
TEST(QtMessageBox, TheTextIsNeverUnderTheScrollBar) {
  const struct {
    const char* name;
    std::function<QStyle*()> style;
  } cases[] = {
      {"a scroll bar beside the text", [] { return QStyleFactory::create(QStringLiteral("Fusion")); }},
      {"a scroll bar over the text", [] { return new ScrollBarsOverTheContent; }},
  };
  for (const auto& c : cases) {
    const AppStyle style(c.style());
    platform::QtMessageBox boxes;
    bool shown = false, scrolls = false, inSight = false;
    double textRight = 0;
    int barLeft = 0;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      shown = true;
      const auto* view = box->findChild<QTextEdit*>();
      const QScrollBar* bar = view->verticalScrollBar();
      scrolls = bar->isVisible() && bar->maximum() > 0;
      textRight = view->document()->size().width();
      barLeft = bar->mapToGlobal(QPoint(0, 0)).x() - view->viewport()->mapToGlobal(QPoint(0, 0)).x();
      inSight = TextInSight(box);
      Press(box, Qt::Key_Return);
    });
    boxes.Show({Owner::None, LongText(), "Save Did Not Finish", Buttons::Ok, Icon::Stop});
    ASSERT_TRUE(shown) << c.name;
    ASSERT_TRUE(scrolls) << c.name << ": the text does not scroll";
    EXPECT_LE(textRight, barLeft) << c.name << ": the text runs under the scroll bar";
    EXPECT_TRUE(inSight) << c.name;
  }
}

// A font or style change while the box is up: the box fits its text again,
// all of it in sight, and stays on the screen.
TEST(QtMessageBox, KeepsItsTextInSightWhenTheFontOrStyleChanges) {
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_NE(windows, nullptr);
  const QFont font = QApplication::font();
  QFont large = font;
  large.setPointSizeF(font.pointSizeF() * 2);
  const struct {
    const char* name;
    std::function<void(MessageBoxDialog*)> change;
  } cases[] = {
      {"the box's font", [&](MessageBoxDialog* box) { box->setFont(large); }},
      {"the application's font", [&](MessageBoxDialog*) { QApplication::setFont(large); }},
      {"the box's style", [&](MessageBoxDialog* box) { box->setStyle(windows.get()); }},
  };
  const std::string text =
      "The file /home/u/tunes/a.kora does not read as a whole tune file. Its newest earlier version that reads "
      "as a whole tune file is kept in /home/u/.local/state/tunediff/copies/a.kora/copy-20260512-101533-4ab1.kora.";
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    bool before = false, after = false, onScreen = false;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      before = TextInSight(box);
      c.change(box);
      QApplication::processEvents();
      after = TextInSight(box);
      onScreen = box->screen()->availableGeometry().contains(box->frameGeometry());
      Press(box, Qt::Key_Escape);
    });
    boxes.Show({Owner::None, text, "File Does Not Read Whole", Buttons::Ok, Icon::Exclamation});
    QApplication::setFont(font);
    EXPECT_TRUE(before) << c.name;
    EXPECT_TRUE(after) << c.name << ": part of the text is out of sight";
    EXPECT_TRUE(onScreen) << c.name;
  }
}

// The main window takes no key while a box is up.
class KeyCounter : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// A box belongs to the window the port maps its owner to: it is that
// window's child, centred over it, and the window takes no input meanwhile;
// without an owner the box is application-modal.
TEST(QtMessageBox, IsModalOverTheWindowItBelongsTo) {
  KeyCounter window;
  window.setGeometry(40, 60, 600, 400);
  auto* view = new QWidget(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const struct {
    const char* name;
    Owner owner;
    bool viewMade;
    QWidget* expected;
  } cases[] = {
      {"the main window", Owner::MainWindow, true, &window},
      {"the view", Owner::View, true, view},
      {"the view, before it is made", Owner::View, false, &window},
      {"none: the application's, over the main window", Owner::None, true, &window},
  };
  for (const auto& c : cases) {
    platform::QtMessageBox boxes;
    boxes.SetOwner(Owner::MainWindow, &window);
    if (c.viewMade) boxes.SetOwner(Owner::View, view);
    window.keys = 0;
    QWidget* parent = &window;
    Qt::WindowModality modality = Qt::NonModal;
    bool centred = false;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      parent = box->parentWidget();
      modality = box->windowModality();
      centred = window.frameGeometry().contains(box->frameGeometry().center());
      QTest::keyClick(window.windowHandle(), Qt::Key_A);
      Press(box, Qt::Key_Escape);
    });
    boxes.Show({c.owner, "There was a problem saving x.", "DWX Not Saved"});
    EXPECT_EQ(parent, c.expected) << c.name;
    EXPECT_EQ(window.keys, 0) << c.name << ": the window took a key while the box was up";
    EXPECT_EQ(modality, Qt::ApplicationModal) << c.name;
    EXPECT_TRUE(centred) << c.name << ": not over its window";
  }
}

}  // namespace
