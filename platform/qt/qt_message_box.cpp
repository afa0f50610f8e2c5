#include "platform/qt/qt_message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// What a window's frame may add around a box: the sides and bottom, and the
// title bar on top, as QDialog reckons when it places one.
constexpr int kFrameSide = 10;
constexpr int kFrameTop = 40;
// The widest a box's text runs before it wraps, as a message box's does.
constexpr int kTextWidth = 480;
// What a message box adds to its caption's width when it sizes itself.
constexpr int kCaptionMargin = 50;

// A box that stays on the screen whatever its text: the text wraps, long
// unbroken paths too, and scrolls inside the box once it is taller than the
// screen allows, so that the buttons stay in sight. The box's own label is
// hidden in favour of a text view that can scroll; text() is the text all
// the same.
class FittingBox : public QMessageBox {
 public:
  FittingBox(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon)
      : QMessageBox(parent), text_(new QTextEdit(this)) {
    setTextFormat(Qt::PlainText);
    setWindowTitle(caption);
    setText(text);
    setIcon(icon);
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setFocusPolicy(Qt::ClickFocus);  // the default button keeps the keys
    text_->setFrameShape(QFrame::NoFrame);
    text_->viewport()->setAutoFillBackground(false);
    text_->document()->setDocumentMargin(0);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_->hide();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    FitCaption();
    PlaceText();
    QMessageBox::showEvent(event);  // sizes the box to its layout and caption, and places it
  }
  void changeEvent(QEvent* event) override {
    QMessageBox::changeEvent(event);
    // A style change builds the box's layout anew, without the text view; a
    // font change alters the text's size. The box sizes itself again once
    // its layout asks.
    const QEvent::Type type = event->type();
    if (isVisible() &&
        (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::ApplicationFontChange)) {
      FitCaption();
      PlaceText();
    }
  }

 private:
  // The largest box, frame included, that the screen it shows on holds.
  QSize Most() const {
    const QScreen* s = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    const QRect available = s != nullptr ? s->availableGeometry() : QRect(0, 0, 640, 480);
    return {available.width() - 2 * kFrameSide, available.height() - kFrameTop - kFrameSide};
  }

  // A caption too long for the screen, a path most often, shortened in the
  // middle: the message box makes itself as wide as its caption.
  void FitCaption() {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int room = Most().width() - kCaptionMargin;
    if (metrics.horizontalAdvance(windowTitle()) > room)
      setWindowTitle(metrics.elidedText(windowTitle(), Qt::ElideMiddle, room));
  }

  // The text view in the label's place, as wide as the text up to
  // kTextWidth or what the screen leaves, and as tall as the wrapped text up
  // to what the screen leaves beside the rest of the box.
  void PlaceText() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (label == nullptr || grid == nullptr) return;  // the box's own label shows it then
    if (grid->indexOf(text_) < 0) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
      grid->addWidget(text_, row, column, rows, columns);
    }
    label->hide();
    text_->setPlainText(text());
    text_->show();

    // The room the rest of the box takes: a text view of a known size, large
    // enough that the text's row and column decide the box's size.
    constexpr int kProbe = 4000;
    text_->setFixedSize(kProbe, kProbe);
    grid->invalidate();
    grid->activate();
    const QSize rest = grid->totalMinimumSize() - QSize(kProbe, kProbe);
    const QSize room = Most() - rest;

    QTextDocument measure;
    measure.setDefaultFont(text_->font());
    measure.setDocumentMargin(0);
    QTextOption option = measure.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(option);
    measure.setPlainText(text());
    const int natural = static_cast<int>(std::ceil(measure.idealWidth())) + 1;
    int width = std::max(1, std::min({natural, kTextWidth, room.width()}));
    measure.setTextWidth(width);
    int height = static_cast<int>(std::ceil(measure.size().height()));
    int bar = 0;
    if (height > room.height()) {
      // It scrolls: the scroll bar takes its width beside the text.
      bar = text_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_);
      width = std::max(1, std::min(width, room.width() - bar));
      height = std::max(text_->fontMetrics().lineSpacing(), room.height());
    }
    // As wide as the box, which its caption may widen: the text starts on the left.
    text_->setMinimumSize(width + bar, height);
    text_->setMaximumSize(QWIDGETSIZE_MAX, height);
    grid->invalidate();
  }

  QTextEdit* text_;
};

// A box that closes only through one of its buttons.
class ButtonOnlyBox : public FittingBox {
 public:
  using FittingBox::FittingBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel)) {
      event->accept();  // swallowed: QDialog would reject
      return;
    }
    FittingBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (clickedButton() == nullptr) {
      event->ignore();
      return;
    }
    FittingBox::closeEvent(event);
  }
};

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon) {
  ButtonOnlyBox box(parent, caption, text, icon);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  box.exec();
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

void QtMessageBox::SetOwner(Owner owner, QWidget* widget) {
  if (owner == Owner::MainWindow) mainWindow_ = widget;
  if (owner == Owner::View) view_ = widget;
}

Answer QtMessageBox::Show(const MessageRequest& request) {
  QWidget* parent = nullptr;
  if (request.owner == Owner::MainWindow) parent = mainWindow_;
  if (request.owner == Owner::View) parent = view_ ? view_.data() : mainWindow_.data();
  const QString caption = DisplayToQString(request.caption);
  const QString text = DisplayToQString(request.text);
  const WaitCursorSuspension arrow(waitCursor_);
  if (request.buttons == Buttons::YesNo)
    return AskYesNo(parent, caption, text, QtIcon(request.icon)) ? Answer::Yes : Answer::No;
  if (request.buttons == Buttons::YesNoDefaultNo) {
    FittingBox box(parent, caption, text, QtIcon(request.icon));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
  }
  FittingBox box(parent, caption, text, QtIcon(request.icon));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return Answer::Ok;
}

}  // namespace platform
