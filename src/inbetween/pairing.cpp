#include "inbetween/pairing.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
  if (a.size() > kMostPairedStrokes) throw TooManyStrokes(0, a.size());
  if (b.size() > kMostPairedStrokes) throw TooManyStrokes(1, b.size());
  const auto stopped = [&](double done) { return options.progress && !options.progress(done); };
  if (stopped(0)) throw PairingCancelled();
  std::vector<StrokeFeatures> fa;
  std::vector<StrokeFeatures> fb;
  fa.reserve(a.size());
  fb.reserve(b.size());
  for (const Stroke& s : a) fa.push_back(FeaturesOf(s));
  for (const Stroke& s : b) fb.push_back(FeaturesOf(s));
  const double diagonal = options.diagonal > 0 ? options.diagonal : BoxDiagonal(fa, fb);

  constexpr StrokeKind kKinds[] = {StrokeKind::Line, StrokeKind::Freehand, StrokeKind::Closed,
                                   StrokeKind::Circle};
  std::vector<int> rowsOf[4];
  std::vector<int> colsOf[4];
  double cells = 0;  // the work in all: each cost worked out, each row of the search
  for (int k = 0; k < 4; ++k) {
    for (std::size_t i = 0; i < fa.size(); ++i) {
      if (fa[i].kind == kKinds[k]) rowsOf[k].push_back(static_cast<int>(i));
    }
    for (std::size_t j = 0; j < fb.size(); ++j) {
      if (fb[j].kind == kKinds[k]) colsOf[k].push_back(static_cast<int>(j));
    }
    cells += 2.0 * static_cast<double>(rowsOf[k].size()) * static_cast<double>(colsOf[k].size());
  }
  double done = 0;

  std::vector<int> partnerOfA(a.size(), -1);
  std::vector<char> reversedOfA(a.size(), 0);
  std::vector<char> bTaken(b.size(), 0);
  std::vector<double> cost;
  for (int k = 0; k < 4; ++k) {
    const std::vector<int>& rows = rowsOf[k];
    const std::vector<int>& cols = colsOf[k];
    if (rows.empty() || cols.empty()) continue;
    const std::size_t n = rows.size();
    const std::size_t m = cols.size();
    // The pens' difference is worked out with each pair's cost: a table of it for every two pens
    // would grow with the square of the pens, and a key may give every stroke a pen of its own.
    cost.resize(n * m);
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < m; ++c) {
        // Capped: with every cost at most the threshold, the cheapest full assignment is also
        // the cheapest partial one in which leaving two strokes apart costs the threshold, so
        // the pairs at the cap are those better left apart.
        cost[r * m + c] =
            std::min(CostOfPair(fa[rows[r]], fb[cols[c]], diagonal, options.weights).cost,
                     options.threshold);
      }
      done += static_cast<double>(m);
      if (stopped(done / cells)) throw PairingCancelled();
    }
    const double before = done;
    const double rowWork = static_cast<double>(n) * static_cast<double>(m);
    const std::vector<int> columnOf =
        SolveAssignment(cost, static_cast<int>(n), static_cast<int>(m),
                        [&](double share) { return !stopped((before + share * rowWork) / cells); });
    if (columnOf.empty()) throw PairingCancelled();
    done = before + rowWork;
    for (std::size_t r = 0; r < n; ++r) {
      const int c = columnOf[r];
      if (c < 0) continue;
      if (!(cost[r * m + static_cast<std::size_t>(c)] < options.threshold)) continue;
      partnerOfA[rows[r]] = cols[c];
      // Which way round, worked out again for the pairs made rather than kept for every pair.
      reversedOfA[rows[r]] =
          CostOfPair(fa[rows[r]], fb[cols[c]], diagonal, options.weights).reversed ? 1 : 0;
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
