#pragma once
// A kept copy's record on disk, and the names of the copies and of the
// marks beside them (kept_copy.h).
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/content_hash.h"
#include "files/temporary_name.h"

namespace files {

// A copy's record is named after the copy, less its ending (`suffix`,
// SaveNames::copySuffix).
std::string RecordOf(const std::string& copyName, std::string_view suffix);
bool IsCopyName(const std::string& name, std::string_view suffix);
// Whether `name` is a mark an earlier version wrote beside a copy
// ("<copy less its ending>.saved"). None is written or read now, but folders
// of copies on disk may still hold some: they go when no copy is left.
bool IsCopyMarkName(const std::string& name);

// What a copy's record holds: the path, then what tells the file from a
// later one with its number (BirthOf), then what the copy held
// (CopyContent), each ended by a zero byte (which no path holds), so that a
// record its save was stopped while writing shows as unfinished. A record of
// an earlier version holds the path alone, or the path and the birth.
// Unreadable: the record is there, but could not be opened or read (an I/O
// error, no descriptor left); Unusable: it is not a record of this user's.
enum class Record { Missing, Unfinished, Complete, Unusable, Unreadable };

// What a copy held when it was kept: its size and the hash of its bytes
// (content_hash.h), of the kind its record names. A copy whose hash differs
// from that of other bytes does not hold them; one whose hash is equal is
// compared byte by byte.
struct CopyContent {
  uint64_t size = 0;
  ContentHash hash;
};

struct RecordRead {
  Record state = Record::Unusable;
  std::string path;
  std::optional<std::string> birth;  // none in a record of the path alone
  std::optional<CopyContent> content;  // none in a record of an earlier version
};

// The bytes of a record: `path`, then `birth` where there is one; with
// `content`, then `birth` or "-" where there is none, then the content as
// "<size>-<HashText>" ("<size>-<16 hex digits>" in an earlier version's).
std::string RecordBytes(const std::string& path, const std::string& birth,
                        const std::optional<CopyContent>& content = std::nullopt);

// The record whose bytes are `bytes`: Unfinished, Complete or Unusable.
RecordRead RecordFromBytes(std::string bytes);

// Reads the record `name` in bounded memory. Unusable when it is not this
// user's own regular file, is too long or is not a record; Unreadable, with
// `error` (where given) the errno of the call that failed, when it cannot be
// opened or read.
RecordRead ReadRecord(int folder, const std::string& name, int* error = nullptr);

// The one mark of a folder of copies, which the newest save of the file that
// worked leaves there (written whole under another name and renamed over
// it): "saved", and its unfinished forms "saved-<random>.new". None is a
// copy's name; each goes when the folder's last copy goes.
inline constexpr char kFolderMarkName[] = "saved";
inline constexpr TemporaryName kUnfinishedMark{"saved-", ".new"};
static_assert(kUnfinishedMark.prefix.substr(0, kUnfinishedMark.prefix.size() - 1) == kFolderMarkName);
// The mark, or one of its unfinished forms.
bool IsFolderMarkName(const std::string& name);

// Whether the record names the file `st` in whose folder it lies, whose
// BirthOf is `birth`: by that where both have one of one kind (a birth time,
// or a generation); otherwise, as a record of the path alone is matched, by a
// path that is still that file, so that a birth time the file system did not
// give once hides no copy. Where the status of that path cannot be read
// otherwise than for a path that leads nowhere, false with `error` (where
// given) that read's errno.
bool NamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth, int* error = nullptr);

// Removes a copy and its record, the copy last: a copy left without a
// record goes at the next tidy. False where the copy or its record stays.
bool RemoveCopy(int folder, const std::string& name, std::string_view suffix);

}  // namespace files
