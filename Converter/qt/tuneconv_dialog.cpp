#include "Converter/qt/tuneconv_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "Converter/qt/pending_input.h"
#include "platform/path_text.h"
#include "platform/qt/qt_dialog_units.h"
#include "platform/qt/qt_file_name_label.h"
#include "platform/qt/qt_text.h"

namespace converter {

// The log box as the core sees it. Lines gather and then go into the box in
// one edit with one immediate repaint, so that a long synchronous run shows
// its progress without paying for an edit and a repaint per line. An edit
// and repaint costs milliseconds whatever the batch: the box is written at
// most every few tens of milliseconds, and never more often than keeps it
// below a twentieth of the run's time, yet at least a few times a second
// while lines come. Flush puts in what is left when the run ends.
class CTuneconvDlg::LogView : public platform::ILogView {
 public:
  explicit LogView(QPlainTextEdit* edit) : edit_(edit) {
    edit_->setMaximumBlockCount(int(platform::kLogLineLimit));
    // A read-only log is never undone; keeping each edit for it costs time and memory.
    edit_->setUndoRedoEnabled(false);
    // Follow the last line while the view is at the bottom, also when the
    // range grows later (a horizontal scroll bar appearing for a long line).
    QScrollBar* bar = edit_->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, edit_, [this, bar](int v) { follow_ = v >= bar->maximum(); });
    QObject::connect(bar, &QScrollBar::rangeChanged, edit_, [this, bar](int, int max) {
      if (follow_) bar->setValue(max);
    });
  }
  void Clear() override {
    pending_.clear();
    edit_->clear();
    follow_ = true;
    sinceRepaint_.invalidate();
  }
  void AppendLine(const std::string& line) override {
    pending_.append(platform::DisplayToQString(line));
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < waitMs_) return;
    Flush();
  }
  void Flush() {
    if (pending_.isEmpty()) return;
    QElapsedTimer cost;
    cost.start();
    edit_->appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
    edit_->viewport()->repaint();
    waitMs_ = std::clamp(cost.nsecsElapsed() * kRunShare / 1000000, kLeastWaitMs, kMostWaitMs);
    sinceRepaint_.start();
  }

 private:
  static constexpr qint64 kLeastWaitMs = 40;
  static constexpr qint64 kMostWaitMs = 250;
  static constexpr qint64 kRunShare = 20;  // the run's time for each unit the box takes
  QStringList pending_;
  QPlainTextEdit* edit_;
  QElapsedTimer sinceRepaint_;
  qint64 waitMs_ = kLeastWaitMs;
  bool follow_ = true;
};

// The message boxes as the core sees them: the log's held lines are written
// out before a box appears, so the line naming the file a box is about is
// on screen while the box waits.
class CTuneconvDlg::LogFirstMessageBox : public platform::IMessageBox {
 public:
  LogFirstMessageBox(platform::IMessageBox* boxes, LogView* log) : boxes_(boxes), log_(log) {}
  platform::Answer Show(const platform::MessageRequest& request) override {
    log_->Flush();
    return boxes_->Show(request);
  }

 private:
  platform::IMessageBox* boxes_;
  LogView* log_;
};

namespace {

QPushButton* Button(const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setAutoDefault(false);  // Enter never presses a button
  b->setDefault(false);
  return b;
}

// A folder label keeps the end of a long path, the last folder's name,
// which tells two outputs apart.
platform::FileNameLabel* FolderLabel(QWidget* parent) {
  auto* l = new platform::FileNameLabel(parent);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// Shows the folder as the log names it (the same path text), the whole of
// it as the tooltip.
void ShowFolder(platform::FileNameLabel* label, const std::string& nativePath) {
  const QString path = platform::DisplayToQString(platform::PathText(nativePath));
  label->SetCaption({}, path, path);
}

}  // namespace

CTuneconvDlg::CTuneconvDlg(QWidget* parent) : CTuneconvDlg(nullptr, nullptr, parent) {}

CTuneconvDlg::CTuneconvDlg(platform::IMessageBox* messages, platform::IFolderPicker* folders, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Tuneconv"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setWindowIcon(style()->standardIcon(QStyle::SP_DirIcon));

  // Linux window managers have no portable system menu: the About entry
  // lives in a Help menu.
  menu_ = new QMenuBar(this);
  QMenu* help = menu_->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About Tuneconv..."), this, [this] { OnAbout(); });

  sourceButton_ = Button("Source Directory", this);
  outputButton_ = Button("Output Directory", this);
  sourceStatic_ = FolderLabel(this);
  outputStatic_ = FolderLabel(this);
  runButton_ = Button("RUN", this);
  logEdit_ = new QPlainTextEdit(this);
  logEdit_->setReadOnly(true);
  logEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  logEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  convertCheck_ = new QCheckBox(QStringLiteral("Convert DWXs"), this);

  // Positions of the original template, in dialog units below the menu.
  sourceButton_->setGeometry(Dlu(7, 7, 79, 14));
  outputButton_->setGeometry(Dlu(7, 23, 79, 14));
  sourceStatic_->setGeometry(Dlu(96, 10, 422, 10));
  outputStatic_->setGeometry(Dlu(96, 25, 422, 10));
  runButton_->setGeometry(Dlu(7, 53, 511, 14));
  logEdit_->setGeometry(Dlu(7, 70, 511, 122));
  convertCheck_->setGeometry(Dlu(7, 40, 111, 9));
  // Nine units are less than the style's check box needs for its indicator
  // and focus frame; it grows downwards into the gap above RUN.
  convertCheck_->resize(convertCheck_->width(),
                        std::max(convertCheck_->height(), convertCheck_->sizeHint().height()));
  const QRect whole = Dlu(0, 0, 525, 199);
  resize(whole.width(), whole.bottom() + 1);

  log_ = std::make_unique<LogView>(logEdit_);
  boxes_ = std::make_unique<LogFirstMessageBox>(messages ? messages : &messages_, log_.get());
  // While a run waits for another, the log shows why at once, and the window
  // repaints what the window system asks for; input is dropped, as the run's
  // end drops what was given during the run.
  auto waiting = [this] {
    log_->Flush();
    DropPendingInput();
  };
  core_ = std::make_unique<Converter>(Ports{boxes_.get(), log_.get(), folders ? folders : &folders_, waiting});
  messages_.SetOwner(platform::Owner::MainWindow, this);

  connect(sourceButton_, &QPushButton::clicked, this, [this] { OnBnClickedSourceDirectory(); });
  connect(outputButton_, &QPushButton::clicked, this, [this] { OnBnClickedOutputDirectory(); });
  connect(runButton_, &QPushButton::clicked, this, [this] { OnBnClickedRun(); });
}

CTuneconvDlg::~CTuneconvDlg() = default;

QRect CTuneconvDlg::Dlu(int x, int y, int w, int h) const {
  const int top = menu_ ? menu_->sizeHint().height() : 0;
  return platform::DialogRect(x, y, w, h, platform::BaseUnitsOf(font())).translated(0, top);
}

void CTuneconvDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();  // Enter does not close the dialog
    return;
  }
  QDialog::keyPressEvent(event);  // Escape rejects: the program ends
}

void CTuneconvDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (runButton_ == nullptr) return;
  if (menu_) menu_->setGeometry(0, 0, width(), menu_->sizeHint().height());
  const int cx = width(), cy = height();
  runButton_->resize(std::max(0, cx - 20), runButton_->height());
  logEdit_->resize(std::max(0, cx - 20), std::max(0, cy - logEdit_->y() - 10));
  // The folder labels end where RUN ends, as the template draws them, so a
  // path is shortened at the window's edge rather than cut there.
  for (auto* label : {sourceStatic_, outputStatic_})
    label->resize(std::max(0, runButton_->geometry().right() - label->x() + 1), label->height());
}

void CTuneconvDlg::OnBnClickedSourceDirectory() {
  if (core_->PickSourceDirectory()) ShowFolder(sourceStatic_, core_->sourceFolder);
}

void CTuneconvDlg::OnBnClickedOutputDirectory() {
  if (core_->PickOutputDirectory()) ShowFolder(outputStatic_, core_->outputFolder);
}

// The run is synchronous and the dialog does not respond to input during it:
// what the user clicked or typed meanwhile waits in the queues and is
// dropped here, before the last lines show the run's end.
void CTuneconvDlg::OnBnClickedRun() {
  core_->Run(convertCheck_->checkState() == Qt::Checked);
  DropPendingInput();
  log_->Flush();
}

void CTuneconvDlg::OnAbout() { ShowAboutTuneconv(this); }

void ShowAboutTuneconv(QWidget* owner) {
  QDialog about(owner);
  about.setWindowTitle(QStringLiteral("About Tuneconv"));
  auto* icon = new QLabel(&about);
  icon->setPixmap(about.style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32));
  auto* name = new QLabel(QStringLiteral("Tuneconv Version 4.0.10"), &about);
  auto* year = new QLabel(QStringLiteral("Copyright (C) 2008"), &about);
  name->setTextFormat(Qt::PlainText);
  year->setTextFormat(Qt::PlainText);
  auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(ok, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(year);
  auto* row = new QHBoxLayout(&about);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  row->addWidget(ok, 0, Qt::AlignTop);
  about.exec();
}

}  // namespace converter
