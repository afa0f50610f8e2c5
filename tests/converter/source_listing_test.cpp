// The source tree's identities are the inodes' own, whatever numbers the
// file system's listing gives: a file system whose listing numbers differ
// from its inode numbers (some overlays) must not hide a source file from the
// guard that keeps the output off the source.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Converter/output_guard.h"
#include "Converter/source_tree.h"
#include "legacy_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using converter::DevIno;
using converter::ListedEntry;
using legacy_fixture::WriteFile;
using tune::SectionId;

DevIno StatId(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return {st.st_dev, st.st_ino};
}

// The system's listing with every number moved, "." too, as an overlay
// that makes up its listing numbers does.
bool ShiftedListing(int fd, std::vector<ListedEntry>& entries, ino_t& self) {
  if (!converter::ListFolder(fd, entries, self)) return false;
  self += 1000003;
  for (ListedEntry& e : entries) e.ino += 1000003;
  return true;
}

TEST(SourceListing, IdentitiesAreTheInodesEvenWhereTheListingNumbersAreNot) {
  struct Case {
    const char* name;
    converter::FolderListing list;
  };
  const Case cases[] = {
      {"the system's listing", converter::ListFolder},
      {"a listing whose numbers are not the inodes'", ShiftedListing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path root(dir.path()), src = root / "src", out = root / "out";
    legacy_fixture::WriteLegacyTune(src / "T1", {"Demo", 1, -1, {SectionId::Fuel, SectionId::System}});
    WriteFile(src / "note.txt", {'n', 'o', 't', 'e'});
    WriteFile(src / "Sub" / "inner.txt", {'i'});
    // A hard link in the output, named like the source note: a write of the
    // run would replace the note itself.
    fs::create_directories(out);
    fs::create_hard_link(src / "note.txt", out / "note.txt");

    const converter::SourceTree tree = converter::ScanSourceTree(src, std::nullopt, out, c.list);
    for (const fs::path& p : {src / "note.txt", src / "Sub", src / "Sub" / "inner.txt", src / "T1", src / "T1" / "Fuel.dwx"})
      EXPECT_EQ(tree.ids.count(StatId(p)), 1u) << p;

    const auto overlap = converter::FindOverlap(tree, converter::NormalOutputPath(out));
    ASSERT_TRUE(overlap.has_value());
    EXPECT_EQ(overlap->kind, converter::OverlapKind::ThroughEntry);
    EXPECT_EQ(overlap->where, converter::NormalOutputPath(out) / "note.txt");
  }
}

}  // namespace
