#include "files/file_attributes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "files/effective_user.h"
#include "files/file_calls.h"

namespace files {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

bool MissingOrUnsupported(int error) { return error == ENODATA || error == ENOTSUP; }

// The names of the file's extended attributes, each ended by a zero byte.
std::optional<std::vector<char>> ListNames(int fd) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = Calls().flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional(std::vector<char>{}) : std::nullopt;
    std::vector<char> names(static_cast<size_t>(size));
    if (size == 0) return names;
    const ssize_t got = Calls().flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      return names;
    }
    if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
  }
  return std::nullopt;
}

enum class Read { Value, Absent, Failed };

Read ReadValue(int fd, const char* name, std::vector<char>& value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = Calls().fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return MissingOrUnsupported(errno) || errno == EPERM || errno == EACCES ? Read::Absent : Read::Failed;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = Calls().fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<size_t>(got));
      return Read::Value;
    }
    if (errno != ERANGE) return MissingOrUnsupported(errno) ? Read::Absent : Read::Failed;
  }
  return Read::Failed;
}

bool CopyExtendedAttributes(int from, int to) {
  const std::optional<std::vector<char>> names = ListNames(from);
  if (!names) return false;
  std::vector<char> value;
  for (size_t at = 0; at < names->size(); at += std::strlen(names->data() + at) + 1) {
    const char* name = names->data() + at;
    const Read r = ReadValue(from, name, value);
    if (r == Read::Failed) return false;
    if (r == Read::Absent) continue;
    if (Calls().fsetxattr(to, name, value.data(), value.size(), 0) == 0) continue;
    const bool mayNotSet = errno == EPERM || errno == EACCES || errno == ENOTSUP;
    if (!mayNotSet || std::strcmp(name, kAccessAcl) == 0) return false;
  }
  return true;
}

bool InGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

}  // namespace

bool NewFileCouldCarry(int from) {
  if (EffectiveUser() == 0) return true;
  struct stat st {};
  if (FileStatus(from, st) != 0 || st.st_uid != EffectiveUser() || !InGroup(st.st_gid)) return false;
  const std::optional<std::vector<char>> names = ListNames(from);
  if (!names) return false;
  for (size_t at = 0; at < names->size(); at += std::strlen(names->data() + at) + 1) {
    const std::string_view name = names->data() + at;
    // Only root sets these; trusted.* ones a user who is not root never sees.
    if (name.starts_with("security.")) return false;
  }
  return true;
}

bool TakeOwner(const struct stat& old, int to, OwnerTaken taken) {
  if (Calls().chown(to, old.st_uid, old.st_gid) == 0) return true;
  if (taken == OwnerTaken::AsFarAsAllowed) {
    (void)Calls().chown(to, static_cast<uid_t>(-1), old.st_gid);
    return true;
  }
  // Even root may be refused (a share that maps root to nobody, an owner
  // outside its user namespace); the new file may have them anyway.
  const int error = errno;
  struct stat now {};
  if (FileStatus(to, now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  errno = error;
  return false;
}

bool CopyAttributes(int from, const struct stat& old, int to) {
  if (Calls().fgetxattr(from, kAccessAcl, nullptr, 0) < 0) {
    // Not knowing whether the old file has an access ACL, the new file could
    // keep one it took from its folder that the old file never had.
    if (!MissingOrUnsupported(errno)) return false;
    if (Calls().fremovexattr(to, kAccessAcl) != 0 && !MissingOrUnsupported(errno)) return false;
  }
  if (Calls().chmod(to, old.st_mode & 07777) != 0) return false;
  return CopyExtendedAttributes(from, to);
}

}  // namespace files
