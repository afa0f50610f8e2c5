/*
 * Finds the folders through Qt and stores the last chosen path in an INI file. With no
 * configuration folder settingsFile stays empty and SetLastConfig does nothing.
 */
#include "Comparison/shell/prefs.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

std::unique_ptr<CPrefs> thePrefs;

CPrefs::CPrefs() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (!config.isEmpty()) settingsFile = QFile::encodeName(config + QStringLiteral("/Tunediff.ini")).toStdString();
}

std::string CPrefs::GetDocumentsFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // mkpath also succeeds when the folder already exists, so the result is empty only without a
  // folder name or when creating it fails.
  if (docs.isEmpty() || !QDir().mkpath(docs)) return {};
  return QFile::encodeName(docs).toStdString() + "/Tarvex/KORA V4/";
}

std::string CPrefs::GetGlobalFilesFolder() { return GetDocumentsFolder() + "Global Files"; }

void CPrefs::SetLastConfig(const std::string& path) {
  if (settingsFile.empty()) return;
  QSettings ini(QFile::decodeName(settingsFile.c_str()), QSettings::IniFormat);
  // QSettings writes top-level keys under [General] in an INI file.
  ini.setValue(QStringLiteral("LastConfig"), QFile::decodeName(path.c_str()));
  ini.sync();
}
