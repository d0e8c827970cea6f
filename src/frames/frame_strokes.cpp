#include "frames/frame_strokes.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

#include "base/durable_file.h"
#include "base/paths.h"
#include "frames/frame_names.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"

namespace shinestroke {
namespace {

std::size_t HashOf(const std::string& text) { return std::hash<std::string>()(text); }

std::string LocalTime(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

std::int64_t PinFrameNumber(const std::string& output) {
  return std::max<std::int64_t>(0, SequenceFrameNumber(output));
}

std::vector<StoredPin> StoredPinsOf(const std::vector<Pin>& pins, std::int64_t frame) {
  std::vector<StoredPin> stored;
  for (const Pin& p : pins) {
    const bool here = p.keyFrame == Pin::kThisFrame;
    stored.push_back({p.number, p.x, p.y, here ? 10000 : p.score, here ? frame : p.keyFrame,
                      here ? p.x : p.keyX, here ? p.y : p.keyY});
  }
  return stored;
}

std::vector<Pin> PinsOf(const std::vector<StoredPin>& stored, std::int64_t frame) {
  std::vector<Pin> pins;
  for (const StoredPin& p : stored) {
    pins.push_back({p.number, p.x, p.y, p.score, p.keyFrame == frame ? Pin::kThisFrame : p.keyFrame,
                    p.keyX, p.keyY});
  }
  return pins;
}

FrameStrokes::FrameStrokes(PictureLayers& layers, History& history, PinSet& pins,
                           PictureStore& pictures, UserDialogs& dialogs)
    : files(pictures),
      layers_(layers),
      history_(history),
      pins_(pins),
      pictures_(pictures),
      dialogs_(dialogs) {}

// --- The journal.

void FrameStrokes::StartJournal(const std::string& folder, JournalIo* io) {
  journalFolder_ = folder;
  journalIo_ = io;
  if (folder.empty()) return;
  try {
    journal_ = std::make_unique<Journal>(folder, io);
  } catch (const std::exception& e) {
    journalFailing_ = true;
    dialogs_.ShowMessage(
        Message(QT_TRANSLATE_NOOP(
                    "Messages", "描画の記録を始められません。異常終了すると描画が失われます。\n%1"),
                MessageOf(e)));
  }
}

void FrameStrokes::SyncJournal(const FrameNames& names) noexcept {
  if (journalFolder_.empty()) return;
  try {
    if (!journal_) journal_ = std::make_unique<Journal>(journalFolder_, journalIo_);  // retried
    std::optional<JournalOnDisk> onDisk;
    if (!loadedOutput_.empty() && files.Same(loadedOutput_, names.output)) onDisk = loadedOnDisk_;
    // Names as absolute paths: a restore may run from another working folder.
    JournalFrame frame = CurrentFrame();
    frame.inputName = files.Recorded(frame.inputName);
    const std::vector<StoredPin> pins = StoredPinsOf(pins_.All(), PinFrameNumber(names.output));
    journal_->Sync(frame, history_.prims,
                   {files.Recorded(names.output), files.Recorded(names.reference)}, savedPending_,
                   InbetweenInForce(), onDisk, &pins, TrackedInForce());
    savedPending_ = false;
    journalFailing_ = false;
    for (const std::string& path : removeAfterSync_) RemoveJournalFile(path);
    removeAfterSync_.clear();
  } catch (const std::exception& e) {
    if (journalFailing_) return;  // said once until it works again
    journalFailing_ = true;
    try {
      dialogs_.ShowError(Message(
          QT_TRANSLATE_NOOP("Messages",
                            "描画の記録を続けられません。異常終了すると描画が失われます。\n%1"),
          MessageOf(e)));
    } catch (...) {
    }
  } catch (...) {
    journalFailing_ = true;
  }
}

void FrameStrokes::EndJournal() {
  if (journal_ && (!history_.prims.empty() || !pins_.Empty()) && !journalFailing_) {
    journal_->KeepFile();
  }
  journal_.reset();
  journalFolder_.clear();
}

void FrameStrokes::RemoveJournalFile(const std::string& path) {
  try {
    RemoveFileDurably(path);
  } catch (const std::exception&) {
    // Offered again at the next start, where its removal can be tried again.
  }
  std::erase_if(abandoned_, [&](const AbandonedJournal& j) { return j.path == path; });
}

std::vector<AbandonedJournal>& FrameStrokes::Abandoned() {
  if (journalFolder_.empty()) return abandoned_;
  std::vector<Message> problems;
  std::vector<AbandonedJournal> found = FindAbandonedJournals(
      journalFolder_, problems, journal_ ? journal_->Id() : FileId{}, seen_, &seen_);
  for (const Message& problem : problems) dialogs_.ShowMessage(problem);
  if (found.empty()) return abandoned_;
  for (AbandonedJournal& j : found) {
    seen_.insert(j.path);
    abandoned_.push_back(std::move(j));
  }
  std::stable_sort(abandoned_.begin(), abandoned_.end(),
                   [](const AbandonedJournal& a, const AbandonedJournal& b) {
                     return a.lastWritten > b.lastWritten;
                   });
  return abandoned_;
}

RecoveryItem FrameStrokes::ItemOf(const AbandonedJournal& journal) const {
  int strokes = 0;
  for (const StoredEntry& e : journal.contents.strokes.entries) {
    if (e.kind != StoredEntry::kEmpty && e.kind != StoredEntry::kMove) ++strokes;
  }
  return {journal.contents.frame.inputName, strokes, LocalTime(journal.lastWritten),
          SavedSince(journal)};
}

JournalOnDisk FrameStrokes::OnDisk(const std::string& output) const {
  if (output.empty()) return {};
  return {pictures_.FileVersion(output),
          pictures_.FileVersion(output + std::string(kStrokeFileSuffix))};
}

bool FrameStrokes::SavedSince(const AbandonedJournal& journal) const {
  const JournalContents& c = journal.contents;
  if (!c.onDisk || !c.names || c.names->output.empty()) return false;
  return OnDisk(c.names->output) != *c.onDisk;
}

void FrameStrokes::KeepSavedSince(const AbandonedJournal& journal) {
  const std::string& output = journal.contents.names->output;
  const std::string strokesPath = output + std::string(kStrokeFileSuffix);
  for (const std::string& path : {output, strokesPath}) {
    const bool exists = path == output ? pictures_.Exists(path) : pictures_.ReadBeside(path).has_value();
    if (!exists) continue;
    if (path == strokesPath) {
      if (const std::optional<std::string> text = pictures_.ReadBeside(path)) known_[path] = HashOf(*text);
    }
    const std::string backup = pictures_.KeepBackup(path);
    dialogs_.ShowMessage(Message(
        QT_TRANSLATE_NOOP("Messages",
                          "描画の後で保存された \"%1\" を、復元の前に \"%2\" として残しました。"),
        path, backup));
  }
}

bool FrameStrokes::WrittenHere(const std::string& output) const {
  const auto it = written_.find(files.Key(output));
  return it != written_.end() && it->second != 0 && it->second == pictures_.FileVersion(output);
}

// --- Start-up.

std::optional<AbandonedJournal> FrameStrokes::ChooseAtStartup() {
  std::vector<AbandonedJournal>& left = Abandoned();
  for (const AbandonedJournal& j : left) offeredAtStartup_.insert(j.path);
  while (!left.empty()) {
    std::vector<RecoveryItem> items;
    for (const AbandonedJournal& j : left) items.push_back(ItemOf(j));
    const RecoveryChoice choice = dialogs_.ChooseRecovery(Message(kJournalQuestion), items);
    if (choice.action == RecoveryAction::Later || choice.item >= left.size()) return std::nullopt;
    if (choice.action == RecoveryAction::Restore) return left[choice.item];
    RemoveJournalFile(left[choice.item].path);  // Discard; the rest are listed again
  }
  return std::nullopt;
}

void FrameStrokes::TakeJournal(const AbandonedJournal& journal) {
  // A save made since the strokes were drawn is newer work: kept before they replace it.
  if (SavedSince(journal)) KeepSavedSince(journal);
  history_.ClearHistory();
  RestoreHistory(journal.contents.strokes, history_.prims, history_.pens);
  const JournalContents& c = journal.contents;
  pins_.Set(PinsOf(c.pins, PinFrameNumber(c.names ? c.names->output : std::string())));
  if (c.trackedFrom) SetTracked(*c.trackedFrom);
  journalTaken_ = true;
  RestoreOrigin(journal);
  if (replayHistory) replayHistory();
  offeredAtStartup_.insert(journal.path);
  removeAfterSync_.push_back(journal.path);
}

void FrameStrokes::RestoreOrigin(const AbandonedJournal& journal) {
  const JournalContents& c = journal.contents;
  if (!c.inbetween || !c.names || c.names->output.empty()) return;
  const std::string& output = c.names->output;
  try {
    const auto first = ReadStrokesBeside(pictures_, BesidePath(output, c.inbetween->firstKey));
    const auto second = ReadStrokesBeside(pictures_, BesidePath(output, c.inbetween->secondKey));
    if (!first || !second || !IsKey(*first) || !IsKey(*second)) return;
    auto keys = std::make_shared<const KeyPair>(*first, c.inbetween->firstFrame, *second,
                                                c.inbetween->secondFrame, layers_.source.Width(),
                                                layers_.source.Height());
    // Strokes drawn on since, or keys changed since: the strokes stand as drawn, a key.
    if (!SameStrokes(keys->FrameStrokes(c.inbetween->frame, LookOf(*c.inbetween)), c.strokes)) {
      return;
    }
    SetInbetween(*c.inbetween, std::move(keys));
    originOutput_ = output;
  } catch (const std::exception&) {
    // Keys that cannot be read: the strokes stand as they were drawn.
  }
}

bool FrameStrokes::AskAboutJournals() {
  std::vector<AbandonedJournal>& all = Abandoned();
  if (all.empty()) return false;
  const std::int32_t w = layers_.source.Width(), h = layers_.source.Height();
  for (std::size_t i = 0; i < all.size();) {
    const AbandonedJournal j = all[i];
    const JournalFrame& f = j.contents.frame;
    // The checksum is worked out only for a journal that could be this frame's. One put off
    // with "後で(&L)" is asked about at every load of its frame, but the start-up's own.
    if (offeredAtStartup_.count(j.path) != 0 || !files.Same(f.inputName, loadedInput_) ||
        f.width != w || f.height != h || f.checksum != SourceChecksum()) {
      ++i;
      continue;
    }
    const RecoveryChoice choice = dialogs_.ChooseRecovery(Message(kJournalQuestion), {ItemOf(j)});
    if (choice.action == RecoveryAction::Restore) {
      TakeJournal(j);
      return true;
    }
    if (choice.action == RecoveryAction::Discard) {
      RemoveJournalFile(j.path);  // it leaves the list
      continue;
    }
    ++i;
  }
  return false;
}

// --- Loading.

void FrameStrokes::FrameLoaded(const std::string& input, const std::string& pixelsFrom,
                               const std::string& output, const AbandonedJournal* chosen) {
  origin_.reset();
  tracked_.reset();
  journalTaken_ = false;
  pins_.Clear();
  loadedInput_ = input;
  pixelsFrom_ = pixelsFrom;
  checksumValid_ = false;
  savedPending_ = false;
  // A journal's strokes come first; the stroke file is read all the same, so that a save knows
  // it for one of this program's (RestoreFromStrokeFile restores nothing over them).
  if (chosen != nullptr) {
    TakeJournal(*chosen);
  } else {
    AskAboutJournals();
  }
  RestoreFromStrokeFile(output);
  loadedOutput_ = output;
  loadedOnDisk_ = OnDisk(output);
}

void FrameStrokes::SourceChanged() {
  checksumValid_ = false;
  loadedInput_.clear();
  pixelsFrom_.clear();
}

std::uint64_t FrameStrokes::SourceChecksum() {
  if (!checksumValid_) {
    sourceChecksum_ = PixelChecksum(layers_.source);
    checksumValid_ = true;
  }
  return sourceChecksum_;
}

JournalFrame FrameStrokes::CurrentFrame() {
  return {layers_.source.Width(), layers_.source.Height(), SourceChecksum(), loadedInput_};
}

bool FrameStrokes::Known(const std::string& path, const std::string& text) const {
  const auto it = known_.find(path);
  return it != known_.end() && it->second == HashOf(text);
}

void FrameStrokes::RestoreFromStrokeFile(const std::string& output) {
  if (output.empty()) return;
  const std::string path = output + std::string(kStrokeFileSuffix);
  StoredStrokes stored;
  std::optional<std::string> text;
  try {
    text = pictures_.ReadBeside(path);
    if (!text) return;
    stored = ParseStrokeFile(*text);
  } catch (const std::exception& e) {
    // The frame opens without strokes and the file stays as it is, for a newer program or a
    // closer look (a save keeps it as a backup); saying so once for each content is enough.
    const std::string seen =
        path + '\n' + std::to_string(std::hash<std::string>()(text.value_or("")));
    if (reportedStrokeFiles_.insert(seen).second) {
      dialogs_.ShowMessage(
          Message(QT_TRANSLATE_NOOP(
                      "Messages",
                      "ストロークファイル \"%1\" を読み込めません。ストロークなしで開きます。\n%2"),
                  path, MessageOf(e)));
    }
    return;
  }
  // Strokes belong to the pixels they were drawn on: an input changed since is another picture.
  const Layer& source = layers_.source;
  if (stored.info.width != source.Width() || stored.info.height != source.Height() ||
      stored.info.inputChecksum != SourceChecksum()) {
    return;
  }
  known_[path] = HashOf(*text);
  if (!history_.prims.empty() || journalTaken_) return;  // a journal's strokes were taken instead
  RestoreHistory(stored, history_.prims, history_.pens);
  pins_.Set(PinsOf(stored.pins, PinFrameNumber(output)));
  if (stored.trackedFrom) SetTracked(*stored.trackedFrom);
  savedPending_ = true;
  if (stored.inbetween) {
    origin_ = stored.inbetween;
    originStrokes_ = std::move(stored);
    originOutput_ = output;
    originKeys_.reset();
    originKeysTried_ = false;
  }
  if (replayHistory) replayHistory();
}

// --- Saving.

bool FrameStrokes::ChangedOnDisk(const std::string& output) {
  if (loadedOutput_.empty() || !files.Same(output, loadedOutput_)) return false;
  // A file removed meanwhile holds nothing a save could lose.
  const JournalOnDisk now = OnDisk(output);
  return (now.output != 0 && now.output != loadedOnDisk_.output) ||
         (now.strokes != 0 && now.strokes != loadedOnDisk_.strokes);
}

FrameStrokes::Saved FrameStrokes::Save(const std::string& output, const Layer& picture,
                                       bool smoothing, bool effectsOnly, bool bakedIn,
                                       const std::string& matte) {
  const std::string strokesPath = output + std::string(kStrokeFileSuffix);
  // Kept files, said in one message once the save is done.
  std::vector<Message> kept;
  const auto keep = [&](const std::string& path, const char* why) {
    kept.push_back(Message(why, path, pictures_.KeepBackup(path)));
  };

  // Another program wrote the frame's files since they were read here (a render, a
  // re-colouring): the user says whose work stands.
  if (ChangedOnDisk(output)) {
    switch (dialogs_.AskChangedOnDisk(Message(
        QT_TRANSLATE_NOOP("Messages",
                          "\"%1\" またはそのストロークファイルが、このコマを開いた後で他のプログラムに書き換えられています。\n"
                          "読み込み直すと、書き換えられたものを開きます (今の描画は失われます)。"
                          "上書き保存すると、書き換えられたものを控えとして残して保存します。"),
        output))) {
      case ChangedOnDisk::Reload:
        return Saved::kReload;
      case ChangedOnDisk::Cancel:
        return Saved::kCancelled;
      case ChangedOnDisk::Overwrite:
        break;
    }
    const JournalOnDisk now = OnDisk(output);
    if (now.strokes != loadedOnDisk_.strokes) {
      if (const std::optional<std::string> text = pictures_.ReadBeside(strokesPath)) {
        known_[strokesPath] = HashOf(*text);
        keep(strokesPath, QT_TRANSLATE_NOOP("Messages", "書き換えられた \"%1\" を \"%2\" として残しました。"));
      }
    }
    if (now.output != loadedOnDisk_.output && pictures_.Exists(output)) {
      keep(output, QT_TRANSLATE_NOOP("Messages", "書き換えられた \"%1\" を \"%2\" として残しました。"));
    }
  }

  const bool changes = !history_.prims.empty() || effectsOnly || !pins_.Empty();
  // The first save over the picture the strokes are drawn on keeps it: from now on the pixels
  // are read from the backup, which no later save replaces.
  const bool inPlace = files.Same(output, pixelsFrom_);
  // A save with nothing to add over the picture it would add it to: the file already holds
  // those pixels, and writing them again would only re-encode a plate the program did not make
  // (another format's header, a JPEG's losses). It stays as it is.
  if (inPlace && !changes && pictures_.Exists(output) && !pictures_.ReadBeside(strokesPath)) {
    loadedOutput_ = output;
    loadedOnDisk_ = OnDisk(output);
    for (const Message& message : kept) dialogs_.ShowMessage(message);
    return Saved::kDone;
  }
  if (changes && inPlace && pictures_.Exists(output)) {
    pixelsFrom_ = files.KeepOriginal(output);
  } else if (!inPlace && !WrittenHere(output) && files.Foreign(output, loadedInput_)) {
    // A picture this program did not make for this frame (a plate, another shot's frame).
    keep(output, QT_TRANSLATE_NOOP("Messages",
                                   "\"%1\" はこのコマの出力ではないため、\"%2\" として残しました。"));
  }
  const std::string original =
      files.Same(pixelsFrom_, loadedInput_) ? std::string() : files.Recorded(pixelsFrom_);

  std::optional<std::string> text;
  if (!history_.prims.empty() || !original.empty() || !pins_.Empty()) {
    StoredStrokes stored;
    stored.info = {layers_.source.Width(), layers_.source.Height(), files.Recorded(loadedInput_),
                   SourceChecksum(),       smoothing,               effectsOnly,
                   original,               matte.empty() ? std::string() : files.Recorded(matte)};
    StoreHistory(history_.prims, stored);
    stored.pins = StoredPinsOf(pins_.All(), PinFrameNumber(output));
    if (const TrackedOrigin* tracked = TrackedInForce()) stored.trackedFrom = *tracked;
    // An in-between is recorded as one until a hand draws on it.
    if (origin_ && SameStrokes(stored, originStrokes_)) stored.inbetween = origin_;
    text = FormatStrokeFile(stored);
  }

  // A stroke file there that this program did not restore or write is kept before it is
  // replaced or removed: one that could not be used (unreadable, of a newer version, drawn on
  // another picture than this frame's input) says so; one of another frame says whose it is.
  const std::optional<std::string> old = pictures_.ReadBeside(strokesPath);
  if (old && !Known(strokesPath, *old)) {
    bool usable = false;
    try {
      const StoredStrokes theirs = ParseStrokeFile(*old);
      const bool thisInput =
          files.Same(FrameFiles::FromStrokeFile(theirs.info.inputName, strokesPath), loadedInput_);
      usable = !thisInput || (theirs.info.width == layers_.source.Width() &&
                              theirs.info.height == layers_.source.Height() &&
                              theirs.info.inputChecksum == SourceChecksum());
    } catch (const std::exception&) {
    }
    keep(strokesPath, usable ? QT_TRANSLATE_NOOP("Messages", "ストロークファイル \"%1\" を \"%2\" として残しました。")
                             : QT_TRANSLATE_NOOP("Messages", "使えなかったストロークファイル \"%1\" を \"%2\" として残しました。"));
    known_[strokesPath] = HashOf(*old);  // safe now: a failed save does not keep it twice
  }

  std::optional<FolderNotSynced> unsynced;
  try {
    pictures_.SaveWith(output, picture, strokesPath, text);
  } catch (const FolderNotSynced& e) {
    unsynced = e;  // the files are in place: the save is done
  }
  if (text) {
    known_[strokesPath] = HashOf(*text);
  } else {
    known_.erase(strokesPath);
  }
  loadedOutput_ = output;
  loadedOnDisk_ = OnDisk(output);
  written_[files.Key(output)] = loadedOnDisk_.output;
  if (bakedIn) {
    // The source layer holds what was written: its pixels are the output file's now.
    loadedInput_ = output;
    pixelsFrom_ = output;
    checksumValid_ = false;
  }
  if (bakedIn) {
    // The strokes are in the picture now, and leave the history.
    origin_.reset();
    tracked_.reset();
  }
  for (const Message& message : kept) dialogs_.ShowMessage(message);
  if (unsynced) dialogs_.ShowMessage(unsynced->message());
  return Saved::kDone;
}

// --- Tracked frames.

void FrameStrokes::SetTracked(const TrackedOrigin& origin) {
  tracked_ = origin;
  trackedStrokes_ = StoredStrokes();
  StoreHistory(history_.prims, trackedStrokes_);
  trackedPins_ = pins_.All();
}

const TrackedOrigin* FrameStrokes::TrackedInForce() {
  if (!tracked_ || pins_.All() != trackedPins_) return nullptr;
  StoredStrokes now;
  StoreHistory(history_.prims, now);
  return SameStrokes(now, trackedStrokes_) ? &*tracked_ : nullptr;
}

// --- In-betweens.

void FrameStrokes::SetInbetween(const InbetweenOrigin& origin,
                                std::shared_ptr<const KeyPair> keys) {
  origin_ = origin;
  originStrokes_ = StoredStrokes();
  StoreHistory(history_.prims, originStrokes_);
  originKeys_ = std::move(keys);
  originKeysTried_ = true;
}

const InbetweenOrigin* FrameStrokes::InbetweenInForce() {
  if (!origin_) return nullptr;
  StoredStrokes now;
  StoreHistory(history_.prims, now);
  return SameStrokes(now, originStrokes_) ? &*origin_ : nullptr;
}

bool FrameStrokes::DrawInbetween(Layer& effect, DrawContext& ctx) {
  if (!origin_ || !origin_->Blurred() || InbetweenInForce() == nullptr) return false;
  const InbetweenLook look = LookOf(*origin_);
  if (!originKeys_ && !originKeysTried_) {
    originKeysTried_ = true;
    try {
      const auto first = ReadStrokesBeside(pictures_, BesidePath(originOutput_, origin_->firstKey));
      const auto second = ReadStrokesBeside(pictures_, BesidePath(originOutput_, origin_->secondKey));
      if (first && second && IsKey(*first) && IsKey(*second)) {
        auto keys = std::make_shared<const KeyPair>(*first, origin_->firstFrame, *second,
                                                    origin_->secondFrame, effect.Width(),
                                                    effect.Height());
        // Keys changed since give other strokes: the frame shows the strokes it holds.
        if (SameStrokes(keys->FrameStrokes(origin_->frame, look), originStrokes_)) {
          originKeys_ = std::move(keys);
        }
      }
    } catch (const std::exception&) {
      // Keys that cannot be read: the strokes the frame holds, without the blur.
    }
  }
  if (!originKeys_) return false;
  originKeys_->Draw(origin_->frame, look, effect, ctx, originScratch_);
  return true;
}

}  // namespace shinestroke
