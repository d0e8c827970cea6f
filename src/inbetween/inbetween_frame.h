// Drawing an in-between frame: its position between the keys, easing, motion blur and flicker.
#pragma once

#include <cstdint>

#include "inbetween/blur_sum.h"
#include "inbetween/easing.h"
#include "inbetween/inbetween.h"
#include "raster/layer.h"
#include "strokes/stroke.h"

namespace shinestroke {

// How the frames between one pair of keys look; set per pair of keys.
struct InbetweenLook {
  Easing easing = Easing::Linear;
  // Motion blur: the part of a frame the shutter stays open (0 .. 1) and the samples drawn
  // across it (1 .. kMostBlurSamples); off with one sample or a shutter of 0.
  double shutter = 0;
  int blurSamples = 1;
  // Flicker: the most the pens' brightness varies, in per cent (0: off), and the seed of the
  // sequence the variation comes from.
  double flickerPercent = 0;
  std::uint64_t flickerSeed = 0;
};

// t = (frame - a) / (b - a) for keys on frames a and b, kept within 0 .. 1 (0 when a = b).
double KeyPosition(int firstFrame, int secondFrame, double frame);

// Where sample j (0 .. samples - 1) of a motion-blurred frame is taken, in frames from the
// frame itself: the shutter's time cut into `samples` equal parts, centred on the frame, each
// sampled at its middle: shutter x ((j + 1/2) / samples - 1/2). A shutter of 0.5 and three
// samples give -1/6, 0 and +1/6. Samples beyond a key see the key.
double BlurSampleOffset(double shutter, int samples, int j);

// What a frame holds at one time: the key pair's entries at the eased position of `frame`
// (fractional for a blur sample), with the flicker of frame `flickerFrame`.
void InbetweenEntries(const Inbetween& keys, int firstFrame, int secondFrame, double frame,
                      std::int64_t flickerFrame, const InbetweenLook& look, FrameEntries& out);

// Memory kept from frame to frame.
struct InbetweenScratch {
  FrameEntries entries;
  BlurSum blur;
};

// Draws frame `frame` of the keys on frames firstFrame and secondFrame into `effect`, replacing
// what it held. Without motion blur it is the replay of the frame's entries (ReplayHistory), so
// at the keys' own frames it is the keys' picture bit for bit. With it, each sample's entries
// are drawn into a black layer of bytes and added without rounding; the sum divided by the
// number of samples, rounded to nearest with ties to even, is the frame. Each drawing repaints
// through ctx as the replay does, except the samples, whose pieces are not the picture. A glow
// layer in ctx (empty at the start) takes the frame's light unclamped: with motion blur the mean
// of the samples' light, rounded as the frame is.
void DrawInbetweenFrame(const Inbetween& keys, int firstFrame, int secondFrame, int frame,
                        const InbetweenLook& look, Layer& effect, DrawContext& ctx,
                        InbetweenScratch& scratch);

}  // namespace shinestroke
