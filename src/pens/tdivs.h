// Curve functions of the glow pen. Arguments and results are doubles; inside each expression the
// arithmetic is x87 extended precision (long double on x86-64) and only stored results round.
#pragma once

namespace shinestroke {

// |base| ^ exponent through exp(ln|base| * exponent) in extended precision; 0 when base is 0.
double AbsPower(double base, double exponent);
// y0 + (y1 - y0) * |x - x0|^e / |x1 - x0|^e: y0 at x0, y1 at x1, the power anchored at x0.
double RisingCurve(double y0, double y1, double x0, double x1, double x, double e);
// y1 - (y1 - y0) * (|x1 - x| / |x1 - x0|)^e: the mirror image, the power anchored at x1.
double FallingCurve(double y0, double y1, double x0, double x1, double x, double e);

}  // namespace shinestroke
