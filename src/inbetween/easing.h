// Easing: how an in-between's position between its two keys follows time.
#pragma once

#include <optional>
#include <string_view>

namespace shinestroke {

// Chosen per pair of keys.
enum class Easing { Linear, In, Out, InOut };

// e(t) for t from 0 (the first key) to 1 (the second): linear t; in t^3; out 1 - (1 - t)^3;
// in-out 4t^3 below one half and 1 - (2 - 2t)^3 / 2 from one half. Each gives exactly 0 at 0 and
// exactly 1 at 1.
double Ease(Easing easing, double t);

// A name for each easing ("linear", "in", "out", "in-out"), for files and command lines, and
// back; nullopt for a name that is none of them.
std::string_view EasingName(Easing easing);
std::optional<Easing> EasingNamed(std::string_view name);

}  // namespace shinestroke
