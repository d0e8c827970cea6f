/*
 * Computes a frame's eased position between its two keys, fills that frame's entries, flicker
 * included, and draws them. Without motion blur the entries are replayed directly. With it,
 * several samples are summed in scratch.blur and averaged into the effect layer. While the samples
 * draw, ctx's repaint callback goes to the sum, and it is put back even when an exception leaves.
 */
#include "inbetween/inbetween_frame.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "history/history.h"
#include "inbetween/flicker.h"

namespace shinestroke {

double KeyPosition(int firstFrame, int secondFrame, double frame) {
  // Keys on one frame would divide by zero, so position 0 picks the first key.
  if (secondFrame == firstFrame) return 0;
  // For example, keys on frames 10 and 20 give 0.35 at frame 13.5, and frame 25 clamps to 1.
  const double t = (frame - firstFrame) / (static_cast<double>(secondFrame) - firstFrame);
  return std::clamp(t, 0.0, 1.0);
}

double BlurSampleOffset(double shutter, int samples, int j) {
  if (samples <= 1) return 0;
  // For example, shutter 1 and four samples give -0.375, -0.125, 0.125 and 0.375.
  return shutter * ((j + 0.5) / samples - 0.5);
}

void InbetweenEntries(const Inbetween& keys, int firstFrame, int secondFrame, double frame,
                      std::int64_t flickerFrame, const InbetweenLook& look, FrameEntries& out) {
  keys.EntriesAt(Ease(look.easing, KeyPosition(firstFrame, secondFrame, frame)), out);
  if (look.flickerPercent != 0) {
    // Flicker uses flickerFrame, not the sample's fractional frame, so every blur sample of a
    // frame gets one factor.
    ApplyFlicker(out.pens, FlickerFactor(look.flickerSeed, flickerFrame, look.flickerPercent));
  }
}

namespace {

// Sends the dirty rectangles of the samples to the sum instead of the screen, and puts the
// repaint back however the drawing ends.
class SampleRepaint {
 public:
  // The lambda captures sum by reference, so the sum must outlive this object.
  SampleRepaint(DrawContext& ctx, BlurSum& sum) : ctx_(ctx), saved_(std::move(ctx.refreshDirty)) {
    ctx_.refreshDirty = [&sum](const PixelRect& rect) { sum.Touch(rect); };
  }
  ~SampleRepaint() { ctx_.refreshDirty = std::move(saved_); }
  SampleRepaint(const SampleRepaint&) = delete;
  SampleRepaint& operator=(const SampleRepaint&) = delete;

 private:
  DrawContext& ctx_;
  std::function<void(const PixelRect&)> saved_;
};

}  // namespace

void DrawInbetweenFrame(const Inbetween& keys, int firstFrame, int secondFrame, int frame,
                        const InbetweenLook& look, Layer& effect, DrawContext& ctx,
                        InbetweenScratch& scratch) {
  const int samples = std::clamp(look.blurSamples, 1, kMostBlurSamples);
  const double shutter = std::clamp(look.shutter, 0.0, 1.0);
  // Clamping first means out-of-range settings still pick one of the two paths.
  if (samples == 1 || shutter == 0) {
    InbetweenEntries(keys, firstFrame, secondFrame, frame, frame, look, scratch.entries);
    ReplayHistory(scratch.entries.prims, effect, ctx);
    return;
  }
  BlurSum& sum = scratch.blur;
  sum.Start(effect.Width(), effect.Height(), samples);
  try {
    const SampleRepaint repaint(ctx, sum);
    for (int j = 0; j < samples; ++j) {
      InbetweenEntries(keys, firstFrame, secondFrame,
                       frame + BlurSampleOffset(shutter, samples, j), frame, look,
                       scratch.entries);
      DrawHistory(scratch.entries.prims, sum.Sample(), ctx);
      sum.AddSample();
    }
  } catch (...) {
    sum.Invalidate();  // a sample left half drawn and half added
    throw;
  }
  // Glow gathered over every sample is divided by the sample count before the layer is resolved.
  if (ctx.glow != nullptr) DivideGlow(*ctx.glow, static_cast<std::uint32_t>(samples));
  sum.Resolve(effect);
}

}  // namespace shinestroke
