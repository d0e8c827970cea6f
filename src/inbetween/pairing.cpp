#include "inbetween/pairing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "inbetween/assignment.h"

namespace shinestroke {

namespace {

// The diagonal of the box around every stroke of both keys.
double BoxDiagonal(const std::vector<StrokeFeatures>& a, const std::vector<StrokeFeatures>& b) {
  double left = std::numeric_limits<double>::infinity();
  double top = left;
  double right = -left;
  double bottom = -left;
  for (const auto* list : {&a, &b}) {
    for (const StrokeFeatures& f : *list) {
      left = std::min(left, f.left);
      top = std::min(top, f.top);
      right = std::max(right, f.right);
      bottom = std::max(bottom, f.bottom);
    }
  }
  if (right < left) return 1;
  return std::max(1.0, std::hypot(right - left, bottom - top));
}

}  // namespace

std::vector<StrokePair> PairStrokes(const std::vector<Stroke>& a, const std::vector<Stroke>& b,
                                    const PairingOptions& options) {
  std::vector<StrokeFeatures> fa;
  std::vector<StrokeFeatures> fb;
  fa.reserve(a.size());
  fb.reserve(b.size());
  for (const Stroke& s : a) fa.push_back(FeaturesOf(s));
  for (const Stroke& s : b) fb.push_back(FeaturesOf(s));
  const double diagonal = options.diagonal > 0 ? options.diagonal : BoxDiagonal(fa, fb);

  // The keys' pens are few: their differences once per two of them.
  std::unordered_map<PenState, int, PenStateHash> penIds;
  const auto idsOf = [&penIds](const std::vector<Stroke>& strokes) {
    std::vector<int> ids;
    ids.reserve(strokes.size());
    for (const Stroke& s : strokes) {
      ids.push_back(penIds.try_emplace(s.pen, static_cast<int>(penIds.size())).first->second);
    }
    return ids;
  };
  const std::vector<int> penOfA = idsOf(a);
  const std::vector<int> penOfB = idsOf(b);
  std::vector<const PenState*> pens(penIds.size());
  for (const auto& [pen, id] : penIds) pens[id] = &pen;
  const std::size_t penCount = pens.size();
  std::vector<double> penDifference(penCount * penCount, -1);  // worked out when first needed
  const auto differenceOf = [&](int i, int j) {
    double& d = penDifference[static_cast<std::size_t>(i) * penCount + j];
    if (d < 0) d = PenDifference(*pens[i], *pens[j]);
    return d;
  };

  std::vector<int> partnerOfA(a.size(), -1);
  std::vector<char> reversedOfA(a.size(), 0);
  std::vector<char> bTaken(b.size(), 0);
  std::vector<int> rows;
  std::vector<int> cols;
  std::vector<double> cost;
  std::vector<char> reversed;
  for (const StrokeKind kind :
       {StrokeKind::Line, StrokeKind::Freehand, StrokeKind::Closed, StrokeKind::Circle}) {
    rows.clear();
    cols.clear();
    for (std::size_t i = 0; i < fa.size(); ++i) {
      if (fa[i].kind == kind) rows.push_back(static_cast<int>(i));
    }
    for (std::size_t j = 0; j < fb.size(); ++j) {
      if (fb[j].kind == kind) cols.push_back(static_cast<int>(j));
    }
    if (rows.empty() || cols.empty()) continue;
    const std::size_t n = rows.size();
    const std::size_t m = cols.size();
    cost.resize(n * m);
    reversed.resize(n * m);
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < m; ++c) {
        const PairCost pc = CostOfPair(fa[rows[r]], fb[cols[c]], diagonal, options.weights,
                                       differenceOf(penOfA[rows[r]], penOfB[cols[c]]));
        // Capped: with every cost at most the threshold, the cheapest full assignment is also
        // the cheapest partial one in which leaving two strokes apart costs the threshold, so
        // the pairs at the cap are those better left apart.
        cost[r * m + c] = std::min(pc.cost, options.threshold);
        reversed[r * m + c] = pc.reversed ? 1 : 0;
      }
    }
    const std::vector<int> columnOf =
        SolveAssignment(cost, static_cast<int>(n), static_cast<int>(m));
    for (std::size_t r = 0; r < n; ++r) {
      const int c = columnOf[r];
      if (c < 0) continue;
      const std::size_t cell = r * m + static_cast<std::size_t>(c);
      if (!(cost[cell] < options.threshold)) continue;
      partnerOfA[rows[r]] = cols[c];
      reversedOfA[rows[r]] = reversed[cell];
      bTaken[cols[c]] = 1;
    }
  }

  std::vector<StrokePair> pairs;
  pairs.reserve(a.size() + b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    pairs.push_back({static_cast<int>(i), partnerOfA[i], reversedOfA[i] != 0});
  }
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (!bTaken[j]) pairs.push_back({-1, static_cast<int>(j), false});
  }
  return pairs;
}

}  // namespace shinestroke
