#include "render/render_frame.h"

#include "base/durable_file.h"
#include "base/text_file.h"
#include "frames/frame_files.h"
#include "history/history.h"
#include "pens/pen.h"
#include "raster/compose.h"
#include "render/inbetween_keys.h"
#include "render/skip_rules.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

// What a stroke file records of a pen a render re-coloured with: all but the thickness, which
// every stroke keeps its own of.
PenState PenLook(PenState pen) {
  pen.thickness = 0;
  return pen;
}

}  // namespace

void FailFrame(const std::string& file, Message reason) {
  throw RenderError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), file, std::move(reason)));
}

RenderTarget RenderTargetFor(const std::string& file) {
  const std::string suffix(kStrokeFileSuffix);
  if (file.size() > suffix.size() && file.ends_with(suffix)) {
    return {file.substr(0, file.size() - suffix.size()), file};
  }
  return {file, file + suffix};
}

std::size_t SwapPens(StoredStrokes& stored, const PenSwap& swap) {
  std::size_t changed = 0;
  for (PenState& p : stored.pens) {
    if (p == swap.from && !(p == swap.to)) {
      p = swap.to;
      ++changed;
    }
  }
  return changed;
}

FrameStatus RenderFrame(const RenderTarget& target, const std::optional<PenState>& pen,
                        bool skipExisting, PictureStore& pictures, RenderLayers& layers,
                        GlowPass pass, const std::optional<PenSwap>& swap, bool* changed,
                        const std::optional<std::string>& matte) {
  if (changed != nullptr) *changed = false;
  std::optional<std::string> text;
  StoredStrokes stored;
  try {
    text = pictures.ReadBeside(target.strokes);
    if (!text)
      FailFrame(target.strokes, QT_TRANSLATE_NOOP("Messages", "ストロークファイルがありません"));
    stored = ParseStrokeFile(*text);
  } catch (const StrokeFileError& e) {
    FailFrame(
        target.strokes,
        e.NewerVersion()
            ? Message(QT_TRANSLATE_NOOP("Messages", "新しいプログラムで作られたファイルです: %1"),
                      e.message())
            : Message(QT_TRANSLATE_NOOP("Messages", "読めません: %1"), e.message()));
  } catch (const FileError& e) {
    FailFrame(target.strokes, e.message());
  }

  const std::optional<PenState> look = pen ? std::optional(PenLook(*pen)) : std::nullopt;
  FrameFiles files(pictures);
  FramePixels pixels;
  try {
    pixels = files.Redraw(stored.info, target.strokes, target.output);
  } catch (const MessageError& e) {
    FailFrame(target.output, e.message());
  }

  // The re-colouring comes first: a frame it leaves as it is may be skipped, so that a second
  // identical run of a re-colouring (--pen or --recolour) does nothing.
  const Recolouring recolouring{pen, swap};
  bool recoloured = false;
  std::optional<KeyPair> keys;  // a re-coloured in-between's, re-coloured too
  if (recolouring && stored.inbetween) {
    try {
      keys.emplace(RecolouredInbetween(target, stored, pictures, recolouring, recoloured));
    } catch (const RenderError&) {
      throw;
    } catch (const std::exception& e) {
      FailFrame(target.output,
                Message(QT_TRANSLATE_NOOP("Messages", "ストロークを描けません: %1"), MessageOf(e)));
    }
  } else {
    recoloured = recolouring.Apply(stored);
  }
  // The matte: the one this run names, or the stroke file's.
  const std::string matteName =
      matte ? (matte->empty() ? std::string() : files.Recorded(*matte))
            : FrameFiles::FromStrokeFile(stored.info.matteName, target.strokes);
  const bool newMatte = matte && matteName != stored.info.matteName;
  std::vector<std::string> sources{target.strokes, pixels.from};
  if (!matteName.empty()) sources.push_back(matteName);
  if (skipExisting && !recoloured && !newMatte && stored.renderedWith == look &&
      !pixels.keepFirst && OutputUpToDate(target.output, sources) &&
      (pass == GlowPass::kNone || OutputUpToDate(GlowPassPath(target.output, pass), sources))) {
    return FrameStatus::kSkipped;
  }
  Layer& source = layers.source;
  try {
    files.LoadPixels(pixels, source);
  } catch (const std::exception& e) {
    FailFrame(target.output, MessageOf(e));
  }
  try {
    FrameFiles::CheckPixels(pixels, source, stored.info);
  } catch (const MessageError& e) {
    FailFrame(target.output, e.message());
  }
  const MatteLayer* holdout = nullptr;
  if (!matteName.empty()) {
    try {
      pictures.LoadMatte(matteName, layers.matte);
    } catch (const std::exception& e) {
      FailFrame(target.output,
                Message(QT_TRANSLATE_NOOP("Messages", "マットを読めません: %1"), MessageOf(e)));
    }
    if (layers.matte.Width() != source.Width() || layers.matte.Height() != source.Height()) {
      FailFrame(
          target.output,
          Message(QT_TRANSLATE_NOOP(
                      "Messages", "マット \"%1\" の大きさ %2 x %3 が入力画像の %4 x %5 と違います"),
                  matteName, layers.matte.Width(), layers.matte.Height(), source.Width(),
                  source.Height()));
    }
    holdout = &layers.matte;
  }

  if (changed != nullptr) *changed = recoloured;
  // The stroke file is rewritten when the strokes change, when a pen re-colours them all, when
  // it records another pen than this run's (so that it always says what its output was last
  // rendered with), and when the write goes over the frame's own input, which is kept first.
  const bool rewrite =
      pen || recoloured || stored.renderedWith != look || pixels.keepFirst || newMatte;
  stored.renderedWith = look;
  if (newMatte) stored.info.matteName = matteName;
  PrimList prims;
  PenStateList pens;
  RestoreHistory(stored, prims, pens);
  Layer& effects = layers.effects;
  if (effects.Width() != source.Width() || effects.Height() != source.Height()) {
    effects.Resize(source.Width(), source.Height());
  }
  Pen drawing;
  DrawContext ctx(drawing);
  if (pass != GlowPass::kNone) {
    if (layers.glow.Width() != source.Width() || layers.glow.Height() != source.Height()) {
      layers.glow = GlowLayer(source.Width(), source.Height());
    } else {
      layers.glow.Clear();
    }
    ctx.glow = &layers.glow;
  }
  try {
    if (stored.inbetween && stored.inbetween->Blurred()) {
      // The glow pass, like the picture, is the mean of the samples.
      if (!keys) keys.emplace(CheckedKeys(target, stored, pictures));
      keys->Draw(stored.inbetween->frame, LookOf(*stored.inbetween), effects, ctx,
                 layers.inbetween);
    } else {
      ReplayHistory(prims, effects, ctx);
    }
  } catch (const RenderError&) {
    throw;
  } catch (const std::exception& e) {
    FailFrame(target.output,
              Message(QT_TRANSLATE_NOOP("Messages", "ストロークを描けません: %1"), MessageOf(e)));
  }

  // A folder that could not be synced after a file was put in place leaves the frame written:
  // the rest is written all the same, and the frame says so at the end.
  std::optional<FolderNotSynced> unsynced;
  const auto noteUnsynced = [&](auto&& write) {
    try {
      write();
    } catch (const FolderNotSynced& e) {
      if (!unsynced) unsynced = e;
    }
  };
  try {
    // As the window saves it: smoothed and added row by row, the rows that stay black left
    // unfiltered, which on a frame of a few strokes is most of them.
    const Layer* output = &effects;
    if (stored.info.smoothing) {
      AddSmoothed(layers.output, stored.info.effectsOnly ? nullptr : &source, effects, holdout);
      output = &layers.output;
    } else if (holdout != nullptr) {
      AddMatted(layers.output, stored.info.effectsOnly ? nullptr : &source, effects, *holdout);
      output = &layers.output;
    } else if (!stored.info.effectsOnly) {
      AddLayer(source, effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
      output = &source;
    }
    if (rewrite) {
      stored.info.inputName = files.Recorded(pixels.input);
      if (!pixels.original.empty()) stored.info.inputOriginal = files.Recorded(pixels.original);
      files.KeepFirst(pixels, stored.info, target.output);
      noteUnsynced([&] {
        pictures.SaveWith(target.output, *output, target.strokes, FormatStrokeFile(stored));
      });
    } else {
      noteUnsynced([&] { pictures.Save(target.output, *output); });
    }
    if (pass != GlowPass::kNone) {
      // Smoothed as the picture was, with the same whole-number steps.
      if (stored.info.smoothing) SmoothGlow(layers.glow);
      noteUnsynced([&] { WriteGlowPass(target.output, pass, layers.glow, holdout); });
    }
  } catch (const std::exception& e) {
    throw RenderError(MessageOf(e));
  }
  if (unsynced) throw *unsynced;
  return FrameStatus::kWritten;
}

}  // namespace shinestroke
