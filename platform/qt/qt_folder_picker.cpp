/*
 * Shows Qt's modal folder dialog, turning the path from file-system bytes into a Qt string on the
 * way in and back on the way out.
 */
#include "platform/qt/qt_folder_picker.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/qt/qt_text.h"

namespace platform {

std::optional<std::string> QtFolderPicker::PickFolder(const std::string& title, const std::string& startFolder) {
  const QString start = startFolder.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(startFolder));
  const QString picked = QFileDialog::getExistingDirectory(nullptr, ToQString(title), start,
                                                           QFileDialog::ShowDirsOnly);
  // Cancelling the dialog gives an empty string, returned as no value.
  if (picked.isEmpty()) return std::nullopt;
  return QFile::encodeName(QDir::toNativeSeparators(picked)).toStdString();
}

}  // namespace platform
