// Test main for the folders whose tests need a QApplication (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

// Qt keeps a few objects alive until the process ends; they are not ours to
// report. Leak checking stays on for every test program without Qt.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  // Offscreen, with the options a test program set before main (its screen).
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen")))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tarvex EFI V4 Comparer"));
  QApplication::setApplicationName(QStringLiteral("Tunediff"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
