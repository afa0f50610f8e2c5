#pragma once
// Acts on a modal window once it is up: the test's own code cannot run while
// a dialog's exec() holds the thread, so a timer looks for it.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

// Runs act on the first active modal widget of type T that is not `skip`,
// as soon as it shows. The timer belongs to the application and ends itself.
template <class T>
void WhenModal(std::function<void(T*)> act, QWidget* skip = nullptr) {
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QStringLiteral("modal watcher"));
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act, skip] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w == nullptr || w == skip || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(w);
  });
  timer->start();
}

// Ends every watcher still waiting (for a window that was expected not to come).
inline void StopWatchingModals() {
  for (QTimer* t : qApp->findChildren<QTimer*>(QStringLiteral("modal watcher"), Qt::FindDirectChildrenOnly)) {
    t->stop();
    t->deleteLater();
  }
}

// One key pressed and released on w, with the text it types.
inline void KeyClick(QWidget* w, Qt::Key key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// Types text into w one key at a time.
inline void KeyClicks(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    const QChar upper = c.toUpper();
    const Qt::Key key = upper.isLetterOrNumber() && upper.unicode() < 128 ? static_cast<Qt::Key>(upper.unicode())
                        : c == QLatin1Char('.')                           ? Qt::Key_Period
                                                                           : Qt::Key_unknown;
    KeyClick(w, key, QString(c));
  }
}

}  // namespace testing_support
