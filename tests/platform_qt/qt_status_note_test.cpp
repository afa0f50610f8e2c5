// The note in a main window's status bar: shown as display text, and what the
// status bar said before is back once it is cleared.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStatusBar>

#include "platform/qt/qt_status_note.h"

namespace platform {
namespace {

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

}  // namespace
}  // namespace platform
