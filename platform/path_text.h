#pragma once
#include <string>
#include <string_view>

namespace platform {

// A file-system name as a person should read it: the name's bytes when they
// are UTF-8, as a file manager shows them. A byte that is not part of valid
// UTF-8, and any control character (a newline in a name would split a
// message line), is shown visibly as "\xNN" instead of being lost to "?".
// Paths never pass through Windows-1252, which is for the tune's own texts.
std::string PathText(std::string_view pathBytes);

// Whether bytes are valid UTF-8 throughout (no overlong form, surrogate or
// code point past U+10FFFF): the test PathText applies to every sequence.
bool IsValidUtf8(std::string_view bytes);

}  // namespace platform
