// The three-angle sine and cosine behind euler -> quaternion conversions, and
// the three-pair atan2 behind quaternion -> euler, against the C library's
// sin, cos and atan2 (correctly rounded nearly always).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

#include "math/Atan2.h"
#include "math/SinCos.h"

namespace {

// How many representable doubles lie between a and b (a sign change counts as far).
std::int64_t ulpsApart(double a, double b)
{
    if (a == b) return 0;
    if (std::signbit(a) != std::signbit(b)) return std::numeric_limits<std::int64_t>::max();
    const auto ia = std::bit_cast<std::int64_t>(a), ib = std::bit_cast<std::int64_t>(b);
    return ia > ib ? ia - ib : ib - ia;
}

// Random angles in [-bound, bound], each in each of the three places (the first
// two and the third take different passes).
TEST(MathSinCos, EachAngleIsWithinAnUlpOrTwoOfTheLibrary)
{
    struct Range {
        const char* name;
        double bound;
        std::int64_t ulps;
    };
    const Range ranges[] = {
        {"tiny", 1e-8, 0},
        {"within an eighth of a turn", std::numbers::pi / 4, 1},
        {"every quadrant", 4.0, 1},
        {"tens of turns", 400.0, 1},
        {"up to the largest angle reduced here", 0x1p20, 2},
    };
    std::mt19937_64 random(20261225);
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        std::uniform_real_distribution<double> angleIn(-range.bound, range.bound);
        std::int64_t worstSine = 0, worstCosine = 0;
        for (int i = 0; i < 100000; ++i) {
            const double angles[3] = {angleIn(random), angleIn(random), angleIn(random)};
            double sines[3], cosines[3];
            dvhost::math::sinCos3(angles, sines, cosines);
            for (int k = 0; k < 3; ++k) {
                worstSine = std::max(worstSine, ulpsApart(sines[k], std::sin(angles[k])));
                worstCosine = std::max(worstCosine, ulpsApart(cosines[k], std::cos(angles[k])));
            }
        }
        EXPECT_LE(worstSine, range.ulps);
        EXPECT_LE(worstCosine, range.ulps);
    }
}

// Zeros keep their sign; quadrant edges; angles past the reduced range and
// values without a sine are the library's own, to the bit (NaN for NaN).
TEST(MathSinCos, EdgesAndAnglesBeyondTheRangeAreTheLibrarys)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double angle;
        std::int64_t ulps;
    };
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {std::numbers::pi / 4, 1},
        {-std::numbers::pi / 4, 1},
        {std::numbers::pi / 2, 1},
        {std::numbers::pi, 1},
        {-3 * std::numbers::pi / 2, 1},
        {0x1p20, 2},
        {std::nextafter(0x1p20, inf), 0},
        {-1e300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The same angle in every place.
        const double angles[3] = {c.angle, c.angle, c.angle};
        double sines[3], cosines[3];
        dvhost::math::sinCos3(angles, sines, cosines);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(ulpsApart(sines[k], std::sin(c.angle)), c.ulps) << sines[k];
            EXPECT_LE(ulpsApart(cosines[k], std::cos(c.angle)), c.ulps) << cosines[k];
        }
    }
    const double special[3] = {inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    double sines[3], cosines[3];
    dvhost::math::sinCos3(special, sines, cosines);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isnan(sines[k]));
        EXPECT_TRUE(std::isnan(cosines[k]));
    }
    // A large angle beside small ones changes none of them.
    const double mixed[3] = {0.3, 1e10, -0.0};
    dvhost::math::sinCos3(mixed, sines, cosines);
    EXPECT_LE(ulpsApart(sines[0], std::sin(0.3)), 1);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sines[1]), std::bit_cast<std::uint64_t>(std::sin(1e10)));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sines[2]), std::bit_cast<std::uint64_t>(-0.0));
    EXPECT_EQ(cosines[2], 1.0);
}

// Random pairs in every quadrant, of the sizes a rotation's elements have and
// beyond, one element far smaller than the other in some, each pair in each of
// the three places.
TEST(MathAtan2, EachPairIsWithinTwoUlpsOfTheLibrary)
{
    struct Range {
        const char* name;
        double size;
    };
    const Range ranges[] = {{"elements of a rotation", 1.0}, {"small", 1e-140}, {"large", 1e100}};
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        std::int64_t worst = 0;
        for (int i = 0; i < 100000; ++i) {
            double y[3], x[3], angles[3];
            for (int k = 0; k < 3; ++k) {
                y[k] = unit(random) * range.size * (i % 5 == 0 ? 1e-9 : 1.0);
                x[k] = unit(random) * range.size * (i % 7 == 0 ? 1e-9 : 1.0);
            }
            dvhost::math::atan2Three(y, x, angles);
            for (int k = 0; k < 3; ++k) worst = std::max(worst, ulpsApart(angles[k], std::atan2(y[k], x[k])));
        }
        EXPECT_LE(worst, 2);
    }
}

// Signed zeros, the axes, the edges between the reduction's centres, and pairs
// the library answers itself (zero, infinite, NaN, outside the sizes taken here).
TEST(MathAtan2, ZerosAxesEdgesAndPairsBeyondTheRange)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double y, x;
        std::int64_t ulps;
    };
    const double firstEdge = std::sqrt(5.0) - 2.0, secondEdge = (std::sqrt(10.0) - 1.0) / 3.0;
    const Case cases[] = {
        {0.0, 0.0, 0},     {-0.0, 0.0, 0},  {0.0, -0.0, 0},   {-0.0, -0.0, 0},   {0.0, 1.0, 0},
        {-0.0, 1.0, 0},    {0.0, -1.0, 0},  {-0.0, -1.0, 0},  {1.0, 0.0, 0},     {-1.0, -0.0, 0},
        {1.0, 1.0, 0},     {-1.0, -1.0, 0}, {1.0, -1.0, 0},   {inf, 1.0, 0},     {1.0, -inf, 0},
        {inf, inf, 0},     {1e-320, 1.0, 0}, {1e300, 1.0, 0},  {1.0, 1e-300, 0},
        {firstEdge, 1.0, 2}, {std::nextafter(firstEdge, 0.0), 1.0, 2}, {-1.0, secondEdge, 2},
        {-1.0, std::nextafter(secondEdge, 1.0), 2}, {0.5, -1.0, 2}, {-2.0, -1.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "atan2(" << c.y << ", " << c.x << ")");
        const double y[3] = {c.y, c.y, c.y}, x[3] = {c.x, c.x, c.x};
        double angles[3];
        dvhost::math::atan2Three(y, x, angles);
        for (int k = 0; k < 3; ++k) EXPECT_LE(ulpsApart(angles[k], std::atan2(c.y, c.x)), c.ulps) << angles[k];
    }
    // A NaN beside ordinary pairs changes none of them.
    const double y[3] = {nan, 0.3, -2.0}, x[3] = {1.0, nan, 1.5};
    double angles[3];
    dvhost::math::atan2Three(y, x, angles);
    EXPECT_TRUE(std::isnan(angles[0]));
    EXPECT_TRUE(std::isnan(angles[1]));
    EXPECT_LE(ulpsApart(angles[2], std::atan2(-2.0, 1.5)), 2);
}

} // namespace
