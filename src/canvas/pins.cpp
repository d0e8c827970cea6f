/*
 * Keeps the frame's pins in a vector sorted by number, which Place's search for a free number
 * relies on. Every change that alters the pins bumps revision_, so a caller comparing Revision()
 * can tell when to redraw; calls that change nothing leave it alone.
 */
#include "canvas/pins.h"

#include <algorithm>
#include <cstdlib>

namespace shinestroke {

int PinSet::At(std::int32_t x, std::int32_t y, std::int32_t radius) const {
  int best = 0;
  long long nearest = 0;
  for (const Pin& p : pins_) {
    const long long dx = std::llabs(static_cast<long long>(p.x) - x);
    const long long dy = std::llabs(static_cast<long long>(p.y) - y);
    // A pin must lie within radius on each axis separately; the distance below only picks among
    // those, and the strict comparison keeps the lower number on a tie.
    if (dx > radius || dy > radius) continue;
    const long long d = dx * dx + dy * dy;
    // best == 0 means no pin has been found yet.
    if (best == 0 || d < nearest) {
      best = p.number;
      nearest = d;
    }
  }
  return best;
}

int PinSet::Place(std::int32_t x, std::int32_t y) {
  if (Full()) return 0;
  // Walking the sorted pins finds the first gap: with pins 1, 2 and 4 the new number is 3.
  int number = 1;
  for (const Pin& p : pins_) {
    if (p.number != number) break;
    ++number;
  }
  Pin pin;
  pin.number = number;
  pin.x = pin.keyX = x;
  pin.y = pin.keyY = y;
  pins_.insert(std::lower_bound(pins_.begin(), pins_.end(), number,
                                [](const Pin& p, int n) { return p.number < n; }),
               pin);
  ++revision_;
  return number;
}

void PinSet::Move(int number, std::int32_t x, std::int32_t y) {
  for (Pin& p : pins_) {
    if (p.number != number) continue;
    const Pin moved{number, x, y, 10000, Pin::kThisFrame, x, y};
    // An identical pin means nothing changed, so the revision stays as it was.
    if (p == moved) return;
    p = moved;
    ++revision_;
  }
}

bool PinSet::Remove(int number) {
  const auto gone =
      std::remove_if(pins_.begin(), pins_.end(), [&](const Pin& p) { return p.number == number; });
  if (gone == pins_.end()) return false;
  pins_.erase(gone, pins_.end());
  ++revision_;
  return true;
}

void PinSet::Set(std::vector<Pin> pins) {
  // Sorting before the comparison makes the same pins given in another order count as unchanged.
  std::sort(pins.begin(), pins.end(),
            [](const Pin& a, const Pin& b) { return a.number < b.number; });
  if (pins == pins_) return;
  pins_ = std::move(pins);
  ++revision_;
}

}  // namespace shinestroke
