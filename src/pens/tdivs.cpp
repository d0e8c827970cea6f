/*
 * Power curves between two points: AbsPower raises a magnitude to a power through exp and log in
 * extended precision, RisingCurve scales it to run from y0 at x0 to y1 at x1, and FallingCurve
 * reflects RisingCurve so the ends swap roles.
 */
#include "pens/tdivs.h"

#include <cmath>

namespace shinestroke {

using Ext = long double;

double AbsPower(double base, double exponent) {
  // The log of 0 is minus infinity, so zero is answered here directly.
  if (base == 0) return 0;
  return static_cast<double>(std::exp(std::log(std::fabs(Ext{base})) * Ext{exponent}));
}

double RisingCurve(double y0, double y1, double x0, double x1, double x, double e) {
  const double t1 = static_cast<double>(Ext{x1} - x0);
  const double t2 = static_cast<double>(Ext{x} - x0);
  const double a = AbsPower(t1, e);
  const double k = static_cast<double>((Ext{y1} - y0) / a);
  const double b = AbsPower(t2, e);
  return static_cast<double>(Ext{b} * k + y0);
}

double FallingCurve(double y0, double y1, double x0, double x1, double x, double e) {
  const double t = static_cast<double>(Ext{x} - x0);
  // u = x1 - (x - x0) maps x0 to x1 and x1 to x0; e.g. x0 = 0, x1 = 10, x = 3 gives u = 7.
  const double u = static_cast<double>(Ext{x1} - t);
  const double r = RisingCurve(y0, y1, x0, x1, u, e);
  const double w = static_cast<double>(Ext{y1} - r);
  return static_cast<double>(Ext{y0} + w);
}

}  // namespace shinestroke
