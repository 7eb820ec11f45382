#pragma once
// The sines and cosines of three angles at once: an euler rotation's quaternion
// needs those of its three half angles, and every report that turns the
// selection converts each turned transform's new angles. The three go through
// the same branch-free steps side by side (Lanes.h), where the C library takes
// each angle through its own call and its own range checks.
//
// Accuracy: within one unit in the last place of the C library's values
// (which are correctly rounded nearly always) for angles up to a few hundred
// radians, within two beyond. Signs follow the C library: sin(-0) is -0.
// Angles of more than 2^20 radians, infinities and NaNs take the C library's
// own sin and cos.
// Pure functions: callable from any thread.

#include <cmath>

#include "math/Lanes.h"

namespace dvhost::math {

namespace sincos_detail {

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi / 2 in three parts: the first two carry 33 bits each, so n times them is
// exact for the quadrant counts n of the angles taken here (below 2^20).
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// Added to a value below 2^51, it leaves the nearest integer in the low bits.
constexpr double kRoundingShift = 0x1.8p52;
constexpr double kLargestReduced = 0x1p20;

using lanes::Bits;
using lanes::Lanes;

// Taylor coefficients: on |r| <= pi/4 the first term left out is below 1e-19
// of the result.
constexpr double kSin[] = {-1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
                           -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0};
constexpr double kCos[] = {1.0 / 24.0,        -1.0 / 720.0,        1.0 / 40320.0,           -1.0 / 3628800.0,
                           1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0, -1.0 / 6402373705728000.0};

// The sines and cosines of two angles.
inline void sinCos2(Lanes x, Lanes& sine, Lanes& cosine)
{
    // x = n pi/2 + r with |r| <= pi/4 (a little more by rounding), then sin and
    // cos of r, swapped and signed by n's quadrant.
    const Lanes shifted = x * kTwoOverPi + kRoundingShift;
    const Lanes n = shifted - kRoundingShift;
    const Bits quadrant = reinterpret_cast<Bits>(shifted);
    const Lanes r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    const Lanes z = r * r;
    // r itself for r = +-0 keeps its sign; the sum would give +0 for -0.
    const Lanes s = lanes::select(z == 0.0, r, r + r * z * lanes::polynomial(kSin, z));
    // 1 - z/2 rounded, plus what that rounding lost, plus the rest of the series.
    const Lanes half = 0.5 * z;
    const Lanes w = 1.0 - half;
    const Lanes c = w + (((1.0 - w) - half) + z * z * lanes::polynomial(kCos, z));
    // Masks from the quadrant's bits by negation and shifts (no 64-bit compares,
    // which the narrowest vector units lack).
    const Bits odd = -(quadrant & 1);
    const Bits sineSign = (quadrant & 2) << 62;
    const Bits cosineSign = ((quadrant + 1) & 2) << 62;
    sine = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(lanes::select(odd, c, s)) ^ sineSign);
    cosine = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(lanes::select(odd, s, c)) ^ cosineSign);
}

} // namespace sincos_detail

inline void sinCos3(const double angle[3], double sine[3], double cosine[3])
{
    using namespace sincos_detail;
    Lanes s01, c01, s2, c2;
    sinCos2(Lanes{angle[0], angle[1]}, s01, c01);
    sinCos2(Lanes{angle[2], 0.0}, s2, c2);
    const double sines[3] = {s01[0], s01[1], s2[0]}, cosines[3] = {c01[0], c01[1], c2[0]};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(angle[i]) <= kLargestReduced) {
            sine[i] = sines[i];
            cosine[i] = cosines[i];
        } else {
            sine[i] = std::sin(angle[i]);
            cosine[i] = std::cos(angle[i]);
        }
    }
}

} // namespace dvhost::math
