// The optimal assignment: rows to columns of a cost table at the least total cost.
#pragma once

#include <functional>
#include <span>
#include <vector>

namespace shinestroke {

// For a rows x cols table (row-major), the column given to each row so that min(rows, cols)
// pairs are made at the least total cost; -1 for a row left without a column (only when there
// are more rows than columns). Shortest augmenting paths with row and column potentials (the
// Hungarian method as Jonker and Volgenant arrange it): O(rows^2 x cols) at worst, close to
// rows x cols when each row's cheapest column is clear, as between two keys of one drawing.
// `keepGoing`, when given, is asked after each row (or column, when there are fewer) with the
// share done so far; when it answers false the search stops and nothing is returned.
std::vector<int> SolveAssignment(std::span<const double> cost, int rows, int cols,
                                 const std::function<bool(double)>& keepGoing = {});

}  // namespace shinestroke
