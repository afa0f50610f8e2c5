#pragma once
// Names between the legacy tune data (Windows-1252 texts, names matched
// without regard to letter case) and the Linux file system (byte paths,
// UTF-8 by convention).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Converter/source_tree.h"

namespace converter {

namespace fs = std::filesystem;

// Windows-1252 text folded to lower case (ASCII and the accented letters).
std::string FoldCase(std::string_view cp1252);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// A slot's section name may only name a file inside the tune folder.
bool IsPlainFileName(std::string_view cp1252);

// A disk name as text: its UTF-8 when it is valid UTF-8, else its
// Windows-1252 reading (an old copy from Windows keeps those bytes).
std::string NameAsUtf8(std::string_view diskName);

// The entry of `folder` that the legacy name `cp1252` (a slot's section name)
// means: the same text exactly, then the same text without regard to letter
// case (first in sorted order). Nothing when no entry matches.
const SourceEntry* FindLegacyName(const SourceFolder& folder, std::string_view cp1252);
// The entry `<title>.kvx` of a tune folder called `title` (disk bytes).
const SourceEntry* FindGlobalFile(const SourceFolder& folder, std::string_view title);

// The file name of a tune file taken from a record's name (Windows-1252,
// bounded by the caller): decoded, separators and control characters
// replaced, "." and ".." and an empty name replaced by `fallback`, and
// shortened so that the name with ".kora" fits a Linux file name.
std::string TuneFileName(std::string_view recordName, const std::string& fallback);

// A path as the log shows it (display text, UTF-8).
std::string LogText(const fs::path& p);
// A text of the tune (Windows-1252) as the log shows it.
std::string TuneText(std::string_view cp1252);

// A file's name as a slot stores it (Windows-1252): its text when it is
// UTF-8 (characters Windows-1252 lacks become '?'), else its own bytes.
std::string SlotNameOf(const fs::path& file);

}  // namespace converter
