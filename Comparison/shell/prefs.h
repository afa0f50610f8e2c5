#pragma once
#include <memory>
#include <string>

#include "platform/preferences.h"

// The application's preferences: where the tune folder lies, and the last
// path chosen in the open dialog (kept in an INI file; nothing reads it back).
class CPrefs : public platform::IPreferences {
 public:
  CPrefs();
  virtual ~CPrefs() = default;

  // The documents folder (created when missing) followed by "Tarvex/KORA V4/";
  // empty when the desktop names no documents folder.
  std::string GetDocumentsFolder();
  std::string GetGlobalFilesFolder() override;
  void SetLastConfig(const std::string& path) override;

  std::string settingsFile;  // the INI file in the user's configuration folder
};

// The application's one preferences object: made at start-up, once the
// settings' names are set, and kept until the application exits.
extern std::unique_ptr<CPrefs> thePrefs;
