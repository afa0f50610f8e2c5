#pragma once
// Names between the legacy tune data (Windows-1252 texts, names matched
// without regard to letter case) and the Linux file system (byte paths,
// UTF-8 by convention).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace converter {

namespace fs = std::filesystem;

// Windows-1252 text folded to lower case (ASCII and the accented letters).
std::string FoldCase(std::string_view cp1252);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// A slot's section name may only name a file inside the tune folder.
bool IsPlainFileName(std::string_view cp1252);

// The regular file called `name` (UTF-8) in `folder`: the exact name first,
// then a name equal without regard to letter case (first in sorted order).
std::optional<fs::path> FindInFolder(const fs::path& folder, const std::string& name);

// The file name of a tune file taken from a record's name (Windows-1252,
// bounded by the caller): decoded, separators and control characters
// replaced, "." and ".." and an empty name replaced by `fallback`, and
// shortened so that the name with ".kora" fits a Linux file name.
std::string TuneFileName(std::string_view recordName, const std::string& fallback);

// A path as Windows-1252 text for the log.
std::string LogText(const fs::path& p);

// A file's name as a slot stores it (Windows-1252).
std::string SlotNameOf(const fs::path& file);

}  // namespace converter
