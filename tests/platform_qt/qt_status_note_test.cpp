// The note in a main window's status bar: shown as display text, and what the
// status bar said before is back once it is cleared. While it is on show the
// window is kept painted and nothing the user does, nor any timer, runs:
// that waits for the end of the wait.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_status_note.h"
#include "platform_qt/modal_helper.h"

namespace platform {
namespace {

const std::string kNote = "Tunediff is waiting for another program that holds /home/u/a.kora to let it go.";

TEST(QtStatusNote, ShowsTheNoteAndPutsBackWhatTheStatusBarSaid) {
  // The name as the file manager shows it: UTF-8 display text.
  const std::string note = "Tunediff is waiting for another program that holds /home/u/\xD1\x82.kora to let it go.";
  const QString shown = QStringLiteral("Tunediff is waiting for another program that holds /home/u/") +
                        QChar(0x0442) + QStringLiteral(".kora to let it go.");
  const struct {
    const char* before;  // the status bar's message when the wait starts
    int shows;           // a wait that starts again shows the note again
  } cases[] = {{"", 1}, {"Copying the page", 1}, {"Copying the page", 2}};
  for (const auto& c : cases) {
    QMainWindow window;
    if (*c.before != '\0') window.statusBar()->showMessage(QString::fromLatin1(c.before));
    window.show();
    QtStatusNote statusNote;
    statusNote.SetWindow(&window);
    for (int i = 0; i < c.shows; ++i) {
      statusNote.Show(note);
      EXPECT_EQ(window.statusBar()->currentMessage(), shown) << c.before;
    }
    statusNote.Clear();
    EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(c.before)) << c.before << " x" << c.shows;
  }
}

// A note never shown takes nothing away.
TEST(QtStatusNote, AClearWithoutANoteLeavesTheStatusBarAlone) {
  QMainWindow window;
  window.statusBar()->showMessage(QStringLiteral("Copying the page"));
  QtStatusNote statusNote;
  statusNote.SetWindow(&window);
  statusNote.Clear();
  EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Copying the page"));
}

// What reaches the window, its one widget or the window itself: paints of
// the widget, keys, clicks, its one command (Ctrl+S), and closes (refused,
// so that the window stays for the next check). A key or a click handled
// twice counts twice.
struct Reached {
  int paints = 0, keys = 0, clicks = 0, commands = 0, closes = 0;
};

class Target : public QWidget {
 public:
  explicit Target(Reached& reached) : reached_(reached) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent*) override { ++reached_.paints; }
  void keyPressEvent(QKeyEvent*) override { ++reached_.keys; }
  void mousePressEvent(QMouseEvent*) override { ++reached_.clicks; }

 private:
  Reached& reached_;
};

class Window : public QMainWindow {
 public:
  Window() {
    setCentralWidget(target);
    auto* save = new QAction(this);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { ++reached.commands; });
    addAction(save);
    statusBar()->showMessage(QStringLiteral("Ready"));
    resize(400, 300);
    show();
    QApplication::setActiveWindow(this);  // the offscreen platform leaves that to the test
    target->setFocus();
    Settle();
  }
  Reached reached;
  Target* target = new Target(reached);

  // Everything the window system and the window have to say, said. A held
  // close waits for the return to the event loop, as a deferred delete does;
  // the tests run none here, so they say it has come.
  static void Settle() {
    while (QWindowSystemInterface::windowSystemEventsQueued() != 0) QApplication::processEvents();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

 protected:
  void keyPressEvent(QKeyEvent*) override { ++reached.keys; }
  void mousePressEvent(QMouseEvent*) override { ++reached.clicks; }
  void closeEvent(QCloseEvent* event) override {
    ++reached.closes;
    event->ignore();
  }
};

// A widget that needs painting during the wait (a window came and went over
// it) is painted before the wait ends, though no event loop runs.
TEST(QtStatusNote, KeepsTheWindowPaintedThroughTheWait) {
  Window window;
  QtStatusNote statusNote;
  statusNote.SetWindow(&window);
  statusNote.Show(kNote);
  for (int pause = 0; pause < 3; ++pause) {
    const int before = window.reached.paints;
    window.target->update();
    statusNote.KeepPainted();
    EXPECT_GT(window.reached.paints, before) << "not painted at pause " << pause;
  }
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), kNote) << "the note during the wait";
  statusNote.Clear();
}

// Input from the window system that comes during the wait stays queued
// there: it reaches nothing during the wait, and reaches its widget after.
TEST(QtStatusNote, InputFromTheWindowSystemWaitsForTheEndOfTheWait) {
  using Async = QWindowSystemInterface::AsynchronousDelivery;
  const struct {
    const char* name;
    std::function<void(QWindow*, QWidget*)> send;
    int Reached::*count;
  } cases[] = {
      {"a key",
       [](QWindow* w, QWidget*) {
         QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
         QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
       },
       &Reached::keys},
      {"a shortcut",
       [](QWindow* w, QWidget*) {
         QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
         QWindowSystemInterface::handleKeyEvent<Async>(w, QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
       },
       &Reached::commands},
      {"a click",
       [](QWindow* w, QWidget* target) {
         const QPointF local = target->mapTo(target->window(), QPoint(10, 10));
         const QPointF global = target->mapToGlobal(QPoint(10, 10));
         QWindowSystemInterface::handleMouseEvent<Async>(w, local, global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
         QWindowSystemInterface::handleMouseEvent<Async>(w, local, global, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
       },
       &Reached::clicks},
      {"the window manager's close", [](QWindow* w, QWidget*) { QWindowSystemInterface::handleCloseEvent<Async>(w); },
       &Reached::closes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    QtStatusNote statusNote;
    statusNote.SetWindow(&window);
    statusNote.Show(kNote);
    c.send(window.windowHandle(), window.target);
    const int queued = QWindowSystemInterface::windowSystemEventsQueued();
    ASSERT_GT(queued, 0);
    statusNote.KeepPainted();
    statusNote.KeepPainted();
    EXPECT_EQ(window.reached.*c.count, 0) << "handled during the wait";
    EXPECT_EQ(QWindowSystemInterface::windowSystemEventsQueued(), queued) << "taken from the window system's queue";
    statusNote.Clear();
    Window::Settle();
    EXPECT_EQ(window.reached.*c.count, 1) << "not handled after the wait";
  }
}

// What reaches the window by another path than the window system's queue
// (an event posted to a widget, a close asked for by a queued call) is held
// back through the wait and comes after it.
TEST(QtStatusNote, InputPostedOrAClosedAskedForWaitsForTheEndOfTheWait) {
  const struct {
    const char* name;
    std::function<void(Window&)> send;
    int Reached::*count;
  } cases[] = {
      {"a key posted to the widget",
       [](Window& w) {
         QApplication::postEvent(w.target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
       },
       &Reached::keys},
      {"a shortcut posted to the widget",
       [](Window& w) {
         QApplication::postEvent(w.target, new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier));
       },
       &Reached::commands},
      {"a click posted to the widget",
       [](Window& w) {
         const QPointF at(10, 10);
         QApplication::postEvent(w.target, new QMouseEvent(QEvent::MouseButtonPress, at, w.target->mapToGlobal(at),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
       },
       &Reached::clicks},
      {"a close from a queued call",
       [](Window& w) { QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection); },
       &Reached::closes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    QtStatusNote statusNote;
    statusNote.SetWindow(&window);
    statusNote.Show(kNote);
    c.send(window);
    statusNote.KeepPainted();
    statusNote.KeepPainted();
    EXPECT_EQ(window.reached.*c.count, 0) << "handled during the wait";
    statusNote.Clear();
    Window::Settle();
    EXPECT_EQ(window.reached.*c.count, 1) << "not handled after the wait";
  }
}

// A close that reaches the window itself during the wait (a close event sent
// to it, or its close() called by code that runs then) is refused on the
// spot, so that no caller takes the window for closed, the window stays
// shown, and the close comes to the window after the wait.
TEST(QtStatusNote, ACloseSentToTheWindowDuringTheWaitIsRefusedThenAndComesAfter) {
  const struct {
    const char* name;
    std::function<bool(Window&)> close;  // whether the close was accepted
  } cases[] = {
      {"a close event sent to the window",
       [](Window& w) {
         QCloseEvent close;
         QCoreApplication::sendEvent(&w, &close);
         return close.isAccepted();
       }},
      {"the window's close()", [](Window& w) { return w.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    QtStatusNote statusNote;
    statusNote.SetWindow(&window);
    statusNote.Show(kNote);
    std::optional<bool> accepted;
    // Runs from within the wait, as a queued call does.
    QMetaObject::invokeMethod(
        &window, [&] { accepted = c.close(window); }, Qt::QueuedConnection);
    statusNote.KeepPainted();
    ASSERT_TRUE(accepted.has_value()) << "the close was not sent during the wait";
    EXPECT_FALSE(*accepted) << "the close was taken during the wait";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.reached.closes, 0) << "the window's close ran during the wait";
    statusNote.Clear();
    Window::Settle();
    EXPECT_EQ(window.reached.closes, 1) << "the close never came after the wait";
  }
}

// A timer that falls due during the wait (a grid's auto-scroll) fires after
// it, not in the middle of a save.
TEST(QtStatusNote, NoTimerFiresDuringTheWait) {
  for (const int interval : {0, 1}) {
    SCOPED_TRACE(interval);
    Window window;
    QtStatusNote statusNote;
    statusNote.SetWindow(&window);
    statusNote.Show(kNote);
    int fired = 0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    timer.start();
    QThread::msleep(20);  // due, whatever its interval
    statusNote.KeepPainted();
    statusNote.KeepPainted();
    EXPECT_EQ(fired, 0) << "fired during the wait";
    statusNote.Clear();
    Window::Settle();
    EXPECT_EQ(fired, 1) << "never fired after the wait";
  }
}

// How a close comes during the wait: the window manager's (the close box),
// through the window system's queue, or a close() from a queued call.
struct CloseCase {
  const char* name;
  std::function<void(QMainWindow&)> send;
};
const CloseCase kCloses[] = {
    {"the window manager's close",
     [](QMainWindow& w) {
       QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(w.windowHandle());
     }},
    {"a close from a queued call",
     [](QMainWindow& w) { QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection); }},
};

// A window whose close asks its question in a real box, as the document's
// close asks about a changed file, and closes on Yes.
class AskingWindow : public QMainWindow {
 public:
  AskingWindow() {
    resize(400, 300);
    show();
    QApplication::setActiveWindow(this);
    Window::Settle();
  }
  bool commandOver = false;  // the command that waited has returned

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->setAccepted(AskYesNo(this, QStringLiteral("/home/u/a.kora"),
                                QStringLiteral("This KVX has changed. Would you like to save it?"), Icon::Question));
  }
};

// A box as it came: its text, and what the window and the command were then.
struct BoxSeen {
  QString text;
  bool windowShown;
  bool commandOver;
};

// Answers every box as it comes, recording it: an Ok box with Enter, a
// question with Y.
void AnswerEveryBox(std::vector<BoxSeen>& seen, const AskingWindow& window) {
  testing_support::WhenModal<MessageBoxDialog>([&seen, &window](MessageBoxDialog* box) {
    // What the window system and the queue hold, handled under the box.
    Window::Settle();
    seen.push_back({box->text(), window.isVisible(), window.commandOver});
    if (seen.size() < 3) AnswerEveryBox(seen, window);
    QTest::keyClick(box, box->buttons().size() == 1 ? Qt::Key_Return : Qt::Key_Y);
    // Where the window closed under it, the box is still in its loop.
    if (!box->isHidden()) box->done(QDialog::Rejected);
  });
}

// A close asked for during a wait is not lost, nor carried out in the
// middle of the command that waited: the window stays shown through the
// wait and through a box the command shows after it, and the close, with
// its question, comes once the command has returned to the event loop. The
// command runs from the event loop, as every command of the program does.
TEST(QtStatusNote, ACloseDuringTheWaitIsAskedOnceTheCommandAndItsBoxAreOver) {
  const QString failed = QStringLiteral("There was a problem saving /home/u/a.kora.");
  for (const CloseCase& c : kCloses) {
    SCOPED_TRACE(c.name);
    AskingWindow window;
    QtStatusNote statusNote;
    statusNote.SetWindow(&window);
    bool shownInTheWait = false, shownAfterTheWait = false;
    std::vector<BoxSeen> boxes;
    AnswerEveryBox(boxes, window);
    QEventLoop loop;
    QTimer::singleShot(0, &window, [&] {
      statusNote.Show(kNote);
      statusNote.KeepPainted();
      c.send(window);
      statusNote.KeepPainted();
      statusNote.KeepPainted();
      shownInTheWait = window.isVisible();
      statusNote.Clear();
      shownAfterTheWait = window.isVisible();
      // The box the command shows after the wait (a save that failed).
      MessageBoxDialog box(&window, QStringLiteral("DWX Not Saved"), failed, Icon::Stop, Buttons::Ok);
      box.exec();
      window.commandOver = true;
      // Ends the loop where the close never comes: posted after the close
      // was held, so handled after it.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    testing_support::StopWatchingModals();
    EXPECT_TRUE(shownInTheWait);
    EXPECT_TRUE(shownAfterTheWait);
    ASSERT_EQ(boxes.size(), 2u) << "not the command's box and then the close's question";
    EXPECT_EQ(boxes[0].text.toStdString(), failed.toStdString());
    EXPECT_TRUE(boxes[0].windowShown) << "the window closed under the command's box";
    EXPECT_FALSE(boxes[0].commandOver);
    EXPECT_EQ(boxes[1].text.toStdString(), "This KVX has changed. Would you like to save it?");
    EXPECT_TRUE(boxes[1].commandOver) << "the close came in the middle of the command";
    EXPECT_FALSE(window.isVisible()) << "the close's Yes did not close the window";
  }
}

// An event held during the wait whose receiver goes meanwhile (a widget or
// the whole window deleted) is dropped; what else was held still arrives.
TEST(QtStatusNote, WhatWasHeldForAReceiverThatWentIsDropped) {
  const struct {
    const char* name;
    bool windowGoes;  // else a widget in it
  } cases[] = {{"a widget", false}, {"the window", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_unique<Window>();
    Reached gone;
    auto* going = new Target(gone);
    going->setParent(window.get());
    going->show();
    Reached kept;
    Target other(kept);
    other.show();
    Window::Settle();
    QtStatusNote statusNote;
    statusNote.SetWindow(window.get());
    statusNote.Show(kNote);
    QApplication::postEvent(going, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    for (const CloseCase& close : kCloses) close.send(*window);
    statusNote.KeepPainted();
    statusNote.KeepPainted();
    if (c.windowGoes) {
      statusNote.SetWindow(nullptr);
      window.reset();  // the widget with it
    } else {
      delete going;
    }
    statusNote.Clear();
    Window::Settle();
    EXPECT_EQ(kept.keys, 1) << "what else was held did not arrive";
    if (window) {
      EXPECT_EQ(window->reached.closes, 1) << "the window's held close";
    }
  }
}

// A held close whose window goes, or is hidden by the program, before the
// command that waited is over asks nothing.
TEST(QtStatusNote, AHeldCloseOfAWindowGoneOrHiddenByThenAsksNothing) {
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted" : "hidden");
    auto window = std::make_unique<Window>();
    QtStatusNote statusNote;
    statusNote.SetWindow(window.get());
    statusNote.Show(kNote);
    for (const CloseCase& close : kCloses) close.send(*window);
    statusNote.KeepPainted();
    statusNote.Clear();
    if (deleted) {
      statusNote.SetWindow(nullptr);
      window.reset();
    } else {
      window->hide();
    }
    Window::Settle();
    if (window) {
      EXPECT_EQ(window->reached.closes, 0) << "a hidden window was asked to close";
    }
  }
}

}  // namespace
}  // namespace platform
