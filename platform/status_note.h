#pragma once
#include <string>

namespace platform {

// A line in the main window's status bar that says what the program is
// waiting for while it takes no input: shown at once, with the window painted
// before the wait goes on, and taken away when the wait ends. The text is
// display text, UTF-8.
class IStatusNote {
 public:
  virtual ~IStatusNote() = default;
  virtual void Show(const std::string& text) = 0;
  // Called again and again while the note is on show and the wait goes on:
  // the window repaints what needs it (where another window came and went
  // over it) and still takes no input, nor runs anything the user could
  // start. What the user does meanwhile arrives once the wait is over; a
  // close of the window asked for meanwhile, once the command that waited
  // is over too (any box it shows after the wait answered).
  virtual void KeepPainted() = 0;
  virtual void Clear() = 0;
};

}  // namespace platform
