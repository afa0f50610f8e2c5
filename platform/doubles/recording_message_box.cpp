/*
 * Logs each request, then takes the next scripted answer or falls back to a default.
 */
#include "platform/doubles/recording_message_box.h"

namespace platform {

Answer RecordingMessageBox::Show(const MessageRequest& request) {
  // Declared first so that the suspension is in force when the cursor is noted below.
  const WaitCursorSuspension arrow(waitCursor_);
  shown.push_back(request);
  if (waitCursor_ != nullptr) cursorAtBox.push_back({waitCursor_->depth, waitCursor_->OnShow()});
  if (!script_.empty()) {
    const Answer a = script_.front();
    script_.pop_front();
    return a;
  }
  return request.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

void RecordingMessageBox::Script(std::vector<Answer> answers) {
  script_.insert(script_.end(), answers.begin(), answers.end());
}

}  // namespace platform
