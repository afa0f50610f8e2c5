#pragma once
#include <string>
#include <string_view>

namespace platform {

// Windows-1252 bytes to UTF-8. 0x80-0x9F map through their own table; the five
// unassigned codes there become U+FFFD.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 back to Windows-1252; characters that have no byte become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace platform
