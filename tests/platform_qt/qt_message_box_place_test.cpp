// Where a box goes and what its title bar says: over its owner but never off
// the screen, whatever edge the owner lies at, and with its caption whole
// where a title bar as wide as the screen holds it, shortened in the middle
// where not, and the box wide enough for the caption it shows.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBoxDialog;
using platform::Owner;
using testing_support::WhenModal;

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// An owner hanging over an edge or a corner of the screen: a box centred
// over it would stick out there.
TEST(QtMessageBoxPlace, OverAnOwnerAtTheScreensEdgeEveryButtonIsOnTheScreen) {
  const QRect a = Available();
  const QSize owner(500, 300);
  const struct {
    const char* name;
    QPoint centre;  // of the owner
  } cases[] = {
      {"the bottom right corner", a.bottomRight() - QPoint(10, 10)},
      {"the top left corner", a.topLeft() + QPoint(10, 10)},
      {"the right edge", QPoint(a.right() - 5, a.center().y())},
      {"the bottom edge", QPoint(a.center().x(), a.bottom() - 5)},
      {"off the left edge", QPoint(a.left() - 100, a.center().y())},
  };
  std::string text;
  for (int i = 0; i < 8; ++i) text += "/home/tuner/tunes/street_tuned.kora was changed by another program. ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    QRect at(QPoint(0, 0), owner);
    at.moveCenter(c.centre);
    window.setGeometry(at);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::QtMessageBox boxes;
    boxes.SetOwner(Owner::MainWindow, &window);
    bool shown = false;
    QRect box;
    std::vector<QRect> buttons;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* b) {
      shown = true;
      box = b->frameGeometry();
      for (QAbstractButton* button : b->buttons()) buttons.push_back(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
      QTest::keyClick(b->windowHandle(), Qt::Key_N);
    });
    boxes.Show({Owner::MainWindow, text, "Reload?", Buttons::YesNo, Icon::Question});
    ASSERT_TRUE(shown);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(a.contains(box)) << "the box at " << box.x() << "," << box.y() << " " << box.width() << "x"
                                 << box.height();
    for (const QRect& b : buttons)
      EXPECT_TRUE(a.contains(b)) << "a button at " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
  }
}

// Every box sits over the main window, also one asked for with no window of
// its own (the questions at leaving the program), wherever that window lies.
TEST(QtMessageBoxPlace, ABoxWithNoOwnerOfItsOwnSitsOverTheMainWindow) {
  const QRect a = Available();
  QWidget window;
  QRect at(QPoint(0, 0), QSize(a.width() / 3, a.height() / 3));
  at.moveTopLeft(a.topLeft() + QPoint(a.width() / 2, a.height() / 2));  // off the screen's centre
  window.setGeometry(at);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const Owner owner : {Owner::None, Owner::MainWindow, Owner::View}) {
    SCOPED_TRACE(static_cast<int>(owner));
    platform::QtMessageBox boxes;
    boxes.SetOwner(Owner::MainWindow, &window);
    QPoint centre;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* b) {
      centre = b->frameGeometry().center();
      QTest::keyClick(b->windowHandle(), Qt::Key_N);
    });
    boxes.Show({owner, "This KVX has changed. Would you like to save it?", "/t/car.kora", Buttons::YesNo, Icon::None});
    EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 2)
        << "the box's centre at " << centre.x() << "," << centre.y();
  }
}

// Where each message box stood as its window went to the window system:
// where the window system first shows it.
class FirstPlaces : public QObject {
 public:
  FirstPlaces() { qApp->installEventFilter(this); }
  ~FirstPlaces() override { qApp->removeEventFilter(this); }
  std::vector<QRect> places;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<MessageBoxDialog*>(watched);
    if (box != nullptr && event->type() == QEvent::Show && box->windowHandle() != nullptr) {
      connect(box->windowHandle(), &QWindow::visibleChanged, this, [this, box](bool visible) {
        if (visible) places.push_back(box->frameGeometry());
      });
    }
    return false;
  }
};

// The question at a close, where the window system reports the main window
// at a new place (it was just moved, or grew to its full size) behind the
// close in the queue: before the box is up, or while it is. The box goes
// where the window is, not where the application last heard it was.
TEST(QtMessageBoxPlace, ABoxSitsOverTheMainWindowWhereTheWindowSystemLastPutIt) {
  const QRect a = Available();
  const QSize small(a.width() / 4, a.height() / 4);
  const struct {
    const char* name;
    QRect from, to;  // the main window's place before the close, and as reported after it
    bool whileUp;    // the report is handled once the box is up
  } cases[] = {
      {"grown from the top left corner", QRect(a.topLeft(), small), a.adjusted(20, 20, -20, -20), false},
      {"moved across the screen", QRect(a.topLeft() + QPoint(10, 10), small * 2),
       QRect(a.center() - QPoint(small.width(), small.height()), small * 2), false},
      {"grown while the box is up", QRect(a.topLeft(), small), a.adjusted(20, 20, -20, -20), true},
      {"moved while the box is up", QRect(a.center(), small), QRect(a.topLeft() + QPoint(30, 30), small * 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setGeometry(c.from);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::QtMessageBox boxes;
    boxes.SetOwner(Owner::MainWindow, &window);
    const auto report = [&] {
      QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::AsynchronousDelivery>(window.windowHandle(),
                                                                                                c.to);
    };
    FirstPlaces first;
    QRect box, windowAtTheBox, placedAtTheBox;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* b) {
      if (c.whileUp) report();
      // The box is looked at once the window has heard where it is.
      QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), c.to, 10000);
      box = b->frameGeometry();
      windowAtTheBox = window.frameGeometry();
      placedAtTheBox = window.geometry();
      QTest::keyClick(b->windowHandle(), Qt::Key_N);
    });
    // The close comes first, the report after it: the question is asked
    // before the report is handled.
    QTimer::singleShot(0, &window, [&] {
      if (!c.whileUp) report();
      boxes.Show({Owner::None, "This KVX has changed. Would you like to save it?", "/t/car.kora", Buttons::YesNo,
                  Icon::None});
    });
    QTRY_VERIFY_WITH_TIMEOUT(box.isValid(), 10000);
    ASSERT_EQ(placedAtTheBox, c.to) << "the report had not reached the window while the box was up";
    EXPECT_LE((box.center() - windowAtTheBox.center()).manhattanLength(), 2)
        << "the box's centre at " << box.center().x() << "," << box.center().y() << ", the window's at "
        << windowAtTheBox.center().x() << "," << windowAtTheBox.center().y();
    // A report the application had when the box was asked for places it at
    // once: it does not show first where the window was.
    ASSERT_EQ(first.places.size(), 1u);
    if (!c.whileUp) {
      EXPECT_LE((first.places[0].center() - windowAtTheBox.center()).manhattanLength(), 2)
          << "the box went to the window system with its centre at " << first.places[0].center().x() << ","
          << first.places[0].center().y();
    }
  }
}

// What a title bar `width` wide leaves for the caption, with every button a
// window may have, as the style draws one.
int CaptionRoom(const QWidget* box, int width) {
  QStyleOptionTitleBar bar;
  bar.initFrom(box);
  bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint;
  bar.subControls = QStyle::SC_All;
  bar.rect = QRect(0, 0, width, box->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, box));
  return box->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, box).width();
}

// The caption as title bars often draw it: the title font, bold.
QFontMetrics BoldTitle() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font);
}

// A caption that a title bar as wide as the screen holds stays whole, and
// the box is wide enough for it, though its text is short; a longer one is
// shortened in the middle, keeping its start and its file name, to what
// such a title bar holds and not much less.
TEST(QtMessageBoxPlace, ACaptionIsShortenedOnlyWhereNoTitleBarCouldHoldIt) {
  const QFontMetrics bold = BoldTitle();
  const QString wide = QStringLiteral("/home/tuner/tunes/") + QString(25, QLatin1Char('w')) + QStringLiteral(".kora");
  QString longPath = QStringLiteral("/home/tuner/tunes");
  while (bold.horizontalAdvance(longPath) < 3 * Available().width()) longPath += QStringLiteral("/folder");
  longPath += QStringLiteral("/street_tuned.kora");
  const struct {
    const char* name;
    QString caption;
    bool shortened;
  } cases[] = {
      {"short", QStringLiteral("DWX Not Saved"), false},
      {"wider than the text", wide, false},
      {"wider than the screen", longPath, true},
  };
  ASSERT_LT(bold.horizontalAdvance(wide) + 200, Available().width()) << "the screen is too small for the test";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::QtMessageBox boxes;
    bool shown = false;
    QString title;
    int boxWidth = 0, roomInBox = 0, roomOnScreen = 0, dots = 0;
    WhenModal<MessageBoxDialog>([&](MessageBoxDialog* box) {
      shown = true;
      title = box->windowTitle();
      boxWidth = box->frameGeometry().width();
      roomInBox = CaptionRoom(box, boxWidth);
      roomOnScreen = CaptionRoom(box, Available().width());
      dots = bold.horizontalAdvance(QChar(0x2026));
      QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    boxes.Show({Owner::None, "Saved.", c.caption.toStdString(), Buttons::Ok, Icon::None});
    ASSERT_TRUE(shown);
    EXPECT_LE(boxWidth, Available().width());
    EXPECT_LE(bold.horizontalAdvance(title), roomInBox) << "the box is too narrow for its caption";
    if (!c.shortened) {
      EXPECT_EQ(title, c.caption);
      continue;
    }
    const qsizetype at = title.indexOf(QChar(0x2026));
    ASSERT_GE(at, 0) << "not shortened";
    EXPECT_TRUE(c.caption.startsWith(title.left(at)) && title.left(at).startsWith(QStringLiteral("/home/tuner")));
    EXPECT_TRUE(c.caption.endsWith(title.mid(at + 1)) && title.endsWith(QStringLiteral("/street_tuned.kora")));
    EXPECT_LE(bold.horizontalAdvance(title), roomOnScreen);
    EXPECT_GT(bold.horizontalAdvance(title) + 2 * bold.maxWidth() + dots, roomOnScreen) << "shortened too much";
  }
}

}  // namespace
