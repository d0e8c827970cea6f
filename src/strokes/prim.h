// What was drawn: one entry per primitive, and the pen copies the entries point at.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "pens/pen_state.h"

namespace shinestroke {

enum PrimKind : std::uint8_t { pkLine = 0, pkCircle = 1, pkClosed = 2 };

// One primitive. pkLine: segment (X0, Y0)-(X1, Y1). pkCircle: centre (X0, Y0), radius in X1
// and Y1. pkClosed: the closing segment from the curve's last point (X0, Y0) to the point where
// it was closed (X1, Y1).
struct PrimData {
  std::uint8_t Kind = pkLine;
  std::int32_t X0 = 0;
  std::int32_t Y0 = 0;
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  const PenState* Pen = nullptr;
};

inline PrimData MakePrim(std::uint8_t kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, const PenState* pen = nullptr) {
  PrimData p;
  p.Kind = kind;
  p.X0 = x0;
  p.Y0 = y0;
  p.X1 = x1;
  p.Y1 = y1;
  p.Pen = pen;
  return p;
}

// Oldest first. An empty position (a failed append) draws nothing and is no segment.
using PrimList = std::vector<std::optional<PrimData>>;
// Owns the pen copies entries refer to; a list keeps their addresses while copies come and go.
using PenStateList = std::list<PenState>;

}  // namespace shinestroke
