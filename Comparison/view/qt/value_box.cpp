#include "Comparison/view/qt/value_box.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <QTextDocument>

namespace tune::view {

ValueBox::ValueBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A name without blanks still breaks at the box's edge instead of being cut.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  document()->setDocumentMargin(0);
  // The form shows through, as behind a static text.
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
}

void ValueBox::SetText(const QString& text) {
  setPlainText(text);  // moves the caret and the view back to the start
}

void ValueBox::resizeEvent(QResizeEvent* event) {
  // The text area holds whole lines, so that no line shows half drawn at the
  // bottom of a text that scrolls.
  const qreal line = QFontMetricsF(font()).lineSpacing();
  const int height = contentsRect().height();
  const int whole = line > 0 ? static_cast<int>(std::floor(height / line) * line + 0.999) : height;
  setViewportMargins(0, 0, 0, std::max(0, height - std::max(whole, 1)));
  QPlainTextEdit::resizeEvent(event);
}

}  // namespace tune::view
