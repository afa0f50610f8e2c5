/*
 * Exercises the tune object CKVX against real files in a temporary folder, with scripted doubles
 * in place of the message box, file dialog and preferences. A test queues the user's answers
 * first, then calls Open, Reload or SaveIfModified, and checks the boxes shown, the loaded and
 * modified flags, the path and the tune bytes. The order expected of Open is save prompt, dialog,
 * recording of the chosen path, path check, then read, and a failure at one step must leave the
 * tune held so far. Other tests pin down what a blank tune contains, byte for byte, since Open
 * lays a file's records over it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "tunefile/embedded_io_functions.h"
#include "tunefile/io_function.h"
#include "tunefile/kvx.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"
#include "tunefile/save_child.h"

namespace tune {
namespace {

using platform::Answer;
using testing_support::TempDir;

// Each test builds its own Fixture, so queued answers, recorded boxes and files on disk never
// carry over from one test to the next.
struct Fixture {
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  platform::RecordingPreferences prefs;
  // Holds pointers to the three doubles above. Members are built in declaration order and
  // destroyed in reverse, so kvx must stay declared after them for those pointers to be valid
  // throughout its life.
  CKVX kvx{{&box, &dialog, &prefs}};
  TempDir dir;

  // A valid tune file whose name differs from the blank one.
  std::string WriteTune(const std::string& name, const std::string& tuneName) {
    // A separate CKVX, built without the doubles, does the writing, so the fixture's own kvx keeps
    // its data, path and flags until the test opens the file.
    CKVX t;
    t.data().global.SetText(global::kName, global::kNameSize, tuneName);
    t.data().global.Set<int32_t>(global::SlotPresent(1), 1);
    t.data().sensor.bytes[500] = 0x5C;
    t.SaveAs(dir.File(name));
    return dir.File(name);
  }
  std::string Name() const { return kvx.data().global.Text(global::kName, global::kNameSize); }
};

TEST(KvxConstruction, BlankLoadedNothingAndHeadersSet) {
  CKVX kvx;
  EXPECT_EQ(kvx.loaded, 0);
  EXPECT_EQ(kvx.modified, 0);
  EXPECT_EQ(kvx.path, "");
  EXPECT_EQ(kvx.GetTitle(), "");
  EXPECT_EQ(kvx.data().global.Text(global::kName, global::kNameSize), "Untitled");
  EXPECT_EQ(kvx.data().global.Text(global::kComment, global::kCommentSize), "Blank Global File");
  for (const RecordInfo& r : kRecords) {
    const auto h = ReadHeader(kvx.data().Record(r.id));
    EXPECT_EQ(h.id, static_cast<int32_t>(r.id));
    EXPECT_EQ(h.version, 4);
    EXPECT_EQ(h.size, static_cast<int32_t>(r.size));
  }
  for (int k = 0; k < kSlotCount; ++k) EXPECT_FALSE(SlotPresent(kvx.data(), k));
  EXPECT_EQ(kvx.pins[59].connector, "J3");
}

TEST(KvxBlank, NoByteOfAnEarlierFileSurvives) {
  CKVX fresh, used;
  // A nonzero fill makes a byte that Blank fails to write show up in the memcmp below. That
  // comparison covers the whole struct, so Blank has to set every byte of it and not just the
  // fields with a meaning.
  std::memset(&used.data(), 0xA5, sizeof(KVXData));
  used.path = "/x/y.kora";
  used.modified = 1;
  used.loaded = 1;
  used.Blank();
  EXPECT_EQ(std::memcmp(&fresh.data(), &used.data(), sizeof(KVXData)), 0);
  EXPECT_EQ(used.path, "");
  EXPECT_EQ(used.modified, 1) << "Blank leaves the flags alone";
  EXPECT_EQ(used.loaded, 1);
}

// Each section's setter writes its own record, header and defaults, and no
// other byte; blanking goes through them, so a blank tune holds what they write.
TEST(KvxBlank, EachSectionSetterWritesItsOwnRecordOnly) {
  // Pairs a record with the member function that fills it. Global is not in the table, so its
  // record is only checked here for staying untouched by the others.
  const struct {
    SectionId id;
    void (CKVX::*set)();
  } setters[] = {
      {SectionId::Fuel, &CKVX::SetFuelDefaults},       {SectionId::Spark, &CKVX::SetSparkDefaults},
      {SectionId::Idle, &CKVX::SetIdleDefaults},       {SectionId::IO, &CKVX::SetIODefaults},
      {SectionId::Boost, &CKVX::SetBoostDefaults},     {SectionId::WM, &CKVX::SetWMDefaults},
      {SectionId::Nitrous, &CKVX::SetNitrousDefaults}, {SectionId::System, &CKVX::SetSystemDefaults},
      {SectionId::Transmission, &CKVX::SetTransmissionDefaults}, {SectionId::Sensor, &CKVX::SetSensorDefaults},
      {SectionId::DBW, &CKVX::SetDBWDefaults},         {SectionId::Traction, &CKVX::SetTractionDefaults},
      {SectionId::Advanced, &CKVX::SetAdvancedDefaults},
  };
  const CKVX blank;
  CKVX kvx;
  for (const auto& s : setters) {
    const std::string name(Record(s.id).messageName);
    // Starting from zeros for each setter means that a nonzero byte in another record can only
    // have come from the setter under test.
    std::memset(&kvx.data(), 0, sizeof(KVXData));
    (kvx.*s.set)();
    for (const RecordInfo& r : kRecords) {
      const auto rec = kvx.data().Record(r.id);
      if (r.id == s.id) {
        EXPECT_TRUE(std::ranges::equal(rec, blank.data().Record(r.id))) << name << " writes the blank record";
        EXPECT_EQ(ReadHeader(rec).id, static_cast<int32_t>(r.id)) << name;
      } else {
        EXPECT_TRUE(std::ranges::all_of(rec, [](uint8_t b) { return b == 0; }))
            << name << " writes into " << r.messageName;
      }
    }
  }
  auto viaFunction = std::make_unique<KVXData>();
  // make_unique has already zeroed the struct. Filling it again with a nonzero byte keeps those
  // zeros from passing for bytes that BlankTune wrote.
  std::memset(viaFunction.get(), 0x5A, sizeof(KVXData));
  BlankTune(*viaFunction);
  EXPECT_EQ(std::memcmp(viaFunction.get(), &blank.data(), sizeof(KVXData)), 0) << "BlankTune is CKVX::Blank";
}

TEST(KvxPath, ValidPathsEndInKoraAnyCaseAndExist) {
  TempDir dir;
  // The files with a wrong ending are created too, so d.kora.bak and e.kor can only be refused for
  // their names. missing.kora is the opposite case: a good ending with no file behind it.
  for (const char* n : {"a.kora", "b.KORA", "c.Kora", "d.kora.bak", "e.kor", "kora"}) {
    testing_support::TuneFileBuilder().Header().WriteTo(dir.File(n));
  }
  EXPECT_TRUE(CKVX::IsValidPath(dir.File("a.kora")));
  EXPECT_TRUE(CKVX::IsValidPath(dir.File("b.KORA")));
  EXPECT_TRUE(CKVX::IsValidPath(dir.File("c.Kora")));
  EXPECT_FALSE(CKVX::IsValidPath(dir.File("d.kora.bak")));
  EXPECT_FALSE(CKVX::IsValidPath(dir.File("e.kor")));
  EXPECT_FALSE(CKVX::IsValidPath(dir.File("missing.kora")));
  EXPECT_FALSE(CKVX::IsValidPath(""));
}

TEST(KvxOpen, DialogRequestAndAcceptedPath) {
  Fixture f;
  const std::string p = f.WriteTune("one.kora", "Street");
  f.dialog.Script(p);
  EXPECT_TRUE(f.kvx.Open());
  ASSERT_EQ(f.dialog.opened.size(), 1u);
  const auto& r = f.dialog.opened[0];
  EXPECT_EQ(r.title, "Choose Config File");
  EXPECT_EQ(r.filterName, "Tarvex EFI Global (*.kora)");
  EXPECT_EQ(r.pattern, "*.kora");
  EXPECT_TRUE(r.mustExist);
  EXPECT_EQ(r.startFolder, f.prefs.folder);
  EXPECT_EQ(f.prefs.lastConfigs, std::vector<std::string>{p});
  EXPECT_EQ(f.kvx.loaded, 1);
  EXPECT_EQ(f.kvx.modified, 0);
  EXPECT_EQ(f.kvx.path, p);
  EXPECT_EQ(f.kvx.GetTitle(), "one.kora");
  EXPECT_EQ(f.Name(), "Street");
  EXPECT_TRUE(f.box.shown.empty());
}

// The state table: what each event leaves in loaded, modified, path and data.
TEST(KvxOpen, StateTable) {
  // One call of Open on a kvx that already holds the tune "Old" with modified set to 1.
  // startLoaded decides whether the save prompt appears, and the fields from result onwards are
  // the expected outcome.
  struct Row {
    const char* name;
    bool startLoaded;
    // A function rather than a fixed path, because the file has to be made in the temporary folder
    // of the row's own Fixture, which does not exist until the loop runs.
    std::function<std::optional<std::string>(Fixture&)> choose;  // the dialog's answer
    bool result;
    uint8_t loaded, modified;
    bool pathIsNew;
    const char* tuneName;  // what data holds afterwards
    const char* message;   // nullptr: none
  };
  const Row rows[] = {
      {"cancelled", true, [](Fixture&) { return std::nullopt; }, false, 1, 1, false, "Old", nullptr},
      // A rejected path leaves the file as a cancel does: loaded and modified kept.
      {"path rejected", true, [](Fixture& f) { return f.dir.File("nothing.kora"); }, false, 1, 1, false, "Old",
       "This is not a valid global config folder."},
      {"wrong extension, nothing loaded", false, [](Fixture& f) {
         testing_support::TuneFileBuilder().Header().WriteTo(f.dir.File("t.kor"));
         return f.dir.File("t.kor");
       }, false, 0, 1, false, "Old", "This is not a valid global config folder."},
      {"accepted", false, [](Fixture& f) { return f.WriteTune("new.kora", "New"); }, true, 1, 0, true, "New", nullptr},
      {"read fails: previous tune kept", true, [](Fixture& f) {
         // This file exists and ends in .kora, so it gets past the path check, and the read itself
         // has to refuse it because of the header value.
         testing_support::TuneFileBuilder().Header(0x12345678).WriteTo(f.dir.File("bad.kora"));
         return f.dir.File("bad.kora");
       }, false, 1, 1, false, "Old", "This is not a valid KORA gonfig."},
  };
  for (const Row& r : rows) {
    Fixture f;
    const std::string old = f.WriteTune("old.kora", "Old");
    f.dialog.Script(old);
    ASSERT_TRUE(f.kvx.Open());
    // The prompt needs both flags. With modified at 1 in every row, loaded alone decides whether
    // it shows, and a modified of 0 afterwards can only be the work of the second Open.
    f.kvx.modified = 1;
    f.kvx.loaded = r.startLoaded;
    // No lets Open go on without saving, which is why modified is still 1 in the rows where the
    // open then fails.
    f.box.Script({Answer::No});  // the save prompt, when it shows
    f.dialog.Script(r.choose(f));
    const std::string before = f.kvx.path;
    EXPECT_EQ(f.kvx.Open(), r.result) << r.name;
    EXPECT_EQ(f.kvx.loaded, r.loaded) << r.name;
    EXPECT_EQ(f.kvx.modified, r.modified) << r.name;
    EXPECT_EQ(f.kvx.path != before, r.pathIsNew) << r.name;
    EXPECT_EQ(f.Name(), r.tuneName) << r.name;
    // The box count is the prompt, if any, plus the row's message. "path rejected" starts loaded
    // and has a message, so 1 + 1 = 2 boxes; "accepted" starts unloaded and has none, so 0.
    const size_t prompts = r.startLoaded ? 1 : 0;
    ASSERT_EQ(f.box.shown.size(), prompts + (r.message ? 1 : 0)) << r.name;
    if (r.message) {
      EXPECT_EQ(f.box.shown.back().text, r.message) << r.name;
    }
  }
}

// Open takes the blank tune overlaid with the file's records, each record
// from one or the other whatever the tune held before, a file larger than the
// reader's window too; the same file with a spoilt CRC leaves the tune as it was.
TEST(KvxOpen, TakesTheBlankTuneOverlaidWithTheFilesRecordsOrNothing) {
  using testing_support::TuneFileBuilder;
  // The 4321 records are sized from the reader's window, big + 100 and big. This makes the file
  // larger than one window and puts the Sensor record behind the first oversized one, so Open must
  // get past that record correctly to find it.
  const auto big = static_cast<uint32_t>(kReadWindowSize);
  const struct {
    const char* name;
    TuneFileBuilder file;
  } cases[] = {
      {"small", TuneFileBuilder().Header().Known(SectionId::Global, 0x21).Known(SectionId::Sensor, 0x42).End()},
      {"larger than the window", TuneFileBuilder()
                                     .Header()
                                     .Known(SectionId::Global, 0x21)
                                     .Record(4321, 4, big + 100, 0x66)
                                     .Known(SectionId::Sensor, 0x42)
                                     .Record(4321, 4, big, 0x77)
                                     .End()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // 0xEE stands for the tune's earlier content. It differs from both record fills, 0x21 and
    // 0x42, so a byte left over from before cannot be taken for one from the file.
    std::memset(&f.kvx.data(), 0xEE, sizeof(KVXData));
    const std::string good = f.dir.File("good.kora"), bad = f.dir.File("bad.kora");
    c.file.WriteTo(good);
    std::vector<uint8_t> spoilt = c.file.bytes();
    // Flipping one bit of the last byte leaves the records themselves intact. A reader that
    // applied records as it met them would have changed the tune before finding the bad CRC, and
    // the memcmp below would catch it.
    spoilt.back() ^= 1;
    TuneFileBuilder().Raw(spoilt).WriteTo(bad);

    f.dialog.Script(good);
    ASSERT_TRUE(f.kvx.Open());
    EXPECT_TRUE(f.box.shown.empty());
    for (const RecordInfo& r : kRecords) {
      const auto rec = f.kvx.data().Record(r.id);
      const bool held = r.id == SectionId::Global || r.id == SectionId::Sensor;
      if (held) {
        const uint8_t fill = r.id == SectionId::Global ? 0x21 : 0x42;
        EXPECT_EQ(ReadHeader(rec).size, static_cast<int32_t>(r.size)) << r.messageName;
        // The first 12 bytes are the record's header, which does not carry the fill, so the
        // comparison starts after it.
        EXPECT_TRUE(std::all_of(rec.begin() + 12, rec.end(), [&](uint8_t b) { return b == fill; })) << r.messageName;
      } else {
        EXPECT_TRUE(std::ranges::equal(rec, BlankTuneData().Record(r.id))) << r.messageName;
      }
    }

    const auto before = std::make_unique<KVXData>();
    std::memcpy(before.get(), &f.kvx.data(), sizeof(KVXData));
    f.dialog.Script(bad);
    EXPECT_FALSE(f.kvx.Open());
    // Exactly one box, the error: the good open left modified at 0, so no save prompt comes before
    // it.
    ASSERT_EQ(f.box.shown.size(), 1u);
    EXPECT_EQ(f.box.shown[0].caption, "Corrupt Global File");
    EXPECT_EQ(std::memcmp(before.get(), &f.kvx.data(), sizeof(KVXData)), 0);
    EXPECT_EQ(f.kvx.path, good);
  }
}

TEST(KvxOpen, InvalidPathMessageAndLastConfigBeforeTheCheck) {
  Fixture f;
  f.dialog.Script(f.dir.File("tune.kora.bak"));
  EXPECT_FALSE(f.kvx.Open());
  ASSERT_EQ(f.box.shown.size(), 1u);
  EXPECT_EQ(f.box.shown[0].caption, "Invalid Global Config");
  EXPECT_EQ(f.box.shown[0].icon, platform::Icon::Exclamation);
  EXPECT_EQ(f.box.shown[0].owner, platform::Owner::MainWindow);
  EXPECT_EQ(f.prefs.lastConfigs.size(), 1u) << "recorded although the path was refused";
}

TEST(KvxOpen, SavePromptComesBeforeTheDialogAndYesSavesEvenIfCancelled) {
  Fixture f;
  const std::string p = f.WriteTune("a.kora", "A");
  f.dialog.Script(p);
  ASSERT_TRUE(f.kvx.Open());
  f.kvx.data().global.SetText(global::kName, global::kNameSize, "Edited");
  f.kvx.modified = 1;
  f.box.Script({Answer::Yes});
  // No further path was queued, so the dialog answers as if cancelled. Open returns false, yet the
  // save made at the prompt stands.
  EXPECT_FALSE(f.kvx.Open());  // dialog cancelled
  ASSERT_EQ(f.box.shown.size(), 1u);
  // Open's prompt begins "The KVX" and is captioned with the path, whereas SaveIfModified asks
  // with "This KVX". The two texts are checked separately and are not interchangeable.
  EXPECT_EQ(f.box.shown[0].text, "The KVX has changed. Would you like to save it?");
  EXPECT_EQ(f.box.shown[0].caption, p);
  EXPECT_EQ(f.box.shown[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(f.dialog.opened.size(), 2u);
  EXPECT_EQ(f.kvx.modified, 0);
  // A fresh CKVX reads the file back, which shows that the edit reached the disk and not just that
  // the flag was cleared.
  CKVX back;
  ASSERT_TRUE(back.Read(p));
  EXPECT_EQ(back.data().global.Text(global::kName, global::kNameSize), "Edited");
}

TEST(KvxOpen, AFailedSaveAtThePromptStopsTheOpen) {
  Fixture f;
  const std::string p = f.WriteTune("a.kora", "A");
  f.dialog.Script(p);
  ASSERT_TRUE(f.kvx.Open());
  f.kvx.modified = 1;
  f.kvx.path = f.dir.File("gone/a.kora");  // its folder no longer exists
  f.box.Script({Answer::Yes});
  // A valid path is queued so that, if Open did carry on after the failed save, the dialog would
  // be opened a second time. The count of 1 below is the first, successful open.
  f.dialog.Script(p);
  EXPECT_FALSE(f.kvx.Open());
  EXPECT_EQ(f.dialog.opened.size(), 1u) << "no dialog after the failed save";
  EXPECT_EQ(f.kvx.modified, 1);
  // The prompt comes first, then the report of the failed save.
  ASSERT_EQ(f.box.shown.size(), 2u);
  EXPECT_EQ(f.box.shown[1].caption, "DWX Not Saved");
}

TEST(KvxReload, RereadsAndFailuresKeepTheTune) {
  Fixture f;
  const std::string p = f.WriteTune("a.kora", "A");
  f.dialog.Script(p);
  ASSERT_TRUE(f.kvx.Open());
  f.kvx.data().global.SetText(global::kName, global::kNameSize, "Changed");
  f.kvx.modified = 1;
  // No drops the edit, so the name must come back from disk as "A" and modified must fall to 0.
  f.box.Script({Answer::No});
  f.kvx.Reload();
  EXPECT_EQ(f.Name(), "A");
  EXPECT_EQ(f.kvx.modified, 0);
  EXPECT_EQ(f.kvx.loaded, 1);

  // A file deleted meanwhile: the user is told that there is no file there
  // now, and the tune stays as the only one left of that file, not saved,
  // which the next prompt protects; saving it writes the file anew.
  std::filesystem::remove(p);
  // modified is 0 after the first Reload, so this one shows no prompt. The two boxes counted below
  // are the earlier prompt and the notice about the missing file.
  f.kvx.Reload();
  EXPECT_EQ(f.Name(), "A");
  EXPECT_EQ(f.kvx.path, p);
  EXPECT_EQ(f.kvx.modified, 1);
  ASSERT_EQ(f.box.shown.size(), 2u);
  EXPECT_EQ(f.box.shown[1].text, save_child::GoneBox(p, {"Tunediff"}, save_child::SaveCan::WriteAnew));
  EXPECT_EQ(f.box.shown[1].caption, "File Not Found");
}

// Runs all four flag combinations. Only loaded = 1 with modified = 1 asks; the other three return
// true without a box, since true means the caller may go on, not that something was saved.
TEST(KvxSaveIfModified, OnlyWhenLoadedAndModifiedWithNoOwner) {
  for (int loaded = 0; loaded < 2; ++loaded) {
    for (int modified = 0; modified < 2; ++modified) {
      Fixture f;
      f.kvx.loaded = loaded;
      f.kvx.modified = modified;
      f.kvx.path = f.dir.File("s.kora");
      f.box.Script({Answer::Yes});
      EXPECT_TRUE(f.kvx.SaveIfModified());
      const bool asks = loaded && modified;
      ASSERT_EQ(f.box.shown.size(), asks ? 1u : 0u);
      // s.kora is not there beforehand, so its existence shows whether a save took place.
      EXPECT_EQ(std::filesystem::exists(f.dir.File("s.kora")), asks);
      if (asks) {
        EXPECT_EQ(f.box.shown[0].text, "This KVX has changed. Would you like to save it?");
        EXPECT_EQ(f.box.shown[0].owner, platform::Owner::None);
        EXPECT_EQ(f.kvx.modified, 0);
      }
    }
  }
}

TEST(KvxSaveIfModified, AFailedSaveIsReported) {
  Fixture f;
  f.kvx.loaded = f.kvx.modified = 1;
  f.kvx.path = f.dir.File("no/folder.kora");
  f.box.Script({Answer::Yes});
  EXPECT_FALSE(f.kvx.SaveIfModified());
  // The flag has to survive a failed save, or the next prompt would be skipped and the edit lost.
  EXPECT_EQ(f.kvx.modified, 1);
}

TEST(KvxPins, EveryDefaultPinAcceptsItsFunctionsType) {
  CKVX kvx;
  // Every embedded IOFunction of a blank tune.
  struct Block { SectionId id; uint32_t offset; int count; };
  std::vector<Block> blocks;
  for (const IOFunctionRun& r : kEmbeddedIOFunctions) blocks.push_back({r.section, r.offset, static_cast<int>(r.count)});
  int pinned = 0;
  for (const Block& b : blocks) {
    const auto rec = kvx.data().Record(b.id);
    for (int k = 0; k < b.count; ++k) {
      // Functions in a run lie 68 bytes apart, so the third one (k = 2) starts at b.offset + 136.
      const uint32_t at = b.offset + 68 * static_cast<uint32_t>(k);
      const int32_t pin = ReadLE<int32_t>(rec, at + iofn::kEcuPin);
      const uint32_t type = ReadLE<uint32_t>(rec, at + iofn::kType);
      if (pin == kNoPin) continue;
      // An ASSERT rather than an EXPECT, because pin is used as an index into pins on the next
      // line.
      ASSERT_TRUE(IsPinIndex(pin)) << Record(b.id).messageName << " " << k;
      // Both values are bit masks, and the pin accepts the function when they share at least one
      // bit.
      EXPECT_NE(static_cast<uint32_t>(kvx.pins[static_cast<size_t>(pin)].allowedTypes) & type, 0u)
          << Record(b.id).messageName << " function " << k << " pin " << pin;
      ++pinned;
    }
  }
  // Functions without a pin are skipped above, so a blank tune with no pins assigned would pass
  // without checking anything. The floor of 12 + 11 = 23 prevents that.
  EXPECT_GE(pinned, 23) << "the twelve injector drivers and the eleven drive-by-wire functions";
}

}  // namespace
}  // namespace tune
