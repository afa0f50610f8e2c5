#include "platform/doubles/recording_message_box.h"

namespace platform {

Answer RecordingMessageBox::Show(const MessageRequest& request) {
  shown.push_back(request);
  if (!script_.empty()) {
    const Answer a = script_.front();
    script_.pop_front();
    return a;
  }
  return request.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

void RecordingMessageBox::Script(std::vector<Answer> answers) {
  script_.insert(script_.end(), answers.begin(), answers.end());
}

}  // namespace platform
