/*
 * Replaces file dialogs and stored preferences with in-memory records for tests. Both dialog kinds
 * log their request and then draw from one shared queue through Next, so answers must be scripted
 * in the order the dialogs will open, whichever kind they are.
 */
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/preferences.h"

namespace platform {

// Records every dialog and answers from a script; an empty script cancels.
class ScriptedFileDialog : public IFileDialog {
 public:
  std::optional<std::string> GetOpenFileName(const OpenFileRequest& request) override {
    opened.push_back(request);
    return Next();
  }
  std::optional<std::string> GetSaveFileName(const SaveFileRequest& request) override {
    saved.push_back(request);
    return Next();
  }
  void Script(std::optional<std::string> answer) { script_.push_back(std::move(answer)); }

  std::vector<OpenFileRequest> opened;
  std::vector<SaveFileRequest> saved;

 private:
  std::optional<std::string> Next() {
    if (script_.empty()) return std::nullopt;
    // A queued nullopt also means cancel, which lets a test cancel one dialog and still answer the
    // next.
    auto a = script_.front();
    script_.pop_front();
    return a;
  }
  std::deque<std::optional<std::string>> script_;
};

class RecordingPreferences : public IPreferences {
 public:
  std::string GetGlobalFilesFolder() override { return folder; }
  void SetLastConfig(const std::string& path) override { lastConfigs.push_back(path); }

  std::string folder = "/home/tuner/Documents/Tarvex/KORA V4/Global Files";
  std::vector<std::string> lastConfigs;
};

}  // namespace platform
