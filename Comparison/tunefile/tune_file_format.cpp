#include "Comparison/tunefile/tune_file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Comparison/tunefile/crc32.h"

namespace tune {
namespace {

void PutU32LE(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  Crc32Update(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> SerializeTune(const KVXData& data) {
  std::vector<uint8_t> out;
  out.reserve(kKVXDataSize + kFileHeaderSize + kEndRecordSize);
  Crc32Update(nullptr, 0, true);
  std::vector<uint8_t> header;
  PutU32LE(header, kFileMagic);
  PutU32LE(header, kFileVersion);
  PutU32LE(header, kFileHeaderSize);
  Append(out, header);
  Append(out, data.Record(SectionId::Global));
  for (SectionId id : kFileWriteOrder) {
    if (SectionPresent(data, id)) Append(out, data.Record(id));
  }
  std::vector<uint8_t> end;
  PutU32LE(end, kEndRecordId);
  PutU32LE(end, 1);
  PutU32LE(end, kEndRecordSize);
  Append(out, end);
  const uint32_t crc = ~crcState;
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return out;
}

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save writes: `path`, or the file at the end of its chain of
// symbolic links (which need not exist yet). Nullopt for a loop or a chain
// that cannot be read.
std::optional<std::string> ResolveLinks(std::string path) {
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<size_t>(n));
    if (target.front() != '/') {
      const std::string dir = FolderOf(path);
      target = (dir == "/" ? std::string() : dir) + "/" + target;
    }
    path = std::move(target);
  }
  return std::nullopt;  // a loop of links
}

// An existing target that is not a regular file, or that is read-only: its
// owner has no write bit (refused even for root, who could write it anyway),
// or this user may not write it.
bool MayReplace(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & S_IWUSR) == 0) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& requested, const std::vector<uint8_t>& bytes, Durability durability) {
  if (requested.empty() || requested.back() == '/') return false;
  // Through a link the save writes the file the link names and the link stays.
  const std::optional<std::string> resolved = ResolveLinks(requested);
  if (!resolved || resolved->empty() || resolved->back() == '/') return false;
  const std::string& path = *resolved;
  const std::string dir = FolderOf(path);
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // The old file lends its mode, owner and group to the new one.
  int old = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  bool ok = true;
  if (old >= 0) {
    struct stat target {};
    ok = ::fstat(old, &target) == 0 && MayReplace(path, target);
  } else if (errno != ENOENT) {
    ok = false;
  }
  ok = ok && ReplaceFileAt(folder, name, bytes, durability, old);
  if (old >= 0) ::close(old);
  ::close(folder);
  return ok;
}

}  // namespace tune
