#pragma once
#include <string>

namespace platform {

// Which window a message box belongs to. The Qt side maps each to a widget.
// None: no window of its own (the questions at leaving the program); the box
// is placed over the main window all the same.
enum class Owner { None, MainWindow, View };
// YesNo: only Yes or No answers. YesNoDefaultNo: a question whose No loses
// nothing (keep what is there), which Escape and the close box answer No,
// and to which Enter answers No too.
enum class Buttons { Ok, YesNo, YesNoDefaultNo };
enum class Icon { None, Exclamation, Stop, Question };
enum class Answer { Ok, Yes, No };

// Text and caption are display text, UTF-8: the program's literals are plain
// ASCII, a tune's own texts come through Cp1252ToUtf8 and file-system names
// through PathText, so a name shows as the file manager shows it.
struct MessageRequest {
  Owner owner = Owner::MainWindow;
  std::string text;
  std::string caption;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;

  bool operator==(const MessageRequest&) const = default;
};

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Modal; returns the button pressed. Callers treat anything but Yes as No.
  virtual Answer Show(const MessageRequest& request) = 0;
};

}  // namespace platform
