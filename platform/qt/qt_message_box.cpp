#include "platform/qt/qt_message_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// The widest a box's text runs before it wraps, in average characters: a
// line that reads well, in whatever font the box has.
constexpr int kReadableColumns = 70;

QStyle::StandardPixmap StandardIcon(Icon icon) {
  switch (icon) {
    case Icon::Exclamation: return QStyle::SP_MessageBoxWarning;
    case Icon::Stop: return QStyle::SP_MessageBoxCritical;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Icon::None: break;
  }
  return QStyle::SP_MessageBoxInformation;  // unused: Icon::None has no icon label
}

// What lies between an outer rectangle and an inner one.
QMargins Between(const QRect& outer, const QRect& inner) {
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// `outer` moved into `area` where it sticks out; its top left wins where it is larger.
QRect MovedInto(QRect outer, const QRect& area) {
  if (outer.right() > area.right()) outer.moveRight(area.right());
  if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
  if (outer.left() < area.left()) outer.moveLeft(area.left());
  if (outer.top() < area.top()) outer.moveTop(area.top());
  return outer;
}

// The window `widget` lies in, as the window system last reported it: the
// widget hears of a move or resize only once the report leaves the event
// queue, and a box may be asked for before that (a close queued ahead of the
// report). Null where it is not on the screen.
const QWindow* ShownWindow(const QWidget* widget) {
  const QWidget* window = widget != nullptr ? widget->window() : nullptr;
  if (window == nullptr || !window->isVisible()) return nullptr;
  return window->windowHandle();
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                                   Buttons buttons)
    : QDialog(owner),
      caption_(caption),
      text_(text),
      icon_(icon),
      kind_(buttons),
      grid_(new QGridLayout(this)),
      view_(new QTextEdit(this)),
      buttonBox_(new QDialogButtonBox(this)) {
  setWindowTitle(caption);
  // No close box where closing would not answer.
  if (buttons == Buttons::YesNo) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (icon != Icon::None) {
    iconLabel_ = new QLabel(this);
    grid_->addWidget(iconLabel_, 0, 0, Qt::AlignTop);
  }

  view_->setReadOnly(true);
  view_->setAcceptRichText(false);
  view_->setPlainText(text);  // never rich text: a name with "<" or "&" shows as itself
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The default button keeps the keys; Fit lets Tab reach a text that scrolls.
  view_->setFocusPolicy(Qt::ClickFocus);
  view_->installEventFilter(this);  // framed while it has the focus
  view_->setFrameShape(QFrame::NoFrame);
  view_->viewport()->setAutoFillBackground(false);
  view_->document()->setDocumentMargin(0);
  // Wrapped at a width Fit chooses, so that room for the scroll bar is
  // kept whether the style puts it beside the text or over it.
  view_->setLineWrapMode(QTextEdit::FixedPixelWidth);
  view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->addWidget(view_, 0, 1);
  grid_->addWidget(buttonBox_, 1, 0, 1, 2);
  // The box is as large as its layout: Fit sizes the text view.
  grid_->setSizeConstraint(QLayout::SetFixedSize);

  QPushButton* preferred = nullptr;
  if (buttons == Buttons::Ok) {
    preferred = buttonBox_->addButton(QDialogButtonBox::Ok);
  } else {
    QPushButton* yes = buttonBox_->addButton(QDialogButtonBox::Yes);
    QPushButton* no = buttonBox_->addButton(QDialogButtonBox::No);
    preferred = buttons == Buttons::YesNoDefaultNo ? no : yes;
  }
  // Enter presses the default button, and the focused one where it is
  // another; the preferred one starts with both.
  preferred->setDefault(true);
  preferred->setFocus();
  for (QAbstractButton* button : buttonBox_->buttons()) button->installEventFilter(this);
  connect(buttonBox_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
    chosen_ = button;
    done(buttonBox_->standardButton(button));
  });
}

QList<QAbstractButton*> MessageBoxDialog::buttons() const { return buttonBox_->buttons(); }

Answer MessageBoxDialog::answer() const {
  if (kind_ == Buttons::Ok) return Answer::Ok;
  return chosen_ != nullptr && buttonBox_->standardButton(chosen_) == QDialogButtonBox::Yes ? Answer::Yes
                                                                                           : Answer::No;
}

void MessageBoxDialog::reject() {
  // Escape and the close box come here: they say No, or Ok, except to a
  // question that only Yes or No answers.
  if (kind_ == Buttons::YesNo) return;
  QDialog::reject();
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyAll();
    return;
  }
  // A button's underlined letter answers without Alt, as in any message box.
  if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) == 0) {
    for (QAbstractButton* button : buttonBox_->buttons()) {
      const QKeySequence mnemonic = button->shortcut();
      if (!mnemonic.isEmpty() && mnemonic[0].key() == event->key()) {
        button->click();
        return;
      }
    }
  }
  // The text scrolls by pages wherever the focus is: a button takes no
  // PgUp or PgDn, and the text view takes them itself where it has the focus.
  if (event->modifiers() == Qt::NoModifier &&
      (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
    view_->verticalScrollBar()->triggerAction(event->key() == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd
                                                                               : QAbstractSlider::SliderPageStepSub);
    return;
  }
  QDialog::keyPressEvent(event);  // Enter, Escape
}

bool MessageBoxDialog::eventFilter(QObject* watched, QEvent* event) {
  // The owner's window moved or took a new size while the box is up (the
  // window system's report of it came after the box was asked for): the
  // box goes with it.
  if (watched == followed_) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()) Place();
    return QDialog::eventFilter(watched, event);
  }
  if (watched == view_) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update(FocusFrame());
    // With the focus on the text, Ctrl+C still copies the whole box, unless
    // part of the text is selected: then that part.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
        !view_->textCursor().hasSelection()) {
      CopyAll();
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  // An arrow on a button goes to the box's next or previous button, as it
  // did before the text took part in Tab: a button would take it to
  // whatever Tab reaches next.
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (button != nullptr && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      const bool reverse = layoutDirection() == Qt::RightToLeft;
      switch (key->key()) {
        case Qt::Key_Up: FocusNextButton(button, false); return true;
        case Qt::Key_Down: FocusNextButton(button, true); return true;
        case Qt::Key_Left: FocusNextButton(button, reverse); return true;
        case Qt::Key_Right: FocusNextButton(button, !reverse); return true;
        default: break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The next button along the box's focus chain, forward or back; the chain is
// a ring, so that the last button's next is the first.
void MessageBoxDialog::FocusNextButton(QAbstractButton* from, bool forward) {
  const QList<QAbstractButton*> buttons = buttonBox_->buttons();
  QWidget* w = from;
  for (int steps = 0; steps < 1000; ++steps) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (w == from) return;
    auto* next = qobject_cast<QAbstractButton*>(w);
    if (next != nullptr && buttons.contains(next) && next->isVisible() && next->isEnabled()) {
      next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void MessageBoxDialog::CopyAll() const {
  QGuiApplication::clipboard()->setText(caption_ + QStringLiteral("\n\n") + text_);
}

// Around the text view, in the room the layout leaves between it and the rest.
QRect MessageBoxDialog::FocusFrame() const {
  const int room = std::max(1, std::min(grid_->spacing(), 6) / 2);
  return view_->geometry().adjusted(-room, -room, room, room);
}

void MessageBoxDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The text view draws no frame of its own: where the focus is on it (Tab
  // brought it there, or a click), the box shows that it is.
  if (!view_->hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(FocusFrame().adjusted(0, 0, -1, -1));
}

void MessageBoxDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    Fit();
    Place();
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr && owner != followed_) {
      followed_ = owner;
      owner->installEventFilter(this);
    }
  }
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }
}

void MessageBoxDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A new style or font changes the size of the text and of all around it:
  // the box fits at once, so that it never paints at its old size, and once
  // more when every child has heard of the change (a child may hear after).
  const QEvent::Type type = event->type();
  if (isVisible() &&
      (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::ApplicationFontChange)) {
    Fit();
    KeepOnScreen();
    RefitLater();
  }
}

void MessageBoxDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // A window manager frames a window after it shows: once the frame is
  // known, the box is sized and kept on the screen with it.
  if (isVisible() && Frame() != framedFor_) RefitLater();
}

void MessageBoxDialog::RefitLater() {
  // Once the change has reached every widget of the box: a child takes a
  // new font or style after the box hears of it.
  if (refitPending_) return;
  refitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refitPending_ = false;
    if (!isVisible()) return;
    Fit();
    KeepOnScreen();
  });
}

QScreen* MessageBoxDialog::Screen() const {
  if (isVisible() && screen() != nullptr) return screen();
  if (const QWindow* owner = ShownWindow(parentWidget())) return owner->screen();
  if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos())) return pointed;
  return QGuiApplication::primaryScreen();
}

// What the window system draws around the box. Qt tells it once the box has
// been framed: its frame geometry against its geometry. Until then, the
// owner's frame is what this window manager is known to put around a
// window; with neither (no window manager, or offscreen), nothing.
QMargins MessageBoxDialog::Frame() const {
  if (isVisible()) {
    const QMargins own = Between(frameGeometry(), geometry());
    if (!own.isNull()) return own;
  }
  if (const QWindow* owner = ShownWindow(parentWidget())) return Between(owner->frameGeometry(), owner->geometry());
  return {};
}

// Sizes the box to its text within what the screen holds with the frame.
void MessageBoxDialog::Fit() {
  ensurePolished();
  const QScreen* screen = Screen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  framedFor_ = Frame();
  const QSize room = available.size().shrunkBy(framedFor_);

  if (iconLabel_ != nullptr) {
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel_->setPixmap(
        style()->standardIcon(StandardIcon(icon_), nullptr, this).pixmap(QSize(side, side), devicePixelRatio()));
  }

  // The caption, in the title bar of a box as wide as the screen allows.
  // The window manager draws it, in ways Qt does not tell; the nearest that
  // Qt tells is the style's own title bar, here with every button a window
  // may have (window managers draw them on dialogs too), and the platform's
  // title font, in bold as title bars often have it. A caption wider than
  // that leaves room for is shortened in the middle, where a path keeps its
  // start and its file name; the box widens for the rest.
  QStyleOptionTitleBar bar;
  bar.initFrom(this);
  bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint;
  bar.subControls = QStyle::SC_All;
  bar.rect = QRect(0, 0, room.width(), style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, this));
  const QRect label = style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, this);
  const int titleRoom = std::max(1, label.width());
  QFont boldTitle = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  boldTitle.setBold(true);
  const QFontMetrics titleFont(boldTitle);
  const QString title = titleFont.elidedText(caption_, Qt::ElideMiddle, titleRoom);
  setWindowTitle(title);
  const int captionWidth = std::min(room.width(), titleFont.horizontalAdvance(title) + room.width() - titleRoom);

  // What the rest of the box takes beside and below the text view: the
  // layout's own minimum with the text view at a size larger than the icon
  // and the buttons, less that size.
  view_->setFixedSize(room);
  grid_->invalidate();
  const QSize rest = grid_->totalMinimumSize() - room;
  const QSize most = room - rest;  // the most the text view may take

  // As wide as the text's longest line, up to a readable width, or up to
  // what the caption widens the box to.
  QTextDocument measure;
  measure.setDefaultFont(view_->font());
  measure.setDocumentMargin(0);
  measure.setPlainText(text_);
  const int natural = static_cast<int>(std::ceil(measure.idealWidth()));
  const int readable = view_->fontMetrics().averageCharWidth() * kReadableColumns;
  int width = std::max(1, std::min({natural, std::max(readable, captionWidth - rest.width()), most.width()}));
  view_->setLineWrapColumnOrWidth(width);
  int height = static_cast<int>(std::ceil(view_->document()->size().height()));
  // Too tall for the screen: it scrolls, the text wrapped short of the
  // scroll bar (which the view's own layout gives its size hint's width).
  const int barWidth = view_->verticalScrollBar()->sizeHint().width();
  const bool scrolls = height > most.height();
  if (scrolls) {
    width = std::max(1, std::min(width, most.width() - barWidth));
    view_->setLineWrapColumnOrWidth(width);
    height = most.height();
  }
  view_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Tab reaches a text that scrolls; one in full sight has nothing to give it.
  view_->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::ClickFocus);
  view_->setFixedSize(std::max(width + (scrolls ? barWidth : 0), captionWidth - rest.width()),
                      std::max({1, height, scrolls ? view_->fontMetrics().lineSpacing() : 0}));
  grid_->invalidate();
  grid_->activate();  // the box takes its layout's size now, for Place
}

// Centred over the owner's window, or on the screen, and within the screen
// with its frame.
void MessageBoxDialog::Place() {
  const QScreen* screen = Screen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  const QMargins frame = Frame();
  QRect outer(QPoint(0, 0), size().grownBy(frame));
  const QWindow* owner = ShownWindow(parentWidget());
  outer.moveCenter(owner != nullptr ? owner->frameGeometry().center() : available.center());
  // The window's own geometry: a window manager puts the frame around it.
  setGeometry(MovedInto(outer, available).marginsRemoved(frame));
}

void MessageBoxDialog::KeepOnScreen() {
  const QScreen* screen = Screen();
  if (screen == nullptr) return;
  const QMargins frame = Frame();
  const QRect outer = geometry().marginsAdded(frame);
  const QRect kept = MovedInto(outer, screen->availableGeometry());
  if (kept != outer) setGeometry(kept.marginsRemoved(frame));
}

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, Icon icon) {
  MessageBoxDialog box(parent, caption, text, icon, Buttons::YesNo);
  box.exec();
  return box.answer() == Answer::Yes;
}

void QtMessageBox::SetOwner(Owner owner, QWidget* widget) {
  if (owner == Owner::MainWindow) mainWindow_ = widget;
  if (owner == Owner::View) view_ = widget;
}

Answer QtMessageBox::Show(const MessageRequest& request) {
  // A box asked for with no window of its own (the question at leaving the
  // program) is the application's: it sits over the main window too, not
  // wherever the screen puts a window without one.
  QWidget* owner = mainWindow_;
  if (request.owner == Owner::View && view_) owner = view_;
  const WaitCursorSuspension arrow(waitCursor_);
  MessageBoxDialog box(owner, DisplayToQString(request.caption), DisplayToQString(request.text), request.icon,
                       request.buttons);
  box.exec();  // application-modal, over its owner where it has one
  return box.answer();
}

}  // namespace platform
