// What was drawn: one entry per primitive, and the pen copies the entries point at.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "pens/pen_state.h"

namespace shinestroke {

enum PrimKind : std::uint8_t {
  pkLine = 0,
  pkCircle = 1,
  pkClosed = 2,
  pkMove = 3,
  pkErase = 4,
  pkShift = 5,
  pkRepen = 6,
  pkReveal = 7,
};

// An entry that edits one gesture drawn before it (pkErase, pkShift, pkRepen, pkReveal).
inline constexpr bool IsGestureEdit(std::uint8_t kind) { return kind >= pkErase && kind <= pkReveal; }
// An entry that draws (pkLine, pkCircle, pkClosed).
inline constexpr bool IsDrawing(std::uint8_t kind) { return kind <= pkClosed; }

// A stylus pressure, 0 (lightest) to kFullPressure. Full pressure draws at the pen's own
// thickness, as a mouse does.
using Pressure = std::uint16_t;
inline constexpr Pressure kFullPressure = 65535;

// One primitive. pkLine: segment (X0, Y0)-(X1, Y1), its stamps sized by the pressures at its two
// ends (full for a mouse). pkCircle: centre (X0, Y0), radius in X1 and Y1. pkClosed: the closing
// segment from the curve's last point (X0, Y0) to the point where it was closed (X1, Y1).
// pkMove: every entry before it moved by (X0, Y0); it draws nothing itself, and X1, Y1 are 0.
// The gesture edits name the gesture they change by the position of its first entry, in X0 (Y0
// is 0), and draw nothing themselves: pkErase takes the gesture away; pkShift moves it by
// (X1, Y1); pkRepen draws it with the edit's own pen; pkReveal draws the part of its path from
// X1 to Y1 ten-thousandths of its length (history/reveal.h). An edit is replayed where it would have
// been drawn had the gesture been drawn so in the first place (history/edits.h).
struct PrimData {
  // Which entries one gesture of the user made (a freehand stroke, a line, a circle, a closed
  // curve with its outline, a move), and which gestures one undo step holds (one, or all those
  // a carry or an in-between appends at once): the first entry of each says so here.
  static constexpr std::uint8_t kGestureStart = 1;
  static constexpr std::uint8_t kStepStart = 2;

  std::uint8_t Kind = pkLine;
  std::uint8_t Flags = kGestureStart | kStepStart;
  Pressure Pressure0 = kFullPressure;
  std::int32_t X0 = 0;
  std::int32_t Y0 = 0;
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  Pressure Pressure1 = kFullPressure;
  const PenState* Pen = nullptr;

  bool HasPressure() const { return Pressure0 != kFullPressure || Pressure1 != kFullPressure; }
  bool StartsGesture() const { return (Flags & kGestureStart) != 0; }
  bool StartsStep() const { return (Flags & kStepStart) != 0; }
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
