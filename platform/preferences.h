#pragma once
#include <string>

namespace platform {

// What the tune-file object asks of the application's preferences.
class IPreferences {
 public:
  virtual ~IPreferences() = default;
  // The folder in which the open-file dialog starts.
  virtual std::string GetGlobalFilesFolder() = 0;
  // Records the path the user has just confirmed; nothing reads it back.
  virtual void SetLastConfig(const std::string& path) = 0;
};

}  // namespace platform
