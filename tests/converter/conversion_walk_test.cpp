// Whole runs over folder trees built in the test, read back with Tunediff's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tunefile/byte_field.h"
#include "tunefile/kvx.h"
#include "Converter/converter.h"
#include "Converter/file_names.h"
#include "tunefile/section_layouts.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_log_view.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_folder_picker.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using legacy_fixture::LegacyFile;
using legacy_fixture::LegacyTune;
using legacy_fixture::Logged;
using legacy_fixture::RunConverter;
using legacy_fixture::WriteLegacyTune;
using tune::SectionId;

// Twelve sections, without Advanced: the old global record has no slot for it, so a test that
// wants Advanced in such a tune adds it to the list itself.
const std::vector<SectionId> kOldSections = {SectionId::Fuel,    SectionId::Spark,  SectionId::Idle,
                                             SectionId::IO,      SectionId::Boost,  SectionId::WM,
                                             SectionId::Nitrous, SectionId::System, SectionId::Transmission,
                                             SectionId::Sensor,  SectionId::DBW,    SectionId::Traction};

// Fixture for whole runs: one converter wired to recording doubles, and a temporary tree with a
// source folder to fill and an output path to inspect. A test builds files under src, runs the
// converter, then checks the log, the counters and the files on disk.
class Walk : public testing::Test {
 protected:
  platform::RecordingMessageBox messages;
  platform::RecordingLogView logView;
  platform::ScriptedFolderPicker picker;
  // The converter is given the addresses of the three doubles, so they are declared before it:
  // members are destroyed in reverse order, and this keeps them alive for as long as the
  // converter.
  converter::Converter conv{{&messages, &logView, &picker}};
  testing_support::TempDir dir;
  // root, src and out are each initialised from a member above, so their order matters. Only src
  // is created by the constructor; out is just a path at first.
  fs::path root{dir.path()};
  fs::path src = root / "src";
  fs::path out = root / "out";

  Walk() { fs::create_directories(src); }
  // Reads a written tune file as Tunediff does; any message fails.
  std::unique_ptr<tune::CKVX> ReadBack(const fs::path& p) {
    // The reader reports to a message box of its own, so its complaints are not mixed with what
    // the converter shows in messages.
    auto k = std::make_unique<tune::CKVX>(tune::KvxPorts{&readerMessages});
    EXPECT_TRUE(k->Read(p.string())) << p;
    // The streamed text is evaluated only when the expectation fails, so shown[0] is read only
    // when there is an entry. Nothing clears readerMessages, so after one message each later
    // ReadBack in the same test fails too.
    EXPECT_TRUE(readerMessages.shown.empty()) << p << ": " << readerMessages.shown[0].text;
    return k;
  }
  platform::RecordingMessageBox readerMessages;
};

// One row of the FolderTrees table. The rows are filled by position, so a new field has to go at
// the end with a default, as output does, or every row must change.
struct TreeCase {
  const char* name;
  std::function<void(const fs::path& src)> build;
  bool convertDWX;
  // Compared with == as a whole, so order counts as well as content. The rows use byte order,
  // capitals first: "a/B.TXT" stands before "a/T/Demo.kora".
  std::vector<std::string> files;   // every file of the output tree
  // Each part must turn up somewhere in the log. Their order is not checked and further lines are
  // allowed, so an empty list asks for nothing.
  std::vector<std::string> logged;  // parts of log lines
  // Counts tune files only: the loose file rewritten with Convert DWXs appears in files while
  // written stays 0.
  int written;
  int failed;
  const char* output = "out";       // the output folder, from the test's root
};

// The name goes into the tune, not onto the folder, and it is what the output file is called:
// folder T1 with the name "Demo" gives T1/Demo.kora.
void V4Tune(const fs::path& f, const std::string& name = "Demo") {
  WriteLegacyTune(f, {name, 4, -1, {SectionId::Fuel, SectionId::System, SectionId::IO, SectionId::Advanced}});
}

// The rows only describe the trees. Each build function runs later, from FolderTrees, on an empty
// source folder of its own.
std::vector<TreeCase> Trees() {
  return {
      {"version-4 tune", [](const fs::path& s) { V4Tune(s / "T1"); }, false, {"T1/Demo.kora"}, {"KVX Writing "}, 1, 0},
      {"old tune of version 1", [](const fs::path& s) { WriteLegacyTune(s / "T1", {"Demo", 1, -1, kOldSections}); },
       false, {"T1/Demo.kora"}, {"Converting "}, 1, 0},
      {"mixed versions",
       [](const fs::path& s) {
         // The tune name already ends in the extension, in capitals, so the output must be
         // Mixed.KORA with no second extension. System at version 1 and Boost at version 3 sit
         // beside version-4 sections, so each file's own version has to choose its upgrade.
         WriteLegacyTune(s / "T1", {"Mixed.KORA", 4, 2,
                                    {SectionId::Fuel, SectionId::System, SectionId::Boost, SectionId::Advanced},
                                    {{SectionId::System, 1}, {SectionId::Boost, 3}}});
       },
       false, {"T1/Mixed.KORA"}, {}, 1, 0},
      {"version 0 and an old Advanced file are left out",
       [](const fs::path& s) {
         // Two of the three sections fail, one for version 0 and one because Advanced has no
         // upgrade from version 2. The tune is still written with Fuel alone, hence 1 written and
         // 2 failed.
         WriteLegacyTune(s / "T1", {"Demo", 4, -1, {SectionId::Fuel, SectionId::WM, SectionId::Advanced},
                                    {{SectionId::WM, 0}, {SectionId::Advanced, 2}}});
       },
       false, {"T1/Demo.kora"},
       {"Section Water/Methanol of ", "Section Advanced of ", "absent: its DWX holds no record to convert"}, 1, 2},
      {"missing, refused and newer sections are left out",
       [](const fs::path& s) {
         // Three different failures in one tune: Idle claims version 7, newer than 4, Fuel is
         // deleted and Spark is replaced by eight bytes. WM is left intact, so there is still a
         // tune to write.
         WriteLegacyTune(s / "T1", {"Demo", 4, -1, {SectionId::Fuel, SectionId::Spark, SectionId::Idle, SectionId::WM},
                                    {{SectionId::Idle, 7}}});
         fs::remove(s / "T1" / "Fuel.dwx");
         legacy_fixture::WriteFile(s / "T1" / "Spark.dwx", {1, 2, 3, 4, 5, 6, 7, 8});
       },
       false, {"T1/Demo.kora"}, {"Section Fuel of ", "Section Spark of ", "Section Idle of "}, 1, 3},
      {"a global file that cannot be used writes nothing",
       [](const fs::path& s) {
         V4Tune(s / "T1");
         // T1 gets a global file with an empty record, T2 one that holds a Fuel record. The
         // section files beside them stay intact, yet each folder counts as one failure, not one
         // for each section, and nothing is written.
         legacy_fixture::WriteFile(s / "T1" / "T1.kvx", LegacyFile(239, 0, {}));
         V4Tune(s / "T2");
         legacy_fixture::WriteFile(s / "T2" / "T2.kvx", LegacyFile(160, 4, legacy_fixture::V4Record(SectionId::Fuel)));
       },
       false, {}, {"no tune file written"}, 0, 2},
      {"the tune name never leaves its folder",
       [](const fs::path& s) {
         // Separators become underscores, so "../../evil" turns into ".._.._evil" inside T1. An
         // empty name and ".." leave nothing usable, and there the folder's name is taken instead:
         // T2.kora and T4.kora.
         V4Tune(s / "T1", "../../evil");
         V4Tune(s / "T2", "");
         // The literal is split because a hex escape takes every hex digit that follows: "\x01b"
         // would be the single character 0x1B. As written it is 0x01 and then "b", and both 0x01
         // and the slash become underscores.
         V4Tune(s / "T3", "a\x01" "b/c.KORA");
         V4Tune(s / "T4", "..");
       },
       false, {"T1/.._.._evil.kora", "T2/T2.kora", "T3/a_b_c.KORA", "T4/T4.kora"}, {}, 4, 0},
      {"a slot name that is not a plain file name",
       [](const fs::path& s) {
         // T2 is a complete tune, so "../T2/Fuel.dwx" names a file that exists and could be read.
         // The slot must therefore be refused for its name, not because the file is missing.
         V4Tune(s / "T2");
         WriteLegacyTune(s / "T1", {"Demo", 4, -1, {SectionId::Fuel}});
         auto g = legacy_fixture::GlobalRecordV4("Demo", {{0, "../T2/Fuel.dwx"}});
         legacy_fixture::WriteFile(s / "T1" / "T1.kvx", LegacyFile(239, 4, g));
       },
       false, {"T1/Demo.kora", "T2/Demo.kora"}, {"is not a file name"}, 2, 1},
      {"nested folders", [](const fs::path& s) { V4Tune(s / "a" / "b" / "T"); }, false, {"a/b/T/Demo.kora"}, {}, 1, 0},
      {"text notes at several depths",
       [](const fs::path& s) {
         // The extension is matched in any case, so B.TXT is copied, and only at the very end of
         // the name, so c.txt.bak is not. Notes inside a tune folder are copied as well, and none
         // of them count as tunes written.
         legacy_fixture::WriteFile(s / "note.txt", {'a'});
         legacy_fixture::WriteFile(s / "a" / "B.TXT", {'b'});
         legacy_fixture::WriteFile(s / "a" / "c.txt.bak", {'c'});
         V4Tune(s / "a" / "T");
         legacy_fixture::WriteFile(s / "a" / "T" / "readme.txt", {'d'});
       },
       false, {"a/B.TXT", "a/T/Demo.kora", "a/T/readme.txt", "note.txt"}, {" Copied"}, 1, 0},
      {"a loose file with Convert DWXs",
       [](const fs::path& s) {
         // No global file lies beside it, so this is a loose file and not part of a tune. The next
         // row builds the same file without the option and expects no output at all.
         legacy_fixture::WriteFile(s / "loose" / "Fuel.dwx",
                                   LegacyFile(160, 1, legacy_fixture::OldRecord(11512)));
         legacy_fixture::WriteFile(s / "loose" / "notes.txt", {'n'});
       },
       true, {"loose/Fuel.dwx", "loose/notes.txt"}, {"NOT AN DWX", "TryDWXConversion "}, 0, 0},
      {"a loose file without Convert DWXs",
       [](const fs::path& s) {
         legacy_fixture::WriteFile(s / "loose" / "Fuel.dwx",
                                   LegacyFile(160, 1, legacy_fixture::OldRecord(11512)));
       },
       false, {}, {}, 0, 0},
      {"a tune folder with Convert DWXs",
       [](const fs::path& s) { WriteLegacyTune(s / "T1", {"Demo", 2, -1, {SectionId::Fuel, SectionId::Advanced}}); },
       // An old global record has no Advanced slot; the loose old Advanced file has no upgrade.
       true, {"T1/Demo.kora", "T1/Fuel.dwx"}, {"TryDWXConversion - IGNORING KVX:", "Advanced.dwx FAILED"}, 1, 1},
      // Made for the run and holding nothing of the source but empty folders
      // (one that holds files is refused: see the output safety tests).
      {"the output folder inside the source",
       [](const fs::path& s) {
         V4Tune(s / "T1");
         // The output folder exists before the run and lies where the walk will meet it, with a
         // subfolder named like the tune's. The walk has to pass it over, or it would go through
         // its own results.
         fs::create_directories(s / "zout" / "T1");
       },
       false, {"T1/Demo.kora"}, {"Skipping output folder"}, 1, 0, "src/zout"},
      {"a folder link loop",
       [](const fs::path& s) {
         V4Tune(s / "a" / "T");
         // The link points back at its own parent, so following it would reach the same tune again
         // as a/loop/T, a/loop/loop/T and so on. One tune written shows that it was not followed.
         fs::create_directory_symlink(s / "a", s / "a" / "loop");
       },
       false, {"a/T/Demo.kora"}, {"Skipping folder link"}, 1, 0},
      {"names matched without regard to case",
       [](const fs::path& s) {
         V4Tune(s / "Tune");
         // Neither name now equals what the folder name and the global record give. On a file
         // system that tells case apart, an exact lookup would find neither file.
         fs::rename(s / "Tune" / "Tune.kvx", s / "Tune" / "tUNE.KVX");
         fs::rename(s / "Tune" / "Fuel.dwx", s / "Tune" / "FUEL.DWX");
       },
       false, {"Tune/Demo.kora"}, {}, 1, 0},
      // Names as old copies from Windows left them: raw Windows-1252 bytes on
      // disk, or their UTF-8, in any letter case.
      {"Windows-1252 names on disk",
       [](const fs::path& s) {
         const fs::path t = s / "Tun\xE9";
         WriteLegacyTune(t, {"Demo", 4, -1, {SectionId::Fuel, SectionId::Spark, SectionId::Idle}});
         // The global record names its files in Windows-1252 bytes, and the renames below make the
         // disk differ. "SP\xC4RK.dwx" must find "sp\xC3\xA4rk.dwx": byte C4 is a capital A with
         // diaeresis, and C3 A4 is the small one in UTF-8. Likewise E9 must match its capital, C9.
         // With no failures expected, all three slots must be found.
         legacy_fixture::WriteFile(t / "Tun\xE9.kvx", LegacyFile(239, 4, legacy_fixture::GlobalRecordV4(
             "Demo", {{0, "Fu\xEBl.dwx"}, {4, "SP\xC4RK.dwx"}, {3, "Idl\xE9.dwx"}})));
         fs::rename(t / "Fuel.dwx", t / "Fu\xEBl.dwx");          // raw, same case
         fs::rename(t / "Spark.dwx", t / "sp\xC3\xA4rk.dwx");    // UTF-8, other case
         fs::rename(t / "Idle.dwx", t / "IDL\xC9.DWX");          // raw, other case
       },
       false, {"Tun\xE9/Demo.kora"}, {"Converting "}, 1, 0},
      {"a Cyrillic tune folder",
       [](const fs::path& s) { V4Tune(s / "\xD0\xA2\xD1\x8E\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB3"); }, false,
       {"\xD0\xA2\xD1\x8E\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB3/Demo.kora"},
       {"Working on ", "\xD0\xA2\xD1\x8E\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB3/Demo.kora"}, 1, 0},
      // Entries that cannot be converted each get a line, and none is opened
      // when it is not a regular file (a FIFO would block the run).
      {"links, FIFOs and a folder named like a section file",
       [](const fs::path& s) {
         const fs::path t = s / "T1";
         WriteLegacyTune(t, {"Demo", 4, -1, {SectionId::Fuel, SectionId::Spark, SectionId::Idle, SectionId::WM}});
         fs::remove(t / "Fuel.dwx");
         // A failed ASSERT leaves only this build function. FolderTrees goes on with the
         // half-built tree, so later expectations of this row may fail as well.
         ASSERT_EQ(::mkfifo((t / "Fuel.dwx").c_str(), 0644), 0);
         fs::remove(t / "Spark.dwx");
         fs::create_directory(t / "Spark.dwx");
         fs::remove(t / "Idle.dwx");
         // A relative link target is resolved from the link's own folder, so this link names
         // itself.
         fs::create_symlink("Idle.dwx", t / "Idle.dwx");  // loops
         fs::remove(t / "WM.dwx");
         fs::create_symlink("nowhere.dwx", t / "WM.dwx");
         // The two .txt entries are logged but not counted: the four failures expected are the
         // four sections of the tune, which is still written without them.
         ASSERT_EQ(::mkfifo((s / "pipe.txt").c_str(), 0644), 0);
         fs::create_symlink("gone.txt", s / "dangling.txt");
       },
       true, {"T1/Demo.kora"},
       {"Section Fuel of ", "Fuel.dwx is not a regular file", "Spark.dwx is a folder, not a file",
        "Idle.dwx is a link that loops", "WM.dwx is a link that names nothing", "pipe.txt: not a regular file",
        "dangling.txt: it names nothing", "Idle.dwx: it loops"},
       1, 4},
      {"a slot naming another section's file",
       [](const fs::path& s) {
         // Spark.dwx is a valid file under its usual name, so only its content can show that it is
         // not a Fuel file. The new global record is given slot 0 alone, which leaves one section
         // to fail.
         WriteLegacyTune(s / "T1", {"Demo", 4, -1, {SectionId::Fuel, SectionId::Spark}});
         legacy_fixture::WriteFile(s / "T1" / "T1.kvx", LegacyFile(239, 4, legacy_fixture::GlobalRecordV4(
             "Demo", {{0, "Spark.dwx"}})));
       },
       false, {"T1/Demo.kora"}, {"Section Fuel of ", "Spark.dwx holds the Spark DWX, not the Fuel DWX"}, 1, 1},
  };
}

TEST_F(Walk, FolderTrees) {
  // One converter runs all the rows in turn, so counts, log lines or records carried over from one
  // run would show up in the next row.
  for (const TreeCase& c : Trees()) {
    SCOPED_TRACE(c.name);
    // Each row gets its own temporary folder, removed at the end of the pass. root and src are
    // pointed at it but out is not, so the code below has to use the local output.
    testing_support::TempDir fresh;
    root = fresh.path();
    src = root / "src";
    const fs::path output = root / c.output;
    fs::create_directories(src);
    c.build(src);
    // logView is not cleared here. Its comparison with the log further down holds only if each run
    // empties the box when it starts.
    messages.shown.clear();
    RunConverter(conv, src, output, c.convertDWX);
    auto files = legacy_fixture::FilesUnder(output);
    // True only for the row whose output is src/zout; the default output lies beside src, not in
    // it.
    if (output.parent_path() == src) {  // the notes that were there before the run
      EXPECT_FALSE(Logged(conv, "Working on " + output.string()));
    }
    EXPECT_EQ(files, c.files);
    for (const auto& part : c.logged) EXPECT_TRUE(Logged(conv, part)) << part;
    EXPECT_EQ(conv.tunesWritten(), c.written);
    EXPECT_EQ(conv.filesFailed(), c.failed);
    const auto& lines = conv.log().lines();
    // Fatal, because the last two lines are read next. A failure here ends the whole test, so the
    // remaining rows are not run.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Conversion Complete");
    EXPECT_EQ(lines[lines.size() - 2], "Tunes written: " + std::to_string(c.written) +
                                           ", files failed: " + std::to_string(c.failed));
    // The box holds the very lines of the run, in order.
    EXPECT_TRUE(std::ranges::equal(logView.lines, lines));
    for (const auto& f : files) {
      // A name must be longer than the five characters of ".kora" to count as a tune file; copied
      // notes and rewritten DWX files are not read back here.
      if (!legacy_fixture::FilesUnder(output).empty() && f.size() > 5 &&
          converter::EndsWithNoCase(f, ".kora")) {
        auto k = ReadBack(output / f);
        // The name stored inside the file must carry the extension too, even where the legacy tune
        // was called just "Demo".
        const std::string name = k->data().global.Text(12, 260);
        EXPECT_TRUE(converter::EndsWithNoCase(name, ".kora")) << name;
        for (int slot = 0; slot < 13; ++slot) {
          // Sections that were left out are no error here. Those present must all have reached
          // version 4, such as System from version 1 and Boost from version 3 in the mixed tune.
          if (!tune::SlotPresent(k->data(), slot)) continue;
          const auto id = tune::kSlotOrder[size_t(slot)];
          EXPECT_EQ(tune::ReadHeader(k->data().Record(id)).version, 4);
        }
      }
    }
  }
}

// The converted tune: every record Tunediff reads back equals the converter's,
// and the file is the very bytes the tune-file object writes for it.
TEST_F(Walk, WrittenTuneIsWhatTheTuneFileObjectWrites) {
  // A version-1 tune with Spark already at 4 and Nitrous at 2, so one file gathers records that
  // took different upgrade paths.
  LegacyTune t{"Whole", 1, 4, kOldSections, {{SectionId::Spark, 4}, {SectionId::Nitrous, 2}}};
  t.sections.push_back(SectionId::Advanced);
  // Without its own version Advanced would take the tune's version 1, from which it has no
  // upgrade, and its record would be missing below.
  t.versionOf.push_back({SectionId::Advanced, 4});
  WriteLegacyTune(src / "W", t);
  RunConverter(conv, src, out, false);
  const fs::path written = out / "W" / "Whole.kora";
  auto k = ReadBack(written);
  for (const auto& r : tune::kRecords) {
    // The global record is not a section, so it is compared without being asked for. A missing
    // section is reported and skipped, so that one run names all that are missing.
    if (r.id != SectionId::Global && !tune::SectionPresent(k->data(), r.id)) {
      ADD_FAILURE() << r.treeHeading << " missing";
      continue;
    }
    // conv.tune() still holds the last tune converted, which is why this test builds just one.
    // std::equal is given no end for b, so b must be at least as long as a.
    const auto a = k->data().Record(r.id), b = conv.tune().Record(r.id);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << r.treeHeading;
  }
  tune::CKVX same(tune::KvxPorts{&readerMessages});
  // This object never reads a file: it is given the converter's records and saves them, which
  // makes its output an independent reference for the converter's own.
  same.data() = conv.tune();
  const fs::path again = root / "again.kora";
  same.SaveAs(again.string());
  EXPECT_EQ(legacy_fixture::ReadFile(written), legacy_fixture::ReadFile(again));
}

TEST_F(Walk, EveryOldVersionGivesTheSameTuneFile) {
  // The three tunes share one name and differ in folder and version, so neither the version nor
  // the folder may leave a trace in the bytes written.
  for (int v = 1; v <= 3; ++v) WriteLegacyTune(src / (std::string("V").append(std::to_string(v))), {"Same", v, -1, kOldSections});
  RunConverter(conv, src, out, false);
  const auto one = legacy_fixture::ReadFile(out / "V1" / "Same.kora");
  // Without this, three empty results would compare equal and the test would pass.
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(legacy_fixture::ReadFile(out / "V2" / "Same.kora"), one);
  EXPECT_EQ(legacy_fixture::ReadFile(out / "V3" / "Same.kora"), one);
}

// The boost vs speed breakpoints of an old Boost record come from its own
// tune's speed scaling, whichever order the files are read in.
TEST_F(Walk, BoostSpeedBreakpointsComeFromTheSameTune) {
  WriteLegacyTune(src / "A", {"A", 1, -1, {SectionId::Boost, SectionId::System}});
  // B has no System record while A, converted in the same run, has one. Speed scaling left over
  // from A would show as bytes other than zero in B.
  WriteLegacyTune(src / "B", {"B", 1, -1, {SectionId::Boost}});
  RunConverter(conv, src, out, false);
  auto a = ReadBack(out / "A" / "A.kora");
  const auto speed = tune::Bytes(a->data().Record(SectionId::System), 4944, 64);
  EXPECT_TRUE(std::ranges::equal(tune::Bytes(a->data().Record(SectionId::Boost), 2640, 64), speed));
  // Two blank ranges would also be equal, so the first breakpoint is decoded as well, to show that
  // it is a real value from the old data.
  EXPECT_EQ(legacy_fixture::Decode(tune::ReadLE<uint32_t>(a->data().Record(SectionId::Boost), 2640))->offset, 1816u);

  // A tune without a System record: the converter's blank System record, all zero.
  auto b = ReadBack(out / "B" / "B.kora");
  EXPECT_TRUE(std::ranges::all_of(tune::Bytes(b->data().Record(SectionId::Boost), 2640, 64), [](uint8_t x) { return x == 0; }));
}

// The source is checked first: with both folders empty only its message appears. A refused run
// must leave the log box alone, not even clear it, so a user keeps the lines of the run before.
TEST_F(Walk, RunNeedsBothFolders) {
  struct Case {
    std::string source, output, caption, text;
  };
  const Case cases[] = {
      {"", "", "Source Required", "Please choose a source directory."},
      {"", "x", "Source Required", "Please choose a source directory."},
      {"x", "", "Output Required", "Please choose an output directory."},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    logView.lines.clear();
    logView.clears = 0;
    conv.sourceFolder = c.source;
    conv.outputFolder = c.output;
    conv.Run(true);
    // Fatal, since shown[0] is read next.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, c.caption);
    EXPECT_EQ(messages.shown[0].text, c.text);
    EXPECT_TRUE(logView.lines.empty());
    EXPECT_EQ(logView.clears, 0) << "the log was touched";
  }
}

TEST_F(Walk, FolderPickersStartAtTheCurrentFolderAndCancelKeepsIt) {
  // One answer for each call, in order; nullopt stands for a cancelled dialog. The second request
  // must start at "/data/legacy", and the output picker starts empty because it does not borrow
  // the source folder.
  picker.script = {std::string("/data/legacy"), std::nullopt, std::string("/data/out")};
  EXPECT_TRUE(conv.PickSourceDirectory());
  EXPECT_FALSE(conv.PickSourceDirectory());
  EXPECT_TRUE(conv.PickOutputDirectory());
  EXPECT_EQ(conv.sourceFolder, "/data/legacy");
  EXPECT_EQ(conv.outputFolder, "/data/out");
  using R = platform::ScriptedFolderPicker::Request;
  EXPECT_EQ(picker.requests, (std::vector<R>{{"Pick Source Directory", ""},
                                             {"Pick Source Directory", "/data/legacy"},
                                             {"Pick Output Directory", ""}}));
}

// The log appends each line at the end and drops only the oldest once it is
// full; the box is given every line as it is added, and a run starts afresh.
TEST_F(Walk, LogAppendsAndDropsItsOldestLines) {
  const size_t n = converter::ConversionLog::kCapacity + 30;
  for (size_t i = 0; i < n; ++i) conv.AddToLog("line " + std::to_string(i));
  EXPECT_EQ(logView.lines.size(), n);
  EXPECT_EQ(logView.lines.back(), "line " + std::to_string(n - 1));
  const auto& lines = conv.log().lines();
  ASSERT_EQ(lines.size(), converter::ConversionLog::kCapacity);
  EXPECT_EQ(lines.front(), "line 30");
  EXPECT_EQ(lines.back(), "line " + std::to_string(n - 1));

  RunConverter(conv, src, out, false);
  // One clear in total: adding lines did not clear the box, even when the log was full, and the
  // run did so once. The source is empty here, yet the run still starts its log.
  EXPECT_EQ(logView.clears, 1);
  EXPECT_EQ(logView.lines.front(), "Starting Conversion");
  EXPECT_EQ(conv.log().lines().front(), "Starting Conversion");
}

}  // namespace

namespace {

TEST_F(Walk, ExampleTreeConvertsCleanly) {
  converter::WriteExampleLegacyTree(src);
  RunConverter(conv, src, out, true);
  EXPECT_EQ(conv.tunesWritten(), 4);
  EXPECT_EQ(conv.filesFailed(), 0);
  // Looks at the log as well as the counter, so that a failure which was logged but not counted is
  // still caught.
  for (const auto& l : conv.log().lines())
    if (l.find("FAILED") != std::string::npos || l.find("absent") != std::string::npos) ADD_FAILURE() << l;
  EXPECT_TRUE(messages.shown.empty());
  for (const char* f : {"Demo V4/Demo V4.kora", "Old Tunes/Demo V1/Demo V1.kora", "Old Tunes/Demo V3/Demo V3.kora"}) {
    auto k = ReadBack(out / f);
    EXPECT_TRUE(tune::SectionPresent(k->data(), SectionId::System)) << f;
  }
  // The loose file is written only because the run converts DWXs, and it keeps its lower-case
  // name.
  EXPECT_TRUE(fs::exists(out / "Loose" / "fuel.dwx"));
  EXPECT_TRUE(fs::exists(out / "Old Tunes" / "notes.txt"));
}

// A loose file starts from a blank tune: nothing of the tune converted before
// it reaches the version-4 file it becomes.
TEST_F(Walk, LooseFileStartsFromABlankTune) {
  // The old Boost record takes its speed breakpoints from the System record, so a tune holding
  // only System is what would leave a trace in B if the converter kept it.
  WriteLegacyTune(src / "A", {"A", 1, -1, {SectionId::System}});
  legacy_fixture::WriteFile(src / "B" / "Boost.dwx", LegacyFile(164, 1, legacy_fixture::OldRecord(6576)));
  RunConverter(conv, src, out, true);
  const auto file = legacy_fixture::ReadFile(out / "B" / "Boost.dwx");
  // Fatal, because the iterators below need these bytes. The record starts after 76 bytes, and its
  // bytes 2640 to 2703 are the breakpoints checked in the tune files above.
  ASSERT_EQ(file.size(), 76u + 6524u);
  // The blank tune's System record is all zero, so are its speed breakpoints.
  EXPECT_TRUE(std::all_of(file.begin() + 76 + 2640, file.begin() + 76 + 2704, [](uint8_t x) { return x == 0; }));
}

}  // namespace

namespace {

// With "Convert DWXs", a tune folder's legacy file is read once: its rewrite
// holds the bytes the tune was made from, even when the file changes between
// the two steps.
TEST_F(Walk, ATuneFoldersLegacyFileIsRewrittenFromTheBytesItsTuneWasMadeFrom) {
  WriteLegacyTune(src / "T1", {"Demo", 4, -1, {SectionId::Fuel, SectionId::System}});
  const fs::path fuel = src / "T1" / legacy_fixture::SectionFileName(SectionId::Fuel);
  // Kept before the run, because the source file no longer holds these bytes afterwards.
  const auto read = legacy_fixture::ReadFile(fuel);
  auto changed = read;
  // Flipping every bit of the last byte is sure to change it while the file keeps its length.
  changed.back() ^= 0xFF;
  // Changes the file just before the walk handles it as an entry of its own, after the tune was
  // made from it. The hook refers to locals of this test, so the converter must not run again once
  // they are gone.
  conv.beforeEntry = [&](const fs::path& entry) {
    if (entry == fuel) legacy_fixture::WriteFile(fuel, changed);
  };
  RunConverter(conv, src, out, true);
  // If the hook never fired, the next check would pass without proving anything.
  ASSERT_EQ(legacy_fixture::ReadFile(fuel), changed) << "the file was not changed between the steps";
  EXPECT_EQ(legacy_fixture::ReadFile(out / "T1" / fuel.filename()), read);
  EXPECT_EQ(conv.filesFailed(), 0);
}

}  // namespace

namespace {

// A legacy file written on its own after a run is written for itself, not
// for an entry of the run that is over.
TEST_F(Walk, ALoneWriteAfterARunStandsAlone) {
  WriteLegacyTune(src / "T1", {"Demo", 4, -1, {SectionId::Fuel}});
  RunConverter(conv, src, out, true);
  ASSERT_EQ(conv.filesFailed(), 0);
  const fs::path lone = root / "lone" / "Fuel.dwx";
  fs::create_directories(lone.parent_path());
  // The record comes from the tune the converter still holds after the run, so the lone file must
  // equal the rewrite the run made in T1.
  EXPECT_TRUE(conv.WriteDWXFile(static_cast<int32_t>(SectionId::Fuel), lone));
  EXPECT_EQ(legacy_fixture::ReadFile(lone), legacy_fixture::ReadFile(out / "T1" / "Fuel.dwx"));
}

}  // namespace
