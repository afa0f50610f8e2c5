#pragma once
#include <deque>
#include <vector>

#include "platform/message_box.h"

namespace platform {

// Records every message and answers from a script; an empty script answers
// Ok to an OK box and No to a Yes/No box.
class RecordingMessageBox : public IMessageBox {
 public:
  Answer Show(const MessageRequest& request) override;
  void Script(std::vector<Answer> answers);

  std::vector<MessageRequest> shown;

 private:
  std::deque<Answer> script_;
};

}  // namespace platform
