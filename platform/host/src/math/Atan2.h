#pragma once
// atan2 of three pairs at once: the angles of a rotation in an order are three
// arc tangents of its matrix's elements, taken for every transform a report
// turns.
//
// Accuracy: within two units in the last place of the C library's atan2
// (which is correctly rounded nearly always). Results follow it in sign and in
// range, [-pi, pi], zeros included. Pairs whose larger element is zero,
// infinite or NaN or lies outside 2^-500..2^500 (and pairs with a NaN) take the
// C library's own atan2.
// Pure functions: callable from any thread.

#include <cmath>
#include <cstdint>
#include <limits>

#include "math/Lanes.h"

namespace dvhost::math {

namespace atan2_detail {

using lanes::Bits;
using lanes::Lanes;

// t = min(|x|, |y|) / max(|x|, |y|) in [0, 1] is reduced about the nearest of
// the centres 0, 1/2 and 1 (halving and doubling are exact): u = (t - c) /
// (1 + t c) and atan t = atan c + atan u. The edges between centres, sqrt 5 - 2
// and (sqrt 10 - 1) / 3, keep |u| below 0.237.
constexpr double kFirstEdge = 0x1.e3779b97f4a7cp-3;
constexpr double kSecondEdge = 0x1.71075a3cdcf19p-1;
constexpr double kSmallest = 0x1p-500, kLargest = 0x1p500;
constexpr std::int64_t kSignBit = std::numeric_limits<std::int64_t>::min();

// atan(u) = u + u z (-1/3 + z/5 - z^2/7 ...), z = u^2: for |u| < 0.237 the
// first term left out is below 1e-18 of the result.
constexpr double kAtan[] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11, 1.0 / 13, -1.0 / 15,
                            1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23, 1.0 / 25, -1.0 / 27};

// The angle of a pair is base + sign * atan(u), the base in two parts (high and
// low), by the centre (atan c: 0, atan 1/2, pi/4), whether |y| > |x| (pi/2
// minus the angle) and whether x is negative (pi minus that).
struct Base {
    double high;
    double low;
    double sign;
};
constexpr Base kBases[12] = {
    {0.0, 0.0, 1.0},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56, 1.0},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55, 1.0},
    {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -1.0},
    {0x1.1b6e192ebbe44p+0, 0x1.b1b466a88828ep-54, -1.0},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55, -1.0},
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0},
    {0x1.56c6e7397f5aep+1, 0x1.660b64ece6f4bp-53, -1.0},
    {0x1.2d97c7f3321d2p+1, 0x1.a79394c9e8a0ap-54, -1.0},
    {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, 1.0},
    {0x1.0468a8ace4df6p+1, 0x1.0620bf7406affp-55, 1.0},
    {0x1.2d97c7f3321d2p+1, 0x1.a79394c9e8a0ap-54, 1.0},
};

// atan2(y, x) of two pairs; `usable` is set where the result stands (see the top).
inline Lanes atan2Pair(Lanes y, Lanes x, Bits& usable)
{
    const Lanes ax = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(x) & ~kSignBit);
    const Lanes ay = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(y) & ~kSignBit);
    const Bits swapped = ay > ax;
    const Lanes big = lanes::select(swapped, ay, ax), small = lanes::select(swapped, ax, ay);
    usable = (big >= kSmallest) & (big <= kLargest) & (small <= big);
    // u from small and big, so that t is not rounded first.
    const Bits second = small > kFirstEdge * big;
    const Bits third = small > kSecondEdge * big; // implies second
    const Lanes numerator =
        lanes::select(third, small - big, lanes::select(second, (small + small) - big, small));
    const Lanes denominator =
        lanes::select(third, small + big, lanes::select(second, (big + big) + small, big));
    const Lanes u = numerator / denominator;
    const Lanes z = u * u;
    const Lanes atanU = u + u * z * lanes::polynomial(kAtan, z);
    // The masks are all ones where set.
    const Bits index = (second & 1) + (third & 1) + (swapped & 3) + ((x < 0.0) & 6);
    const Base& first = kBases[index[0]];
    const Base& other = kBases[index[1]];
    const Lanes angle = Lanes{first.high, other.high} +
                        (Lanes{first.low, other.low} + Lanes{first.sign, other.sign} * atanU);
    // The angle is in [0, pi]; y gives its sign.
    return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(angle) | (reinterpret_cast<Bits>(y) & kSignBit));
}

} // namespace atan2_detail

// angle[i] = atan2(y[i], x[i]).
inline void atan2Three(const double y[3], const double x[3], double angle[3])
{
    using namespace atan2_detail;
    Bits usable01, usable2;
    const Lanes a01 = atan2Pair(Lanes{y[0], y[1]}, Lanes{x[0], x[1]}, usable01);
    const Lanes a2 = atan2Pair(Lanes{y[2], 1.0}, Lanes{x[2], 1.0}, usable2);
    const double angles[3] = {a01[0], a01[1], a2[0]};
    const bool stands[3] = {usable01[0] != 0, usable01[1] != 0, usable2[0] != 0};
    for (int i = 0; i < 3; ++i) angle[i] = stands[i] ? angles[i] : std::atan2(y[i], x[i]);
}

} // namespace dvhost::math
