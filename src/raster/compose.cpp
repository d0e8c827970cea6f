#include "raster/compose.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/row_ops.h"

namespace shinestroke {

PixelRect ClampToLayers(PixelRect rect, const Layer& a, const Layer& b) {
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  rect.Right = std::min({rect.Right, a.Width() - 1, b.Width() - 1});
  rect.Bottom = std::min({rect.Bottom, a.Height() - 1, b.Height() - 1});
  return rect;
}

namespace {

template <void (*RowOp)(std::uint8_t*, const std::uint8_t*, std::size_t, RowPath)>
void ForEachRow(Layer& target, const Layer& second, PixelRect rect, RowPath path) {
  const PixelRect r = ClampToLayers(rect, target, second);
  if (r.Right < r.Left || r.Bottom < r.Top) return;
  const std::size_t offset = 3 * static_cast<std::size_t>(r.Left);
  const std::size_t bytes = 3 * static_cast<std::size_t>(r.Right - r.Left + 1);
  for (int y = r.Top; y <= r.Bottom; ++y) {
    RowOp(target.Row(y) + offset, second.Row(y) + offset, bytes, path);
  }
}

}  // namespace

void AddLayer(Layer& target, const Layer& added, PixelRect rect, RowPath path) {
  ForEachRow<AddBytesSaturated>(target, added, rect, path);
}

void AverageLayer(Layer& target, const Layer& blended, PixelRect rect, RowPath path) {
  ForEachRow<AverageBytesFloor>(target, blended, rect, path);
}

void SumLayers(Layer& sum, const Layer& a, const Layer& b, RowPath path) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    throw LayerSizeError("layers of different sizes cannot be added");
  }
  if (sum.Width() != a.Width() || sum.Height() != a.Height()) sum = Layer(a.Width(), a.Height());
  const std::size_t bytes = 3 * static_cast<std::size_t>(a.Width());
  // The view kernel without a reference: source plus effects, one read of each and one write.
  for (int y = 0; y < a.Height(); ++y) {
    ComposeBytes(sum.Row(y), a.Row(y), nullptr, b.Row(y), bytes, false, path);
  }
}

bool RowIsBlack(const std::uint8_t* row, std::size_t n) {
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= row[i];  // vectorised; no early exit to branch on
  return any == 0;
}

namespace {

// One row of SmoothLayer, written to `out` instead of in place: `up` is the smoothed row above,
// `cur` and `dn` the unsmoothed row and the one below. The same two passes as SmoothLayer.
void SmoothRowInto(std::uint8_t* out, const std::uint8_t* up, const std::uint8_t* cur,
                   const std::uint8_t* dn, std::size_t end, std::uint16_t* p) {
  for (std::size_t i = 3; i < end; ++i) {
    const unsigned corners = unsigned{up[i - 3]} + up[i + 3] + dn[i - 3] + dn[i + 3];
    p[i] = static_cast<std::uint16_t>(up[i] + cur[i + 3] + dn[i] + (corners >> 1) +
                                      2 * unsigned{cur[i]});
  }
  unsigned b = cur[0], g = cur[1], r = cur[2];
  out[0] = cur[0];
  out[1] = cur[1];
  out[2] = cur[2];
  for (std::size_t i = 3; i < end; i += 3) {
    b = (p[i] + b) >> 3;
    g = (p[i + 1] + g) >> 3;
    r = (p[i + 2] + r) >> 3;
    out[i] = static_cast<std::uint8_t>(b);
    out[i + 1] = static_cast<std::uint8_t>(g);
    out[i + 2] = static_cast<std::uint8_t>(r);
  }
  out[end] = cur[end];
  out[end + 1] = cur[end + 1];
  out[end + 2] = cur[end + 2];
}

}  // namespace

void AddSmoothed(Layer& out, const Layer* base, const Layer& effect, RowPath path) {
  AddSmoothed(out, base, effect, nullptr, path);
}

namespace {

void CheckMatte(const MatteLayer* matte, int w, int h) {
  if (matte != nullptr && (matte->Width() != w || matte->Height() != h)) {
    throw LayerSizeError("a matte of another size cannot be used");
  }
}

// One row of a save: out = base + effects, or the effects alone, the effects matted first when
// there is a matte (into `scratch`, never the caller's row).
void PutRow(std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* effects,
            bool effectsBlack, const std::uint8_t* matte, std::uint8_t* scratch, std::size_t bytes,
            RowPath path) {
  if (base != nullptr && effectsBlack) {
    std::memcpy(out, base, bytes);
    return;
  }
  if (matte != nullptr && !effectsBlack) {
    std::memcpy(scratch, effects, bytes);
    MatteRow(scratch, matte, bytes / 3);
    effects = scratch;
  }
  if (base == nullptr) {
    std::memcpy(out, effects, bytes);
  } else {
    ComposeBytes(out, base, nullptr, effects, bytes, false, path);
  }
}

}  // namespace

void AddMatted(Layer& out, const Layer* base, const Layer& effect, const MatteLayer& matte,
               RowPath path) {
  const int w = effect.Width();
  const int h = effect.Height();
  if (base != nullptr && (base->Width() != w || base->Height() != h)) {
    throw LayerSizeError("layers of different sizes cannot be added");
  }
  CheckMatte(&matte, w, h);
  if (out.Width() != w || out.Height() != h) out = Layer(w, h);
  const std::size_t bytes = 3 * static_cast<std::size_t>(w);
  std::vector<std::uint8_t> scratch(bytes);
  for (int y = 0; y < h; ++y) {
    PutRow(out.Row(y), base != nullptr ? base->Row(y) : nullptr, effect.Row(y),
           RowIsBlack(effect.Row(y), bytes), matte.Row(y), scratch.data(), bytes, path);
  }
}

void AddSmoothed(Layer& out, const Layer* base, const Layer& effect, const MatteLayer* matte,
                 RowPath path) {
  const int w = effect.Width();
  const int h = effect.Height();
  if (base != nullptr && (base->Width() != w || base->Height() != h)) {
    throw LayerSizeError("layers of different sizes cannot be added");
  }
  CheckMatte(matte, w, h);
  if (out.Width() != w || out.Height() != h) out = Layer(w, h);
  if (w == 0 || h == 0) return;
  const std::size_t bytes = 3 * static_cast<std::size_t>(w);
  const bool smooth = w - 2 >= 1 && h - 2 >= 1;
  const std::size_t end = bytes - 3;  // the last pixel's first byte: the right border
  // Two smoothed rows, a black one, and room for a row matted.
  std::vector<std::uint8_t> rows((matte != nullptr ? 4 : 3) * bytes, 0);
  std::vector<std::uint16_t> partial(smooth ? end : 0);
  std::uint8_t* const black = rows.data() + 2 * bytes;
  std::uint8_t* const matted = matte != nullptr ? rows.data() + 3 * bytes : nullptr;
  const std::uint8_t* above = nullptr;  // the smoothed row above
  bool aboveBlack = false;
  bool curBlack = RowIsBlack(effect.Row(0), bytes);
  for (int y = 0; y < h; ++y) {
    const bool last = y == h - 1;
    const bool nextBlack = last ? true : RowIsBlack(effect.Row(y + 1), bytes);
    const std::uint8_t* smoothed;
    bool smoothedBlack;
    if (!smooth || y == 0 || last) {
      smoothed = effect.Row(y);  // the borders stay as they are
      smoothedBlack = curBlack;
    } else if (aboveBlack && curBlack && nextBlack) {
      smoothed = black;  // nothing around: nothing to filter
      smoothedBlack = true;
    } else {
      std::uint8_t* into = rows.data() + (y & 1) * bytes;
      SmoothRowInto(into, above, effect.Row(y), effect.Row(y + 1), end, partial.data());
      smoothed = into;
      smoothedBlack = RowIsBlack(into, bytes);
    }
    // The row above stays unmatted: the smoothing reads what it smoothed.
    PutRow(out.Row(y), base != nullptr ? base->Row(y) : nullptr, smoothed, smoothedBlack,
           matte != nullptr ? matte->Row(y) : nullptr, matted, bytes, path);
    above = smoothed;
    aboveBlack = smoothedBlack;
    curBlack = nextBlack;
  }
}

void SmoothLayer(Layer& layer) {
  const int w = layer.Width();
  const int h = layer.Height();
  if (w - 2 < 1 || h - 2 < 1) return;
  // Everything but the left neighbour is known before the row is written: the row above is
  // final, the row itself and the row below are still unfiltered. So the rest of the sum is
  // computed for the whole row first (vectorisable), then a short serial pass adds the
  // just-written left neighbour. Up to 3*255 + 510 + 510 fits in 16 bits.
  const std::size_t first = 3;
  const std::size_t end = 3 * static_cast<std::size_t>(w - 1);
  std::vector<std::uint16_t> partial(end);
  for (int y = 1; y <= h - 2; ++y) {
    const std::uint8_t* up = layer.Row(y - 1);
    std::uint8_t* cur = layer.Row(y);
    const std::uint8_t* dn = layer.Row(y + 1);
    std::uint16_t* p = partial.data();
    for (std::size_t i = first; i < end; ++i) {
      const unsigned corners = unsigned{up[i - 3]} + up[i + 3] + dn[i - 3] + dn[i + 3];
      p[i] = static_cast<std::uint16_t>(up[i] + cur[i + 3] + dn[i] + (corners >> 1) +
                                        2 * unsigned{cur[i]});
    }
    // The left neighbours ride in registers: reading them back from the row would put a
    // store-to-load round trip into every step of the chain.
    unsigned b = cur[0], g = cur[1], r = cur[2];
    for (std::size_t i = first; i < end; i += 3) {
      b = (p[i] + b) >> 3;
      g = (p[i + 1] + g) >> 3;
      r = (p[i + 2] + r) >> 3;
      cur[i] = static_cast<std::uint8_t>(b);
      cur[i + 1] = static_cast<std::uint8_t>(g);
      cur[i + 2] = static_cast<std::uint8_t>(r);
    }
  }
}

void AddLayerReference(Layer& target, const Layer& added, PixelRect rect) {
  const PixelRect r = ClampToLayers(rect, target, added);
  for (int y = r.Top; y <= r.Bottom; ++y) {
    for (int x = r.Left; x <= r.Right; ++x) {
      const BgrTriple a = target.Pixel(x, y);
      const BgrTriple b = added.Pixel(x, y);
      auto sat = [](int v) { return static_cast<std::uint8_t>(std::min(v, 255)); };
      target.SetPixel(x, y, BgrTriple{sat(a.b + b.b), sat(a.g + b.g), sat(a.r + b.r)});
    }
  }
}

void AverageLayerReference(Layer& target, const Layer& blended, PixelRect rect) {
  const PixelRect r = ClampToLayers(rect, target, blended);
  for (int y = r.Top; y <= r.Bottom; ++y) {
    for (int x = r.Left; x <= r.Right; ++x) {
      const BgrTriple a = target.Pixel(x, y);
      const BgrTriple b = blended.Pixel(x, y);
      auto avg = [](int p, int q) { return static_cast<std::uint8_t>((p + q) / 2); };
      target.SetPixel(x, y, BgrTriple{avg(a.b, b.b), avg(a.g, b.g), avg(a.r, b.r)});
    }
  }
}

void SmoothLayerReference(Layer& layer) {
  const int w = layer.Width();
  const int h = layer.Height();
  if (w - 2 < 1 || h - 2 < 1) return;
  for (int y = 1; y <= h - 2; ++y) {
    for (int x = 1; x <= w - 2; ++x) {
      std::uint8_t out[3];
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int px, int py) { return int{layer.Row(py)[3 * px + c]}; };
        const int e = at(x, y - 1) + at(x - 1, y) + at(x + 1, y) + at(x, y + 1);
        const int corners =
            at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1);
        out[c] = static_cast<std::uint8_t>((e + corners / 2 + 2 * at(x, y)) / 8);
      }
      PlotPixel(layer, x, y, BgrTriple{out[0], out[1], out[2]}, false);
    }
  }
}

void SmoothGlow(GlowLayer& glow) {
  const int w = glow.Width();
  const int h = glow.Height();
  if (w - 2 < 1 || h - 2 < 1) return;
  for (int y = 1; y <= h - 2; ++y) {
    const std::uint32_t* above = glow.Row(y - 1);
    std::uint32_t* row = glow.Row(y);
    const std::uint32_t* below = glow.Row(y + 1);
    for (int i = 3; i < 3 * (w - 1); ++i) {
      // 64-bit sums: a pass holds sums past what 32 bits take eight times over.
      const std::uint64_t e = std::uint64_t{above[i]} + row[i - 3] + row[i + 3] + below[i];
      const std::uint64_t corners =
          std::uint64_t{above[i - 3]} + above[i + 3] + below[i - 3] + below[i + 3];
      const std::uint64_t v = (e + corners / 2 + 2 * std::uint64_t{row[i]}) / 8;
      row[i] = static_cast<std::uint32_t>(std::min<std::uint64_t>(v, UINT32_MAX));
    }
  }
}

void CopyShifted(const Layer& source, Layer& target, int dx, int dy) {
  const long long w = target.Width();
  const int h = target.Height();
  // The columns of a target row that come from the source: [first, last).
  const long long first = std::clamp<long long>(dx, 0, w);
  const long long last = std::clamp<long long>(w + static_cast<long long>(dx), 0, w);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = target.Row(y);
    const long long sy = static_cast<long long>(y) - dy;
    if (sy < 0 || sy >= source.Height() || first >= last) {
      std::memset(row, 0, static_cast<std::size_t>(3 * w));
      continue;
    }
    const std::uint8_t* from = source.Row(static_cast<int>(sy));
    std::memset(row, 0, static_cast<std::size_t>(3 * first));
    std::memcpy(row + 3 * first, from + 3 * (first - dx),
                static_cast<std::size_t>(3 * (last - first)));
    std::memset(row + 3 * last, 0, static_cast<std::size_t>(3 * (w - last)));
  }
}

}  // namespace shinestroke
