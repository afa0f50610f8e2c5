#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// Whether two statuses are of one file: the same device and inode number.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What tells the open file `fd` from a later file that is given its inode
// number once it is gone: "b<seconds>.<nanoseconds>", its birth time, where
// the file system keeps one; otherwise "g<generation>", the inode's
// generation; empty when it has neither. Read through the file calls in force.
std::string BirthOf(int fd);

// BirthOf the open file `fd` from `sx`, a statx of it already read with
// STATX_BTIME asked: its birth time where `sx` holds one; otherwise the
// generation, read now.
std::string BirthOf(int fd, const struct statx& sx);

// The status of the open file `fd` and its birth (BirthOf) from one statx,
// through the calls in force, an interrupted one made again; the status is
// read by fstat instead where the statx lacks a field a status holds or the
// system has no statx. -1 with errno where it cannot be read.
int StatusAndBirthOf(int fd, struct stat& st, std::string& birth);

// A birth as a copy's record and the folder's mark hold it: BirthOf's text,
// or "-" where the file has none.
std::string BirthText(const std::string& birth);

// The longest birth text read back: far more than BirthOf writes.
inline constexpr size_t kLongestBirthText = 64;

// The birth that `text` holds, as BirthText writes it: empty for "-";
// none where it is not "b" or "g" and then digits and dots, or is longer
// than kLongestBirthText.
std::optional<std::string> BirthFromText(std::string_view text);

// A file as it is told from every other, whatever path leads to it: its
// device, its inode number and, where the file system gives one, what tells
// it from a later file given that number (BirthOf).
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string birth;
};

// The open file `fd`, whose status is `st`.
FileId FileIdOf(int fd, const struct stat& st);

// The file whose status is `st` and whose birth, already read, is `birth`.
FileId FileIdOf(const struct stat& st, std::string birth);

// The regular file now at `name` in the open folder `folder` (AT_FDCWD: a
// path), judged by its status before it is opened for reading without
// blocking, with `flags` besides (O_NOFOLLOW where a link there must not be
// followed); none where it is not a regular file or cannot be opened.
// Its status is put in `status` where given.
std::optional<FileId> FileIdAt(int folder, const std::string& name, int flags = 0, struct stat* status = nullptr);

// One file: the same device and inode number, and the same birth where both
// have one of one kind (a birth time, or a generation).
bool IsSameFile(const FileId& a, const FileId& b);

}  // namespace files
