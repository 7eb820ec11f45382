// Device axes to motion: dead zone, invert, per-axis scale, the report period
// and the dominant-axis filter with its hysteresis.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/MotionFilter.h"

namespace quelmar {
namespace {

// The motion as delivered under one filter mode.
std::optional<qm_position> inMode(const std::optional<AxesMotion>& m, int filterMode)
{
    // No motion means that the report was at rest. It is passed on as an empty optional, so that a
    // test can tell rest from a motion of zero.
    if (!m)
        return std::nullopt;
    // The mode is chosen after apply() has run, so the filter itself does not know under which
    // mode its result will be read.
    return m->as(filterMode);
}

// The values are picked for easy sums: an axis at 100 for 0.02 s moves 100 * 0.01 * 0.02 = 0.02.
// The periods that count as usable in these tests lie above 0 and reach up to the maximum of 0.1.
MotionSettings settings()
{
    MotionSettings m;
    m.translationScale = 0.01;
    m.rotationScale = 0.001;
    m.deadZone = 5;
    m.reportPeriod = 0.02;
    m.maxReportPeriod = 0.1;
    return m;
}

// One report of 0.04 s gives 0.04, and two of 0.02 s give 0.02 each, the same in sum.
TEST(MotionFilter, ScalesByThePeriodSoTheReportRateDoesNotMatter)
{
    MotionFilter f(settings());
    const auto one = inMode(f.apply({100, 0, 0, 0, 0, 0}, 0.04), QM_FILTER_ALL_AXES);
    const auto halfA = inMode(f.apply({100, 0, 0, 0, 0, 0}, 0.02), QM_FILTER_ALL_AXES);
    const auto halfB = inMode(f.apply({100, 0, 0, 0, 0, 0}, 0.02), QM_FILTER_ALL_AXES);
    ASSERT_TRUE(one && halfA && halfB);
    EXPECT_NEAR(one->tx, 100 * 0.01 * 0.04, 1e-15);
    EXPECT_NEAR(halfA->tx + halfB->tx, one->tx, 1e-15);
}

// Zero and negative periods are replaced by 0.02, and so is 0.5, which lies above the maximum of
// 0.1. It is not cut down to that maximum, which would give 0.1 instead of 0.02.
TEST(MotionFilter, UnusablePeriodsCountAsTheReportPeriod)
{
    MotionFilter f(settings());
    for (const double period : {0.0, -1.0, 0.5}) {
        const auto m = inMode(f.apply({100, 0, 0, 0, 0, 0}, period), QM_FILTER_ALL_AXES);
        ASSERT_TRUE(m);
        EXPECT_NEAR(m->tx, 100 * 0.01 * 0.02, 1e-15) << "period " << period;
    }
}

TEST(MotionFilter, RotationAxesTurnAboutTheirAxis)
{
    MotionFilter f(settings());
    const auto m = inMode(f.apply({0, 0, 0, 0, 0, 50}, 0.1), QM_FILTER_ALL_AXES);
    ASSERT_TRUE(m);
    const double angle = 50 * 0.001 * 0.1;
    EXPECT_NEAR(m->qz, std::sin(angle / 2), 1e-15);
    EXPECT_NEAR(m->qw, std::cos(angle / 2), 1e-15);
    EXPECT_EQ(m->qx, 0.0);
    EXPECT_EQ(m->tx, 0.0);
}

TEST(MotionFilter, DeadZoneInvertAndAxisScale)
{
    MotionSettings s = settings();
    s.axes[1].invert = true;
    s.axes[2].scale = 0.5;
    MotionFilter f(s);
    // The values 5 and -5 equal the dead zone and count as inside it, whatever their sign.
    EXPECT_FALSE(inMode(f.apply({5, -5, 4, 0, 0, -5}, 0.02), QM_FILTER_ALL_AXES)) << "all inside the dead zone: at rest";
    const auto m = inMode(f.apply({5, 10, 20, 0, 0, 0}, 0.02), QM_FILTER_ALL_AXES);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tx, 0.0) << "at the dead zone's edge";
    // The dead zone only decides whether an axis counts; it is not subtracted. An input of 10
    // moves by the full 10 and not by 5.
    EXPECT_NEAR(m->ty, -10 * 0.01 * 0.02, 1e-15) << "inverted";
    EXPECT_NEAR(m->tz, 20 * 0.5 * 0.01 * 0.02, 1e-15) << "scaled";
}

// With the common zone of 5, tx at 15 would pass and ty at 3 would not. Both come out the other
// way round, so an axis's own value takes the place of the common one, also when it is smaller or
// 0.
TEST(MotionFilter, AnAxisOwnDeadZoneReplacesTheCommonOne)
{
    MotionSettings s = settings(); // common dead zone 5
    s.axes[0].deadZone = 20.0;
    s.axes[1].deadZone = 0.0;
    MotionFilter f(s);
    const auto m = inMode(f.apply({15, 3, 4, 0, 0, 0}, 0.02), QM_FILTER_ALL_AXES);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tx, 0.0) << "15 is inside tx's own dead zone of 20";
    EXPECT_NEAR(m->ty, 3 * 0.01 * 0.02, 1e-15) << "ty has no dead zone of its own choosing: 0";
    EXPECT_EQ(m->tz, 0.0) << "4 is inside the common dead zone of 5";
}

TEST(MotionFilter, SensitivityMultipliesTranslationAndRotation)
{
    MotionSettings s = settings();
    s.sensitivity = 2.5;
    MotionFilter f(s);
    const auto m = inMode(f.apply({100, 0, 0, 0, 0, 200}, 0.02), QM_FILTER_ALL_AXES);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->tx, 100 * 0.01 * 0.02 * 2.5, 1e-15);
    // A turn of angle a about z: w = cos(a / 2), z = sin(a / 2).
    const double angle = 200 * 0.001 * 0.02 * 2.5;
    EXPECT_NEAR(m->qz, std::sin(angle / 2), 1e-12);
    EXPECT_NEAR(m->qw, std::cos(angle / 2), 1e-12);
}

// Each step: translation axes in, which translation survives in mode 2.
struct Step {
    // Device values for tx, ty and tz; the rotation axes are sent as 0.
    std::array<double, 3> in;
    int dominant; // -1: the report is at rest
};

// All steps go through one filter, as the axis that holds now depends on the reports before, so
// their order must stay. With x holding at 100, y at 149 is not enough and y at 160 is, which puts
// the switch somewhere between 1.49 and 1.6 times the held axis. Sizes are compared without their
// sign, so -300 can win.
TEST(MotionFilter, DominantAxisHoldsUntilAnotherClearlyExceedsIt)
{
    MotionFilter f(settings());
    const std::vector<Step> steps = {
        {{100, 90, 0}, 0},    // x is larger
        {{100, 120, 0}, 0},   // y larger but within the hysteresis: x stays
        {{100, 149, 0}, 0},
        {{100, 160, -20}, 1}, // y is now clearly larger
        {{140, 100, 0}, 1},   // back near-equal: y stays
        {{0, 0, -300}, 2},    // y has stopped: z takes over
        {{0, 0, 0}, -1},      // rest
        {{90, 100, 0}, 1},    // after the rest the largest wins afresh
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const auto m = inMode(f.apply({s.in[0], s.in[1], s.in[2], 0, 0, 0}, 0.02), QM_FILTER_DOMINANT);
        if (s.dominant < 0) {
            EXPECT_FALSE(m) << "step " << i;
            // A report at rest has no motion, so there is nothing to read the axes from.
            continue;
        }
        ASSERT_TRUE(m) << "step " << i;
        const double t[3] = {m->tx, m->ty, m->tz};
        // The surviving axis must keep its full value with its sign, and the other two must be
        // exactly 0 and not merely small.
        for (int axis = 0; axis < 3; ++axis) {
            if (axis == s.dominant)
                EXPECT_NEAR(t[axis], s.in[static_cast<size_t>(axis)] * 0.01 * 0.02, 1e-15) << "step " << i;
            else
                EXPECT_EQ(t[axis], 0.0) << "step " << i << " axis " << axis;
        }
    }
}

// The first two values are close to those that make the dominant mode drop y above; here nothing
// is dropped.
TEST(MotionFilter, AllAxesModePassesEveryTranslation)
{
    MotionFilter f(settings());
    const auto m = inMode(f.apply({100, 90, -80, 0, 0, 0}, 0.02), QM_FILTER_ALL_AXES);
    ASSERT_TRUE(m);
    EXPECT_NE(m->tx, 0.0);
    EXPECT_NE(m->ty, 0.0);
    EXPECT_NE(m->tz, 0.0);
}

} // namespace
} // namespace quelmar
