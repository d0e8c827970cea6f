// Where the strokes of the frame being drawn come from and where they go: the one owner of a
// frame's strokes. Every load of a frame, whatever route it takes (the start-up restore, the
// command line, the file dialogs, a typed name, the step buttons, the read-ahead), ends here to
// decide between an abandoned journal (asked), the frame's stroke file (when it was drawn on
// exactly these pixels) and nothing; every save writes the strokes through here; and the stroke
// journal that guards against a crash belongs here too.
//
// Nothing the program cannot make again is lost on the way:
// - A stroke file that could not be used (unreadable, of a newer version, drawn on another
//   picture) is kept under its next numbered backup name (`lit001.bmp.strokes.~1~`) before a save
//   replaces or removes it, and the user is told where. One this program restored or wrote is
//   replaced as it stands.
// - The first save over the very picture the strokes were drawn on (a frame lit in place) keeps
//   the original as `shot001.bmp.~1~`, and the stroke file records it: reopening the frame reads
//   its pixels from there, so it opens unlit with its strokes, ready to edit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "canvas/pins.h"
#include "canvas/view.h"
#include "frames/frame_files.h"
#include "frames/key_pair.h"
#include "frames/picture_store.h"
#include "history/history.h"
#include "strokefile/journal.h"
#include "strokefile/stroke_file.h"
#include "ui/ui.h"

namespace shinestroke {

// The three names of a frame: input, output, reference.
struct FrameNames {
  std::string input;
  std::string output;
  std::string reference;
};

// The pins as a stroke file records them, those keyed on this frame numbered `frame`; and
// back: pins read from the stroke file of frame `frame`, those keyed on it this frame's own.
std::vector<StoredPin> StoredPinsOf(const std::vector<Pin>& pins, std::int64_t frame);
std::vector<Pin> PinsOf(const std::vector<StoredPin>& stored, std::int64_t frame);
// The number a frame's pins are keyed under: its output's frame number, 0 when it has none.
std::int64_t PinFrameNumber(const std::string& output);

class FrameStrokes {
 public:
  static constexpr std::string_view kJournalQuestion = QT_TRANSLATE_NOOP(
      "Messages", "前回、保存されないまま終了した描画が残っています。復元しますか？");

  FrameStrokes(PictureLayers& layers, History& history, PinSet& pins, PictureStore& pictures,
               UserDialogs& dialogs);
  FrameStrokes(const FrameStrokes&) = delete;
  FrameStrokes& operator=(const FrameStrokes&) = delete;

  // Rebuilds the effect layer from the history and shows the last entry's pen in the controls;
  // set by the layer that owns the pen.
  std::function<void()> replayHistory;

  // --- The journal.
  // Keeps a journal in `folder` from now on, written through `io` when given (tests). A journal
  // that cannot be started is said once, and tried again at the next sync.
  void StartJournal(const std::string& folder, JournalIo* io = nullptr);
  // Brings the journal level with the history and the names. A write that fails is said once,
  // naming the reason; drawing goes on, and the journal is written whole again at the next sync
  // that works. Never throws.
  void SyncJournal(const FrameNames& names) noexcept;
  // The window closes: the journal ends, its file kept while the history holds strokes (a plain
  // close asks nothing, and the next start offers them back as after a crash).
  void EndJournal();
  // This program's journal file; empty when there is none.
  std::string JournalPath() const { return journal_ ? journal_->Path() : std::string(); }

  // --- Start-up.
  // The abandoned journals holding unsaved strokes, listed in the recovery window, newest first,
  // a frame saved since its strokes were drawn marked "保存後". "破棄(&D)" removes the one
  // selected and lists the rest again; "後で(&L)" keeps them all, to be asked about again the
  // next time their frame is loaded (not by the start-up's own load); the frame chosen with
  // "復元(&R)" is returned, for the caller to open with its names.
  std::optional<AbandonedJournal> ChooseAtStartup();
  // The start-up's own loads are done: from now on a journal put off is asked about again.
  void StartupDone() { offeredAtStartup_.clear(); }

  // --- Loading.
  // The file the pixels of input `input` are read from while `output` is the output name: the
  // original kept by the first save in place, when the output's stroke file records one for
  // this input and it exists; otherwise `input` itself.
  std::string PixelSource(const std::string& input, const std::string& output) {
    return files.PixelSource(input, output);
  }
  // The input `input` was just loaded from `pixelsFrom` into the source layer, the history is
  // empty and the effect layer black. Its strokes come back: from `chosen` (the frame restored
  // at start-up), else from an abandoned journal of these pixels (asked), else from the stroke
  // file beside `output` when it was drawn on these pixels. The caller composes.
  void FrameLoaded(const std::string& input, const std::string& pixelsFrom,
                   const std::string& output, const AbandonedJournal* chosen = nullptr);
  // The source layer was replaced from outside a load (the main window's creation).
  void SourceChanged();

  // --- Saving.
  // What became of a save: done; not done, the frame to be loaded again from the files another
  // program wrote meanwhile (the user took theirs); not done at all (the user cancelled).
  enum class Saved { kDone, kReload, kCancelled };
  // Whether a save of `output` now would find its picture or stroke file changed on disk since
  // the frame was loaded or last saved here, by another program (one removed meanwhile loses
  // nothing, and does not count).
  bool ChangedOnDisk(const std::string& output);
  // Writes `picture` to `output` and the history beside it as its stroke file. Nothing the
  // program cannot make again is lost: first it keeps the original of a frame lit in place, an
  // existing output that this program did not make for the frame, and any stroke file there that
  // could not be used or belongs to another frame, saying where; a picture or stroke file another
  // program changed since the frame was loaded is asked about (reload, save over it keeping it,
  // or cancel). With `bakedIn`, the source layer now holds what was written (the caller swaps it
  // in). A failure throws and leaves the history and the files the program cannot make again as
  // they were; a save whose only fault is a folder that could not be synced is done, and said.
  // `matte` is the holdout matte the picture was made behind (recorded; empty for none).
  Saved Save(const std::string& output, const Layer& picture, bool smoothing, bool effectsOnly,
             bool bakedIn, const std::string& matte = {});

  // --- In-betweens.
  // The history as it now stands (the strokes "中割(&I)" just gave an empty one) is the in-between
  // `origin` of `keys`. While the history stays exactly that, it is drawn with the pair's motion
  // blur and a save records where it came from; a hand that draws on it makes it a key.
  void SetInbetween(const InbetweenOrigin& origin, std::shared_ptr<const KeyPair> keys);
  // The record, while the history holds exactly the in-between's strokes.
  const InbetweenOrigin* InbetweenInForce();
  // Draws the in-between with its motion blur into `effect` (from its keys, read beside the
  // output when it was loaded from its file) when the record is in force and blurs and the keys
  // still give its strokes; false, drawing nothing, otherwise.
  bool DrawInbetween(Layer& effect, DrawContext& ctx);

  // --- Tracked frames.
  // The history as it now stands, with the pins as they are (a carry along the pins just gave
  // them), is a frame tracked from `origin`. While both stay so, a save records where it came
  // from; drawing, or placing, moving or removing a pin, makes it a key of its own.
  void SetTracked(const TrackedOrigin& origin);
  // The record, while the history and the pins are exactly the tracked frame's.
  const TrackedOrigin* TrackedInForce();

  // The picture the drawing is made on: its size, the checksum of its pixels and the input name
  // it was loaded as (empty before any input).
  JournalFrame CurrentFrame();
  // The file the source layer's pixels were read from (the input, or its kept original).
  const std::string& PixelsFrom() const { return pixelsFrom_; }

  // The one owner of the frame's files: which is its input, its original, its own output.
  FrameFiles files;

 private:
  std::uint64_t SourceChecksum();
  // The history back from the stroke file beside `output`, when it belongs to these pixels.
  void RestoreFromStrokeFile(const std::string& output);
  // Asks about abandoned journals of the frame just loaded; true when one was restored.
  bool AskAboutJournals();
  // The history replaced by a journal's strokes, drawn; the journal goes once ours holds them.
  void TakeJournal(const AbandonedJournal& journal);
  // A restored in-between stays one while its strokes are what its keys give.
  void RestoreOrigin(const AbandonedJournal& journal);
  // The abandoned journals: those found before, and any left since by a program that has ended
  // meanwhile.
  std::vector<AbandonedJournal>& Abandoned();
  RecoveryItem ItemOf(const AbandonedJournal& journal) const;
  void RemoveJournalFile(const std::string& path);
  // The stroke file text is one this program restored or wrote (or kept a backup of).
  bool Known(const std::string& path, const std::string& text) const;
  // Whether the journal's frame was saved since its strokes were drawn: its output or stroke file
  // is no longer what the journal last saw on disk.
  bool SavedSince(const AbandonedJournal& journal) const;
  // What `output` and its stroke file are on disk now.
  JournalOnDisk OnDisk(const std::string& output) const;
  // Keeps the output and its stroke file as numbered backups before a restore replaces a newer
  // save, and says where.
  void KeepSavedSince(const AbandonedJournal& journal);
  // The output picture is one this program wrote, as it stands.
  bool WrittenHere(const std::string& output) const;

  PictureLayers& layers_;
  History& history_;
  PinSet& pins_;
  PictureStore& pictures_;
  UserDialogs& dialogs_;

  // The key the history and pins were tracked from, and what they were then.
  std::optional<TrackedOrigin> tracked_;
  StoredStrokes trackedStrokes_;
  std::vector<Pin> trackedPins_;
  // The frame's strokes and pins came from a journal at its load: its stroke file gives none.
  bool journalTaken_ = false;

  // The in-between the history holds, its strokes as they were made, and its keys (read when
  // first needed for a frame loaded from its file).
  std::optional<InbetweenOrigin> origin_;
  StoredStrokes originStrokes_;
  std::string originOutput_;  // the in-between's output name: its keys lie beside it
  std::shared_ptr<const KeyPair> originKeys_;
  bool originKeysTried_ = false;
  InbetweenScratch originScratch_;

  std::string loadedInput_;
  std::string pixelsFrom_;
  // The output name the frame was loaded or last saved under, and what its picture and stroke
  // file were then: a save finding them otherwise asks before it replaces another program's work.
  std::string loadedOutput_;
  JournalOnDisk loadedOnDisk_;
  // Output pictures this program wrote, by the file they are, with their version then.
  std::map<std::string, std::uint64_t> written_;
  std::uint64_t sourceChecksum_ = 0;
  bool checksumValid_ = false;

  // Stroke files by path: a hash of the text this program restored, wrote or kept a backup of.
  std::map<std::string, std::size_t> known_;
  // Stroke files already reported as unreadable (name and a hash of the text): each once.
  std::set<std::string> reportedStrokeFiles_;

  std::string journalFolder_;
  JournalIo* journalIo_ = nullptr;
  std::unique_ptr<Journal> journal_;
  bool journalFailing_ = false;
  // The history as it now stands is its stroke file's: the journal notes it at its next sync.
  bool savedPending_ = false;
  // Journals whose strokes are in ours now: removed once ours has been synced with them.
  std::vector<std::string> removeAfterSync_;
  std::vector<AbandonedJournal> abandoned_;
  // Journal files already looked at (listed, removed or set aside), not read again.
  std::set<std::string> seen_;
  // Paths of abandoned journals listed at start-up, not asked about again by the start-up's own
  // load.
  std::set<std::string> offeredAtStartup_;
};

}  // namespace shinestroke
