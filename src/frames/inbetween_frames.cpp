#include "frames/inbetween_frames.h"

#include "frames/frame_names.h"
#include "pens/pen.h"
#include "raster/compose.h"
#include "strokefile/pixel_checksum.h"

namespace shinestroke {
namespace {

[[noreturn]] void Fail(const std::string& file, Message reason) {
  throw MessageError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), file, std::move(reason)));
}

// A key's stroke file, which must exist and record no origin.
StoredStrokes ReadKey(PictureStore& pictures, const std::string& output) {
  std::optional<StoredStrokes> stored = ReadStrokesBeside(pictures, output);
  if (!stored) {
    throw KeyError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"),
                           output + std::string(kStrokeFileSuffix),
                           Message(QT_TRANSLATE_NOOP("Messages", "ストロークファイルがありません"))));
  }
  if (!IsKey(*stored)) {
    throw KeyPairError(Message(
        QT_TRANSLATE_NOOP("Messages", "\"%1\" は中割で作られたコマで、キーではありません"), output));
  }
  return std::move(*stored);
}

// The keys checked before anything is paired: numbered outputs of one sequence with frames
// between them, inputs of one sequence too, pictures of one size.
std::int64_t CheckedNumber(const std::string& output) {
  const std::int64_t n = SequenceFrameNumber(output);
  if (n < 0) {
    throw KeyPairError(
        Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" にはコマ番号がありません"), output));
  }
  return n;
}

}  // namespace

KeyFrames::KeyFrames(const std::string& first, const std::string& second, PictureStore& pictures)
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
        if (b > LargestFrameNumber(first) || FrameNameAt(first, b) != second) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP("Messages", "\"%1\" と \"%2\" は同じ連番のコマではありません"),
              first, second));
        }
        if (b - a < 2) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP("Messages",
                                "\"%1\" と \"%2\" の間にコマがありません (先のキーを先に指定してください)"),
              first, second));
        }
        const std::int64_t in = SequenceFrameNumber(x.inputName);
        if (in < 0 || in + (b - a) > LargestFrameNumber(x.inputName) ||
            FrameNameAt(x.inputName, in + (b - a)) != y.inputName) {
          throw KeyPairError(Message(
              QT_TRANSLATE_NOOP("Messages",
                                "キーの入力画像 \"%1\" と \"%2\" は同じ連番のコマではありません"),
              x.inputName, y.inputName));
        }
        return KeyPair(first_, a, second_, b, x.width, x.height);
      }()) {
  const std::int64_t in = SequenceFrameNumber(first_.info.inputName);
  for (std::int64_t k = pair_.FirstFrame() + 1; k < pair_.SecondFrame(); ++k) {
    BetweenFrame f;
    f.number = k;
    f.output = FrameNameAt(first, k);
    f.input = FrameNameAt(first_.info.inputName, in + (k - pair_.FirstFrame()));
    try {
      const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, f.output);
      f.key = there && IsKey(*there);
    } catch (const KeyError&) {
      // Not known to be a key; writing the frame says what is wrong with its file.
    }
    frames_.push_back(std::move(f));
  }
}

std::optional<InbetweenLook> KeyFrames::RecordedLook() const {
  const std::string firstName = firstOutput_.substr(FolderPart(firstOutput_).size());
  const std::string secondName = secondOutput_.substr(FolderPart(secondOutput_).size());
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

void KeyFrames::Write(const BetweenFrame& frame, const InbetweenLook& look,
                      InbetweenLayers& layers) {
  const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, frame.output);
  if (there && IsKey(*there)) {
    Fail(frame.output, QT_TRANSLATE_NOOP("Messages", "手で描かれたキーなので書き換えません"));
  }
  // A frame lit in place reads its pixels from the original its first write kept.
  std::string original;
  if (there && there->info.inputName == frame.input && !there->info.inputOriginal.empty() &&
      pictures_.Exists(there->info.inputOriginal)) {
    original = there->info.inputOriginal;
  }
  const std::string& pixels = original.empty() ? frame.input : original;
  if (!pictures_.Exists(pixels)) {
    Fail(frame.output,
         Message(QT_TRANSLATE_NOOP("Messages", "入力画像 \"%1\" がありません"), pixels));
  }
  Layer& source = layers.source;
  try {
    pictures_.LoadReusing(pixels, source);
  } catch (const std::exception& e) {
    Fail(frame.output, MessageOf(e));
  }
  const StrokeFileInfo& key = first_.info;
  if (source.Width() != key.width || source.Height() != key.height) {
    Fail(frame.output,
         Message(QT_TRANSLATE_NOOP("Messages", "入力画像 \"%1\" の大きさ %2 x %3 がキーの %4 x %5 と違います"),
                 pixels, source.Width(), source.Height(), key.width, key.height));
  }

  StoredStrokes stored = pair_.FrameStrokes(frame.number, look);
  InbetweenOrigin origin;
  origin.firstFrame = pair_.FirstFrame();
  origin.frame = frame.number;
  origin.secondFrame = pair_.SecondFrame();
  origin.firstKey = firstOutput_.substr(FolderPart(firstOutput_).size());
  origin.secondKey = secondOutput_.substr(FolderPart(secondOutput_).size());
  SetLook(origin, look);
  stored.inbetween = origin;

  Layer& effects = layers.effects;
  if (effects.Width() != source.Width() || effects.Height() != source.Height()) {
    effects.Resize(source.Width(), source.Height());
  }
  Pen drawing;
  DrawContext ctx(drawing);
  FillLayer(effects, ColorToTriple(0));
  pair_.Draw(frame.number, look, effects, ctx, layers.scratch);

  // The first save over the input itself keeps the input as it was.
  const bool inPlace = original.empty() && frame.input == frame.output;
  const std::uint64_t checksum = PixelChecksum(source);
  const Layer* output = &effects;
  if (key.smoothing) {
    AddSmoothed(layers.output, key.effectsOnly ? nullptr : &source, effects);
    output = &layers.output;
  } else if (!key.effectsOnly) {
    AddLayer(source, effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
    output = &source;
  }
  try {
    if (inPlace) original = pictures_.KeepBackup(frame.output);
    stored.info = {source.Width(), source.Height(), frame.input, checksum,
                   key.smoothing,  key.effectsOnly, original};
    pictures_.SaveWith(frame.output, *output, frame.output + std::string(kStrokeFileSuffix),
                       FormatStrokeFile(stored));
  } catch (const std::exception& e) {
    Fail(frame.output, MessageOf(e));
  }
}

}  // namespace shinestroke
