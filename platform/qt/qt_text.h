#pragma once
#include <QString>
#include <string>
#include <string_view>

namespace platform {

// The one place where Windows-1252 bytes become Qt text and back.
QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);

// Display text (UTF-8, see message_box.h and path_text.h) as Qt text.
QString DisplayToQString(std::string_view utf8);

}  // namespace platform
