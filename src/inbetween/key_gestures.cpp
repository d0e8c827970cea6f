#include "inbetween/key_gestures.h"

namespace shinestroke {

namespace {

bool Joins(const PrimData& before, const PrimData& after) {
  return before.X1 == after.X0 && before.Y1 == after.Y0;
}

bool EqualPens(const PenState* a, const PenState* b) {
  if (a == b) return true;
  return a != nullptr && b != nullptr && *a == *b;
}

}  // namespace

std::vector<EntryRange> StrokeRanges(const PrimList& resolved) {
  std::vector<EntryRange> out;
  // Whether the newest range is a line run that the next line entry may extend.
  bool runOpen = false;
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    const auto& e = resolved[i];
    if (!e || e->Kind == pkMove) {
      runOpen = false;
      continue;
    }
    switch (e->Kind) {
      case pkLine: {
        if (runOpen && !e->StartsGesture()) {
          const PrimData& last = *resolved[i - 1];
          if (Joins(last, *e) && EqualPens(last.Pen, e->Pen)) {
            out.back().end = i + 1;
            break;
          }
        }
        out.push_back({i, i + 1});
        runOpen = true;
        break;
      }
      case pkCircle:
        out.push_back({i, i + 1});
        runOpen = false;
        break;
      case pkClosed: {
        // The fill's walk: back over line entries that end where the next one starts.
        std::size_t first = i;
        std::int32_t sx = e->X0;
        std::int32_t sy = e->Y0;
        while (first > 0) {
          const auto& f = resolved[first - 1];
          if (!f || f->Kind != pkLine || f->X1 != sx || f->Y1 != sy) break;
          --first;
          sx = f->X0;
          sy = f->Y0;
        }
        // Runs inside the outline go; a run reaching into it keeps its part before.
        while (!out.empty() && out.back().begin >= first) out.pop_back();
        if (!out.empty() && out.back().end > first) out.back().end = first;
        out.push_back({first, i + 1});
        runOpen = false;
        break;
      }
      default:
        runOpen = false;
        break;
    }
  }
  return out;
}

}  // namespace shinestroke
