/*
 * Builds a TrackKey from a key frame's stroke file, cutting each pin's patch on the frame that pin
 * was keyed on, and supplies the per-frame steps of a tracking run. TargetOf decides whether a
 * frame is written or skipped, LoadTarget reads its pixels, FindPins predicts and searches each
 * pin from its trail, and TrackedStrokes moves the key's strokes by the fitted motion.
 * WriteTrackedFrame then draws and saves the frame. Extend carries pin positions from one frame to
 * the next, and failures surface as MessageError or TrackKeyError naming the file concerned.
 */
#include "frames/track_frames.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/durable_file.h"
#include "base/paths.h"
#include "frames/frame_names.h"
#include "frames/key_pair.h"
#include "frames/moved_strokes.h"
#include "history/edits.h"
#include "history/history.h"
#include "pens/pen.h"
#include "raster/compose.h"
#include "strokefile/history_strokes.h"
#include "strokefile/line_words.h"
#include "strokefile/pixel_checksum.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

// Always throws, prefixing the reason with the file it concerns.
[[noreturn]] void Fail(const std::string& file, Message reason) {
  throw MessageError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), file, std::move(reason)));
}

std::string Position(std::int32_t x, std::int32_t y) {
  return FixedText(x, 2) + ", " + FixedText(y, 2);
}

}  // namespace

// In the default rounding mode lrint rounds halves to even: 0.125 px gives 12 and 0.375 px gives
// 38.
std::int32_t Hundredths(double v) { return static_cast<std::int32_t>(std::lrint(v * 100)); }

TrackKey::TrackKey(const std::string& output, PictureStore& pictures, const TrackOptions& options,
                   const std::vector<PinPoint>* given)
    : pictures_(pictures), options_(options), output_(output) {
  // A negative number means the output name carries no frame number to step from.
  number_ = SequenceFrameNumber(output);
  if (number_ < 0) {
    throw TrackKeyError(
        Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" にはコマ番号がありません"), output));
  }
  const std::string strokeFile = output + std::string(kStrokeFileSuffix);
  std::optional<StoredStrokes> stored;
  try {
    // A KeyError is rethrown as TrackKeyError, so the constructor fails with that one type.
    stored = ReadStrokesBeside(pictures, output);
  } catch (const KeyError& e) {
    throw TrackKeyError(e.message());
  }
  if (!stored) {
    throw TrackKeyError(
        Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), strokeFile,
                Message(QT_TRANSLATE_NOOP("Messages", "ストロークファイルがありません"))));
  }
  strokes_ = std::move(*stored);
  strokes_.info.inputName = FrameFiles::FromStrokeFile(strokes_.info.inputName, strokeFile);
  strokes_.info.matteName = FrameFiles::FromStrokeFile(strokes_.info.matteName, strokeFile);
  // inputNumber_ anchors input stepping: frame f reads input number inputNumber_ + (f - number_).
  inputNumber_ = SequenceFrameNumber(strokes_.info.inputName);
  if (inputNumber_ < 0) {
    throw TrackKeyError(
        Message(QT_TRANSLATE_NOOP("Messages", "キーの入力画像 \"%1\" にはコマ番号がありません"),
                strokes_.info.inputName));
  }
  const std::int32_t w = strokes_.info.width, h = strokes_.info.height;
  std::vector<StoredPin> pins;
  if (given != nullptr) {
    for (const PinPoint& p : *given) {
      // Given pins are numbered 1 upward in order, scored 10000 and keyed on this frame at the
      // very point they stand, so their key position and their position coincide.
      const StoredPin pin{static_cast<std::int32_t>(pins.size() + 1),
                          Hundredths(p.x),
                          Hundredths(p.y),
                          10000,
                          number_,
                          Hundredths(p.x),
                          Hundredths(p.y)};
      // The test is written negated so that a NaN coordinate is rejected too. The upper bound is
      // on rounded hundredths: for a width of 640, x may reach 63900, that is 639.00 px.
      if (!(p.x >= 0 && p.y >= 0 && pin.x <= (w - 1) * 100 && pin.y <= (h - 1) * 100)) {
        throw TrackKeyError(
            Message(QT_TRANSLATE_NOOP("Messages", "ピン %1 (%2) が %3 x %4 の画像の外にあります"),
                    pin.number, Position(Hundredths(p.x), Hundredths(p.y)), w, h));
      }
      pins.push_back(pin);
    }
  } else {
    pins = strokes_.pins;
  }
  if (pins.empty()) {
    throw TrackKeyError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), strokeFile,
                                Message(QT_TRANSLATE_NOOP("Messages", "ピンがありません"))));
  }
  if (pins.size() > static_cast<std::size_t>(kMaxPins)) {
    throw TrackKeyError(
        Message(QT_TRANSLATE_NOOP("Messages", "ピンは %1 本までです (%2 本あります)"), kMaxPins,
                pins.size()));
  }

  // Each key frame's pixels read once: the key's own, and those of earlier keys its pins came
  // from.
  std::map<std::int64_t, Layer> frames;
  // Memoises each key frame's layer by number. std::map keeps references valid across later
  // inserts, so every returned reference lasts as long as `frames`.
  const auto pixelsOf = [&](std::int64_t k) -> const Layer& {
    if (const auto it = frames.find(k); it != frames.end()) return it->second;
    Layer& layer = frames[k];
    const std::string name = k == number_ ? output_ : OutputAt(k);
    try {
      std::optional<StoredStrokes> there;
      if (k == number_) {
        there = strokes_;
      } else {
        try {
          there = ReadStrokesBeside(pictures_, name);
        } catch (const KeyError&) {
          // Unreadable: its input is what it shows.
        }
      }
      const FramePixels pixels = PixelsOf(k, there);
      FrameFiles(pictures_).LoadPixels(pixels, layer);
      // Only the key's own frame is checked against the info its stroke file records.
      if (k == number_) FrameFiles::CheckPixels(pixels, layer, strokes_.info);
    } catch (const MessageError& e) {
      Fail(name, e.message());
    } catch (const std::exception& e) {
      Fail(name, MessageOf(e));
    }
    if (layer.Width() != w || layer.Height() != h) {
      Fail(name, Message(QT_TRANSLATE_NOOP("Messages",
                                           "画像の大きさ %1 x %2 がキーの %3 x %4 と違います"),
                         layer.Width(), layer.Height(), w, h));
    }
    return layer;
  };
  try {
    for (const StoredPin& pin : pins) {
      // A pin may have been keyed on an earlier frame; that frame must lie within both the output
      // and input sequences.
      if (pin.keyFrame != number_ && !Holds(pin.keyFrame)) {
        throw TrackKeyError(Message(
            QT_TRANSLATE_NOOP("Messages", "ピン %1 のキーのコマ %2 は \"%3\" の連番にありません"),
            pin.number, pin.keyFrame, output_));
      }
      // k.pin keeps the pin's position on this key, while the patch is cut at keyX, keyY on its
      // own key frame.
      KeyPin k{pin, CutPatch(pixelsOf(pin.keyFrame), FromHundredths(pin.keyX),
                             FromHundredths(pin.keyY), options_.patch)};
      // The reported deviation is rounded to hundredths for display.
      if (k.patch.Flat()) {
        throw TrackKeyError(Message(QT_TRANSLATE_NOOP("Messages",
                                                      "ピン %1 (%2) のまわりは平らすぎて追えません "
                                                      "(明るさのばらつき %3、2 以上が必要です)"),
                                    pin.number, Position(pin.keyX, pin.keyY),
                                    FixedText(Hundredths(k.patch.deviation), 2)));
      }
      pins_.push_back(std::move(k));
    }
  } catch (const TrackKeyError&) {
    throw;
  } catch (const MessageError& e) {
    throw TrackKeyError(e.message());
  }
}

// This pair is what TargetOf compares a frame's trackedFrom against to decide whether the run may
// overwrite that frame.
TrackedOrigin TrackKey::Origin() const { return {number_, RealNameOf(output_)}; }

bool TrackKey::Holds(std::int64_t frame) const {
  // With number_ 10 and inputNumber_ 3, frame 12 uses input 5, and frame 6 would need input -1, so
  // it is not held.
  const std::int64_t in = inputNumber_ + (frame - number_);
  return frame >= 0 && frame <= LargestFrameNumber(output_) && in >= 0 &&
         in <= LargestFrameNumber(strokes_.info.inputName);
}

std::string TrackKey::OutputAt(std::int64_t frame) const { return FrameNameAt(output_, frame); }

std::string TrackKey::InputAt(std::int64_t frame) const {
  return FrameNameAt(strokes_.info.inputName, inputNumber_ + (frame - number_));
}

FramePixels TrackKey::PixelsOf(std::int64_t frame,
                               const std::optional<StoredStrokes>& there) const {
  FrameFiles files(pictures_);
  const std::string output = frame == number_ ? output_ : OutputAt(frame);
  const std::string input = frame == number_ ? strokes_.info.inputName : InputAt(frame);
  const std::string strokeFile = output + std::string(kStrokeFileSuffix);
  // The redraw path is taken only when the frame's stroke file records the very input this frame
  // steps to; otherwise the raw input is used.
  if (there && files.Same(FrameFiles::FromStrokeFile(there->info.inputName, strokeFile), input)) {
    return files.Redraw(there->info, strokeFile, output);
  }
  FramePixels pixels;
  pixels.input = input;
  pixels.from = input;
  // keepFirst marks an output that is the input file itself, so a write would overwrite the input.
  pixels.keepFirst = pictures_.Exists(output) && files.Same(output, input);
  return pixels;
}

PinTrails StartingTrails(const TrackKey& key) {
  PinTrails trails;
  // Each trail starts with one point, so the first frame's prediction is the key position itself.
  for (const KeyPin& k : key.Pins()) {
    trails.push_back({{FromHundredths(k.pin.x), FromHundredths(k.pin.y)}});
  }
  return trails;
}

void Extend(PinTrails& trails, const FoundPins& found) {
  for (std::size_t i = 0; i < trails.size() && i < found.pins.size(); ++i) {
    std::vector<PinPoint>& trail = trails[i];
    trail.push_back({FromHundredths(found.pins[i].x), FromHundredths(found.pins[i].y)});
    // Trails and found.pins are paired by index, which relies on FindPins keeping the key's pin
    // order.
    if (trail.size() > 2) trail.erase(trail.begin());
  }
}

FoundPins FindPins(const TrackKey& key, const Layer& frame, std::int64_t number,
                   const PinTrails& trails, PinSearch& search) {
  FoundPins found;
  std::vector<PinPoint> from, to;
  const TrackOptions& options = key.Options();
  for (std::size_t i = 0; i < key.Pins().size(); ++i) {
    const KeyPin& k = key.Pins()[i];
    PinPoint predicted{FromHundredths(k.pin.x), FromHundredths(k.pin.y)};
    if (i < trails.size() && !trails[i].empty()) {
      const std::vector<PinPoint>& trail = trails[i];
      // With two points the prediction extrapolates linearly: (10, 20) then (13, 21) predicts (16,
      // 22).
      predicted = trail.back();
      if (trail.size() >= 2) {
        const PinPoint& before = trail[trail.size() - 2];
        predicted = {2 * predicted.x - before.x, 2 * predicted.y - before.y};
      }
    }
    const PinFound f = search.Find(frame, k.patch, predicted.x, predicted.y, options.search);
    StoredPin pin = k.pin;
    pin.x = Hundredths(f.x);
    pin.y = Hundredths(f.y);
    // A score of 0.87654 becomes 8765; anything outside 0..1 is clamped to 0..10000.
    pin.score = static_cast<std::int32_t>(std::clamp(std::lrint(f.score * 10000), 0L, 10000L));
    found.pins.push_back(pin);
    // A NaN score also counts as lost. Only the first lost pin is reported, but every pin is still
    // searched and stored.
    if (!found.lost && !(f.score >= options.minScore)) {
      found.lost = Message(
          QT_TRANSLATE_NOOP("Messages", "ピン %1 をコマ %2 で見失いました (一致度 %3、%4 未満)"),
          pin.number, number, FixedText(pin.score, 4), DecimalText(options.minScore));
    }
    from.push_back({FromHundredths(k.pin.x), FromHundredths(k.pin.y)});
    to.push_back({FromHundredths(pin.x), FromHundredths(pin.y)});
  }
  // The motion is fitted from all pins, lost ones included.
  found.motion = FitSimilarity(from, to);
  const double scale = found.motion.Scale();
  // The scale test runs only when no pin was lost, so the message names the first cause only.
  if (!found.lost && !(scale >= kSmallestTrackScale && scale <= kLargestTrackScale)) {
    found.lost =
        Message(QT_TRANSLATE_NOOP("Messages",
                                  "コマ %1 ではピンの間隔が %2 "
                                  "倍になるため、見失ったとみなしました (0.25 から 4 倍まで)"),
                number, FixedText(Hundredths(scale), 2));
  }
  return found;
}

StoredStrokes TrackedStrokes(const TrackKey& key, const FoundPins& found) {
  PrimList prims;
  PenStateList pens;
  RestoreHistory(key.Strokes(), prims, pens);
  PenStateList movedPens;
  const PrimList moved = TrackedEntries(prims, found.motion, movedPens);
  // Recorded as a carry records them, so that the window's carry along the pins and a run give
  // the same entries, pens and gestures.
  History history;
  history.RecordStep(moved);
  StoredStrokes out;
  StoreHistory(history.prims, out);
  // out.info is left default; WriteTrackedFrame fills it in when the frame is written.
  out.trackedFrom = key.Origin();
  out.pins = found.pins;
  return out;
}

TrackTarget TargetOf(const TrackKey& key, std::int64_t frame, PictureStore& pictures) {
  TrackTarget t;
  t.number = frame;
  t.output = key.OutputAt(frame);
  t.input = key.InputAt(frame);
  const std::string& matte = key.Strokes().info.matteName;
  if (!matte.empty()) {
    const std::int64_t at = SequenceFrameNumber(matte);
    // With a matte numbered 4, a key numbered 10 and frame 12, m is 6; an unnumbered matte is used
    // as is for every frame.
    const std::int64_t m = at + (frame - key.Number());
    if (at < 0) {
      t.matte = matte;
    } else if (m >= 0 && m <= LargestFrameNumber(matte)) {
      t.matte = FrameNameAt(matte, m);
    } else {
      // This is only recorded here; WriteTrackedFrame turns it into a failure before writing
      // anything.
      t.matteMissing = true;
    }
  }
  try {
    t.there = ReadStrokesBeside(pictures, t.output);
  } catch (const KeyError& e) {
    // An unreadable stroke file skips the frame with its own reason, and the other checks are not
    // made.
    t.skip = e.message();
    return t;
  }
  // No stroke file, or one tracked from this same key, leaves skip empty, so the frame is written.
  if (!t.there || t.there->trackedFrom == key.Origin()) return t;
  if (t.there->inbetween) {
    t.skip = Message(QT_TRANSLATE_NOOP("Messages", "中割のコマなので書き換えません"));
  } else if (t.there->trackedFrom) {
    t.skip = Message(
        QT_TRANSLATE_NOOP("Messages", "別のキー \"%1\" から追跡されたコマなので書き換えません"),
        t.there->trackedFrom->key);
  } else {
    t.skip = Message(QT_TRANSLATE_NOOP("Messages", "手で描かれたキーなので書き換えません"));
  }
  return t;
}

FramePixels LoadTarget(const TrackKey& key, const TrackTarget& target, Layer& layer,
                       PictureStore& pictures) {
  FramePixels pixels;
  try {
    pixels = key.PixelsOf(target.number, target.there);
  } catch (const MessageError& e) {
    // A frame only looked at is looked at as it stands.
    if (!target.skip) Fail(target.output, e.message());
    // For a skipped frame, a PixelsOf failure falls back to the raw input so that pins can still
    // be searched on it.
    pixels.input = pixels.from = target.input;
  }
  FrameFiles files(pictures);
  try {
    files.LoadPixels(pixels, layer);
  } catch (const std::exception& e) {
    Fail(target.output, MessageOf(e));
  }
  const StrokeFileInfo& info = key.Strokes().info;
  // Both paths compare against the key's recorded size, not the frame's own stroke file.
  if (layer.Width() != info.width || layer.Height() != info.height) {
    Fail(target.output,
         Message(QT_TRANSLATE_NOOP("Messages",
                                   "入力画像 \"%1\" の大きさ %2 x %3 がキーの %4 x %5 と違います"),
                 pixels.from, layer.Width(), layer.Height(), info.width, info.height));
  }
  // Pixels a write over the input would lose, or an original that is not what it was, stop the
  // frame before anything is written.
  if (!target.skip && target.there && (pixels.keepFirst || !pixels.original.empty())) {
    try {
      FrameFiles::CheckPixels(pixels, layer, target.there->info);
    } catch (const MessageError& e) {
      Fail(target.output, e.message());
    }
  }
  return pixels;
}

std::optional<Message> WriteTrackedFrame(const TrackKey& key, const TrackTarget& target,
                                         FramePixels pixels, Layer& source, StoredStrokes strokes,
                                         TrackLayers& layers, PictureStore& pictures) {
  FrameFiles files(pictures);
  const std::string strokeFile = target.output + std::string(kStrokeFileSuffix);
  // An existing output that this program did not make for the frame is kept before it is
  // replaced.
  const bool foreign =
      !target.there && !pixels.keepFirst && files.Foreign(target.output, target.input);
  PrimList prims;
  PenStateList pens;
  RestoreHistory(strokes, prims, pens);
  Layer& effects = layers.effects;
  // The effects layer is reused across frames, resized only when the size changes, and cleared
  // before each replay.
  if (effects.Width() != source.Width() || effects.Height() != source.Height()) {
    effects.Resize(source.Width(), source.Height());
  }
  FillLayer(effects, ColorToTriple(0));
  Pen drawing;
  DrawContext ctx(drawing);
  try {
    ReplayHistory(prims, effects, ctx);
  } catch (const std::exception& e) {
    Fail(target.output,
         Message(QT_TRANSLATE_NOOP("Messages", "ストロークを描けません: %1"), MessageOf(e)));
  }
  const StrokeFileInfo& look = key.Strokes().info;
  // Behind the frame's matte, the key's stepped: never a frame silently without it.
  const MatteLayer* holdout = nullptr;
  // A matte that cannot be stepped fails the frame before any file is touched.
  if (target.matteMissing) {
    Fail(
        target.output,
        Message(QT_TRANSLATE_NOOP(
                    "Messages", "キーのマット \"%1\" の番号からこのコマのマットを名付けられません"),
                look.matteName));
  }
  if (!target.matte.empty()) {
    try {
      pictures.LoadMatte(target.matte, layers.matte);
    } catch (const std::exception& e) {
      Fail(target.output,
           Message(QT_TRANSLATE_NOOP("Messages", "マットを読めません: %1"), MessageOf(e)));
    }
    if (layers.matte.Width() != source.Width() || layers.matte.Height() != source.Height()) {
      Fail(
          target.output,
          Message(QT_TRANSLATE_NOOP(
                      "Messages", "マット \"%1\" の大きさ %2 x %3 が入力画像の %4 x %5 と違います"),
                  target.matte, layers.matte.Width(), layers.matte.Height(), source.Width(),
                  source.Height()));
    }
    holdout = &layers.matte;
  }
  // The checksum is taken before any composite, because AddLayer below adds the effects into
  // `source` itself.
  const std::uint64_t checksum = PixelChecksum(source);
  const Layer* output = &effects;
  // Smoothing or a matte composes into layers.output, leaving out the source when the key was
  // effects only. With neither, the effects are added into source, or saved alone when the key was
  // effects only.
  if (look.smoothing) {
    AddSmoothed(layers.output, look.effectsOnly ? nullptr : &source, effects, holdout);
    output = &layers.output;
  } else if (holdout != nullptr) {
    AddMatted(layers.output, look.effectsOnly ? nullptr : &source, effects, *holdout);
    output = &layers.output;
  } else if (!look.effectsOnly) {
    AddLayer(source, effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
    output = &source;
  }
  std::optional<Message> note;
  try {
    // The info records the unmodified source's size and checksum, the key's smoothing and
    // effects-only flags, and the input, original and matte names as the files record them.
    strokes.info = {source.Width(),
                    source.Height(),
                    files.Recorded(pixels.input),
                    checksum,
                    look.smoothing,
                    look.effectsOnly,
                    pixels.original.empty() ? std::string() : files.Recorded(pixels.original),
                    target.matte.empty() ? std::string() : files.Recorded(target.matte)};
    // The first copy is kept before any backup or save, so a failure here leaves the existing
    // output untouched.
    files.KeepFirst(pixels, strokes.info, target.output);
    if (foreign) {
      note = Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" を \"%2\" として残しました"),
                     target.output, pictures.KeepBackup(target.output));
    }
    pictures.SaveWith(target.output, *output, strokeFile, FormatStrokeFile(strokes));
  } catch (const FolderNotSynced& e) {
    const Message unsynced(QT_TRANSLATE_NOOP("Messages", "%1: %2"), target.output, e.Reason());
    note = note ? Message(QT_TRANSLATE_NOOP("Messages", "%1\n%2"), *note, unsynced) : unsynced;
  } catch (const std::exception& e) {
    Fail(target.output, MessageOf(e));
  }
  return note;
}

}  // namespace shinestroke
