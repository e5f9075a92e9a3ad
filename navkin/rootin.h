#pragma once

#include <cmath>

namespace navkin_detail {

// The root of p t^2 + q t + c = 0 inside [lo, hi]; below lo when there is no single one.
inline double rootIn(double p, double q, double c, double lo, double hi)
{
    const double d = q * q - 4 * p * c;
    if (d < 0)
        return lo - 1;
    const double sq = std::sqrt(d);
    const double r1 = (sq - q) / (2 * p);
    const double r2 = (-q - sq) / (2 * p);
    const bool in1 = r1 >= lo && r1 <= hi;
    const bool in2 = r2 >= lo && r2 <= hi;
    if (in1 != in2)
        return in1 ? r1 : r2;
    return in1 && d == 0 ? r1 : lo - 1;
}

} // namespace navkin_detail
