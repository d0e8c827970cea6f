#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "bench_util.h"
#include "history/history.h"
#include "inbetween/inbetween_frame.h"
#include "inbetween/pairing.h"
#include "inbetween/stroke_entries.h"

namespace shinestroke::bench {

namespace {

// A freehand stroke wandering from (x, y): `points` points 4 to 15 pixels apart.
Stroke Wander(std::mt19937& rng, double x, double y, int points, const PenState& pen) {
  std::uniform_real_distribution<double> unit(0, 1);
  Stroke s;
  s.kind = StrokeKind::Freehand;
  s.pen = pen;
  double heading = unit(rng) * 6.283;
  for (int k = 0; k < points; ++k) {
    s.points.push_back({static_cast<std::int32_t>(std::lround(x)),
                        static_cast<std::int32_t>(std::lround(y)), kFullPressure, kFullPressure});
    const double step = 4 + unit(rng) * 11;
    heading += (unit(rng) - 0.5) * 0.8;
    x += step * std::cos(heading);
    y += step * std::sin(heading);
  }
  return s;
}

PenState GlowPen(int i) {
  PenState pen;
  pen.core = {255, 255, 255};
  pen.outer = {static_cast<std::uint8_t>(40 * i), 60, static_cast<std::uint8_t>(255 - 40 * i)};
  pen.thickness = 20 + 5 * i;
  return pen;
}

// Two keys of `count` freehand strokes of 10 to 40 points across a 1080p picture: the second's
// strokes are the first's shuffled, a third of them the other way round, each point moved by up
// to 3 pixels. `partner` says where each stroke of the first went.
struct ShuffledKeys {
  std::vector<Stroke> a;
  std::vector<Stroke> b;
  std::vector<int> partner;
};

// `distinct`: every stroke of the first key has a pen of its own, which its partner keeps.
ShuffledKeys MakeShuffledKeys(int count, bool distinct = false) {
  std::mt19937 rng(200);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> jitter(-3, 3);
  ShuffledKeys keys;
  for (int i = 0; i < count; ++i) {
    keys.a.push_back(Wander(rng, 60 + unit(rng) * 1800, 60 + unit(rng) * 960,
                            10 + static_cast<int>(unit(rng) * 31), GlowPen(i % 6)));
    if (distinct) {
      keys.a.back().pen.thickness = 10 + i % 90;
      keys.a.back().pen.core = {static_cast<std::uint8_t>(i % 256),
                                static_cast<std::uint8_t>(i / 256), 255};
    }
  }
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  keys.partner.resize(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    Stroke s = keys.a[order[j]];
    for (StrokePoint& p : s.points) {
      p.x += jitter(rng);
      p.y += jitter(rng);
    }
    if (j % 3 == 0) s = Reversed(s);
    keys.b.push_back(s);
    keys.partner[order[j]] = j;
  }
  return keys;
}

// Two 1080p keys of glowing strokes moving between them: 30 freehand strokes of 60 points and
// five circles, each a little further on in the second key.
void MovingKeys(History& first, History& second) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 30; ++i) {
    const Stroke s = Wander(rng, 100 + unit(rng) * 1700, 100 + unit(rng) * 880, 60, GlowPen(i % 6));
    Stroke moved = s;
    const int dx = static_cast<int>(unit(rng) * 80) - 40;
    const int dy = static_cast<int>(unit(rng) * 80) - 40;
    for (StrokePoint& p : moved.points) {
      p.x += dx;
      p.y += dy;
    }
    PrimList entries;
    AppendStrokeEntries(s, nullptr, entries);
    for (const auto& e : entries) first.RecordEntry(*e, s.pen);
    entries.clear();
    AppendStrokeEntries(moved, nullptr, entries);
    for (const auto& e : entries) second.RecordEntry(*e, s.pen);
  }
  for (int i = 0; i < 5; ++i) {
    const int x = 200 + 350 * i;
    first.RecordPrim(pkCircle, x, 300, 40, 40, GlowPen(i));
    second.RecordPrim(pkCircle, x + 60, 340, 55, 55, GlowPen(i));
  }
}

constexpr int kW = 1920;
constexpr int kH = 1080;

}  // namespace

void RegisterInbetweenBenchmarks() {
  // Pairing two keys of 200 strokes each, shuffled, a third the other way round; and two keys
  // of 2,000 whose every stroke has a pen of its own.
  for (const auto& [count, distinct] : {std::pair{200, false}, std::pair{2000, true}}) {
    Register("PairStrokes", std::to_string(count) + (distinct ? "/distinct" : ""),
             [count = count, distinct = distinct](benchmark::State& state) {
               const ShuffledKeys keys = MakeShuffledKeys(count, distinct);
               {
                 const std::vector<StrokePair> pairs = PairStrokes(keys.a, keys.b);
                 int right = 0;
                 for (std::size_t i = 0; i < keys.a.size(); ++i) {
                   right += pairs[i].b == keys.partner[i] &&
                            pairs[i].reversed == (keys.partner[i] % 3 == 0);
                 }
                 if (right < count * 95 / 100) {
                   state.SkipWithError("fewer than 95 % of the pairs came out right");
                   return;
                 }
               }
               for (auto _ : state) {
                 std::vector<StrokePair> pairs = PairStrokes(keys.a, keys.b);
                 benchmark::DoNotOptimize(pairs.data());
               }
             });
  }

  // The frame half-way between two keys as the replay draws it, and the same frame with motion
  // blur of n samples; the goal compares the blur with n replays and one pass of the mean.
  Register("InbetweenReplay", "1080p", [](benchmark::State& state) {
    History first;
    History second;
    MovingKeys(first, second);
    const Inbetween keys(first.prims, second.prims);
    InbetweenScratch scratch;
    Pen pen;
    DrawContext ctx(pen);
    Layer effect(kW, kH);
    for (auto _ : state) {
      DrawInbetweenFrame(keys, 0, 8, 4, {}, effect, ctx, scratch);
      benchmark::DoNotOptimize(effect.Row(0));
    }
  });
  for (const int samples : {4, 16}) {
    Register("MotionBlur", "1080p/" + std::to_string(samples), [samples](benchmark::State& state) {
      History first;
      History second;
      MovingKeys(first, second);
      const Inbetween keys(first.prims, second.prims);
      InbetweenScratch scratch;
      Pen pen;
      DrawContext ctx(pen);
      Layer effect(kW, kH);
      InbetweenLook look;
      look.shutter = 0.5;
      look.blurSamples = samples;
      {
        // What it must draw: the mean of the sample frames, each replayed whole.
        DrawInbetweenFrame(keys, 0, 8, 4, look, effect, ctx, scratch);
        std::vector<std::uint32_t> sum(3 * static_cast<std::size_t>(kW) * kH, 0);
        FrameEntries entries;
        Layer sample(kW, kH);
        for (int j = 0; j < samples; ++j) {
          InbetweenEntries(keys, 0, 8, 4 + BlurSampleOffset(0.5, samples, j), 4, look, entries);
          ReplayHistory(entries.prims, sample, ctx);
          for (int y = 0; y < kH; ++y) {
            for (int i = 0; i < 3 * kW; ++i)
              sum[static_cast<std::size_t>(y) * 3 * kW + i] += sample.Row(y)[i];
          }
        }
        for (int y = 0; y < kH; ++y) {
          for (int i = 0; i < 3 * kW; ++i) {
            const double mean =
                static_cast<double>(sum[static_cast<std::size_t>(y) * 3 * kW + i]) / samples;
            if (effect.Row(y)[i] != static_cast<std::uint8_t>(std::nearbyint(mean))) {
              state.SkipWithError("the blurred frame is not the mean of its samples");
              return;
            }
          }
        }
      }
      for (auto _ : state) {
        DrawInbetweenFrame(keys, 0, 8, 4, look, effect, ctx, scratch);
        benchmark::DoNotOptimize(effect.Row(0));
      }
    });
  }
  // The one pass that turns a sum drawn all over the picture into its mean.
  Register("BlurResolve", "1080p", [](benchmark::State& state) {
    BlurSum sum;
    sum.Start(kW, kH, 4);
    Layer effect(kW, kH);
    for (auto _ : state) {
      state.PauseTiming();
      // A black sample over the whole picture: every tile drawn, the sum still zero.
      sum.Touch({0, 0, kW - 1, kH - 1});
      sum.AddSample();
      state.ResumeTiming();
      sum.Resolve(effect);
      benchmark::DoNotOptimize(effect.Row(0));
    }
  });
}

}  // namespace shinestroke::bench
