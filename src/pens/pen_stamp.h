// The glow pen's image: rendering a pen into a layer, and the stamp prepared for deposit.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/layer.h"

namespace shinestroke {

// What a pen image is rendered from: the two stamp colours and the live slider positions.
struct StampInputs {
  BgrTriple core{255, 255, 255};
  BgrTriple outer{0, 0, 0};
  int slopeRed = 50;
  int slopeGreen = 50;
  int slopeBlue = 50;
  int coreSize = 0;
};

// Renders the pen into the whole target at the target's own size. Rim radius R = W / 2, centre
// (W div 2, H div 2); a pixel at distance d is black beyond R, the core colour within
// R * coreSize / 100, and in between each channel falls from core to outer value as
// o - (o - c) * ((R - d) / (R - rc))^(slope / 10 + 1), rounded half to even.
void MakePenStamp(Layer& target, const StampInputs& inputs);
// The same, pixel by pixel with the curve functions: the slow obvious version.
void MakePenStampReference(Layer& target, const StampInputs& inputs);

using StampRenderer = void (*)(Layer&, const StampInputs&);

// The pixels MakePenStamp renders for a stamp `width` wide, one at a time: what depends only on
// the pen is worked out once. A pixel depends only on its offsets from the centre, and the
// distance only on the larger (m) and the smaller (n) of the two.
class StampPixels {
 public:
  StampPixels(int width, const StampInputs& inputs);
  // The pixel at offsets m >= n >= 0 into `px`; false (and `px` untouched) beyond the rim, where
  // the stamp is black. For a fixed n the distance grows with m: past the rim it stays past.
  bool At(int m, int n, BgrTriple& px) const;

 private:
  struct Channel {
    double c, o, e, k;
  };
  BgrTriple Ring(long double d) const;

  BgrTriple core_;
  long double rim_;
  long double coreRadius_;
  double rc_;
  double rimD_;
  Channel ch_[3];
  int alias_[3];
  int powAlias_[3];
};

// A square pen image made ready for deposit: every channel already divided by four (a deposit
// adds a quarter of the stamp), and per row the first and last pixel that adds anything, so a
// deposit is one saturating add per clipped row.
class DepositStamp {
 public:
  void Prepare(const Layer& stamp);
  int Width() const { return width_; }
  const std::uint8_t* QuarterRow(int sy) const {
    return quarter_.data() + 3 * static_cast<std::size_t>(sy) * static_cast<std::size_t>(width_);
  }
  // First and last column of row sy that add anything; first > last when none does.
  int SpanFirst(int sy) const { return spans_[static_cast<std::size_t>(sy)].first; }
  int SpanLast(int sy) const { return spans_[static_cast<std::size_t>(sy)].last; }

 private:
  struct Span {
    int first;
    int last;
  };
  int width_ = 0;
  std::vector<std::uint8_t> quarter_;
  std::vector<Span> spans_;
};

}  // namespace shinestroke
