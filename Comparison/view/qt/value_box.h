#pragma once
// A value box of the form: a number or a text of one file. It looks like a
// static text (no frame, the form's background, plain text from its top
// left corner), wraps the text to its width and, when the text is taller than
// the box, scrolls it, so that a long comment can be read to its last line.
// Its text can be selected with the mouse or the keys and copied.
#include <QPlainTextEdit>

namespace tune::view {

class ValueBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit ValueBox(QWidget* parent);

  // Replaces the text and shows it from its first line.
  void SetText(const QString& text);
  QString Text() const { return toPlainText(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace tune::view
