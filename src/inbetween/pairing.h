// Pairing the strokes of two key frames by likeness, not by order.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

#include "inbetween/pair_cost.h"
#include "inbetween/stroke_shape.h"

namespace shinestroke {

// Pairs cost at most this much by default. The geometric terms together weigh 7 at most, so two
// strokes of one kind drawn with the same pen pair whenever the counts leave them partners; a
// pair is refused only when the pens differ as well (a stroke then shrinks and the other grows,
// rather than one turning into an unlike other across the picture).
inline constexpr double kUnpairedCost = 7.5;

// The most strokes a key may hold for pairing: the table of pair costs grows with the product
// of the two keys' strokes of a kind.
inline constexpr std::size_t kMostPairedStrokes = 5000;

// Told now and then how far pairing has come, from 0 to 1; returns false to stop it.
using PairingProgress = std::function<bool(double done)>;

// Pairing was stopped by its progress.
class PairingCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "pairing cancelled"; }
};

// A key holds more than kMostPairedStrokes strokes: `key` is 0 for the first, 1 for the second.
class TooManyStrokes : public std::runtime_error {
 public:
  TooManyStrokes(int key, std::size_t count)
      : std::runtime_error("too many strokes to pair"), key(key), count(count) {}
  int key;
  std::size_t count;
};

struct PairingOptions {
  // The picture's diagonal, which positions are measured against; 0 takes the diagonal of the
  // box around both keys' strokes.
  double diagonal = 0;
  // A pair costing this much or more is not made.
  double threshold = kUnpairedCost;
  CostWeights weights;
  // Polled while pairing; empty: never stopped.
  PairingProgress progress;
};

// One stroke of the first key and its partner in the second. `b` is -1 for a stroke of the first
// key only (it shrinks), `a` is -1 for one of the second key only (it grows).
struct StrokePair {
  int a = -1;
  int b = -1;
  // The partner runs the other way round.
  bool reversed = false;
  friend bool operator==(const StrokePair&, const StrokePair&) = default;
};

// Every stroke of both keys once: for each kind, the optimal assignment of that kind's strokes
// of the first key to those of the second on CostOfPair, a pair kept only when it costs less than
// the threshold. Pairs in the order of the first key's strokes, then the second key's strokes
// without a partner in their order. Throws TooManyStrokes for a key of more than
// kMostPairedStrokes strokes, and PairingCancelled when the progress says to stop.
std::vector<StrokePair> PairStrokes(const std::vector<Stroke>& a, const std::vector<Stroke>& b,
                                    const PairingOptions& options = {});

}  // namespace shinestroke
