#pragma once
#include <deque>
#include <vector>

#include "platform/doubles/recording_wait_cursor.h"
#include "platform/message_box.h"

namespace platform {

// Records every message and answers from a script; an empty script answers
// Ok to an OK box and No to a Yes/No box of either kind. Like the real box it suspends the
// wait cursor it is given while it is up, and notes the cursor at each box.
class RecordingMessageBox : public IMessageBox {
 public:
  explicit RecordingMessageBox(RecordingWaitCursor* waitCursor = nullptr) : waitCursor_(waitCursor) {}
  Answer Show(const MessageRequest& request) override;
  void Script(std::vector<Answer> answers);

  std::vector<MessageRequest> shown;
  // With a wait cursor: its Shows not restored yet, and whether it was on
  // show, while each box was up.
  struct CursorAtBox {
    int depth;
    bool onShow;
  };
  std::vector<CursorAtBox> cursorAtBox;

 private:
  RecordingWaitCursor* waitCursor_;
  std::deque<Answer> script_;
};

}  // namespace platform
