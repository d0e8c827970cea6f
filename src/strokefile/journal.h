// The stroke journal: every history entry, with its pen, appended to a file as the gesture that
// makes it ends, and synced then, so that a crash, a kill or a power cut loses no stroke. The
// next start offers the strokes back for the input they were drawn on.
//
// One journal per running program, in the state folder ($XDG_STATE_HOME/shinestroke/), named
// journal-<pid>-<random>.log and locked (flock) while the program runs: a journal whose lock can
// be taken was left by a program that is gone. The file is removed when the program ends.
//
// Text lines in the stroke file's syntax, read by the same reader with the same limits
// (docs/stroke-file.md, which also describes the journal), appended only:
//
//   shinestroke-journal 1
//   frame 1920 1080 3f2a9c0d1e4b5a67 /frames/shot012.png   (an input loaded: a new history)
//   pen 1 thickness 30 core ffffff outer 0000ff slopes 50 50 50 core-size 0
//   line 1 100 200 104 203
//   keep 0                                                   (the history cut to 0 entries)
//
// Pens are numbered for the whole file and any defined pen may be used again. A last line
// without its line end is a write the crash cut short, and is ignored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/message.h"
#include "pens/pen_state.h"
#include "strokefile/stroke_file.h"
#include "strokes/prim.h"

namespace shinestroke {

// The picture a journal's current history was drawn on.
struct JournalFrame {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint64_t checksum = 0;
  std::string inputName;
  friend bool operator==(const JournalFrame&, const JournalFrame&) = default;
};

class Journal {
 public:
  // Starts this program's journal in `folder`, creating the folder. Throws FileError.
  explicit Journal(const std::string& folder);
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  // A clean end: the journal is removed.
  ~Journal();

  // Brings the journal level with the history drawn on `frame`: a frame line when the frame
  // changed, a keep line when entries were taken back or changed, then the new entries with any
  // new pens; synced once when anything was written. Throws FileError.
  void Sync(const JournalFrame& frame, const PrimList& prims);

  const std::string& Path() const { return path_; }

 private:
  struct Written {
    std::uint8_t kind;
    std::int32_t x0, y0, x1, y1;
    const PenState* pen;
    PenState penValue;
    std::uint16_t pressure0 = 65535;
    std::uint16_t pressure1 = 65535;
  };
  std::string path_;
  int fd_ = -1;
  bool frameWritten_ = false;
  JournalFrame frame_;
  std::vector<Written> written_;
  // Journal pen numbers of the history's pen copies, by address and value (a freed copy's
  // address may come back for another pen).
  std::map<const PenState*, std::pair<std::uint32_t, PenState>> penNumbers_;
  std::uint32_t pens_ = 0;
};

// A journal's last history, as its text says.
struct JournalContents {
  JournalFrame frame;
  StoredStrokes strokes;  // one pen copy for each run of entries with one pen; info left empty
};

// Reads a journal's text. Throws StrokeFileError for text that is not a journal.
JournalContents ParseJournal(std::string_view text);

// A journal left by a program that is no longer running.
struct AbandonedJournal {
  std::string path;
  JournalContents contents;
};

// The abandoned journals in `folder`. One that cannot be read is renamed aside (".unreadable"
// added), never deleted; `problems` gets a message naming it.
std::vector<AbandonedJournal> FindAbandonedJournals(const std::string& folder,
                                                    std::vector<Message>& problems);

// The state folder: $XDG_STATE_HOME/shinestroke, or ~/.local/state/shinestroke; empty when
// neither variable is set.
std::string JournalFolder();

}  // namespace shinestroke
