#pragma once
// Tunediff's commands as data: ids, menu texts, prompts, toolbar slots and
// the rules that enable and check them. The frame builds its menu, toolbar
// and accelerators from these tables and asks CommandStateOf after every
// command and whenever a menu opens. No Qt here.
#include <array>
#include <cstdint>
#include <span>

namespace shell {

enum CommandId : int {
  ID_KVX1_OPEN = 32771,
  ID_KVX1_SAVE = 32772,
  ID_KVX1_SAVEAS = 32773,
  ID_KVX2_OPEN = 32774,
  ID_KVX2_SAVE = 32775,
  ID_KVX2_SAVEAS = 32776,
  ID_TOOLS_SHOWDIFFERENCESONLY = 32777,
  ID_TOOLS_COPY1TO2 = 32778,
  ID_TOOLS_COPY2TO1 = 32779,
  ID_TOOLS_RESCANFILES = 32782,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
};

enum class EnableRule : uint8_t { Always, File1Loaded, File2Loaded, BothLoaded };
enum class CheckRule : uint8_t { None, ShowDifferencesOnly, ToolbarShown, StatusBarShown };

struct CommandInfo {
  int id;
  const char* text;    // menu text, Windows-1252; "&" marks the mnemonic
  const char* prompt;  // status-bar text, a newline, then the tooltip
  int image;           // index into the toolbar strip, -1 for none
  EnableRule enable;
  CheckRule check;
};

inline constexpr CommandInfo kCommands[] = {
    {ID_KVX1_OPEN, "Open", "Open KVX1\nOpen KVX1", 0, EnableRule::Always, CheckRule::None},
    {ID_KVX1_SAVE, "Save", "Save KVX1\nSave KVX1", 1, EnableRule::File1Loaded, CheckRule::None},
    {ID_KVX1_SAVEAS, "Save As", "Save KVX1 As..\nSave KVX1 As..", -1, EnableRule::File1Loaded, CheckRule::None},
    {ID_APP_EXIT, "E&xit", "Quit Tunediff; asks to save modified tunes\nExit", -1, EnableRule::Always,
     CheckRule::None},
    {ID_KVX2_OPEN, "Open", "Open KVX2\nOpen KVX2", 2, EnableRule::Always, CheckRule::None},
    {ID_KVX2_SAVE, "Save", "Save KVX2\nSave KVX2", 3, EnableRule::File2Loaded, CheckRule::None},
    {ID_KVX2_SAVEAS, "Save As", "Save KVX2 As..\nSave KVX2 As..", -1, EnableRule::File2Loaded, CheckRule::None},
    {ID_TOOLS_SHOWDIFFERENCESONLY, "Show Differences Only", "Display Differences Only\nDisplay Differences Only", 4,
     EnableRule::Always, CheckRule::ShowDifferencesOnly},
    {ID_TOOLS_COPY1TO2, "Copy From File 1 to File 2", "Copy KVX1 to KVX2\nCopy KVX1 to KVX2", 5,
     EnableRule::BothLoaded, CheckRule::None},
    {ID_TOOLS_COPY2TO1, "Copy From File 2 to File 1", "Copy KVX2 to KVX1\nCopy KVX2 to KVX1", 6,
     EnableRule::BothLoaded, CheckRule::None},
    {ID_TOOLS_RESCANFILES, "Rescan Files", "Rescan Files\nRescan Files", 7, EnableRule::BothLoaded,
     CheckRule::None},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToolbar", -1, EnableRule::Always,
     CheckRule::ToolbarShown},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nStatus Bar", -1, EnableRule::Always,
     CheckRule::StatusBarShown},
    {ID_APP_ABOUT, "&About KORA KVX Comparer...", "Show the program's version\nAbout", -1, EnableRule::Always,
     CheckRule::None},
};

// The menu bar: each menu's title and its items in order (0 is a separator).
struct MenuInfo {
  const char* title;
  std::span<const int> items;
};
inline constexpr int kKvx1Menu[] = {ID_KVX1_OPEN, ID_KVX1_SAVE, ID_KVX1_SAVEAS, 0, ID_APP_EXIT};
inline constexpr int kKvx2Menu[] = {ID_KVX2_OPEN, ID_KVX2_SAVE, ID_KVX2_SAVEAS};
inline constexpr int kToolsMenu[] = {ID_TOOLS_SHOWDIFFERENCESONLY, ID_TOOLS_COPY1TO2, ID_TOOLS_COPY2TO1,
                                     ID_TOOLS_RESCANFILES};
inline constexpr int kViewMenu[] = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR};
inline constexpr int kHelpMenu[] = {ID_APP_ABOUT};
inline constexpr MenuInfo kMenus[] = {
    {"KVX 1", kKvx1Menu}, {"KVX 2", kKvx2Menu}, {"Tools", kToolsMenu}, {"&View", kViewMenu}, {"&Help", kHelpMenu},
};

// The toolbar, left to right (0 is a separator).
inline constexpr int kToolbar[] = {ID_KVX1_OPEN,
                                   ID_KVX1_SAVE,
                                   0,
                                   ID_KVX2_OPEN,
                                   ID_KVX2_SAVE,
                                   0,
                                   ID_TOOLS_SHOWDIFFERENCESONLY,
                                   ID_TOOLS_COPY1TO2,
                                   ID_TOOLS_COPY2TO1,
                                   ID_TOOLS_RESCANFILES};

inline constexpr const char* kIdleStatusText = "Ready";
// The status bar's lock indicators, in their order: Caps, Num and Scroll Lock.
inline constexpr const char* kIndicatorTexts[] = {"CAP", "NUM", "SCRL"};

// What the enable and check rules read.
struct CommandFlags {
  bool loaded1 = false;
  bool loaded2 = false;
  bool showDifferencesOnly = false;
  bool toolbarShown = true;
  bool statusBarShown = true;
};

struct CommandState {
  bool enabled;
  bool checked;
  bool operator==(const CommandState&) const = default;
};

constexpr CommandState CommandStateOf(const CommandInfo& c, const CommandFlags& f) {
  bool enabled = true;
  switch (c.enable) {
    case EnableRule::Always: enabled = true; break;
    case EnableRule::File1Loaded: enabled = f.loaded1; break;
    case EnableRule::File2Loaded: enabled = f.loaded2; break;
    case EnableRule::BothLoaded: enabled = f.loaded1 && f.loaded2; break;
  }
  bool checked = false;
  switch (c.check) {
    case CheckRule::None: checked = false; break;
    case CheckRule::ShowDifferencesOnly: checked = f.showDifferencesOnly; break;
    case CheckRule::ToolbarShown: checked = f.toolbarShown; break;
    case CheckRule::StatusBarShown: checked = f.statusBarShown; break;
  }
  return {enabled, checked};
}

// The command's row; null for an id the table does not hold.
constexpr const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace shell
