#include "pens/pen_stamp.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"
#include "pens/tdivs.h"

namespace shinestroke {

using Ext = long double;

namespace {

// Distance from the centre for offsets m >= n >= 0, as the pen defines it.
Ext Distance(int m, int n) {
  if (n == 0) return m;
  const Ext q = Ext{static_cast<Ext>(n)} / m;
  return m * std::sqrt(1 + q * q);
}

struct Geometry {
  Ext rim;   // R
  Ext core;  // rc
};

Geometry GeometryFor(int width, int coreSize) {
  const Ext rim = Ext{static_cast<Ext>(width)} / 2;
  return Geometry{rim, rim * (Ext{static_cast<Ext>(coreSize)} / 100)};
}

// The exponent slope / 10 + 1, rounded to double at each step as the curve functions take it.
double ExponentFor(int slope) {
  const double s = static_cast<double>(Ext{static_cast<Ext>(slope)} / 10);
  return static_cast<double>(Ext{s} + 1);
}

}  // namespace

void MakePenStampReference(Layer& target, const StampInputs& in) {
  const int w = target.Width();
  const int h = target.Height();
  if (w == 0 || h == 0) return;
  const Geometry g = GeometryFor(w, in.coreSize);
  const int cx = w / 2;
  const int cy = h / 2;
  const double eR = ExponentFor(in.slopeRed);
  const double eG = ExponentFor(in.slopeGreen);
  const double eB = ExponentFor(in.slopeBlue);
  const double rc = static_cast<double>(g.core);
  const double rim = static_cast<double>(g.rim);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = std::abs(x - cx);
      const int dy = std::abs(y - cy);
      const Ext d = Distance(std::max(dx, dy), std::min(dx, dy));
      BgrTriple px = kBlack;
      if (d > g.rim) {
        px = kBlack;
      } else if (d <= g.core) {
        px = in.core;
      } else {
        const double dd = static_cast<double>(d);
        px.r = RoundToByte(FallingCurve(in.core.r, in.outer.r, rc, rim, dd, eR));
        px.g = RoundToByte(FallingCurve(in.core.g, in.outer.g, rc, rim, dd, eG));
        px.b = RoundToByte(FallingCurve(in.core.b, in.outer.b, rc, rim, dd, eB));
      }
      target.SetPixel(x, y, px);
    }
  }
}

// The ring value of FallingCurve(c, o, rc, R, d, e) is split so that what depends only on the
// pen is computed once and ln|t2| once per pixel for all channels. Each step performs exactly
// the operations of the curve functions, so the bytes are identical to theirs.
StampPixels::StampPixels(int width, const StampInputs& in) : core_(in.core) {
  const Geometry g = GeometryFor(width, in.coreSize);
  rim_ = g.rim;
  coreRadius_ = g.core;
  rc_ = static_cast<double>(g.core);
  rimD_ = static_cast<double>(g.rim);
  const double cs[3] = {double(in.core.b), double(in.core.g), double(in.core.r)};
  const double os[3] = {double(in.outer.b), double(in.outer.g), double(in.outer.r)};
  const int slopes[3] = {in.slopeBlue, in.slopeGreen, in.slopeRed};
  const double t1 = static_cast<double>(Ext{rimD_} - rc_);
  for (int i = 0; i < 3; ++i) {
    ch_[i].c = cs[i];
    ch_[i].o = os[i];
    ch_[i].e = ExponentFor(slopes[i]);
    ch_[i].k = static_cast<double>((Ext{ch_[i].o} - ch_[i].c) / AbsPower(t1, ch_[i].e));
    // A channel equal in every input to an earlier one copies its byte.
    alias_[i] = i;
    for (int j = 0; j < i; ++j) {
      if (cs[i] == cs[j] && os[i] == os[j] && ch_[i].e == ch_[j].e) {
        alias_[i] = alias_[j];
        break;
      }
    }
    // Channels sharing an exponent share the power itself.
    powAlias_[i] = i;
    for (int j = 0; j < i; ++j) {
      if (ch_[i].e == ch_[j].e) {
        powAlias_[i] = powAlias_[j];
        break;
      }
    }
  }
}

BgrTriple StampPixels::Ring(Ext d) const {
  const double t = static_cast<double>(Ext{static_cast<double>(d)} - rc_);
  const double u = static_cast<double>(Ext{rimD_} - t);
  const double t2 = static_cast<double>(Ext{u} - rc_);
  const Ext ln = t2 == 0 ? 0 : std::log(std::fabs(Ext{t2}));
  double pw[3] = {0, 0, 0};
  std::uint8_t out[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (powAlias_[i] == i) {
      pw[i] = t2 == 0 ? 0 : static_cast<double>(std::exp(ln * Ext{ch_[i].e}));
    } else {
      pw[i] = pw[powAlias_[i]];
    }
    if (alias_[i] != i) {
      out[i] = out[alias_[i]];
      continue;
    }
    const double r = static_cast<double>(Ext{pw[i]} * ch_[i].k + ch_[i].c);
    const double w = static_cast<double>(Ext{ch_[i].o} - r);
    out[i] = RoundToByte(static_cast<double>(Ext{ch_[i].c} + w));
  }
  return BgrTriple{out[0], out[1], out[2]};
}

bool StampPixels::At(int m, int n, BgrTriple& px) const {
  const Ext d = Distance(m, n);
  if (d > rim_) return false;
  px = d <= coreRadius_ ? core_ : Ring(d);
  return true;
}

void MakePenStamp(Layer& target, const StampInputs& in) {
  const int w = target.Width();
  const int h = target.Height();
  if (w == 0 || h == 0) return;
  const int cx = w / 2;
  const int cy = h / 2;
  // A pixel depends only on (|dx|, |dy|), and the distance only on the larger and the smaller of
  // the two: compute one eighth (m >= n), mirror it into a quadrant table, then lay each row out
  // from the table. The distance grows along m, so a row of the eighth stops at the rim.
  const int maxD = std::max(cx, cy);
  const std::size_t side = static_cast<std::size_t>(maxD) + 1;
  std::vector<BgrTriple> quadrant(side * side, kBlack);
  const StampPixels pixels(w, in);
  for (int n = 0; n <= maxD; ++n) {
    for (int m = n; m <= maxD; ++m) {
      BgrTriple px;
      if (!pixels.At(m, n, px)) break;
      quadrant[static_cast<std::size_t>(n) * side + static_cast<std::size_t>(m)] = px;
      quadrant[static_cast<std::size_t>(m) * side + static_cast<std::size_t>(n)] = px;
    }
  }
  for (int y = 0; y < h; ++y) {
    const BgrTriple* q = quadrant.data() + static_cast<std::size_t>(std::abs(y - cy)) * side;
    std::uint8_t* row = target.Row(y);
    for (int x = 0; x < w; ++x) {
      const BgrTriple px = q[std::abs(x - cx)];
      row[3 * x] = px.b;
      row[3 * x + 1] = px.g;
      row[3 * x + 2] = px.r;
    }
  }
}

void DepositStamp::Prepare(const Layer& stamp) {
  const int w = stamp.Width();
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
  std::vector<std::uint8_t> quarter(rowBytes * static_cast<std::size_t>(w));
  std::vector<Span> spans(static_cast<std::size_t>(w));
  for (int sy = 0; sy < w; ++sy) {
    const std::uint8_t* src = stamp.Row(sy);
    std::uint8_t* dst = quarter.data() + rowBytes * static_cast<std::size_t>(sy);
    Span span{w, -1};
    for (int sx = 0; sx < w; ++sx) {
      bool adds = false;
      for (int c = 0; c < 3; ++c) {
        dst[3 * sx + c] = static_cast<std::uint8_t>(src[3 * sx + c] >> 2);
        adds = adds || dst[3 * sx + c] != 0;
      }
      if (adds) {
        span.first = std::min(span.first, sx);
        span.last = sx;
      }
    }
    spans[static_cast<std::size_t>(sy)] = span;
  }
  quarter_ = std::move(quarter);
  spans_ = std::move(spans);
  width_ = w;
}

}  // namespace shinestroke
