#include "frames/frame_strokes.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

#include "base/paths.h"
#include "base/durable_file.h"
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

FrameStrokes::FrameStrokes(PictureLayers& layers, History& history, PictureStore& pictures,
                           UserDialogs& dialogs)
    : layers_(layers), history_(history), pictures_(pictures), dialogs_(dialogs) {}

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
    journal_->Sync(CurrentFrame(), history_.prims, {names.output, names.reference},
                   savedPending_);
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
  return {journal.contents.frame.inputName, strokes, LocalTime(journal.lastWritten)};
}

// --- Start-up.

std::optional<AbandonedJournal> FrameStrokes::ChooseAtStartup() {
  std::vector<AbandonedJournal>& left = Abandoned();
  for (const AbandonedJournal& j : left) offered_.insert(j.path);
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
  history_.ClearHistory();
  RestoreHistory(journal.contents.strokes, history_.prims, history_.pens);
  if (replayHistory) replayHistory();
  offered_.insert(journal.path);
  removeAfterSync_.push_back(journal.path);
}

bool FrameStrokes::AskAboutJournals() {
  std::vector<AbandonedJournal>& all = Abandoned();
  if (all.empty()) return false;
  const std::int32_t w = layers_.source.Width(), h = layers_.source.Height();
  for (std::size_t i = 0; i < all.size();) {
    const AbandonedJournal j = all[i];
    const JournalFrame& f = j.contents.frame;
    // The checksum is worked out only for a journal that could be this frame's.
    if (offered_.count(j.path) != 0 || f.inputName != loadedInput_ || f.width != w ||
        f.height != h || f.checksum != SourceChecksum()) {
      ++i;
      continue;
    }
    offered_.insert(j.path);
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

std::string FrameStrokes::PixelSource(const std::string& input, const std::string& output) {
  if (output.empty()) return input;
  try {
    const std::optional<std::string> text =
        pictures_.ReadBeside(output + std::string(kStrokeFileSuffix));
    if (!text) return input;
    const StoredStrokes stored = ParseStrokeFile(*text);
    const std::string& original = stored.info.inputOriginal;
    if (!original.empty() && stored.info.inputName == input && pictures_.Exists(original)) {
      return original;
    }
  } catch (const std::exception&) {
    // A stroke file that cannot be read says nothing of where the pixels are; loading the
    // frame's strokes says what is wrong with it.
  }
  return input;
}

void FrameStrokes::FrameLoaded(const std::string& input, const std::string& pixelsFrom,
                               const std::string& output, const AbandonedJournal* chosen) {
  origin_.reset();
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
  if (!history_.prims.empty()) return;  // a journal's strokes were taken instead
  RestoreHistory(stored, history_.prims, history_.pens);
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

void FrameStrokes::Save(const std::string& output, const Layer& picture, bool smoothing,
                        bool effectsOnly, bool bakedIn) {
  const std::string strokesPath = output + std::string(kStrokeFileSuffix);
  const bool changes = !history_.prims.empty() || effectsOnly;
  // The first save over the picture the strokes are drawn on keeps it: from now on the pixels
  // are read from the backup, which no later save replaces.
  const bool sameFile =
      pixelsFrom_ == output || (pictures_.FileVersion(output) != 0 &&
                                pictures_.FileVersion(output) == pictures_.FileVersion(pixelsFrom_));
  if (changes && !pixelsFrom_.empty() && sameFile && pictures_.Exists(output)) {
    pixelsFrom_ = pictures_.KeepBackup(output);
  }
  const std::string original = pixelsFrom_ != loadedInput_ ? pixelsFrom_ : std::string();

  std::optional<std::string> text;
  if (!history_.prims.empty() || !original.empty()) {
    StoredStrokes stored;
    stored.info = {layers_.source.Width(), layers_.source.Height(), loadedInput_,
                   SourceChecksum(),       smoothing,               effectsOnly,
                   original};
    StoreHistory(history_.prims, stored);
    // An in-between is recorded as one until a hand draws on it.
    if (origin_ && SameStrokes(stored, originStrokes_)) stored.inbetween = origin_;
    text = FormatStrokeFile(stored);
  }

  // A stroke file there that this program did not restore or write may be one it could not
  // use: it is kept before it is replaced or removed.
  const std::optional<std::string> old = pictures_.ReadBeside(strokesPath);
  if (old && !Known(strokesPath, *old)) {
    const std::string backup = pictures_.KeepBackup(strokesPath);
    known_[strokesPath] = HashOf(*old);  // safe now: a failed save does not keep it twice
    dialogs_.ShowMessage(Message(
        QT_TRANSLATE_NOOP("Messages",
                          "使えなかったストロークファイル \"%1\" を \"%2\" として残しました。"),
        strokesPath, backup));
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
  if (bakedIn) {
    // The source layer holds what was written: its pixels are the output file's now.
    loadedInput_ = output;
    pixelsFrom_ = output;
    checksumValid_ = false;
  }
  if (bakedIn) origin_.reset();  // the strokes are in the picture now, and leave the history
  if (unsynced) dialogs_.ShowMessage(unsynced->message());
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
