/*
 * Lays out a small fixed-size modal box whose rectangles are converted from dialog units to
 * pixels. Run builds the box on the stack, blocks in exec() until it is closed, and hands nothing
 * back.
 */
#include "Comparison/shell/about_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/qt_dialog_units.h"
#include "platform/qt/qt_text.h"

namespace shell {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(platform::ToQString("About Tunediff"));
  setModal(true);
  // The template's rectangles are in dialog units of the box's own font.
  const platform::DialogBaseUnits base = platform::BaseUnitsOf(font());
  setFixedSize(platform::DialogRect(0, 0, 235, 55, base).size());

  icon_ = new QLabel(this);
  // The box has no icon of its own yet, so windowIcon() falls back to the parent's; Run sets the
  // box's own only after this constructor returns.
  icon_->setPixmap(windowIcon().pixmap(32, 32));
  // Only the position is converted; the size stays 32 pixels to match the pixmap.
  const QRect iconAt = platform::DialogRect(11, 17, 0, 0, base);
  icon_->setGeometry(iconAt.x(), iconAt.y(), 32, 32);

  version_ = new QLabel(platform::ToQString("Tunediff Version 4.0.9"), this);
  version_->setTextFormat(Qt::PlainText);
  version_->setGeometry(platform::DialogRect(40, 10, 119, 8, base));

  ok_ = new QPushButton(platform::ToQString("OK"), this);
  ok_->setDefault(true);
  ok_->setGeometry(platform::DialogRect(178, 7, 50, 16, base));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::Run(QWidget* owner) {
  CAboutDlg about(owner);
  if (owner != nullptr) about.setWindowIcon(owner->windowIcon());
  about.exec();
}

}  // namespace shell
