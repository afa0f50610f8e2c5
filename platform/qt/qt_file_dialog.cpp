#include "platform/qt/qt_file_dialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// "Name (*.kora)" listing both cases, since the path check ignores case.
QString Filter(const std::string& name, const std::string& pattern) {
  const QString p = QString::fromStdString(pattern);
  QString patterns = p;
  if (p.toUpper() != p) patterns += QLatin1Char(' ') + p.toUpper();
  return ToQString(name).section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + patterns +
         QLatin1Char(')');
}

}  // namespace

std::optional<std::string> QtFileDialog::GetOpenFileName(const OpenFileRequest& r) {
  QFileDialog dialog(owner_, ToQString(r.title), QFile::decodeName(r.startFolder.c_str()),
                     Filter(r.filterName, r.pattern));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

std::optional<std::string> QtFileDialog::GetSaveFileName(const SaveFileRequest& r) {
  QFileDialog dialog(owner_, ToQString(r.title), QFile::decodeName(r.startPath.c_str()),
                     Filter(r.filterName, r.pattern));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("kora"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

}  // namespace platform
