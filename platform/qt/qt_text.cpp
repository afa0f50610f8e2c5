/*
 * Converts between the program's byte strings and QString with UTF-8 as the middle step, leaving
 * the Windows-1252 mapping to the cp1252 functions; display text is UTF-8 already and skips it.
 */
#include "platform/qt/qt_text.h"

#include "platform/cp1252.h"

namespace platform {

QString ToQString(std::string_view cp1252) {
  const std::string utf8 = Cp1252ToUtf8(cp1252);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString DisplayToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace platform
