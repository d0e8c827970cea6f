// The stroke journal: every history entry, with its pen, appended to a file as the gesture that
// makes it ends, and synced then, so that a crash, a kill or a power cut loses no stroke. The
// next start offers the strokes back for the input they were drawn on.
//
// One journal per running program, in the state folder ($XDG_STATE_HOME/shinestroke/), named
// journal-<pid>-<random>.log and locked (flock) while the program runs: a journal whose lock can
// be taken was left by a program that is gone. Where locks are emulated (NFS), a process's own
// locks never conflict with each other, so the program also knows its own journal by its device
// and inode. The file is removed when the program ends.
//
// Text lines in the stroke file's syntax, read by the same reader with the same limits
// (docs/stroke-file.md, which also describes the journal), appended only:
//
//   shinestroke-journal 3
//   frame 1920 1080 3f2a9c0d1e4b5a67 /frames/shot012.png   (an input loaded: a new history)
//   output /frames/lit012.png                               (the output name in force)
//   reference /frames/ref012.png                            (the reference name in force)
//   inbetween 10 12 14 ... flicker 10 5                     (version 4: an in-between's origin,
//                                                            the stroke file's lines)
//   on-disk 1a2b3c4d5e6f7081 0000000000000000               (version 4: what the output picture
//                                                            and its stroke file were on disk)
//   pins                                                     (version 5: the frame's pins are now
//   pin 1 812.25 404.00 0.9731 12 800.50 410.75               the pin lines after it, maybe none)
//   tracked-from 12 out012.png                               (version 5: the history as it stands
//                                                            is a frame tracked from that key)
//   pen 1 thickness 30 core ffffff outer 0000ff slopes 50 50 50 core-size 0
//   step                                                     (a new undo step and gesture)
//   line 1 100 200 104 203
//   keep 0                                                   (the history cut to 0 entries)
//   saved                                                    (the history is the stroke file's)
//
// Pens are numbered for the whole file and any defined pen may be used again. A last line
// without its line end is a write the crash cut short, and is ignored. Version 1 journals (no
// output, reference or saved lines), version 2 ones (no edits of gestures) and version 3 ones
// (no in-between origin or on-disk lines) and version 4 ones (no pins) are still read.
//
// A write that fails leaves the journal to be rewritten whole, from the start of the file, at
// the next Sync: a crash before then loses what the failed write held, nothing more.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/message.h"
#include "pens/pen_state.h"
#include "strokefile/stroke_file.h"
#include "strokes/prim.h"

namespace shinestroke {

// The version this program writes: 3 adds edits of gestures (erase, shift, repen), 4 an
// in-between's origin and what the frame's files were on disk, 5 the frame's pins and the key a
// tracked frame came from.
inline constexpr int kJournalVersion = 5;

// The picture a journal's current history was drawn on.
struct JournalFrame {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint64_t checksum = 0;
  std::string inputName;
  friend bool operator==(const JournalFrame&, const JournalFrame&) = default;
};

// The other two names of the frame being drawn, so that a restore opens it as it was.
struct JournalNames {
  std::string output;
  std::string reference;
  friend bool operator==(const JournalNames&, const JournalNames&) = default;
};

// What the frame's output picture and its stroke file were on disk when it was loaded or last
// saved (PictureStore::FileVersion; 0 for none): a restore that finds them changed knows the
// frame was saved since its strokes were drawn.
struct JournalOnDisk {
  std::uint64_t output = 0;
  std::uint64_t strokes = 0;
  friend bool operator==(const JournalOnDisk&, const JournalOnDisk&) = default;
};

// Where the journal writes, so that tests can make writes fail as a full or failing disk does.
struct JournalIo {
  virtual ~JournalIo() = default;
  virtual long Write(int fd, const void* data, unsigned long size);
  virtual int Sync(int fd);
};

// A file's identity: its device and inode.
struct FileId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

class Journal {
 public:
  // Starts this program's journal in `folder`, creating the folder. Throws FileError. `io`, when
  // given, must outlive the journal.
  explicit Journal(const std::string& folder, JournalIo* io = nullptr);
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  // A clean end: the journal is removed, unless it is kept.
  ~Journal();
  // The journal outlives this program: its file stays when the journal ends, for the next
  // start to offer its strokes back (the lock goes with the program, as after a crash).
  void KeepFile() { kept_ = true; }

  // Brings the journal level with the history drawn on `frame`: a frame line when the frame
  // changed, the names when they changed, a keep line when entries were taken back or changed,
  // then the new entries with any new pens, and a saved line when `saved` says the history is
  // the one its stroke file holds; synced once when anything was written. An in-between's
  // `origin`, while the history is one, and what the frame's files are on disk are written
  // after the names when they change. The frame's `pins`, when given, are written after the
  // entries when they change, and then the key the history was `tracked` from while it is one
  // (a later entry, cut or pin ends it). Throws FileError; the next call then writes the whole
  // journal afresh.
  void Sync(const JournalFrame& frame, const PrimList& prims, const JournalNames& names = {},
            bool saved = false, const InbetweenOrigin* origin = nullptr,
            const std::optional<JournalOnDisk>& onDisk = std::nullopt,
            const std::vector<StoredPin>* pins = nullptr, const TrackedOrigin* tracked = nullptr);

  const std::string& Path() const { return path_; }
  // This journal's file.
  FileId Id() const { return id_; }

 private:
  struct Written {
    std::uint8_t kind;
    std::int32_t x0, y0, x1, y1;
    const PenState* pen;
    PenState penValue;
    std::uint16_t pressure0 = 65535;
    std::uint16_t pressure1 = 65535;
    std::uint8_t flags = 0;
  };
  // Appends and syncs; a failure leaves the journal broken until a Sync writes it whole.
  void Append(const std::string& text);

  JournalIo defaultIo_;
  JournalIo* io_;
  std::string path_;
  int fd_ = -1;
  FileId id_;
  // A write failed: the next Sync starts the file again.
  bool broken_ = false;
  bool kept_ = false;
  bool frameWritten_ = false;
  JournalFrame frame_;
  JournalNames names_;
  std::optional<InbetweenOrigin> origin_;
  std::optional<JournalOnDisk> onDisk_;
  std::vector<StoredPin> pins_;
  std::optional<TrackedOrigin> tracked_;
  std::vector<Written> written_;
  // Journal pen numbers of the history's pen copies, by address and value (a freed copy's
  // address may come back for another pen).
  std::map<const PenState*, std::pair<std::uint32_t, PenState>> penNumbers_;
  std::uint32_t pens_ = 0;
};

// A journal's last history, as its text says.
struct JournalContents {
  JournalFrame frame;
  // The output and reference names in force at the end; absent from version 1 journals.
  std::optional<JournalNames> names;
  StoredStrokes strokes;  // one pen copy for each run of entries with one pen; info left empty
  // The in-between the strokes were made as, when the journal says so (version 4): the
  // strokes are that in-between only while they are what its keys give.
  std::optional<InbetweenOrigin> inbetween;
  // What the frame's files were on disk at its load or last save (version 4).
  std::optional<JournalOnDisk> onDisk;
  // The frame's pins (version 5).
  std::vector<StoredPin> pins;
  // The key the strokes were tracked from, when the journal says they still are (version 5).
  std::optional<TrackedOrigin> trackedFrom;
  // The history holds strokes or pins that were not saved: drawn, taken back or changed since
  // the frame was loaded or its strokes were last saved.
  bool unsaved = false;
};

// Reads a journal's text. Throws StrokeFileError for text that is not a journal.
JournalContents ParseJournal(std::string_view text);

// A journal left by a program that is no longer running, with unsaved strokes.
struct AbandonedJournal {
  std::string path;
  JournalContents contents;
  // When it was last written: the last time its frame was drawn on (seconds since the epoch).
  long long lastWritten = 0;
};

// The abandoned journals in `folder` that hold unsaved strokes, newest first; `own` (this
// program's journal) is never among them. One that holds none (empty, header only, or all
// saved) is removed without a word. One that cannot be read is left as it is: `problems` gets a
// message naming it, unless it is of a newer version (a newer program offers it). Journals named
// in `skip` (full paths) are passed over; those left unread are added to `unread` when given.
std::vector<AbandonedJournal> FindAbandonedJournals(const std::string& folder,
                                                    std::vector<Message>& problems, FileId own = {},
                                                    const std::set<std::string>& skip = {},
                                                    std::set<std::string>* unread = nullptr);

// The state folder: $XDG_STATE_HOME/shinestroke, or ~/.local/state/shinestroke; empty when
// neither variable is set.
std::string JournalFolder();

}  // namespace shinestroke
