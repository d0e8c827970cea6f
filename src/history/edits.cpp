/*
 * Resolves edit entries (erase, shift, re-pen, reveal) into the entries a history draws, and
 * records such edits into a History. CollectEdits folds every edit that validly names a gesture
 * into one GestureEdit per target position. ResolveEdits, ShownGestures and RevealOf all read that
 * map. ResolveEdits also applies the pkMove offsets and, unless per-entry reveals are asked for,
 * cuts revealed gestures with AppendRevealed. WholePaths followed by CutRevealed does the same
 * work in two stages. Every Record function goes through RecordEachEdit, which wraps its entries
 * in one BeginGesture/EndGesture pair.
 */
#include "history/edits.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "history/history.h"

namespace shinestroke {

namespace {

// What the edits do to one gesture.
struct GestureEdit {
  // Once set, CollectEdits ignores every later edit of the gesture.
  bool erased = false;
  // Sum of all shifts, kept in 64 bits so that many int32 shifts cannot overflow before Shifted
  // saturates the result.
  long long dx = 0;
  long long dy = 0;
  const PenState* pen = nullptr;  // the last re-pen's, or none
  Reveal reveal;                  // the last reveal's
};

// Adds in 64 bits and clamps to the int32 range. For example, v = 2147483000 and d = 1000 give
// 2147484000, which becomes 2147483647.
std::int32_t Shifted(std::int32_t v, long long d) {
  return static_cast<std::int32_t>(std::clamp<long long>(
      v + d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The edits of a list by the gesture they name; edits that name nothing they may are left out.
std::unordered_map<std::size_t, GestureEdit> CollectEdits(const PrimList& prims) {
  std::unordered_map<std::size_t, GestureEdit> edits;
  for (std::size_t j = 0; j < prims.size(); ++j) {
    const auto& e = prims[j];
    // An edit keeps its target's position in X0, so a negative X0 names nothing.
    if (!e || !IsGestureEdit(e->Kind) || e->X0 < 0) continue;
    const auto target = static_cast<std::size_t>(e->X0);
    // The target must be a drawing gesture start before the edit itself, so an edit never names
    // itself or a later entry.
    if (!EditableGestureStart(prims, target, j)) continue;
    // operator[] creates a default GestureEdit: not erased, no offset, no pen and a whole reveal.
    GestureEdit& edit = edits[target];
    if (edit.erased) continue;
    switch (e->Kind) {
      case pkErase:
        edit.erased = true;
        break;
      case pkShift:
        edit.dx += e->X1;
        edit.dy += e->Y1;
        break;
      case pkReveal:
        // Later reveals overwrite earlier ones, so the last one wins. Start and end travel in X1
        // and Y1, as RecordReveal writes them.
        edit.reveal = Reveal{e->X1, e->Y1};
        break;
      default:
        // Any other gesture edit kind is a re-pen; the last one's pen wins.
        edit.pen = e->Pen;
        break;
    }
  }
  return edits;
}

}  // namespace

bool HasGestureEdits(const PrimList& prims) {
  return std::any_of(prims.begin(), prims.end(),
                     [](const auto& e) { return e && IsGestureEdit(e->Kind); });
}

bool EditableGestureStart(const PrimList& prims, std::size_t target, std::size_t at) {
  // Rejects a target at or after the edit's position, and any target outside the list.
  if (target >= at || target >= prims.size()) return false;
  const auto& e = prims[target];
  return e && IsDrawing(e->Kind) && e->StartsGesture();
}

PrimList ResolveEdits(const PrimList& prims, std::vector<std::size_t>* origin,
                      std::vector<Reveal>* reveals) {
  const std::unordered_map<std::size_t, GestureEdit> edits = CollectEdits(prims);
  // A move moves the entries before it: the offset of an entry is the sum of all moves less
  // those before it (64-bit sums, saturated into coordinates as ResolveMoves does).
  long long allX = 0;
  long long allY = 0;
  // Moves at positions 3 (+10) and 7 (+5) give allX = 15. Later, offset = allX - beforeX, so an
  // entry at 1 moves 15, one at 5 moves 5, and one at 9 does not move.
  for (const auto& e : prims) {
    if (e && e->Kind == pkMove) {
      allX += e->X0;
      allY += e->Y0;
    }
  }
  PrimList out;
  out.reserve(prims.size());
  if (origin != nullptr) {
    origin->clear();
    origin->reserve(prims.size());
  }
  if (reveals != nullptr) {
    reveals->clear();
    reveals->reserve(prims.size());
  }
  long long beforeX = 0;
  long long beforeY = 0;
  const GestureEdit* gesture = nullptr;  // the edits of the gesture the entries belong to
  // A revealed gesture's entries, from `cutFrom` on in `out`, are cut once it is complete.
  std::size_t cutFrom = 0;
  bool cutting = false;
  PrimList whole;
  // Replaces the gesture's entries in out with their revealed part. Every resulting entry takes
  // the origin of the gesture's first entry. That entry exists because cutting starts only on a
  // kept drawing entry.
  const auto cut = [&] {
    if (!cutting) return;
    cutting = false;
    whole.assign(out.begin() + static_cast<std::ptrdiff_t>(cutFrom), out.end());
    out.resize(cutFrom);
    AppendRevealed(whole, gesture->reveal.start, gesture->reveal.end, out);
    if (origin != nullptr) {
      const std::size_t first = (*origin)[cutFrom];
      origin->resize(cutFrom);
      origin->resize(out.size(), first);
    }
  };
  for (std::size_t i = 0; i < prims.size(); ++i) {
    const auto& e = prims[i];
    if (e && e->StartsGesture()) {
      // Must run before gesture is reassigned, since the lambda reads the reveal of the gesture
      // just finished.
      cut();
      const auto found = edits.find(i);
      gesture = found == edits.end() ? nullptr : &found->second;
      // With reveals requested, gestures stay whole and each entry carries its reveal instead.
      if (gesture != nullptr && !gesture->erased && !gesture->reveal.Whole() &&
          reveals == nullptr && IsDrawing(e->Kind)) {
        cutting = true;
        cutFrom = out.size();
      }
    }
    // Edit entries are dropped only after gesture tracking. This makes an edit's own gesture end
    // the previous one.
    if (e && IsGestureEdit(e->Kind)) continue;
    // Moves are counted before the erased check, so beforeX stays consistent with allX even when a
    // move is dropped.
    if (e && e->Kind == pkMove) {
      beforeX += e->X0;
      beforeY += e->Y0;
    }
    if (gesture != nullptr && gesture->erased) continue;
    out.push_back(e);
    if (origin != nullptr) origin->push_back(i);
    if (reveals != nullptr) reveals->push_back(gesture != nullptr ? gesture->reveal : Reveal{});
    // Empty entries are kept as placeholders so that later positions still line up. Moves are kept
    // but never shifted.
    if (!e || e->Kind == pkMove) continue;
    PrimData& p = *out.back();
    const long long dx = allX - beforeX + (gesture != nullptr ? gesture->dx : 0);
    const long long dy = allY - beforeY + (gesture != nullptr ? gesture->dy : 0);
    if (dx != 0 || dy != 0) {
      p.X0 = Shifted(p.X0, dx);
      p.Y0 = Shifted(p.Y0, dy);
      // A circle's X1 is not a point (DrawCircle takes it as the radius), so only its centre
      // moves.
      if (p.Kind != pkCircle) {
        p.X1 = Shifted(p.X1, dx);
        p.Y1 = Shifted(p.Y1, dy);
      }
    }
    if (gesture != nullptr && gesture->pen != nullptr) p.Pen = gesture->pen;
  }
  // Cuts the last gesture, which no following gesture start closed.
  cut();
  return out;
}

PrimList WholePaths(const PrimList& prims, std::vector<Reveal>* reveals) {
  // ResolveEdits only cuts when reveals is null, so passing `own` keeps every path whole.
  std::vector<Reveal> own;
  return ResolveEdits(prims, nullptr, reveals != nullptr ? reveals : &own);
}

PrimList CutRevealed(const PrimList& whole, const std::vector<Reveal>& reveals) {
  PrimList out;
  out.reserve(whole.size());
  std::size_t i = 0;
  while (i < whole.size()) {
    // One gesture: from an entry that begins one to the next that does.
    std::size_t end = i + 1;
    while (end < whole.size() && !(whole[end] && whole[end]->StartsGesture())) ++end;
    // Entries beyond the end of reveals count as whole.
    const Reveal r = i < reveals.size() ? reveals[i] : Reveal{};
    const bool drawing = whole[i] && IsDrawing(whole[i]->Kind);
    // Non-drawing gestures and whole reveals are copied unchanged.
    if (!drawing || r.Whole()) {
      out.insert(out.end(), whole.begin() + static_cast<std::ptrdiff_t>(i),
                 whole.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
      AppendRevealed(std::span(whole).subspan(i, end - i), r.start, r.end, out);
    }
    i = end;
  }
  return out;
}

std::vector<std::size_t> ShownGestures(const PrimList& prims) {
  std::vector<std::size_t> shown;
  const std::unordered_map<std::size_t, GestureEdit> edits = CollectEdits(prims);
  for (std::size_t i = 0; i < prims.size(); ++i) {
    // Passing prims.size() as `at` accepts any drawing gesture start in the list.
    if (!EditableGestureStart(prims, i, prims.size())) continue;
    const auto found = edits.find(i);
    if (found == edits.end() || !found->second.erased) shown.push_back(i);
  }
  return shown;
}

namespace {

// Records one edit of `kind` for each gesture, with its own X1 and Y1 (`values(i)` for the
// i-th), as one gesture and one undo step.
template <class Values>
bool RecordEachEdit(History& history, std::uint8_t kind, const std::vector<std::size_t>& gestures,
                    Values values, const PenState* pen) {
  // An empty history gives false as well, and nothing is recorded.
  if (gestures.empty() || history.prims.empty()) return false;
  PenState carried;
  if (pen == nullptr) {
    // The newest entry's pen, so that the edit adds no pen copy.
    for (auto e = history.prims.rbegin(); e != history.prims.rend(); ++e) {
      if (*e && (*e)->Pen != nullptr) {
        // Append reuses the newest entry's pen pointer when the pens are equal, so the edit adds
        // no new pen copy.
        carried = *(*e)->Pen;
        break;
      }
    }
    pen = &carried;
  }
  history.BeginGesture();
  try {
    for (std::size_t i = 0; i < gestures.size(); ++i) {
      const auto [x1, y1] = values(i);
      // The gesture's position goes into X0 and the edit's values into X1 and Y1, where
      // CollectEdits reads them.
      history.RecordPrim(kind, static_cast<std::int32_t>(gestures[i]), 0, x1, y1, *pen);
    }
  } catch (...) {
    // Ends the gesture before rethrowing, so later records are not flagged as continuing it.
    history.EndGesture();
    throw;
  }
  history.EndGesture();
  return true;
}

bool RecordEdits(History& history, std::uint8_t kind, const std::vector<std::size_t>& gestures,
                 std::int32_t dx, std::int32_t dy, const PenState* pen) {
  return RecordEachEdit(
      history, kind, gestures,
      [&](std::size_t) {
        return std::pair{dx, dy};
      },
      pen);
}

}  // namespace

bool RecordErase(History& history, const std::vector<std::size_t>& gestures) {
  return RecordEdits(history, pkErase, gestures, 0, 0, nullptr);
}

bool RecordShift(History& history, const std::vector<std::size_t>& gestures, std::int32_t dx,
                 std::int32_t dy) {
  return RecordEdits(history, pkShift, gestures, dx, dy, nullptr);
}

bool RecordRepen(History& history, const std::vector<std::size_t>& gestures, const PenState& pen) {
  return RecordEdits(history, pkRepen, gestures, 0, 0, &pen);
}

bool RecordReveal(History& history, const std::vector<std::size_t>& gestures, Reveal reveal) {
  return RecordEdits(history, pkReveal, gestures, reveal.start, reveal.end, nullptr);
}

bool RecordReveals(History& history, const std::vector<std::pair<std::size_t, Reveal>>& reveals) {
  std::vector<std::size_t> gestures;
  gestures.reserve(reveals.size());
  for (const auto& r : reveals) gestures.push_back(r.first);
  return RecordEachEdit(
      history, pkReveal, gestures,
      [&](std::size_t i) {
        return std::pair{reveals[i].second.start, reveals[i].second.end};
      },
      nullptr);
}

Reveal RevealOf(const PrimList& prims, std::size_t gesture) {
  const std::unordered_map<std::size_t, GestureEdit> edits = CollectEdits(prims);
  const auto found = edits.find(gesture);
  // Without edits the default Reveal is returned, which is whole.
  return found == edits.end() ? Reveal{} : found->second.reveal;
}

}  // namespace shinestroke
