#pragma once
// The real main frame with the real form view over recording ports, as the
// whole-program tests drive it: files opened through the frame's own Open
// commands, every item of the tree at hand.
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comparison/document/comparer_doc.h"
#include "Comparison/shell/commands.h"
#include "Comparison/shell/left_view.h"
#include "Comparison/shell/main_frame.h"
#include "Comparison/view/qt/comparer_view.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"

namespace testing_support {

class RealFrame {
 public:
  RealFrame()
      : doc(std::make_unique<tune::doc::CKORAKVXComparerDoc>(tune::KvxPorts{&messages, &dialogs, &prefs})),
        frame(std::make_unique<shell::CMainFrame>(*doc, dialogs,
                                                  [this](tune::doc::CKORAKVXComparerDoc& d, QWidget* p) {
                                                    view = new tune::view::CKORAKVXComparerView(d, messages, p);
                                                    return view;
                                                  })) {}

  // Opens `path` as file 1 or 2 through the frame's Open command.
  void Open(int file, const std::string& path) {
    dialogs.Script(path);
    frame->Action(file == 1 ? shell::ID_KVX1_OPEN : shell::ID_KVX2_OPEN)->trigger();
  }

  // Every item of the tree, each before its children.
  std::vector<QTreeWidgetItem*> AllItems() const {
    std::vector<QTreeWidgetItem*> items;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
      items.push_back(item);
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < frame->Tree()->topLevelItemCount(); ++i) walk(frame->Tree()->topLevelItem(i));
    return items;
  }

  platform::RecordingMessageBox messages;
  platform::ScriptedFileDialog dialogs;
  platform::RecordingPreferences prefs;
  // Before the frame: the frame's constructor sets it, and a member declared
  // after the frame would be reset to null once the frame is built.
  tune::view::CKORAKVXComparerView* view = nullptr;
  std::unique_ptr<tune::doc::CKORAKVXComparerDoc> doc;
  std::unique_ptr<shell::CMainFrame> frame;
};

}  // namespace testing_support
