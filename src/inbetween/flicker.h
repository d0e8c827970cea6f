// Flicker: a frame's pens brighter or darker by a varying amount, the same in every run.
#pragma once

#include <cstdint>
#include <vector>

#include "pens/pen_state.h"

namespace shinestroke {

// The value at position `frame` of the SplitMix64 sequence that starts from `seed` (the state
// advanced frame + 1 times by 0x9E3779B97F4A7C15, then mixed): one 64-bit number per frame,
// the same on every machine and in every run.
std::uint64_t FrameHash(std::uint64_t seed, std::int64_t frame);

// The brightness factor of a frame: 1 + percent / 100 x v, with v evenly spread over [-1, 1)
// from the top 53 bits of FrameHash. Exactly 1 when percent is 0.
double FlickerFactor(std::uint64_t seed, std::int64_t frame, double percent);

// A channel times the factor, rounded to nearest (ties to even) and kept within 0 .. 255.
std::uint8_t Flickered(std::uint8_t channel, double factor);
// Both colours of every pen, channel by channel.
void ApplyFlicker(std::vector<PenState>& pens, double factor);

}  // namespace shinestroke
