/*
 * Drives the real file dialogs with key events and checks the path they return, or nullopt after a
 * cancel. A dialog call does not return until its window closes, so each test first registers a
 * WhenModal callback that acts while the call waits. A callback that expects a further window
 * registers the next watcher before it sends the key that opens it. Results come back through
 * captured locals, which are checked after the call, and each test works in its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "platform_qt/modal_helper.h"

namespace {

using testing_support::KeyClick;
using testing_support::KeyClicks;
using testing_support::WhenModal;
namespace fs = std::filesystem;

class QtFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qt_file_dialog_XXXXXX";
    // mkdtemp writes the real name over the six X characters, so pattern must be a writable array
    // and is copied to dir only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // The temporary stream is destroyed at the end of the statement, so the bytes are in the file
  // before a dialog looks at the folder.
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(dir + "/" + name) << bytes; }
  std::string Read(const std::string& name) {
    std::ifstream in(dir + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  platform::SaveFileRequest SaveRequest() const {
    return {"Save KVX1 As", "Tarvex EFI Global (*.kora)", "*.kora", dir + "/", ".kora"};
  }
  // Types name into the dialog's name field and presses Return, as a person does.
  static void TypeName(QFileDialog* dialog, const QString& name) {
    // The field is found by the object name that Qt's own dialog gives it; a native system dialog
    // would have no such child.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // With the old text selected, the first typed key replaces it instead of adding to it.
    edit->selectAll();
    KeyClicks(edit, name);
    KeyClick(edit, Qt::Key_Return);
  }

  std::string dir;
  platform::QtFileDialog dialogs;
};

// "dup.v2" is written as "dup.v2.kora": the question is about that name, and
// neither Escape nor No replaces it.
TEST_F(QtFileDialogTest, SaveAsksBeforeReplacingTheNameItWillWrite) {
  Write("dup.v2.kora", "old");
  QString question;
  bool questionStoodEscape = false;
  bool dialogStoodNo = false;
  // The inner watcher must exist before TypeName, whose Return opens the question and does not
  // come back until it is answered. It skips dialog, which is still the active modal window until
  // the question shows.
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    WhenModal<platform::MessageBoxDialog>(
        [&, dialog](platform::MessageBoxDialog* box) {
          question = box->text();
          KeyClick(box, Qt::Key_Escape);
          // Read before N is sent, since N closes the box and would hide whether Escape had left
          // it open.
          questionStoodEscape = box->isVisible();
          KeyClick(box, Qt::Key_N, QStringLiteral("n"));
          // After No the dialog stays for another name; Escape then cancels it.
          WhenModal<QFileDialog>([&dialogStoodNo, dialog](QFileDialog* again) {
            dialogStoodNo = again == dialog;
            KeyClick(again, Qt::Key_Escape);
          });
        },
        dialog);
    TypeName(dialog, QStringLiteral("dup.v2"));
  });
  EXPECT_EQ(dialogs.GetSaveFileName(SaveRequest()), std::nullopt);
  EXPECT_TRUE(question.startsWith(QStringLiteral("dup.v2.kora already exists."))) << question.toStdString();
  EXPECT_TRUE(questionStoodEscape);
  EXPECT_TRUE(dialogStoodNo);
  EXPECT_EQ(Read("dup.v2.kora"), "old");

  // Yes gives the name with its suffix.
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    // No third watcher is needed here: Yes accepts the name, so the dialog closes by itself.
    WhenModal<platform::MessageBoxDialog>(
        [](platform::MessageBoxDialog* box) { KeyClick(box, Qt::Key_Y, QStringLiteral("y")); }, dialog);
    TypeName(dialog, QStringLiteral("dup.v2"));
  });
  EXPECT_EQ(dialogs.GetSaveFileName(SaveRequest()), dir + "/dup.v2.kora");
}

TEST_F(QtFileDialogTest, SaveOfANewNameAsksNothingAndAddsTheSuffix) {
  // This file tempts a check on the typed name: fresh exists but fresh.kora does not, so a
  // question would mean that the suffix was added too late.
  Write("fresh", "a file without the suffix is not the target");
  bool asked = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    WhenModal<platform::MessageBoxDialog>(
        [&asked](platform::MessageBoxDialog* box) {
          asked = true;
          KeyClick(box, Qt::Key_N, QStringLiteral("n"));
        },
        dialog);
    TypeName(dialog, QStringLiteral("fresh"));
  });
  EXPECT_EQ(dialogs.GetSaveFileName(SaveRequest()), dir + "/fresh.kora");
  EXPECT_FALSE(asked);
  // The unused watcher belongs to the application and holds a reference to asked. Left running, it
  // could answer a later test's box after this local is gone.
  testing_support::StopWatchingModals();  // the question never came
}

// The folder of tune files is not made for the user: the dialog starts in the
// nearest folder that exists, with an empty name.
TEST_F(QtFileDialogTest, OpenStartsInTheNearestExistingFolder) {
  // Only Documents is made, so the first case has three missing levels below it and must climb to
  // Documents, while the second starts exactly where it asked.
  fs::create_directories(dir + "/Documents");
  const struct {
    std::string asked;
    std::string startsIn;
  } cases[] = {{dir + "/Documents/Tarvex/KORA V4/Global Files", dir + "/Documents"},
               {dir + "/Documents", dir + "/Documents"}};
  for (const auto& c : cases) {
    QString folder;
    // A value other than empty, so the check for an empty name passes only if the callback really
    // read the field.
    QString name = QStringLiteral("unset");
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      // Folder and name are copied out before Escape, because the dialog may be gone once the call
      // returns.
      folder = dialog->directory().absolutePath();
      name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      KeyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.GetOpenFileName({"Choose Config File", "Tarvex EFI Global (*.kora)", "*.kora", c.asked, true}),
              std::nullopt);
    EXPECT_EQ(folder.toStdString(), c.startsIn) << c.asked;
    EXPECT_EQ(name, QString()) << c.asked;
  }
}

}  // namespace
