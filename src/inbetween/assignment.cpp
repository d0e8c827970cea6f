#include "inbetween/assignment.h"

#include <algorithm>
#include <limits>

namespace shinestroke {

namespace {

// Rows n <= columns m. Row i (1-based) enters one at a time; a Dijkstra search over reduced
// costs from it finds the cheapest way to a free column, and the potentials keep every reduced
// cost of the tree non-negative.
std::vector<int> SolveWide(std::span<const double> cost, int n, int m, bool transposed,
                           const std::function<bool(double)>& keepGoing) {
  const auto at = [&](int i, int j) {
    return transposed ? cost[static_cast<std::size_t>(j) * n + i]
                      : cost[static_cast<std::size_t>(i) * m + j];
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const auto size = static_cast<std::size_t>(m) + 1;
  std::vector<double> u(static_cast<std::size_t>(n) + 1, 0.0), v(size, 0.0), minv(size);
  std::vector<int> p(size, 0), way(size, 0);
  std::vector<char> used(size);
  for (int i = 1; i <= n; ++i) {
    if (keepGoing && !keepGoing(static_cast<double>(i - 1) / n)) return {};
    p[0] = i;
    int j0 = 0;
    std::fill(minv.begin(), minv.end(), kInf);
    std::fill(used.begin(), used.end(), 0);
    do {
      used[j0] = 1;
      const int i0 = p[j0];
      double delta = kInf;
      int j1 = 0;
      for (int j = 1; j <= m; ++j) {
        if (used[j]) continue;
        const double cur = at(i0 - 1, j - 1) - u[i0] - v[j];
        if (cur < minv[j]) {
          minv[j] = cur;
          way[j] = j0;
        }
        if (minv[j] < delta) {
          delta = minv[j];
          j1 = j;
        }
      }
      for (int j = 0; j <= m; ++j) {
        if (used[j]) {
          u[p[j]] += delta;
          v[j] -= delta;
        } else {
          minv[j] -= delta;
        }
      }
      j0 = j1;
    } while (p[j0] != 0);
    do {
      const int j1 = way[j0];
      p[j0] = p[j1];
      j0 = j1;
    } while (j0 != 0);
  }
  std::vector<int> columnOf(static_cast<std::size_t>(n), -1);
  for (int j = 1; j <= m; ++j) {
    if (p[j] != 0) columnOf[p[j] - 1] = j - 1;
  }
  return columnOf;
}

}  // namespace

std::vector<int> SolveAssignment(std::span<const double> cost, int rows, int cols,
                                 const std::function<bool(double)>& keepGoing) {
  if (rows <= 0) return {};
  if (cols <= 0) return std::vector<int>(static_cast<std::size_t>(rows), -1);
  if (rows <= cols) return SolveWide(cost, rows, cols, false, keepGoing);
  // More rows than columns: assign the columns to rows, then read it back.
  const std::vector<int> rowOf = SolveWide(cost, cols, rows, true, keepGoing);
  if (rowOf.empty()) return {};
  std::vector<int> columnOf(static_cast<std::size_t>(rows), -1);
  for (int j = 0; j < cols; ++j) {
    if (rowOf[j] >= 0) columnOf[rowOf[j]] = j;
  }
  return columnOf;
}

}  // namespace shinestroke
