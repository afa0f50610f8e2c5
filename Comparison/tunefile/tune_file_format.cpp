#include "Comparison/tunefile/tune_file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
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

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, Durability durability) {
  const bool syncNow = durability == Durability::Now;
  if (path.empty() || path.back() == '/') return false;
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) return false;

  // A short name of its own: the target's name may already be as long as
  // the file system allows.
  std::string tmp = (dir == "/" ? std::string() : dir) + "/.tune-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  // Keep the mode of the file we replace; a new file gets the usual 0666 less umask.
  mode_t mode = 0;
  if (exists) {
    mode = target.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && (!syncNow || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (!syncNow) return true;
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace tune
