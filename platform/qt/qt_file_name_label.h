#pragma once
// A label that names a file or folder: a prefix ("KVX1: ") kept whole and a
// name (a file title, a folder's path) that, when the label is too narrow,
// is shortened in the middle so that its end (where names that share a long
// start differ) stays readable. The full path is the tooltip. Everything is
// shown as plain text.
#include <QLabel>
#include <QString>

namespace platform {

class FileNameLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  void SetCaption(const QString& prefix, const QString& title, const QString& path);
  // The prefix and the title, never shortened (the template's text before
  // the first caption).
  QString WholeText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Elide();

  QString prefix_;
  QString title_;
};

// Qt shows a tooltip that looks like markup as rich text; this one shows
// `text` exactly, whatever characters it holds.
QString PlainToolTip(const QString& text);

}  // namespace platform
