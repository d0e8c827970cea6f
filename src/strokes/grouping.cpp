/*
 * Finds and sets where gestures start in a primitive history. GestureRanges reads the
 * kGestureStart flags that InferGestures writes for histories recorded without them.
 */
#include "strokes/grouping.h"

namespace shinestroke {

std::vector<GestureRange> GestureRanges(const PrimList& prims) {
  std::vector<GestureRange> out;
  for (std::size_t i = 0; i < prims.size(); ++i) {
    // The first position always opens a range, even if it is empty or unmarked.
    if (out.empty() || (prims[i] && prims[i]->StartsGesture())) out.push_back({i, i});
    out.back().end = i + 1;
  }
  return out;
}

void InferGestures(PrimList& prims, std::size_t first) {
  const PrimData* previous = nullptr;  // the entry before, when it may continue a stroke
  for (std::size_t i = first; i < prims.size(); ++i) {
    auto& e = prims[i];
    if (!e) {
      previous = nullptr;
      continue;
    }
    const bool continues =
        previous != nullptr && previous->Kind == pkLine &&
        (e->Kind == pkLine || e->Kind == pkClosed) && e->X0 == previous->X1 &&
        e->Y0 == previous->Y1 && e->Pen != nullptr && previous->Pen != nullptr &&
        *e->Pen == *previous->Pen;
    // A flag value of 0 clears both the gesture and the step start.
    e->Flags = continues ? 0 : PrimData::kGestureStart | PrimData::kStepStart;
    // Only a line entry can be continued, so a closed entry ends the run.
    previous = e->Kind == pkLine ? &*e : nullptr;
  }
}

}  // namespace shinestroke
