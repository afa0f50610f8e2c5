#include "platform/qt/qt_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/path_text.h"
#include "platform/qt/qt_message_box.h"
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

QString FromPath(const std::string& path) { return QFile::decodeName(path.c_str()); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The folder itself when it exists, else the nearest existing one above it
// (a relative name counts from the working folder).
QString NearestExistingFolder(const std::string& folder) {
  QString at = QFileInfo(folder.empty() ? QStringLiteral(".") : FromPath(folder)).absoluteFilePath();
  for (;;) {
    const QFileInfo info(at);
    if (info.isDir()) return info.absoluteFilePath();
    const QString up = info.absolutePath();
    if (up == at) return at;
    at = up;
  }
}

// The save dialog asks before replacing a file about the name that will be
// written, the required suffix included, not about the name as typed.
class SaveDialog : public QFileDialog {
 public:
  SaveDialog(QWidget* owner, const QString& title, const QString& start, const QString& filter, std::string suffix)
      : QFileDialog(owner, title, start, filter), suffix_(std::move(suffix)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
  }

  std::string Target() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : WithSuffix(ToPath(files.front()), suffix_);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed as the name is entered, as the base dialog does.
    if (files.isEmpty() || QFileInfo(files.front()).isDir()) return QFileDialog::accept();
    const std::string target = Target();
    const QFileInfo info(FromPath(target));
    if (info.exists()) {
      const QString text = DisplayToQString(PathText(ToPath(info.fileName()))) +
                           QStringLiteral(" already exists.\nDo you want to replace it?");
      if (!AskYesNo(this, windowTitle(), text, Icon::Exclamation)) return;
    }
    QFileDialog::accept();
  }

 private:
  std::string suffix_;
};

}  // namespace

std::optional<std::string> QtFileDialog::GetOpenFileName(const OpenFileRequest& r) {
  QFileDialog dialog(owner_, ToQString(r.title), QString(), Filter(r.filterName, r.pattern));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDirectory(NearestExistingFolder(r.startFolder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToPath(dialog.selectedFiles().front());
}

std::optional<std::string> QtFileDialog::GetSaveFileName(const SaveFileRequest& r) {
  SaveDialog dialog(owner_, ToQString(r.title), FromPath(r.startPath), Filter(r.filterName, r.pattern),
                    r.requiredSuffix);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const std::string target = dialog.Target();
  if (target.empty()) return std::nullopt;
  return target;
}

}  // namespace platform
