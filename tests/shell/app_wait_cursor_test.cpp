// The program as started: a save's box comes up without the wait cursor the
// save shows, and the cursor is gone once the command ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>

#include "Comparison/shell/commands.h"
#include "Comparison/shell/comparer_app.h"
#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"
#include "shell/started_app.h"
#include "support/temp_dir.h"

namespace {

TEST(ComparerApp, ASavesBoxComesUpWithoutTheWaitCursor) {
  testing_support::TempDir dir;
  shell::CKORAKVXComparerApp app;
  ASSERT_TRUE(testing_support::StartAsTheProgram(app));
  tune::CKVX& kvx = app.Document()->kvx1;
  kvx.loaded = 1;
  kvx.path = dir.File("no such folder/x.kora");
  app.MainFrame()->UpdateCommandStates();  // Save is offered once a file is loaded
  bool shown = false;
  bool waitOverBox = true;
  testing_support::WhenModal<platform::MessageBoxDialog>([&](platform::MessageBoxDialog* box) {
    shown = true;
    waitOverBox = QGuiApplication::overrideCursor() != nullptr;
    testing_support::KeyClick(box, Qt::Key_Return);
  });
  app.MainFrame()->Action(shell::ID_KVX1_SAVE)->trigger();
  ASSERT_TRUE(shown) << "no box for a save into a missing folder";
  EXPECT_FALSE(waitOverBox) << "a wait cursor over the box";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a wait cursor after the command";
  app.ExitInstance(0);
}

}  // namespace
