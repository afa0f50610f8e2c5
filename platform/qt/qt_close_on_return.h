#pragma once
class QObject;

namespace platform {

// Asks `receiver` (a window, or a widget that is one) to close once control
// is back in the event loop that runs now: after the command that calls
// this has returned to it, never inside a dialog's loop that the command
// runs meanwhile, where the close's own questions would come in the middle
// of the command. The close is the window's own (its close event), so what
// it asks comes as it would for the close box. Nothing where the receiver
// is gone or no longer shown by then.
void CloseOnReturnToEventLoop(QObject* receiver);

}  // namespace platform
