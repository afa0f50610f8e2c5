#include "Comparison/shell/about_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "Comparison/view/form_template.h"
#include "Comparison/view/qt/comparer_view.h"
#include "platform/qt/qt_text.h"

namespace shell {
namespace {

// A template rectangle in dialog units of the box's font, in pixels.
QRect InPixels(int x, int y, int w, int h, tune::view::DialogBaseUnits base) {
  const platform::Rect r = tune::view::DialogToPixels({x, y, x + w, y + h}, base);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(platform::ToQString("About Tunediff"));
  setModal(true);
  const tune::view::DialogBaseUnits base = tune::view::BaseUnitsOf(font());
  setFixedSize(InPixels(0, 0, 235, 55, base).size());

  icon_ = new QLabel(this);
  icon_->setPixmap(windowIcon().pixmap(32, 32));
  const QRect iconAt = InPixels(11, 17, 0, 0, base);
  icon_->setGeometry(iconAt.x(), iconAt.y(), 32, 32);

  version_ = new QLabel(platform::ToQString("Tunediff Version 4.0.9"), this);
  version_->setTextFormat(Qt::PlainText);
  version_->setGeometry(InPixels(40, 10, 119, 8, base));

  ok_ = new QPushButton(platform::ToQString("OK"), this);
  ok_->setDefault(true);
  ok_->setGeometry(InPixels(178, 7, 50, 16, base));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::Run(QWidget* owner) {
  CAboutDlg about(owner);
  if (owner != nullptr) about.setWindowIcon(owner->windowIcon());
  about.exec();
}

}  // namespace shell
