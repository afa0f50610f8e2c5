// The dialog's log keeps at most platform::kLogLineLimit lines: a run that
// logs more leaves the box (and the core's log) holding exactly the newest
// lines of that many, the oldest gone.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>

#include <cstdio>

#include "Converter/converter.h"
#include "Converter/qt/tuneconv_dialog.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_folder_picker.h"
#include "platform/log_view.h"
#include "platform_qt/modal_helper.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

QPushButton* Button(QWidget& dialog, const char* text) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == QLatin1String(text)) return b;
  return nullptr;
}

TEST(TuneconvLogLimit, ARunThatLogsMoreThanTheLimitKeepsTheNewestLines) {
  constexpr size_t kLimit = platform::kLogLineLimit;
  constexpr size_t kEntries = kLimit + 20;  // one log line each, beside four of the run's own
  testing_support::TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  fs::create_directories(src);
  // Links that name nothing: each is logged as skipped, and nothing is written.
  QStringList lines = {QStringLiteral("Starting Conversion"),
                       QString::fromStdString("Working on " + src.string() + " to " + out.string())};
  for (size_t i = 0; i < kEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "l%07zu", i);
    fs::create_symlink("nowhere", src / name);
    lines.append(QString::fromStdString("Skipping link " + (src / name).string() + ": it names nothing"));
  }
  lines.append(QStringLiteral("Tunes written: 0, files failed: 0"));
  lines.append(QStringLiteral("Conversion Complete"));
  const QStringList newest = lines.mid(lines.size() - static_cast<qsizetype>(kLimit));

  platform::RecordingMessageBox messages;
  platform::ScriptedFolderPicker picker;
  converter::CTuneconvDlg dlg{&messages, &picker};
  dlg.show();
  picker.script = {src.string(), out.string()};
  for (const char* text : {"Source Directory", "Output Directory", "RUN"}) {
    QPushButton* button = Button(dlg, text);
    ASSERT_NE(button, nullptr) << text;
    testing_support::KeyClick(button, Qt::Key_Space);
  }

  EXPECT_TRUE(messages.shown.empty());
  auto* log = dlg.findChild<QPlainTextEdit*>();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(static_cast<size_t>(log->document()->blockCount()), kLimit);
  EXPECT_EQ(log->document()->firstBlock().text().toStdString(), newest.front().toStdString())
      << "the oldest line that stays";
  EXPECT_EQ(log->document()->lastBlock().text().toStdString(), "Conversion Complete");
  EXPECT_TRUE(log->toPlainText().split('\n') == newest) << "the box holds other lines than the newest";
  const auto& kept = dlg.core().log().lines();
  ASSERT_EQ(kept.size(), kLimit);
  EXPECT_EQ(kept.front(), newest.front().toStdString());
  EXPECT_EQ(kept.back(), newest.back().toStdString());
}

}  // namespace
