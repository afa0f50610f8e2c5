#include "Comparison/tunefile/tune_file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Comparison/tunefile/crc32.h"
#include "Comparison/tunefile/file_overwrite.h"
#include "Comparison/tunefile/read_only_file.h"
#include "Comparison/tunefile/save_target.h"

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

// A target that is not a regular file, that is read-only, or that this user
// may not write.
bool MayReplace(const SaveTarget& t) {
  struct stat st {};
  if (::fstat(t.old, &st) != 0 || !S_ISREG(st.st_mode) || IsReadOnlyFile(st)) return false;
  return ::faccessat(t.folder, t.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// No new file can be made in the folder, though the file itself may be written.
bool FolderClosed(int folder) { return ::faccessat(folder, ".", W_OK, 0) != 0 && errno == EACCES; }

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, Durability durability) {
  SaveTarget t;
  if (!OpenSaveTarget(path, t)) return false;
  if (t.old >= 0) {
    if (!MayReplace(t)) return false;
    if (FolderClosed(t.folder)) return OverwriteInPlace(t.folder, t.name, t.old, bytes, durability);
  }
  // The old file lends its owner, group, mode, ACL and extended attributes.
  return ReplaceFileAt(t.folder, t.name, bytes, durability, t.old);
}

}  // namespace tune
