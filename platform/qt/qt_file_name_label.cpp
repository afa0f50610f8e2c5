#include "platform/qt/qt_file_name_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextDocument>

namespace platform {

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return {};
  // Escaped into a paragraph whose blanks are kept: a path such as
  // "/tunes/<b>v8</b>.kora" reads as it is named.
  return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void FileNameLabel::SetCaption(const QString& prefix, const QString& title, const QString& path) {
  prefix_ = prefix;
  title_ = title;
  setToolTip(PlainToolTip(path));
  Elide();
}

QString FileNameLabel::WholeText() const {
  return prefix_.isEmpty() && title_.isEmpty() ? text() : prefix_ + title_;
}

void FileNameLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void FileNameLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Elide();
}

void FileNameLabel::Elide() {
  if (prefix_.isEmpty() && title_.isEmpty()) return;  // the template's own text stays
  const QFontMetrics fm(font());
  const int room = contentsRect().width() - fm.horizontalAdvance(prefix_);
  const QString title = fm.horizontalAdvance(title_) <= room ? title_ : fm.elidedText(title_, Qt::ElideMiddle, room);
  setText(prefix_ + title);
}

}  // namespace platform
