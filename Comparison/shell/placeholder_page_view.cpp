/*
 * Shows two file labels and a page title in a grid. Loading a page goes through ResetPage, which
 * stores the id in the shared document and sets the title, so the two change together.
 */
#include "Comparison/shell/placeholder_page_view.h"

#include <QGridLayout>
#include <QLabel>

#include "platform/qt/qt_text.h"

namespace shell {
namespace {

QLabel* PlainLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(platform::ToQString(text), parent);
  // Without this QLabel guesses the format, and a text that looks like HTML would be rendered as
  // markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

PlaceholderPageView::PlaceholderPageView(tune::doc::CKORAKVXComparerDoc& doc, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      kvx1Label_(PlainLabel("KVX1:", this)),
      kvx2Label_(PlainLabel("KVX2:", this)),
      title_(PlainLabel("", this)) {
  setFocusPolicy(Qt::StrongFocus);
  auto* grid = new QGridLayout(this);
  grid->addWidget(kvx1Label_, 0, 0);
  grid->addWidget(kvx2Label_, 0, 1);
  grid->addWidget(title_, 1, 0, 1, 2);
  // The empty third row and column take the spare space, keeping the labels at the top left.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnMinimumWidth(0, 250);
  grid->setColumnMinimumWidth(1, 250);
}

void PlaceholderPageView::LoadPage(PageId id) { ResetPage("Page " + std::to_string(id), id); }

void PlaceholderPageView::ResetPage(const std::string& title, PageId id) {
  doc_.currentPage = id;
  title_->setText(platform::ToQString(title));
}

// Any number other than 1 means the second label.
void PlaceholderPageView::SetFileLabel(int file, const std::string& text) {
  (file == 1 ? kvx1Label_ : kvx2Label_)->setText(platform::DisplayToQString(text));
}

std::string PlaceholderPageView::FileLabel(int file) const {
  const QByteArray utf8 = (file == 1 ? kvx1Label_ : kvx2Label_)->text().toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

std::string PlaceholderPageView::Title() const { return platform::FromQString(title_->text()); }

}  // namespace shell
