/*
 * Reads two keys' stroke files, checks that they can be paired (same size, one numbered output
 * sequence with frames between, inputs stepped by the same distance), pairs their strokes once and
 * lists each frame between with its stepped input, output and matte names. Write then makes one
 * frame that is not a key: it picks the pixels to draw onto, draws the in-between into the effects
 * layer, combines it with the source and matte as the first key's smoothing and effects-only flags
 * say, and saves the picture with its stroke file. RecordedLook lets a rewrite reuse the look an
 * earlier generated frame recorded. The InbetweenLayers passed to Write are reused from frame to
 * frame.
 */
#include "frames/inbetween_frames.h"

#include "base/durable_file.h"
#include "base/paths.h"
#include "frames/frame_files.h"
#include "frames/frame_names.h"
#include "pens/pen.h"
#include "raster/compose.h"
#include "strokefile/pixel_checksum.h"

namespace shinestroke {
namespace {

// Each failure in Write goes through here, so the thrown MessageError begins with the frame's
// output name and then the reason.
[[noreturn]] void Fail(const std::string& file, Message reason) {
  throw MessageError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), file, std::move(reason)));
}

// A key's stroke file, which must exist and record no origin; its input named as a name read
// from beside it is.
StoredStrokes ReadKey(PictureStore& pictures, const std::string& output) {
  std::optional<StoredStrokes> stored = ReadStrokesBeside(pictures, output);
  // A missing stroke file is a KeyError, while one that exists but records an origin (a generated
  // frame) is a KeyPairError.
  if (!stored) {
    throw KeyError(
        Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), output + std::string(kStrokeFileSuffix),
                Message(QT_TRANSLATE_NOOP("Messages", "ストロークファイルがありません"))));
  }
  if (!IsKey(*stored)) {
    throw KeyPairError(
        Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は中割で作られたコマで、キーではありません"),
                output));
  }
  // The input name is resolved by FromStrokeFile against the stroke file's path; the constructor
  // steps frame inputs from this resolved name, and resolves the matte name the same way.
  stored->info.inputName =
      FrameFiles::FromStrokeFile(stored->info.inputName, output + std::string(kStrokeFileSuffix));
  return std::move(*stored);
}

// The keys checked before anything is paired: numbered outputs of one sequence with frames
// between them, inputs of one sequence too, pictures of one size.
std::int64_t CheckedNumber(const std::string& output) {
  const std::int64_t n = SequenceFrameNumber(output);
  // SequenceFrameNumber gives a negative number for a name it finds no frame number in; rejecting
  // it here keeps a and b non-negative.
  if (n < 0) {
    throw KeyPairError(
        Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" にはコマ番号がありません"), output));
  }
  return n;
}

}  // namespace

// Members are built in declaration order, and frames_ and pair_ come after first_ and second_, so
// the pair lambda can read both keys' info; frames_ is filled in the body once pair_ exists.
KeyFrames::KeyFrames(const std::string& first, const std::string& second, PictureStore& pictures,
                     const PairingProgress& progress)
    : pictures_(pictures),
      firstOutput_(first),
      secondOutput_(second),
      first_(ReadKey(pictures, first)),
      second_(ReadKey(pictures, second)),
      pair_([&] {
        const StrokeFileInfo& x = first_.info;
        const StrokeFileInfo& y = second_.info;
        if (x.width != y.width || x.height != y.height) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP("Messages",
                                "キーの大きさが違います: \"%1\" は %2 x %3、\"%4\" は %5 x %6"),
              first, x.width, x.height, second, y.width, y.height));
        }
        const std::int64_t a = CheckedNumber(first);
        const std::int64_t b = CheckedNumber(second);
        // The second key must lie within the first name's range and stepping the first name to b
        // must give exactly the second name, so both outputs belong to one sequence.
        if (b > LargestFrameNumber(first) || FrameNameAt(first, b) != second) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP("Messages", "\"%1\" と \"%2\" は同じ連番のコマではありません"),
              first, second));
        }
        // This rejects both a reversed order (b < a) and neighbouring keys: keys on 10 and 11 give
        // 1 and fail, keys on 10 and 13 leave frames 11 and 12.
        if (b - a < 2) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP(
                  "Messages",
                  "\"%1\" と \"%2\" の間にコマがありません (先のキーを先に指定してください)"),
              first, second));
        }
        const std::int64_t in = SequenceFrameNumber(x.inputName);
        // The inputs must be as far apart as the outputs: with outputs on 10 and 14 and the first
        // input on 3, the input stepped to 7 must be the same file as the second key's input,
        // compared through FrameFiles::Same rather than as text.
        if (in < 0 || in + (b - a) > LargestFrameNumber(x.inputName) ||
            !FrameFiles(pictures).Same(FrameNameAt(x.inputName, in + (b - a)), y.inputName)) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP("Messages",
                                "キーの入力画像 \"%1\" と \"%2\" は同じ連番のコマではありません"),
              x.inputName, y.inputName));
        }
        try {
          // TooManyStrokes is rethrown naming the key it counted (0 is the first) and the limit;
          // PairingCancelled is not caught and reaches the caller.
          return KeyPair(first_, a, second_, b, x.width, x.height, progress);
        } catch (const TooManyStrokes& e) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP(
                  "Messages", "キー \"%1\" の描画は %2 個あります。中割にできるのは %3 個までです"),
              e.key == 0 ? first : second, e.count, kMostPairedStrokes));
        }
      }()) {
  const std::int64_t in = SequenceFrameNumber(first_.info.inputName);
  const std::string matte =
      FrameFiles::FromStrokeFile(first_.info.matteName, first + std::string(kStrokeFileSuffix));
  const std::int64_t matteAt = SequenceFrameNumber(matte);
  for (std::int64_t k = pair_.FirstFrame() + 1; k < pair_.SecondFrame(); ++k) {
    BetweenFrame f;
    f.number = k;
    f.output = FrameNameAt(first, k);
    f.input = FrameNameAt(first_.info.inputName, in + (k - pair_.FirstFrame()));
    // A matte name without a number (matteAt < 0) is used for every frame; a numbered one is
    // stepped like the input, and when its numbers run out matteMissing makes Write fail for that
    // frame.
    if (!matte.empty()) {
      const std::int64_t m = matteAt + (k - pair_.FirstFrame());
      if (matteAt < 0) {
        f.matte = matte;
      } else if (m <= LargestFrameNumber(matte)) {
        f.matte = FrameNameAt(matte, m);
      } else {
        f.matteMissing = true;
      }
    }
    try {
      const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, f.output);
      f.key = there && IsKey(*there);
    } catch (const KeyError&) {
      // Not known to be a key; writing the frame says what is wrong with its file.
    }
    frames_.push_back(std::move(f));
  }
}

// Returns the look of the first generated frame whose origin names these same two keys by
// RealNameOf, so frames made from another pair are ignored; unreadable stroke files are skipped,
// and callers fall back to a default InbetweenLook.
std::optional<InbetweenLook> KeyFrames::RecordedLook() const {
  const std::string firstName = RealNameOf(firstOutput_);
  const std::string secondName = RealNameOf(secondOutput_);
  for (const BetweenFrame& f : frames_) {
    if (f.key) continue;
    try {
      const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, f.output);
      if (there && there->inbetween && there->inbetween->firstKey == firstName &&
          there->inbetween->secondKey == secondName) {
        return LookOf(*there->inbetween);
      }
    } catch (const KeyError&) {
    }
  }
  return std::nullopt;
}

std::optional<Message> KeyFrames::Write(const BetweenFrame& frame, const InbetweenLook& look,
                                        InbetweenLayers& layers) {
  const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, frame.output);
  // The stroke file is read again here, so a frame that became a key after the constructor listed
  // it is still refused.
  if (there && IsKey(*there)) {
    Fail(frame.output, QT_TRANSLATE_NOOP("Messages", "手で描かれたキーなので書き換えません"));
  }
  // A frame generated before is drawn onto the pixels it was drawn onto then (the original its
  // first write over its input kept); a new one onto its input, kept first when the write goes
  // over it.
  FrameFiles files(pictures_);
  const std::string strokeFile = frame.output + std::string(kStrokeFileSuffix);
  FramePixels pixels;
  // A frame generated before whose recorded input resolves to the same file as its stepped input
  // is redrawn from the pixels Redraw chooses; if its input changed it is drawn fresh from the new
  // one.
  const bool again =
      there &&
      files.Same(FrameFiles::FromStrokeFile(there->info.inputName, strokeFile), frame.input);
  try {
    if (again) {
      pixels = files.Redraw(there->info, strokeFile, frame.output);
    } else {
      pixels.input = frame.input;
      pixels.from = frame.input;
      // keepFirst is set when the existing output is the same file as the input, that is when
      // saving would overwrite the input.
      pixels.keepFirst = pictures_.Exists(frame.output) && files.Same(frame.output, frame.input);
    }
  } catch (const MessageError& e) {
    Fail(frame.output, e.message());
  }
  Layer& source = layers.source;
  try {
    files.LoadPixels(pixels, source);
  } catch (const std::exception& e) {
    Fail(frame.output, MessageOf(e));
  }
  const StrokeFileInfo& key = first_.info;
  // Only the first key's size is checked, since the constructor made the second key's equal to it.
  if (source.Width() != key.width || source.Height() != key.height) {
    Fail(frame.output,
         Message(QT_TRANSLATE_NOOP("Messages",
                                   "入力画像 \"%1\" の大きさ %2 x %3 がキーの %4 x %5 と違います"),
                 pixels.from, source.Width(), source.Height(), key.width, key.height));
  }
  // Pixels a write over the input would lose, or an original that is not what it was, stop the
  // frame before anything is written; a separate input may have changed since, and is drawn on
  // as it is.
  if (again && (pixels.keepFirst || !pixels.original.empty())) {
    try {
      FrameFiles::CheckPixels(pixels, source, there->info);
    } catch (const MessageError& e) {
      Fail(frame.output, e.message());
    }
  }
  // An existing output that this program did not make for the frame is kept before it is
  // replaced.
  const bool foreign = !again && !pixels.keepFirst && files.Foreign(frame.output, frame.input);

  StoredStrokes stored = pair_.FrameStrokes(frame.number, look);
  InbetweenOrigin origin;
  origin.firstFrame = pair_.FirstFrame();
  origin.frame = frame.number;
  origin.secondFrame = pair_.SecondFrame();
  origin.firstKey = RealNameOf(firstOutput_);
  origin.secondKey = RealNameOf(secondOutput_);
  SetLook(origin, look);
  stored.inbetween = origin;

  Layer& effects = layers.effects;
  // The effects layer carries over between frames, so it is resized only when the source size
  // differs, then cleared to colour 0 before the pair draws the frame into it.
  if (effects.Width() != source.Width() || effects.Height() != source.Height()) {
    effects.Resize(source.Width(), source.Height());
  }
  Pen drawing;
  DrawContext ctx(drawing);
  FillLayer(effects, ColorToTriple(0));
  pair_.Draw(frame.number, look, effects, ctx, layers.scratch);

  // Behind the frame's matte, the first key's stepped: never a frame silently without it.
  const MatteLayer* holdout = nullptr;
  // This fails after drawing but before anything is saved, so the frame is not written without its
  // matte.
  if (frame.matteMissing) {
    Fail(
        frame.output,
        Message(QT_TRANSLATE_NOOP(
                    "Messages", "キーのマット \"%1\" の番号からこのコマのマットを名付けられません"),
                first_.info.matteName));
  }
  if (!frame.matte.empty()) {
    try {
      pictures_.LoadMatte(frame.matte, layers.matte);
    } catch (const std::exception& e) {
      Fail(frame.output,
           Message(QT_TRANSLATE_NOOP("Messages", "マットを読めません: %1"), MessageOf(e)));
    }
    if (layers.matte.Width() != source.Width() || layers.matte.Height() != source.Height()) {
      Fail(
          frame.output,
          Message(QT_TRANSLATE_NOOP(
                      "Messages", "マット \"%1\" の大きさ %2 x %3 が入力画像の %4 x %5 と違います"),
                  frame.matte, layers.matte.Width(), layers.matte.Height(), source.Width(),
                  source.Height()));
    }
    holdout = &layers.matte;
  }

  // The checksum is taken before the last branch below adds the effects into source itself, so it
  // records the loaded input pixels.
  const std::uint64_t checksum = PixelChecksum(source);
  const Layer* output = &effects;
  // With smoothing, or with a matte, the result goes into layers.output, and effectsOnly passes no
  // source; with neither, the effects are added onto source over its whole rectangle unless
  // effectsOnly, in which case the effects layer alone is saved.
  if (key.smoothing) {
    AddSmoothed(layers.output, key.effectsOnly ? nullptr : &source, effects, holdout);
    output = &layers.output;
  } else if (holdout != nullptr) {
    AddMatted(layers.output, key.effectsOnly ? nullptr : &source, effects, *holdout);
    output = &layers.output;
  } else if (!key.effectsOnly) {
    AddLayer(source, effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
    output = &source;
  }
  std::optional<Message> note;
  try {
    stored.info = {source.Width(),
                   source.Height(),
                   files.Recorded(pixels.input),
                   checksum,
                   key.smoothing,
                   key.effectsOnly,
                   pixels.original.empty() ? std::string() : files.Recorded(pixels.original),
                   frame.matte.empty() ? std::string() : files.Recorded(frame.matte)};
    // KeepFirst and the backup of a foreign output both run before SaveWith replaces the output
    // picture.
    files.KeepFirst(pixels, stored.info, frame.output);
    if (foreign) {
      note = Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" を \"%2\" として残しました"),
                     frame.output, pictures_.KeepBackup(frame.output));
    }
    pictures_.SaveWith(frame.output, *output, strokeFile, FormatStrokeFile(stored));
  } catch (const FolderNotSynced& e) {
    // Both files are in place: the frame is written, and the note says what was not done.
    const Message unsynced(QT_TRANSLATE_NOOP("Messages", "%1: %2"), frame.output, e.Reason());
    // When the backup already left a note, the unsynced reason is appended on a new line.
    note = note ? Message(QT_TRANSLATE_NOOP("Messages", "%1\n%2"), *note, unsynced) : unsynced;
  } catch (const std::exception& e) {
    // Any other failure becomes a MessageError naming the frame.
    Fail(frame.output, MessageOf(e));
  }
  return note;
}

}  // namespace shinestroke
