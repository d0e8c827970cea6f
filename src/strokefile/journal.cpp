/*
 * Keeps a crash journal of the drawing history in a locked, append-only file, and reads back the
 * journals other runs left behind. Journal makes a uniquely named file, locks it and writes the
 * header. Each Sync compares the frame, names, in-between origin, on-disk checksums, entries, pins
 * and tracked origin with copies of what it last wrote, and appends only the difference. Append
 * writes and syncs that text; a failure marks the journal broken, so the next Sync truncates the
 * file and writes everything again. FindAbandonedJournals parses unlocked journals with
 * ParseJournal, deletes those holding nothing unsaved and returns the rest, newest first.
 */
#include "strokefile/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "base/text_file.h"
#include "strokefile/entry_lines.h"
#include "strokefile/line_words.h"

namespace shinestroke {
namespace {

// These match the names the constructor makes with "journal-%ld-%08x.log", which is how
// FindAbandonedJournals picks journals out of the folder.
constexpr std::string_view kJournalPrefix = "journal-";
constexpr std::string_view kJournalSuffix = ".log";

// `what` is a template naming the journal (%1) and the system's reason (%2).
[[noreturn]] void Throw(const std::string& path, const char* what, int error) {
  throw FileError(Message(what, path, std::strerror(error)));
}

// Creates every missing folder of the path.
void MakeFolders(const std::string& folder) {
  // Starting at 1 skips a leading slash. Each pass creates the prefix up to the next slash, and
  // the last pass, where find gives npos, creates the whole path: "/a/b" gives "/a", then "/a/b".
  for (std::size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    // An existing folder counts as success.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      Throw(folder, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" を作れません: %2"), errno);
  }
}

// The loop is needed because a write may take fewer bytes than asked. An interrupted write is
// retried, and a write of zero bytes is reported as lack of space rather than retried forever.
void WriteAll(JournalIo& io, int fd, const std::string& text, const std::string& path) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const long n = io.Write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(path, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" に書き込めません: %2"), errno);
    }
    if (n == 0)
      Throw(path, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" に書き込めません: %2"), ENOSPC);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Device and inode identify the file whatever its path; FindAbandonedJournals compares them to
// pass over this program's own journal.
FileId IdOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// The checksum is always 16 zero-padded hex digits (0xab gives "00000000000000ab"), as
// ParseJournal reads it with Hex(16). The name comes last because ReadName takes the rest of the
// line.
std::string FrameLine(const JournalFrame& frame) {
  char checksum[24];
  std::snprintf(checksum, sizeof checksum, "%016" PRIx64, frame.checksum);
  return "frame " + std::to_string(frame.width) + " " + std::to_string(frame.height) + " " +
         checksum + " " + EscapeName(frame.inputName) + "\n";
}

// ParseJournal checks this first line and refuses a version above kJournalVersion.
std::string Header() { return "shinestroke-journal " + std::to_string(kJournalVersion) + "\n"; }

}  // namespace

// Journal writes and syncs only through a JournalIo, so these calls can be replaced by passing
// another one to the constructor; null selects this default. Write returns the bytes written, or a
// negative number with errno set.
long JournalIo::Write(int fd, const void* data, unsigned long size) {
  return static_cast<long>(::write(fd, data, size));
}

int JournalIo::Sync(int fd) { return ::fdatasync(fd); }

// XDG_STATE_HOME is used only when it is an absolute path. Without it or HOME the result is an
// empty string.
std::string JournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/shinestroke";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/shinestroke";
  return {};
}

Journal::Journal(const std::string& folder, JournalIo* io) : io_(io != nullptr ? io : &defaultIo_) {
  MakeFolders(folder);
  std::random_device entropy;
  // Each try uses the process id and 32 random bits. O_EXCL makes a taken name fail with EEXIST,
  // and another name is drawn; any other error throws at once.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "journal-%ld-%08x.log", static_cast<long>(::getpid()),
                  static_cast<unsigned>(entropy()));
    path_ = folder + "/" + name;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST)
      Throw(path_, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" を作れません: %2"), errno);
  }
  // All 100 names were taken.
  if (fd_ < 0)
    Throw(path_, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" を作れません: %2"), EEXIST);
  // Held until the program ends (the kernel lets go of it even after a kill).
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // errno is saved before close and unlink can overwrite it. The unlocked file is removed, since
    // no run would claim it.
    const int error = errno;
    ::close(fd_);
    ::unlink(path_.c_str());
    Throw(path_, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" をロックできません: %2"), error);
  }
  struct stat st {};
  // If fstat fails, id_ keeps its initial value.
  if (::fstat(fd_, &st) == 0) id_ = IdOf(st);
  try {
    WriteAll(*io_, fd_, Header(), path_);
  } catch (...) {
    broken_ = true;  // the header comes with the whole file at the next Sync
  }
}

// Unless kept_ is set, a journal is deleted when it is destroyed normally, so only a crashed run
// leaves one for FindAbandonedJournals.
Journal::~Journal() {
  if (fd_ < 0) return;
  if (!kept_) ::unlink(path_.c_str());
  ::close(fd_);
}

void Journal::Sync(const JournalFrame& frame, const PrimList& prims, const JournalNames& names,
                   bool saved, const InbetweenOrigin* origin,
                   const std::optional<JournalOnDisk>& onDisk, const std::vector<StoredPin>* pins,
                   const TrackedOrigin* tracked) {
  std::string text;
  // Append sees broken_ and truncates the file, so every copy of written state is reset here and
  // the header goes first.
  if (broken_) {
    // Start again from nothing: the file is cut to nothing and everything written anew.
    frameWritten_ = false;
    written_.clear();
    penNumbers_.clear();
    pens_ = 0;
    text = Header();
  }
  // ParseJournal clears the entries, names, origin, on-disk, pins and tracked origin at a frame
  // line, so the copies here are reset to match and the whole history is written again.
  // penNumbers_ is kept, because the reader's Clear keeps its pens.
  if (!frameWritten_ || !(frame == frame_)) {
    text += FrameLine(frame);
    frameWritten_ = true;
    frame_ = frame;
    written_.clear();
    // Both names follow every frame line.
    text += "output " + EscapeName(names.output) + "\n";
    text += "reference " + EscapeName(names.reference) + "\n";
    names_ = names;
    origin_.reset();
    onDisk_.reset();
    pins_.clear();
    tracked_.reset();
  }
  // Right after a frame line these compare equal, so the names are not written twice.
  if (names.output != names_.output) text += "output " + EscapeName(names.output) + "\n";
  if (names.reference != names_.reference) {
    text += "reference " + EscapeName(names.reference) + "\n";
  }
  names_ = names;
  // A null origin writes nothing and leaves the last written one in force.
  if (origin != nullptr && origin_ != *origin) {
    text += InbetweenText(*origin);
    origin_ = *origin;
  }
  if (onDisk && onDisk_ != onDisk) {
    char line[64];
    std::snprintf(line, sizeof line, "on-disk %016" PRIx64 " %016" PRIx64 "\n", onDisk->output,
                  onDisk->strokes);
    text += line;
    onDisk_ = onDisk;
  }
  // The entries already written that the history still holds as they were.
  std::size_t same = 0;
  // An entry matches only if it still points at the same pen copy and that pen's value is
  // unchanged, so a pen edited in place counts as a change. An empty written entry matches only an
  // empty or penless one.
  while (same < written_.size() && same < prims.size()) {
    const Written& w = written_[same];
    const auto& p = prims[same];
    const bool equal =
        p ? (w.pen == p->Pen && p->Pen != nullptr && w.penValue == *p->Pen && w.kind == p->Kind &&
             w.flags == p->Flags && w.x0 == p->X0 && w.y0 == p->Y0 && w.x1 == p->X1 &&
             w.y1 == p->Y1 && w.pressure0 == p->Pressure0 && w.pressure1 == p->Pressure1)
          : w.pen == nullptr;
    if (!equal) break;
    ++same;
  }
  const bool entriesChanged = same < written_.size() || same < prims.size();
  // For example, with 5 entries written and only the first 3 still the same, "keep 3" is written
  // and entries from index 3 on follow.
  if (same < written_.size()) {
    text += "keep " + std::to_string(same) + "\n";
    written_.resize(same);
  }
  for (std::size_t i = same; i < prims.size(); ++i) {
    const auto& p = prims[i];
    if (!p || p->Pen == nullptr) {
      text += "empty\n";
      written_.push_back({StoredEntry::kEmpty, 0, 0, 0, 0, nullptr, PenState{}});
      continue;
    }
    // A pen copy gets a new, never reused number the first time it is written and again whenever
    // its value has changed. A reader with kAnyDefined can then name any pen defined earlier.
    auto it = penNumbers_.find(p->Pen);
    if (it == penNumbers_.end() || !(it->second.second == *p->Pen)) {
      it = penNumbers_.insert_or_assign(p->Pen, std::pair(++pens_, *p->Pen)).first;
      text += PenLine(pens_, *p->Pen);
    }
    // The pen field is 0 because EntryLine is given the pen's number separately; the grouping line
    // goes before the entry it marks.
    const StoredEntry stored{p->Kind, p->X0,        p->Y0,        p->X1,   p->Y1,
                             0,       p->Pressure0, p->Pressure1, p->Flags};
    text += GroupingLine(stored);
    text += EntryLine(stored, it->second.first);
    written_.push_back({p->Kind, p->X0, p->Y0, p->X1, p->Y1, p->Pen, *p->Pen, p->Pressure0,
                        p->Pressure1, p->Flags});
  }
  // A change of the entries or the pins ends a tracked history for the reader: its key comes
  // after them, again whenever it holds again.
  if (entriesChanged) tracked_.reset();
  // ReadPins reads the pin lines that follow the bare "pins" line.
  if (pins != nullptr && *pins != pins_) {
    text += "pins\n" + PinsText(*pins);
    pins_ = *pins;
    tracked_.reset();
  }
  // Clearing the copy makes the next tracked origin be written even if it equals the last one.
  if (tracked == nullptr) {
    tracked_.reset();
  } else if (tracked_ != *tracked) {
    text += TrackedFromText(*tracked);
    tracked_ = *tracked;
  }
  // This is written on every Sync where saved is true, even if nothing else changed; it clears the
  // reader's unsaved state.
  if (saved) text += "saved\n";
  // With nothing changed, no write and no sync take place.
  if (text.empty()) return;
  Append(text);
}

void Journal::Append(const std::string& text) {
  // Whatever fails below leaves the file in a state the next Sync does not trust.
  const bool rewrite = broken_;
  broken_ = true;
  // Because the file is O_APPEND, writes after the truncate start at its beginning. If any step
  // throws, broken_ stays true.
  if (rewrite && ::ftruncate(fd_, 0) != 0)
    Throw(path_, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" に書き込めません: %2"), errno);
  WriteAll(*io_, fd_, text, path_);
  if (io_->Sync(fd_) != 0)
    Throw(path_, QT_TRANSLATE_NOOP("Messages", "ジャーナル \"%1\" を同期できません: %2"), errno);
  broken_ = false;
}

std::vector<AbandonedJournal> FindAbandonedJournals(const std::string& folder,
                                                    std::vector<Message>& problems, FileId own,
                                                    const std::set<std::string>& skip,
                                                    std::set<std::string>* unread) {
  std::vector<AbandonedJournal> found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  // All names are collected and the folder closed before any file is opened.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(kJournalPrefix) && name.ends_with(kJournalSuffix)) {
      names.emplace_back(name);
    }
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (skip.count(path) != 0) continue;
    // O_NOFOLLOW makes a symbolic link fail to open, so it is skipped.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // Closing the descriptor at the end of each pass also releases the lock taken below.
    const Fd closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // This program's own journal, whatever the locks say.
    if (own.inode != 0 && IdOf(st) == own) continue;
    // A lock that cannot be had belongs to a program still running.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    try {
      // The file is read again by path; one that has vanished meanwhile is skipped.
      const std::optional<std::string> text = ReadFileIfExists(path);
      if (!text) continue;
      JournalContents contents = ParseJournal(*text);
      if (!contents.unsaved) {
        ::unlink(path.c_str());  // nothing in it that a save does not hold
        continue;
      }
      // The modification time orders the results.
      found.push_back({path, std::move(contents), static_cast<long long>(st.st_mtime)});
    } catch (const StrokeFileError& e) {
      // Left as it is: a later program may read it (a newer version is its own to offer), and
      // what a crash left is not this program's to change. One this program should have read
      // is said, by name.
      if (unread != nullptr) unread->insert(path);
      // A newer version goes into `unread` but gets no message.
      if (e.NewerVersion()) continue;
      problems.push_back(
          Message(QT_TRANSLATE_NOOP("Messages",
                                    "ジャーナル \"%1\" を読めません。そのまま残してあります。\n%2"),
                  path, MessageOf(e)));
    } catch (const std::exception& e) {
      if (unread != nullptr) unread->insert(path);
      problems.push_back(
          Message(QT_TRANSLATE_NOOP("Messages",
                                    "ジャーナル \"%1\" を読めません。そのまま残してあります。\n%2"),
                  path, MessageOf(e)));
    }
  }
  // Newest first; journals with equal times keep their folder order.
  std::stable_sort(found.begin(), found.end(),
                   [](const AbandonedJournal& a, const AbandonedJournal& b) {
                     return a.lastWritten > b.lastWritten;
                   });
  return found;
}

JournalContents ParseJournal(std::string_view text) {
  // A last line without its line end is a write cut short by the crash the journal is for.
  const std::size_t lastEnd = text.rfind('\n');
  // A text with no line end at all becomes empty and fails below as an empty file.
  text = lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);
  Lines lines(text);
  const auto first = lines.Next();
  if (!first) throw StrokeFileError(1, QT_TRANSLATE_NOOP("Messages", "ファイルが空です"));
  std::int64_t journalVersion = 0;
  {
    Words words(*first, 1);
    if (words.Word() != "shinestroke-journal")
      words.Fail(QT_TRANSLATE_NOOP("Messages", "ジャーナルではありません"));
    journalVersion = words.Integer(1, INT32_MAX);
    words.End();
    if (journalVersion > kJournalVersion) {
      // The true flag is what NewerVersion reports to FindAbandonedJournals.
      throw StrokeFileError(
          1,
          Message(QT_TRANSLATE_NOOP("Messages", "新しい版 (%1) のジャーナルです"), journalVersion),
          true);
    }
  }
  JournalContents contents;
  EntryReader reader(EntryReader::PenRule::kAnyDefined);  // pens numbered for the whole journal
  if (journalVersion >= 2) reader.ReadGrouping();
  // Edits of gestures come with version 3.
  if (journalVersion < 3) reader.NoEdits();
  if (journalVersion >= 5) reader.ReadReveals();
  // Version 1 journals say nothing of saves: their strokes count as unsaved.
  bool unsaved = false;
  while (true) {
    // An in-between spans several lines and ReadInbetween must start at its first line, so the
    // check looks ahead on a copy without consuming anything.
    Lines ahead = lines;
    const auto next = ahead.Next();
    if (!next) break;
    if (journalVersion >= 4 && next->starts_with("inbetween ")) {
      contents.inbetween = ReadInbetween(lines);
      continue;
    }
    const auto line = lines.Next();
    Words words(*line, lines.Number());
    const std::string_view keyword = words.Word();
    if (journalVersion >= 5 && keyword == "pins") {
      words.End();
      contents.pins = ReadPins(lines, contents.frame.width, contents.frame.height);
      contents.trackedFrom.reset();
      unsaved = true;
    } else if (journalVersion >= 5 && keyword == "tracked-from") {
      // Unlike pins, a tracked origin leaves the unsaved state as it is.
      contents.trackedFrom = ReadTrackedFrom(words);
      words.End();
    } else if (journalVersion >= 4 && keyword == "on-disk") {
      JournalOnDisk onDisk;
      onDisk.output = words.Hex(16);
      onDisk.strokes = words.Hex(16);
      words.End();
      contents.onDisk = onDisk;
    } else if (keyword == "output" || keyword == "reference") {
      if (!contents.names) contents.names.emplace();
      ReadName(words, keyword == "output" ? contents.names->output : contents.names->reference);
    } else if (keyword == "saved") {
      words.End();
      unsaved = false;
    } else if (keyword == "frame") {
      // A frame starts a new picture, so everything read for the previous one is dropped and
      // nothing counts as unsaved.
      JournalFrame& f = contents.frame;
      ReadSize(words, f.width, f.height);
      f.checksum = words.Hex(16);
      ReadName(words, f.inputName);
      reader.Clear();
      contents.names.reset();
      contents.inbetween.reset();
      contents.onDisk.reset();
      contents.pins.clear();
      contents.trackedFrom.reset();
      unsaved = false;
    } else if (keyword == "keep") {
      // A keep above the number of entries read fails.
      const std::int64_t n = words.Integer(0, static_cast<std::int64_t>(reader.entries.size()));
      words.End();
      reader.Keep(static_cast<std::size_t>(n));
      contents.trackedFrom.reset();
      unsaved = true;
    } else if (reader.Read(words, keyword)) {
      // Pen, step and stroke lines define or group entries; only entries themselves make the
      // history unsaved.
      const bool entry = keyword != "pen" && keyword != "step" && keyword != "stroke";
      if (entry) contents.trackedFrom.reset();
      unsaved = unsaved || entry;
    } else {
      words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は知らない行です"), keyword));
    }
  }
  const std::vector<PenState>& pens = reader.pens;
  std::vector<StoredEntry>& entries = reader.entries;
  // One stored pen for each run of entries drawn with the same pen, in order, as stroke files
  // list them.
  std::uint32_t previous = UINT32_MAX;
  // Journal pen indexes become runs: entries with pens 0, 1, 0 give stored pens [p0, p1, p0] and
  // pens 0, 1, 2. Empty entries break no run.
  for (StoredEntry& e : entries) {
    if (e.kind == StoredEntry::kEmpty) continue;
    if (e.pen != previous) {
      previous = e.pen;
      contents.strokes.pens.push_back(pens[e.pen]);
    }
    e.pen = static_cast<std::uint32_t>(contents.strokes.pens.size() - 1);
  }
  // Unsaved needs something to recover: a history cut back to nothing with no pins counts as
  // saved, and its file is deleted.
  contents.unsaved = unsaved && (!entries.empty() || !contents.pins.empty());
  contents.strokes.grouped = reader.grouped;
  contents.strokes.entries = std::move(entries);
  return contents;
}

}  // namespace shinestroke
