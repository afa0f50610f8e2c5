// Test main for the folders whose tests need a QApplication (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tarvex EFI V4 Comparer"));
  QApplication::setApplicationName(QStringLiteral("Tunediff"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
