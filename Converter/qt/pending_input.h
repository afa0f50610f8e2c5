#pragma once

namespace converter {

// Delivers what the window system queued while the program did not read its
// events (a synchronous run) and drops the user's input among it: mouse
// buttons and moves, keys and shortcuts, the wheel, touch and tablet, and a
// window's close request. Paints, timers and the rest go on as usual. Input
// that arrives after this returns is acted on normally.
void DropPendingInput();

}  // namespace converter
