/*
 * Checks the folders CPrefs reports and that a config path with a non-ASCII letter survives the
 * trip into the INI file, read back through a separate QSettings.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QFile>

#include "Comparison/shell/prefs.h"

TEST(Prefs, TuneFolderLiesUnderTheDocumentsFolder) {
  CPrefs prefs;
  const std::string docs = prefs.GetDocumentsFolder();
  ASSERT_FALSE(docs.empty());
  EXPECT_TRUE(docs.ends_with("/Tarvex/KORA V4/")) << docs;
  EXPECT_EQ(prefs.GetGlobalFilesFolder(), docs + "Global Files");
}

TEST(Prefs, LastConfigIsWrittenUnderGeneral) {
  CPrefs prefs;
  ASSERT_FALSE(prefs.settingsFile.empty());
  // With the old file gone, the value and section found below must come from this SetLastConfig
  // call.
  QFile::remove(QFile::decodeName(prefs.settingsFile.c_str()));
  prefs.SetLastConfig("/home/t/Tunes/base \xC3\xA9.kora");
  QSettings ini(QFile::decodeName(prefs.settingsFile.c_str()), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("LastConfig")).toString(),
            QString::fromUtf8("/home/t/Tunes/base \xC3\xA9.kora"));
  QFile f(QFile::decodeName(prefs.settingsFile.c_str()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("[General]"));
}
