/*
 * Maps a progress value through one of four cubic curves, and converts easings to and from their
 * text names.
 */
#include "inbetween/easing.h"

namespace shinestroke {

double Ease(Easing easing, double t) {
  switch (easing) {
    case Easing::In:
      return t * t * t;
    case Easing::Out: {
      const double u = 1 - t;
      return 1 - u * u * u;
    }
    case Easing::InOut: {
      // Both halves give 0.5 at t = 0.5, so the curve is continuous.
      if (t < 0.5) return 4 * t * t * t;
      const double u = 2 - 2 * t;
      return 1 - u * u * u / 2;
    }
    case Easing::Linear:
      break;
  }
  // Linear, and any value outside the enum, leaves t as is.
  return t;
}

std::string_view EasingName(Easing easing) {
  switch (easing) {
    case Easing::In:
      return "in";
    case Easing::Out:
      return "out";
    case Easing::InOut:
      return "in-out";
    case Easing::Linear:
      break;
  }
  return "linear";
}

std::optional<Easing> EasingNamed(std::string_view name) {
  for (const Easing e : {Easing::Linear, Easing::In, Easing::Out, Easing::InOut}) {
    if (EasingName(e) == name) return e;
  }
  return std::nullopt;
}

}  // namespace shinestroke
