#include "Comparison/shell/about_dlg.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/qt_text.h"

namespace shell {
namespace {

// Dialog units of the dialog's font: a quarter of the average character
// width across, an eighth of the character height down.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics m(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX = (m.horizontalAdvance(alphabet) / 26 + 1) / 2;
    baseY = m.height();
  }
  QRect Rect(int x, int y, int w, int h) const {
    return QRect(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
  }
  int baseX;
  int baseY;
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(platform::ToQString("About Tunediff"));
  setModal(true);
  const DialogUnits du(font());
  const QRect frame = du.Rect(0, 0, 235, 55);
  setFixedSize(frame.size());

  icon_ = new QLabel(this);
  icon_->setPixmap(windowIcon().pixmap(32, 32));
  const QRect iconAt = du.Rect(11, 17, 0, 0);
  icon_->setGeometry(iconAt.x(), iconAt.y(), 32, 32);

  version_ = new QLabel(platform::ToQString("Tunediff Version 4.0.9"), this);
  version_->setTextFormat(Qt::PlainText);
  version_->setGeometry(du.Rect(40, 10, 119, 8));

  ok_ = new QPushButton(platform::ToQString("OK"), this);
  ok_->setDefault(true);
  ok_->setGeometry(du.Rect(178, 7, 50, 16));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace shell
