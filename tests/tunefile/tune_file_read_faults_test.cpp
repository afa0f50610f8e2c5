// A read that goes wrong in the file system is a failed read with its message,
// never a tune with blank records that a later save would write over the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/faulty_source.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using platform::Answer;
using testing_support::FaultyOpener;
using testing_support::FaultyReads;
using testing_support::FaultySource;
using testing_support::TempDir;
using testing_support::TuneFileBuilder;
using Fault = FaultySource::Fault;

// Header, global record, the Sensor section and the end record.
std::vector<uint8_t> ValidTune() {
  return TuneFileBuilder().Header().Known(SectionId::Global, 0x21).Known(SectionId::Sensor, 0x42).End().bytes();
}

std::string NotRead(const std::string& path) { return "The KORA config " + path + " could not be read."; }

// Every byte of a valid file, failed by an error or by the file ending early,
// fails the read with one message.
TEST(ReadFaults, AFaultAtAnyByteFailsTheRead) {
  const std::vector<uint8_t> bytes = ValidTune();
  Fault fault = Fault::None;
  uint64_t at = 0;
  platform::RecordingMessageBox box;
  KvxPorts ports;
  ports.messages = &box;
  ports.openFile = [&](const std::string&) { return std::make_unique<FaultySource>(bytes, fault, at); };
  CKVX kvx(ports);  // read in place, over and over
  ASSERT_TRUE(kvx.Read("t.kora")) << "the file itself is valid, read in uneven pieces";
  ASSERT_TRUE(box.shown.empty());
  for (const Fault f : {Fault::Error, Fault::EarlyEnd}) {
    fault = f;
    for (at = 0; at < bytes.size(); ++at) {
      box.shown.clear();
      ASSERT_FALSE(kvx.Read("t.kora")) << "fault " << static_cast<int>(f) << " at byte " << at;
      ASSERT_EQ(box.shown.size(), 1u) << at;
      EXPECT_EQ(box.shown[0].text, NotRead("t.kora")) << at;
      EXPECT_EQ(box.shown[0].caption, "Config Not Read") << at;
    }
  }
}

// A file larger than the reader's window fails the same way whichever window
// the fault falls in.
TEST(ReadFaults, AFaultInAnyWindowOfALargeFileFailsTheRead) {
  const auto big = static_cast<uint32_t>(kReadWindowSize);
  const std::vector<uint8_t> bytes = TuneFileBuilder()
                                         .Header()
                                         .Known(SectionId::Global, 0x21)
                                         .Record(4321, 4, big + 100, 0x66)
                                         .Known(SectionId::Sensor, 0x42)
                                         .Record(4321, 4, big, 0x77)
                                         .End()
                                         .bytes();
  const uint64_t sensor = 12 + 4728 + big + 100;
  Fault fault = Fault::None;
  uint64_t at = 0;
  platform::RecordingMessageBox box;
  KvxPorts ports;
  ports.messages = &box;
  ports.openFile = [&](const std::string&) { return std::make_unique<FaultySource>(bytes, fault, at); };
  CKVX kvx(ports);
  ASSERT_TRUE(kvx.Read("t.kora"));
  ASSERT_TRUE(box.shown.empty());
  for (const Fault f : {Fault::Error, Fault::EarlyEnd}) {
    fault = f;
    for (const uint64_t a : {uint64_t{0}, uint64_t{5000}, uint64_t{big} - 1, uint64_t{big} + 3000, sensor + 5,
                             2 * uint64_t{big} + 7, bytes.size() - 2}) {
      at = a;
      box.shown.clear();
      ASSERT_FALSE(kvx.Read("t.kora")) << "fault " << static_cast<int>(f) << " at byte " << at;
      ASSERT_EQ(box.shown.size(), 1u) << at;
      EXPECT_EQ(box.shown[0].text, NotRead("t.kora")) << at;
    }
  }
}

struct ReadFaultCase {
  const char* name;
  // Makes the file (and, where its reads fail, the file calls that fail
  // them) and returns the path to open.
  std::function<std::string(TempDir&, std::optional<files::FileCalls>&)> setup;
  bool byOpen;  // through Open; Reload always
  std::function<std::string(const std::string&)> message;
  const char* caption;
  // Why a Rescan says the file could not be checked; none: it does not read whole.
  const char* couldNot = nullptr;
  // What saving the tune on show at that path can do there.
  save_child::SaveCan can = save_child::SaveCan::WriteBack;
};

const auto kNotReadMsg = [](const std::string& p) { return NotRead(p); };

const ReadFaultCase kReadFaults[] = {
    {"error inside the global record",
     [](TempDir& d, std::optional<files::FileCalls>& p) {
       TuneFileBuilder().Raw(ValidTune()).WriteTo(d.File("e.kora"));
       p = FaultyReads(d.File("e.kora"), Fault::Error, 12 + 3000);
       return d.File("e.kora");
     },
     false, kNotReadMsg, "Config Not Read", "reading it failed: Input/output error"},
    {"file ends early inside a section",
     [](TempDir& d, std::optional<files::FileCalls>& p) {
       TuneFileBuilder().Raw(ValidTune()).WriteTo(d.File("e.kora"));
       p = FaultyReads(d.File("e.kora"), Fault::EarlyEnd, 12 + 4728 + 300);
       return d.File("e.kora");
     },
     false, kNotReadMsg, "Config Not Read", "reading it failed: it ended early"},
    {"error in the stored crc",
     [](TempDir& d, std::optional<files::FileCalls>& p) {
       const auto bytes = ValidTune();
       TuneFileBuilder().Raw(bytes).WriteTo(d.File("e.kora"));
       p = FaultyReads(d.File("e.kora"), Fault::Error, bytes.size() - 2);
       return d.File("e.kora");
     },
     false, kNotReadMsg, "Config Not Read", "reading it failed: Input/output error"},
    {"header size past the end of the file",
     [](TempDir& d, std::optional<files::FileCalls>&) {
       auto b = TuneFileBuilder().Header(0xDEADBEEF, 4, 0xFFFFFFFF).Known(SectionId::Global, 0x21).End();
       b.WriteTo(d.File("h.kora"));
       return d.File("h.kora");
     },
     true, [](const std::string&) { return std::string("This KORA global file appears to be corrupt (Header Size). Please try again."); },
     "Corrupt Global File"},
    {"fifo",
     [](TempDir& d, std::optional<files::FileCalls>&) {
       EXPECT_EQ(::mkfifo(d.File("f.kora").c_str(), 0644), 0);
       return d.File("f.kora");
     },
     true, kNotReadMsg, "Config Not Read", "it is a FIFO, not a tune file",
     save_child::SaveCan::NotAFile},
    {"folder",
     [](TempDir& d, std::optional<files::FileCalls>&) {
       std::filesystem::create_directory(d.File("dir.kora"));
       return d.File("dir.kora");
     },
     true, kNotReadMsg, "Config Not Read", "it is a folder, not a tune file",
     save_child::SaveCan::NotAFile},
    {"missing file", [](TempDir& d, std::optional<files::FileCalls>&) { return d.File("gone.kora"); }, false, kNotReadMsg,
     "Config Not Read"},
};

void PrintTo(const ReadFaultCase& c, std::ostream* os) { *os << c.name; }

class ReadFaultTable : public ::testing::TestWithParam<ReadFaultCase> {};

// Open and Reload of a faulty file: FALSE where there is a result, one
// message, and the previous tune, path and flags as they were.
TEST_P(ReadFaultTable, FailsWithItsMessageAndKeepsThePreviousTune) {
  const ReadFaultCase& c = GetParam();
  for (const bool byOpen : {true, false}) {
    if (byOpen && !c.byOpen) continue;
    SCOPED_TRACE(byOpen ? "Open" : "Reload");
    TempDir dir;
    platform::RecordingMessageBox box;
    platform::ScriptedFileDialog dialog;
    platform::RecordingPreferences prefs;
    std::optional<files::FileCalls> faulty;  // the faulty file's reads, when a case gives them
    const std::string old = dir.File("old.kora");
    {
      CKVX writer;
      writer.data().global.SetText(global::kName, global::kNameSize, "Old");
      ASSERT_TRUE(writer.SaveAs(old));
    }
    const std::string bad = c.setup(dir, faulty);
    KvxPorts ports{&box, &dialog, &prefs};
    std::optional<files::ScopedFileCalls> failing;
    if (faulty) failing.emplace(*faulty);
    CKVX kvx(ports);
    dialog.Script(old);
    ASSERT_TRUE(kvx.Open());
    kvx.modified = 1;
    box.Script({Answer::No});  // the save prompt

    std::string expectedPath = old;
    if (byOpen) {
      dialog.Script(bad);
      EXPECT_FALSE(kvx.Open());
    } else {
      kvx.path = expectedPath = bad;
      kvx.Reload();
    }
    // A Rescan of the window's own file adds that the tune on show is the
    // way back to it, in the one box about the file where it could not be
    // read or is gone; the reader's own message comes first only where it
    // says what is wrong in a file that was read.
    const bool gone = !byOpen && !faulty && !std::filesystem::exists(bad);
    const bool notRead = c.couldNot != nullptr;
    ASSERT_EQ(box.shown.size(), byOpen || gone || notRead ? 2u : 3u);
    if (gone) {
      EXPECT_EQ(box.shown[1].text, save_child::GoneBox(PathForMessage(bad), {"Tunediff"}, save_child::SaveCan::WriteAnew));
    } else if (byOpen && notRead) {
      std::string why = c.couldNot;
      why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
      EXPECT_EQ(box.shown[1].text, c.message(bad) + "\n\n" + why + ".");
      EXPECT_EQ(box.shown[1].caption, c.caption);
    } else if (byOpen || !notRead) {
      EXPECT_EQ(box.shown[1].text, c.message(bad));
      EXPECT_EQ(box.shown[1].caption, c.caption);
    }
    if (!byOpen && !gone) {
      // A file that could not be read is not called damaged: the box says what failed.
      const std::string what = notRead ? std::string(" could not be checked: ") + c.couldNot + "."
                                       : std::string(" does not read as a whole tune file.");
      EXPECT_EQ(box.shown.back().text, PathForMessage(bad) + what + " " + save_child::OnShow({"Tunediff"}, c.can));
    }
    EXPECT_EQ(kvx.data().global.Text(global::kName, global::kNameSize), "Old");
    EXPECT_EQ(kvx.path, expectedPath);
    EXPECT_EQ(kvx.loaded, 1);
    EXPECT_EQ(kvx.modified, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFaultTable, ::testing::ValuesIn(kReadFaults), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace tune
