#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "tunefile/borrowed_source.h"
#include "tunefile/crc32.h"
#include "tunefile/kept_copies_box.h"
#include "tunefile/kvx.h"
#include "tunefile/lock_wait_note.h"
#include "tunefile/look_box.h"
#include "tunefile/page_placed.h"
#include "tunefile/shown_tunes.h"
#include "tunefile/tune_file_format.h"
#include "tunefile/tune_save_names.h"
#include "tunefile/tune_source.h"
#include "files/copies_rule.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/file_lock.h"
#include "files/kept_copies_removal.h"
#include "files/unique_fd.h"

namespace tune {
namespace {

static_assert(kReadWindowSize > size_t{kKVXDataSize} + kFileHeaderSize + kEndRecordSize);

uint32_t U32LE(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// The CRC the end record stores at `p`, its last four bytes: the one value
// of the file kept big-endian.
uint32_t StoredCrc(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

constexpr const char* kCorrupt = "Corrupt Global File";
// For a file too short for its header and for a wrong magic number alike.
constexpr const char* kNotATuneText = "This is not a valid KORA gonfig.";
constexpr const char* kNotATuneCaption = "Product ID Invalid";

size_t IndexOf(const RecordInfo& rec) { return static_cast<size_t>(&rec - kRecords.data()); }

// The sections a tune file holds when it is laid out as the writer lays it
// out (the header, the global record, the sections held in write order, the
// end record), told by its size alone: bit k for kFileWriteOrder[k]. Nothing
// when no set of sections gives that size, or more than one does.
std::optional<uint16_t> SectionsOfSize(uint64_t size) {
  constexpr uint16_t kAll = (1u << kFileWriteOrder.size()) - 1;
  constexpr uint16_t kAmbiguous = 0xFFFF;
  static const std::vector<std::pair<uint64_t, uint16_t>> bySize = [] {
    std::vector<std::pair<uint64_t, uint16_t>> sizes;
    for (uint16_t held = 0; held <= kAll; ++held) {
      uint64_t total = kFileHeaderSize + Record(SectionId::Global).size + kEndRecordSize;
      for (size_t k = 0; k < kFileWriteOrder.size(); ++k) {
        if ((held & (1u << k)) != 0) total += Record(kFileWriteOrder[k]).size;
      }
      sizes.emplace_back(total, held);
    }
    std::sort(sizes.begin(), sizes.end());
    std::vector<std::pair<uint64_t, uint16_t>> unique;
    for (const auto& entry : sizes) {
      if (!unique.empty() && unique.back().first == entry.first) {
        unique.back().second = kAmbiguous;
      } else {
        unique.push_back(entry);
      }
    }
    return unique;
  }();
  const auto at = std::lower_bound(bySize.begin(), bySize.end(), std::pair<uint64_t, uint16_t>{size, 0});
  if (at == bySize.end() || at->first != size || at->second == kAmbiguous) return std::nullopt;
  return at->second;
}

// Whether the record read at `bytes` starts with its own header, of this
// software's version.
bool HeaderMatches(const uint8_t* bytes, const RecordInfo& rec) {
  return U32LE(bytes) == static_cast<uint32_t>(rec.id) && U32LE(bytes + 4) == static_cast<uint32_t>(kCurrentVersion) &&
         U32LE(bytes + 8) == rec.size;
}

}  // namespace

// The file's bytes, in a window that holds the whole of any ordinary tune
// file, with the count of bytes the file still holds, so that no length taken
// from the file is trusted beyond what is there. Every read is of bytes the
// file is known to hold: an error or an early end is a fault.
//
// The bytes consumed enter the CRC in one pass when the read ends or the
// window moves on (FeedCrc), which leaves crcState as feeding them record by
// record would. The records found are only noted where they lie; the caller
// takes them once the read is over, so a read that fails has written nothing.
class CKVX::FileRead {
 public:
  // Where a file laid out as the writer lays it out is read straight to,
  // whole (ReadAsWritten), and where the sections it does not hold are then
  // taken from.
  FileRead(KVXData* straightInto = nullptr, const KVXData* absentFrom = nullptr)
      : into_(straightInto), absentFrom_(absentFrom) {}

  // Reads a file laid out as the writer lays it out, with one read, straight
  // into the tune given, and checks it whole: every record's header, the
  // CRC, no byte more. False, leaving that tune in any state, when the file
  // is laid out otherwise, fails a check or cannot be read so: the caller
  // then reads it record by record, which finds and names what is wrong.
  bool ReadAsWritten(TuneSource& source) {
    if (into_ == nullptr) return false;
    const std::optional<uint16_t> held = SectionsOfSize(source.Size());
    if (!held) return false;
    std::array<uint8_t, kFileHeaderSize> header;
    std::array<uint8_t, kEndRecordSize> end;
    std::array<struct iovec, kRecords.size() + 2> parts;
    std::array<const RecordInfo*, kRecords.size()> order;
    size_t count = 0, records = 0;
    parts[count++] = {header.data(), header.size()};
    const auto take = [&](const RecordInfo& rec) {
      order[records++] = &rec;
      parts[count++] = {into_->Record(rec.id).data(), rec.size};
    };
    take(Record(SectionId::Global));
    for (size_t k = 0; k < kFileWriteOrder.size(); ++k) {
      if ((*held & (1u << k)) != 0) take(Record(kFileWriteOrder[k]));
    }
    parts[count++] = {end.data(), end.size()};
    if (!source.ReadScattered({parts.data(), count}, 0)) return false;
    // The header's size may say less than a header: the reader takes it as a whole one.
    if (U32LE(header.data()) != kFileMagic || U32LE(header.data() + 4) > kFileVersion ||
        U32LE(header.data() + 8) > kFileHeaderSize || U32LE(end.data()) != kEndRecordId) {
      return false;
    }
    Crc32Update(header.data(), kFileHeaderSize, true);
    for (size_t k = 0; k < records; ++k) {
      const uint8_t* bytes = into_->Record(order[k]->id).data();
      if (!HeaderMatches(bytes, *order[k])) return false;
      Crc32Update(bytes, order[k]->size, false);
    }
    Crc32Update(end.data(), kEndRecordSize - 4, false);
    if (StoredCrc(end.data() + kEndRecordSize - 4) != ~crcState) return false;
    for (size_t k = 0; k < kFileWriteOrder.size(); ++k) {
      if ((*held & (1u << k)) == 0) {
        const SectionId id = kFileWriteOrder[k];
        std::memcpy(into_->Record(id).data(), absentFrom_->Record(id).data(), Record(id).size);
      }
    }
    whole_ = true;
    return true;
  }
  // Whether the file was read whole, straight into the tune given.
  bool whole() const { return whole_; }

  // Reads the first window: the whole file when it fits. False on a fault.
  bool Start(std::unique_ptr<TuneSource> source) {
    source_ = std::move(source);
    unread_ = source_->Size();
    capacity_ = static_cast<size_t>(std::min<uint64_t>(unread_, kReadWindowSize));
    window_ = MakePageAlignedBytes(capacity_);  // the file's bytes at their own place in a page
    return Fill();
  }

  // Closes the file once the read is over; the records found stay.
  void EndSource() { source_.reset(); }

  // The bytes of the file not consumed yet.
  uint64_t remaining() const { return unread_ + (end_ - pos_); }

  // The error of the read that failed (0: the file ended before its size).
  int error() const { return error_; }

  // Makes the next n bytes, which the file holds (n <= remaining()) and which
  // fit in a window, readable at Next(). False on a fault.
  bool Have(size_t n) {
    if (end_ - pos_ >= n) return true;
    return Fill() && end_ - pos_ >= n;
  }
  const uint8_t* Next() const { return window_.get() + pos_; }
  void Consume(size_t n) { pos_ += n; }

  // Consumes n bytes that the file holds, across as many windows as they span.
  bool Skip(uint64_t n) {
    while (n > 0) {
      if (pos_ == end_ && (!Fill() || pos_ == end_)) return false;
      const size_t step = static_cast<size_t>(std::min<uint64_t>(n, end_ - pos_));
      pos_ += step;
      n -= step;
    }
    return true;
  }

  // Notes the record at Next(), made readable whole, as found and consumes
  // it; a record found again replaces the first.
  void TakeRecord(const RecordInfo& rec) {
    const size_t i = IndexOf(rec);
    found_[i] = Next();
    inWindow_[i] = true;
    pos_ += rec.size;
  }

  // Feeds the bytes consumed since the last feed; the first feed of the
  // file resets the register.
  void FeedCrc() {
    if (pos_ == fed_) return;
    Crc32Update(window_.get() + fed_, static_cast<uint32_t>(pos_ - fed_), !crcStarted_);
    crcStarted_ = true;
    fed_ = pos_;
  }

  // Copies the records found into `data`, leaving its other records alone.
  void CopyFoundTo(KVXData& data) const {
    for (const RecordInfo& r : kRecords) {
      if (const uint8_t* src = found_[IndexOf(r)]) std::memcpy(data.Record(r.id).data(), src, r.size);
    }
  }

  // `data` becomes the blank tune overlaid with the records found: each
  // record is copied once, from the file or from the blank tune.
  void CopyOverBlankTo(KVXData& data) const {
    const KVXData& blank = BlankTuneData();
    for (const RecordInfo& r : kRecords) {
      const uint8_t* src = found_[IndexOf(r)];
      std::memcpy(data.Record(r.id).data(), src ? src : blank.Record(r.id).data(), r.size);
    }
  }

 private:
  // Moves the bytes not consumed to the front of the window and reads behind
  // them as much as fits. False when the source fails or ends early.
  bool Fill() {
    FeedCrc();
    SetAside();
    const size_t kept = end_ - pos_;
    if (pos_ > 0) std::memmove(window_.get(), window_.get() + pos_, kept);
    pos_ = fed_ = 0;
    end_ = kept;
    size_t want = static_cast<size_t>(std::min<uint64_t>(unread_, capacity_ - kept));
    while (want > 0) {
      const long got = source_->Read(window_.get() + end_, want);
      if (got <= 0 || static_cast<size_t>(got) > want) {
        error_ = got < 0 ? errno : 0;
        return false;
      }
      end_ += static_cast<size_t>(got);
      unread_ -= static_cast<uint64_t>(got);
      want -= static_cast<size_t>(got);
    }
    return true;
  }

  // Copies the records found in the window aside before the window moves on.
  void SetAside() {
    for (const RecordInfo& r : kRecords) {
      const size_t i = IndexOf(r);
      if (!inWindow_[i]) continue;
      if (!aside_) aside_ = std::make_unique_for_overwrite<KVXData>();
      const auto dst = aside_->Record(r.id);
      std::memcpy(dst.data(), found_[i], r.size);
      found_[i] = dst.data();
      inWindow_[i] = false;
    }
  }

  KVXData* into_;
  const KVXData* absentFrom_;
  bool whole_ = false;
  std::unique_ptr<TuneSource> source_;
  PageAlignedBytes window_;
  size_t capacity_ = 0;
  size_t pos_ = 0;  // the next byte to consume
  size_t end_ = 0;  // the end of the bytes read into the window
  size_t fed_ = 0;  // the end of the bytes fed to the CRC
  uint64_t unread_ = 0;  // bytes of the file not yet read into the window
  bool crcStarted_ = false;
  int error_ = 0;
  std::array<const uint8_t*, kRecords.size()> found_{};
  std::array<bool, kRecords.size()> inWindow_{};
  std::unique_ptr<KVXData> aside_;  // only for a file larger than a window
};

void CKVX::ReportNotRead(const std::string& filePath, const std::string& why) {
  Message(WithWhy("The KORA config " + PathForMessage(filePath) + " could not be read.", why), "Config Not Read");
}

CKVX::ReadResult CKVX::ReadInto(FileRead& in, const std::string& filePath, std::unique_ptr<TuneSource> opened) {
  std::unique_ptr<TuneSource> source = opened             ? std::move(opened)
                                       : ports_.openFile ? ports_.openFile(filePath)
                                                         : OpenTuneFile(filePath);
  if (!source) return ReadResult::NotOpened;
  const auto notRead = [&] {
    ReportNotRead(filePath);
    return ReadResult::ReadFailed;
  };
  if (in.ReadAsWritten(*source)) return ReadResult::Ok;
  if (source->Size() < kFileHeaderSize) {
    Message(kNotATuneText, kNotATuneCaption);
    return ReadResult::Failed;
  }
  if (!in.Start(std::move(source))) return notRead();

  const uint8_t* fh = in.Next();  // the first window holds at least the header
  if (U32LE(fh) != kFileMagic) {
    Message(kNotATuneText, kNotATuneCaption);
    return ReadResult::Failed;
  }
  if (U32LE(fh + 4) > kFileVersion) {
    Message("This KORA config is newer than this software can read, please upgrade.", "Upgrade Software");
    return ReadResult::Failed;
  }
  const uint32_t headerSize = U32LE(fh + 8);
  in.Consume(kFileHeaderSize);
  const ReadResult records = ReadRecords(in, filePath, headerSize);
  in.FeedCrc();
  return records;
}

CKVX::ReadResult CKVX::ReadRecords(FileRead& in, const std::string& filePath, uint32_t headerSize) {
  const auto notRead = [&] {
    ReportNotRead(filePath);
    return ReadResult::ReadFailed;
  };
  if (headerSize > kFileHeaderSize) {
    // Header bytes that run past the end of the file would swallow it whole.
    if (headerSize - kFileHeaderSize > in.remaining()) {
      Message("This KORA global file appears to be corrupt (Header Size). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }
    if (!in.Skip(headerSize - kFileHeaderSize)) return notRead();
  }

  for (;;) {
    // A record's header is consumed only once the record is taken, so a
    // record refused leaves its header out of the CRC.
    constexpr size_t kHeader = 12;
    if (in.remaining() < kHeader) return ReadResult::Ok;  // a file may end after any record
    if (!in.Have(kHeader)) return notRead();
    const uint32_t id = U32LE(in.Next());
    const uint32_t version = U32LE(in.Next() + 4);
    const uint32_t size = U32LE(in.Next() + 8);

    if (id == kEndRecordId) {
      in.Consume(kHeader);
      in.FeedCrc();
      const uint32_t computed = ~crcState;
      if (in.remaining() >= 4) {
        if (!in.Have(4)) return notRead();
        if (StoredCrc(in.Next()) == computed) return ReadResult::Ok;
      }
      Message("This KORA global file appears to be corrupt (CRC does not match). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }

    if (const RecordInfo* rec = FindRecord(static_cast<int32_t>(id))) {
      const ReadResult taken = TakeRecord(in, *rec, version, size);
      if (taken == ReadResult::ReadFailed) return notRead();
      if (taken != ReadResult::Ok) return taken;
      continue;
    }

    if (size < kHeader || size > in.remaining()) {
      Message("This KORA global file appears to be corrupt (Unknown DWX Data). Please try again.", kCorrupt);
      return ReadResult::Failed;
    }
    in.Consume(kHeader);
    if (!in.Skip(size - kHeader)) return notRead();
  }
}

CKVX::ReadResult CKVX::TakeRecord(FileRead& in, const RecordInfo& rec, uint32_t version, uint32_t size) {
  const std::string name(rec.messageName);
  if (version > static_cast<uint32_t>(kCurrentVersion)) {
    ReportNewerVersion(name, version);
    return ReadResult::Failed;
  }
  if (version < static_cast<uint32_t>(kCurrentVersion)) {
    ReportOlderVersion(name, kCurrentVersion);
    return ReadResult::Failed;
  }
  // A record that runs past the end of the file is as corrupt as one of the wrong size.
  if (size != rec.size || size > in.remaining()) {
    Message("This KORA global file appears to be corrupt (" + name + " size incorrect). Please try again.", kCorrupt);
    return ReadResult::Failed;
  }
  if (!in.Have(size)) return ReadResult::ReadFailed;
  in.TakeRecord(rec);
  return ReadResult::Ok;
}

KVXData& CKVX::Spare() {
  if (!spare_) spare_ = std::make_unique_for_overwrite<KVXData>();
  return *spare_;
}

bool CKVX::Read(const std::string& filePath) {
  FileRead read(&Spare(), &data());
  const ReadResult result = ReadInto(read, filePath);
  if (read.whole()) {
    std::swap(storage_, spare_);
  } else {
    // In place: a failed read still leaves every record read before the failure.
    read.CopyFoundTo(data());
  }
  return result == ReadResult::Ok;
}

bool CKVX::ReadsWhole(int fd) {
  // One reader kept for each thread: a new one costs a tune, its blanking
  // and its pin table, many times the read of a file. It holds nothing of
  // one check into the next: each read starts afresh into its spare tune.
  thread_local CKVX reader;
  FileRead read(&reader.Spare(), &BlankTuneData());
  errno = 0;
  const ReadResult result = reader.ReadInto(read, std::string(), BorrowedSource(fd));
  // errno says why a file could not be read; 0 where it was read.
  if (result == ReadResult::ReadFailed) {
    errno = read.error() != 0 ? read.error() : EIO;
  } else if (result == ReadResult::NotOpened) {
    if (errno == 0) errno = EINVAL;
  } else {
    errno = 0;
  }
  return result == ReadResult::Ok;
}

namespace {

// Points the slot where messages wait at `held` for its lifetime.
class MessagesHeld {
 public:
  MessagesHeld(std::vector<platform::MessageRequest>*& slot, std::vector<platform::MessageRequest>& held)
      : slot_(slot) {
    slot_ = &held;
  }
  ~MessagesHeld() { slot_ = nullptr; }
  MessagesHeld(const MessagesHeld&) = delete;
  MessagesHeld& operator=(const MessagesHeld&) = delete;

 private:
  std::vector<platform::MessageRequest>*& slot_;
};

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

CKVX::FileLook CKVX::LookAt(const std::string& filePath, FileRead& read, const files::PathStatus* seen) {
  FileLook look;
  // The file's lock, held while the file is read, so that no save writes
  // it meanwhile and no save's copy is tidied away. The reader's messages
  // wait in the look. The reader reads this very descriptor.
  const platform::WaitCursorScope wait(ports_.waitCursor);
  LockWaitNote note(ports_.statusNote, PathForMessage(filePath));
  files::LockedFile opened = files::OpenLocked(filePath, note.Waiting(), seen);
  const files::UniqueFd file = std::move(opened.fd);
  const files::FileMoment before = opened.before;
  look.lock = opened.lock;
  look.st = opened.st;
  look.standing = opened.standing;
  look.couldNot = opened.why;
  if (file) {
    look.fileId = files::FileIdOf(look.st, std::move(opened.birth));
    look.statusAt = before;
    if (look.lock == files::FileLock::Busy) look.couldNot = "another program holds its lock, reading or saving it";
    look.rule = files::CopiesRuleFor(look.lock);
    if (look.rule.judge) {
      look.copies = files::FindKeptCopies(kTuneSaveNames, file.get(), look.st, look.rule.tidy, &CKVX::ReadsWhole);
    }
  } else if (opened.outcome == files::OpenOutcome::OpenFailed) {
    // The file the path's status named, by its device and inode: its copies
    // are named though it could not be opened; none is tidied without its lock.
    look.fileId = files::FileIdOf(look.st, std::string());
    look.rule = {true, files::Tidy::No, false};
    look.copies = files::FindKeptCopies(kTuneSaveNames, look.st, &CKVX::ReadsWhole);
  }
  if (file) {
    const MessagesHeld holding(held_, look.held);
    look.result = ReadInto(read, filePath, BorrowedSource(file.get(), look.st));
    read.EndSource();
    if (look.result == ReadResult::ReadFailed && look.couldNot.empty()) {
      look.couldNot = "reading it failed: " + (read.error() != 0 ? ErrorText(read.error()) : "it ended early");
    }
  }
  look.readAt = files::Spanning(before, files::FileMomentNow());
  return look;
}

LookFound CKVX::Found(const std::string& filePath, const FileLook& look) {
  PathFacts facts;
  facts.standing = look.standing;
  if (!look.couldNot.empty()) {
    facts.notKnownWhy = look.couldNot;
  } else if (look.result == ReadResult::Ok) {
    facts.reads = PathFacts::Reads::Whole;
  } else if (look.result == ReadResult::Failed) {
    facts.reads = PathFacts::Reads::NotWhole;
  } else {
    facts.notKnownWhy = "opening it failed";
  }
  facts.heldByAnother = look.lock == files::FileLock::Busy;
  facts.copiesLookedUp = look.rule.judge;
  facts.copies = look.copies;
  facts.unguarded = look.rule.unguarded;
  return FoundAt(filePath, std::move(facts));
}

platform::Answer CKVX::Report(const std::string& filePath, const LookFound& found, Looker looker,
                              platform::Owner owner, bool asksToRemove) {
  return Show(BoxOf(PathForMessage(filePath), found, looker, asksToRemove), owner);
}

platform::Answer CKVX::Show(const std::optional<LookBox>& box, platform::Owner owner) {
  if (!box) return platform::Answer::No;
  return Message(box->text, box->caption, box->icon, box->buttons, owner);
}

bool CKVX::LoadFrom(const std::string& filePath, LoadKind kind) {
  FileRead read(&Spare(), &BlankTuneData());
  const FileLook look = LookAt(filePath, read);
  // Only a path the open could not take is looked up again, to tell a path
  // that leads nowhere from a file that cannot be read.
  if (kind == LoadKind::Open && look.result == ReadResult::NotOpened && !PathExists(filePath)) {
    ReportInvalidPath();
    return false;
  }
  const Looker looker = kind == LoadKind::Open ? Looker::Open : Looker::Rescan;
  const bool ownPath = loaded && path == filePath;
  LookFound found = Found(filePath, look);
  if (kind == LoadKind::Rescan && look.standing == files::Standing::Nothing && ownPath) {
    // The tune on show is all that is left of the file at that path.
    found.onShow = CountNotSaved(std::nullopt, true);
    Report(filePath, found, looker, platform::Owner::MainWindow);
    return false;
  }
  if (look.result != ReadResult::Ok) {
    ReportNotLoaded(filePath, look, found, ownPath, looker);
    return false;
  }
  // A file that reads whole hears of its copies when it is opened, and may
  // be done with them.
  const bool removeCopies = kind == LoadKind::Open && AskToRemoveCopies(filePath, look, found);
  TakeTune(read, filePath, look);
  if (removeCopies) RemoveCopies(filePath, look.st, look.copies);
  return true;
}

void CKVX::ReportNotLoaded(const std::string& filePath, const FileLook& look, LookFound& found, bool ownPath,
                           Looker looker) {
  if (look.lock == files::FileLock::Busy) {
    // What was read may be a save's half-written file, not a damaged one,
    // and nothing is known.
    Message(PathForMessage(filePath) +
                " could not be read whole: another program is saving it now. Open it again when that save has "
                "ended.",
            "Config Not Read", platform::Icon::Exclamation);
    return;
  }
  // Every tune on show read from or saved to this very file (or to this
  // slot's path), which no longer reads whole or could not be looked at, is
  // a way back to it and counts as not saved. Where the box about the
  // file's copies comes, the reader has nothing to add.
  if (found.CountsNotSaved() && (look.fileId || ownPath)) found.onShow = CountNotSaved(look.fileId, ownPath);
  const std::optional<LookBox> box = BoxOf(PathForMessage(filePath), found, looker);
  if (found.file == LookFound::File::NotWhole) {
    // What the reader found wrong, where the box about copies does not say it.
    if (!found.CopiesToTell()) {
      for (const platform::MessageRequest& m : look.held) Message(m.text, m.caption, m.icon, m.buttons, m.owner);
    }
  } else if (!box) {
    // A file that could not be read says why in one box: its own where it
    // has one (it names the tunes on show or the copies), or this one.
    ReportNotRead(filePath, found.why);
  }
  Show(box, platform::Owner::MainWindow);
}

bool CKVX::AskToRemoveCopies(const std::string& filePath, const FileLook& look, const LookFound& found) {
  if (!found.CopiesToTell()) return false;
  // Asked only where a removal could remove any of them.
  const std::optional<files::RemovalGuard> guard = files::RemovalGuardFor(look.lock);
  const bool asks = guard && files::AnyRemovable(look.copies, *guard);
  return Report(filePath, found, Looker::Open, platform::Owner::MainWindow, asks) == platform::Answer::Yes && asks;
}

void CKVX::TakeTune(FileRead& read, const std::string& filePath, const FileLook& look) {
  if (read.whole()) {
    std::swap(storage_, spare_);
  } else {
    read.CopyOverBlankTo(data());
  }
  path = filePath;
  loaded = 1;
  modified = 0;
  if (look.fileId) {
    shownFrom_ = ShownFrom{*look.fileId, look.readAt, files::StatusSeen{look.st, look.statusAt}};
  } else {
    shownFrom_.reset();
  }
}

bool CKVX::ProvablyUnchanged(std::optional<files::PathStatus>& seen) const {
  if (!shownFrom_ || !shownFrom_->status) return false;
  const struct stat& then = shownFrom_->status->st;
  // A change in the same tick as the last one the file had then would leave
  // its change time as it was: only one stamped before that moment for
  // certain proves anything.
  if (!files::StampedBefore(then.st_ctim, shownFrom_->status->before)) return false;
  seen = files::StatusOfPath(path);
  if (seen->error != 0) return false;
  const struct stat& now = seen->st;
  return S_ISREG(now.st_mode) && files::SameFile(now, then) && now.st_size == then.st_size &&
         now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}

void CKVX::CheckBeforeLetGo(platform::Owner owner) {
  if (!loaded || modified || path.empty()) return;
  // A file no one changed since its tune was read or saved reads as it did.
  std::optional<files::PathStatus> seen;
  if (ProvablyUnchanged(seen)) return;
  FileRead read(&Spare(), &BlankTuneData());
  // What the status just read says is not a regular file is not opened.
  const FileLook look = LookAt(path, read, seen ? &*seen : nullptr);
  // A file that reads whole is left as it is, whichever file it is now. The
  // reader's own messages are of a read the tuner did not ask for.
  LookFound found = Found(path, look);
  if (!found.CountsNotSaved()) return;
  found.onShow = CountNotSaved(look.fileId, true);
  Report(path, found, Looker::LetGo, owner);
}

void CKVX::RemoveCopies(const std::string& filePath, const struct stat& judged, const files::KeptCopies& asked) {
  const std::string shown = PathForMessage(filePath);
  std::string refused;
  files::CopiesRemoval removal;
  {
    const platform::WaitCursorScope wait(ports_.waitCursor);
    LockWaitNote note(ports_.statusNote, shown);
    const files::LockedFile opened = files::OpenLocked(filePath, note.Waiting());
    const files::UniqueFd& file = opened.fd;
    const struct stat& st = opened.st;
    const std::optional<files::RemovalGuard> guard = files::RemovalGuardFor(opened.lock);
    if (opened.outcome == files::OpenOutcome::Gone) {
      refused = "there is no file at that path now";
    } else if (opened.outcome == files::OpenOutcome::OpenFailed) {
      refused = "opening it again failed: " + ErrorText(opened.error);
    } else if (opened.outcome == files::OpenOutcome::StatusFailed) {
      refused = opened.why;
    } else if (opened.outcome == files::OpenOutcome::NotRegular || !files::SameFile(st, judged)) {
      refused = "another file is at that path now";
    } else if (!guard) {
      refused = "another program holds it, reading or saving it";
    } else if (!ReadsWhole(file.get())) {
      // A read that failed says nothing of whether the file is whole.
      refused = errno != 0 ? "reading it again failed: " + ErrorText(errno) : "it no longer reads as a whole tune file";
    } else {
      removal = files::RemoveKeptCopies(kTuneSaveNames, file.get(), st, asked, *guard);
    }
  }
  const std::string folder = PathForMessage(asked.folder);
  const std::string text = refused.empty() ? CopiesNotRemovedText(shown, folder, removal)
                                           : "The copies of " + shown + " were not removed: " + refused +
                                                 ". They stay in " + folder + ".";
  if (!text.empty()) Message(text, "Copies Not Removed", platform::Icon::Exclamation);
}

}  // namespace tune
