/*
 * Checks MTransformationMatrix against products of plain matrices and against results worked out
 * by hand. The matrix under test is a scale stage, then a rotate stage, then a translation, and
 * both stages have a pivot and a pivot translation of their own. Components holds one set of
 * values, builds the object from them through the setters and also gives the expected stage
 * matrices, so the two routes can be compared. The later tests edit one component at a time in
 * different spaces. EXPECT_EQ is used where a stored value should come back untouched,
 * equivalent() where arithmetic may round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "test_math_support.h"

namespace {

constexpr double kPi = std::numbers::pi;

MMatrix translate(const MVector& v)
{
    return translateMatrix(v.x, v.y, v.z);
}

// Every component set to something of its own.
struct Components {
    // The values are chosen so that the factors do not commute: the scale is uneven, the rotation
    // order is not the default and no pivot is at the origin. Two factors swapped, or one left
    // out, then change the matrix.
    MVector t{1, 2, 3};
    MEulerRotation r{0.3, -0.6, 1.2, MEulerRotation::kYZX};
    MQuaternion ro = MQuaternion(0.4, MVector(1, 1, 0));
    double s[3] = {2, 0.5, 3};
    double sh[3] = {0.2, -0.1, 0.4};
    MVector rp{0.5, -1, 2};
    MVector rt{-0.3, 0.2, 0.1};
    MVector sp{1, 1, -1};
    MVector st{0.1, -0.2, 0.3};

    // The pivots and the orientation are set without balance, so setting one does not rewrite
    // another component to compensate; with balance, Rt and St would be adjusted and the rotation
    // changed. The checks are EXPECT and not ASSERT because GoogleTest's fatal assertions return
    // without a value, which only a void function allows.
    MTransformationMatrix build() const
    {
        MTransformationMatrix m;
        EXPECT_EQ(m.setTranslation(t, MSpace::kTransform), MStatus::kSuccess);
        m.rotateTo(r);
        EXPECT_EQ(m.setRotateOrientation(ro, MSpace::kTransform, false), MStatus::kSuccess);
        EXPECT_EQ(m.setScale(s, MSpace::kTransform), MStatus::kSuccess);
        EXPECT_EQ(m.setShear(sh, MSpace::kTransform), MStatus::kSuccess);
        EXPECT_EQ(m.setRotatePivot(rp, MSpace::kTransform, false), MStatus::kSuccess);
        EXPECT_EQ(m.setRotatePivotTranslation(rt, MSpace::kTransform), MStatus::kSuccess);
        EXPECT_EQ(m.setScalePivot(sp, MSpace::kTransform, false), MStatus::kSuccess);
        EXPECT_EQ(m.setScalePivotTranslation(st, MSpace::kTransform), MStatus::kSuccess);
        return m;
    }

    // The three shears are xy, xz and yz, placed below the diagonal. A row point (x, y, z) becomes
    // (x + 0.2y - 0.1z, y + 0.4z, z) with the values above.
    MMatrix shearMatrix() const
    {
        MMatrix m;
        m[1][0] = sh[0];
        m[2][0] = sh[1];
        m[2][1] = sh[2];
        return m;
    }
    // Reads left to right: move Sp to the origin, scale, shear, move back, then add St. Sp itself
    // is at the origin while it is scaled and sheared, so (1, 1, -1) comes out as Sp + St = (1.1,
    // 0.8, -0.7).
    MMatrix scalePart() const
    {
        return translate(-sp) * scaleMatrix(s[0], s[1], s[2]) * shearMatrix() * translate(sp) * translate(st);
    }
    // The orientation acts before the rotation, both about Rp, and Rt is added afterwards. Rp =
    // (0.5, -1, 2) therefore ends at Rp + Rt = (0.2, -0.8, 2.1).
    MMatrix rotatePart() const
    {
        return translate(-rp) * ro.asMatrix() * r.asMatrix() * translate(rp) * translate(rt);
    }
};

TEST(MathTransformationMatrix, DefaultIsTheIdentity)
{
    const MTransformationMatrix m;
    EXPECT_EQ(m.asMatrix(), MMatrix::identity);
    EXPECT_EQ(m.asRotateMatrix(), MMatrix::identity);
    EXPECT_EQ(m.asScaleMatrix(), MMatrix::identity);
    EXPECT_EQ(m.rotationOrder(), MTransformationMatrix::kXYZ);
    double s[3];
    EXPECT_EQ(m.getScale(s, MSpace::kTransform), MStatus::kSuccess);
    EXPECT_EQ(MVector(s), MVector(1, 1, 1));
}

TEST(MathTransformationMatrix, ComposesTheComponentsInOrder)
{
    const Components c;
    const MTransformationMatrix m = c.build();
    // The stages are compared alone before the whole, so a failure shows which one is wrong. The
    // stage matrices include their pivots and pivot translations but not T, which appears only in
    // the full product.
    EXPECT_TRUE(equivalent(m.asScaleMatrix(), c.scalePart()));
    EXPECT_TRUE(equivalent(m.asRotateMatrix(), c.rotatePart()));
    EXPECT_TRUE(equivalent(m.asMatrix(), c.scalePart() * c.rotatePart() * translate(c.t)));
    // The inverse exists because none of the three scales is 0; a zero scale would flatten an axis
    // and this check could not hold.
    EXPECT_TRUE(equivalent(m.asMatrix() * m.asMatrixInverse(), MMatrix::identity));
}

TEST(MathTransformationMatrix, DecomposesAMatrix)
{
    struct Case {
        const char* name;
        MMatrix m;
    };
    MMatrix shear;
    shear[1][0] = 0.5;
    shear[2][0] = -0.25;
    shear[2][1] = 0.75;
    const MMatrix rotation = MEulerRotation(0.2, 1.1, -2.5).asMatrix();
    // Only the recomposed matrix is compared for these, since some have no single answer. With
    // scales (0, 0, 2) just one row of the upper 3x3 is left, so many rotations fit. The mirror
    // has scales (-1, 2, 2), but (1, 2, -2) followed by a half turn about y gives the same matrix.
    const Case cases[] = {
        {"identity", MMatrix()},
        {"translation", translateMatrix(4, 5, 6)},
        {"rotation, scale, translation", scaleMatrix(2, 3, 4) * rotation * translateMatrix(-1, 0, 9)},
        {"shear", scaleMatrix(1.5, 2, 0.5) * shear * rotation * translateMatrix(1, 2, 3)},
        {"mirror", scaleMatrix(-1, 2, 2) * rotation},
        {"zero scale", scaleMatrix(1, 0, 2) * rotation * translateMatrix(1, 1, 1)},
        {"two zero scales", scaleMatrix(0, 0, 2) * rotation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(equivalent(MTransformationMatrix(c.m).asMatrix(), c.m));
    }

    // The components, hand-checked.
    const MTransformationMatrix m(scaleMatrix(2, 3, 4) * shear * rotation * translateMatrix(-1, 0, 9));
    double s[3], sh[3];
    m.getScale(s, MSpace::kTransform);
    m.getShear(sh, MSpace::kTransform);
    EXPECT_TRUE(equivalent(MVector(s), MVector(2, 3, 4)));
    EXPECT_TRUE(equivalent(MVector(sh), MVector(0.5, -0.25, 0.75)));
    EXPECT_TRUE(equivalent(m.eulerRotation(), MEulerRotation(0.2, 1.1, -2.5)));
    EXPECT_TRUE(equivalent(m.translation(MSpace::kTransform), MVector(-1, 0, 9)));
    EXPECT_TRUE(equivalent(m.rotatePivot(MSpace::kTransform), MPoint::origin));

    // A mirror is a negative z scale.
    const MTransformationMatrix mirror(scaleMatrix(1, 1, -1));
    mirror.getScale(s, MSpace::kTransform);
    EXPECT_TRUE(equivalent(MVector(s), MVector(1, 1, -1)));
    EXPECT_TRUE(equivalent(mirror.rotation(), MQuaternion::identity));
}

TEST(MathTransformationMatrix, RotatePivotWithAndWithoutBalance)
{
    // A quarter turn about z; the pivot moves from the origin to (1, 0, 0).
    MTransformationMatrix balanced;
    balanced.rotateTo(MEulerRotation(0, 0, kPi / 2));
    // Copied before any pivot is set, so both objects start from the same rotation and differ only
    // in the balance flag.
    MTransformationMatrix unbalanced = balanced;
    const MMatrix before = balanced.asMatrix();

    // Moving the pivot by d gives the points an extra offset of d - d * Q. Balance puts the
    // opposite into Rt, which is why the matrix stays as it was.
    EXPECT_EQ(balanced.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform, true), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(balanced.asMatrix(), before));
    // Rt = d * Q - d with d = (1, 0, 0): (0, 1, 0) - (1, 0, 0).
    EXPECT_TRUE(equivalent(balanced.rotatePivotTranslation(MSpace::kTransform), MVector(-1, 1, 0)));
    EXPECT_TRUE(equivalent(balanced.rotatePivot(MSpace::kTransform), MPoint(1, 0, 0)));

    // Traced for the origin: minus the pivot it is (-1, 0, 0), the quarter turn makes that (0, -1,
    // 0), and adding the pivot back gives (1, -1, 0).
    EXPECT_EQ(unbalanced.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform, false), MStatus::kSuccess);
    EXPECT_EQ(unbalanced.rotatePivotTranslation(MSpace::kTransform), MVector::zero);
    // Now the turn is about (1, 0, 0): the origin goes to (1, -1, 0).
    EXPECT_TRUE(equivalent(MPoint::origin * unbalanced.asMatrix(), MPoint(1, -1, 0)));
}

TEST(MathTransformationMatrix, ScalePivotWithAndWithoutBalance)
{
    MTransformationMatrix balanced;
    const double two[3] = {2, 2, 2};
    balanced.setScale(two, MSpace::kTransform);
    MTransformationMatrix unbalanced = balanced;
    const MMatrix before = balanced.asMatrix();

    // The same compensation as for the rotate pivot, with the scale in place of the turn: d * A is
    // (2, 0, 0), less d leaves (1, 0, 0).
    EXPECT_EQ(balanced.setScalePivot(MPoint(1, 0, 0), MSpace::kTransform, true), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(balanced.asMatrix(), before));
    // St = d * A - d with d = (1, 0, 0) and A = 2I.
    EXPECT_TRUE(equivalent(balanced.scalePivotTranslation(MSpace::kTransform), MVector(1, 0, 0)));

    EXPECT_EQ(unbalanced.setScalePivot(MPoint(1, 0, 0), MSpace::kTransform, false), MStatus::kSuccess);
    EXPECT_EQ(unbalanced.scalePivotTranslation(MSpace::kTransform), MVector::zero);
    // Scaling about (1, 0, 0) keeps that point and doubles the distance of the origin.
    EXPECT_TRUE(equivalent(MPoint(1, 0, 0) * unbalanced.asMatrix(), MPoint(1, 0, 0)));
    // The origin is at -1 from the pivot along x, scaled to -2, then moved back by 1, which gives
    // -1.
    EXPECT_TRUE(equivalent(MPoint::origin * unbalanced.asMatrix(), MPoint(-1, 0, 0)));
}

TEST(MathTransformationMatrix, PivotsInEverySpaceReadBackAndBalanceKeepsTheMatrix)
{
    const MSpace::Space spaces[] = {MSpace::kTransform, MSpace::kObject, MSpace::kPostTransform, MSpace::kWorld};
    const MPoint target(0.7, -2, 1.5);
    for (MSpace::Space space : spaces) {
        for (bool balance : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "space " << space << " balance " << balance);
            // Built anew for each combination, so an edit in one space cannot carry over into the
            // next. All its components are non-trivial, so the spaces give different pivots.
            const MTransformationMatrix start = Components().build();

            MTransformationMatrix m = start;
            EXPECT_EQ(m.setRotatePivot(target, space, balance), MStatus::kSuccess);
            // A world pivot is Rp + Rt + T, and a balanced edit changes Rt as well as Rp.
            // Converting the target has to allow for that, or the pivot would not read back as the
            // point that was given.
            EXPECT_TRUE(equivalent(m.rotatePivot(space), target));
            // Compares two bools, so it checks both directions: with balance the matrix must stay
            // the same, without it the matrix must really change. The target differs from the
            // starting pivots, so an edit that did nothing would fail here.
            EXPECT_EQ(m.asMatrix().isEquivalent(start.asMatrix(), 1e-9), balance);
            if (!balance) {
                EXPECT_EQ(m.rotatePivotTranslation(MSpace::kTransform), start.rotatePivotTranslation(MSpace::kTransform));
            }

            m = start;
            EXPECT_EQ(m.setScalePivot(target, space, balance), MStatus::kSuccess);
            EXPECT_TRUE(equivalent(m.scalePivot(space), target));
            EXPECT_EQ(m.asMatrix().isEquivalent(start.asMatrix(), 1e-9), balance);
            if (!balance) {
                EXPECT_EQ(m.scalePivotTranslation(MSpace::kTransform), start.scalePivotTranslation(MSpace::kTransform));
            }
        }
    }
}

TEST(MathTransformationMatrix, WorldPivotsAreWhereThePivotSitsInTheParent)
{
    const Components c;
    const MTransformationMatrix m = c.build();
    // The rotate stage leaves Rp fixed; Rt and T move it.
    EXPECT_TRUE(equivalent(m.rotatePivot(MSpace::kWorld), MPoint(c.rp + c.rt + c.t)));
    // The scale stage leaves Sp fixed and adds St; the rest of the matrix follows.
    EXPECT_TRUE(equivalent(m.scalePivot(MSpace::kWorld), MPoint(c.sp + c.st) * c.rotatePart() * translate(c.t)));
    // Points at the pivot are fixed by their own stage.
    EXPECT_TRUE(equivalent(MPoint(c.rp) * (translate(-c.rp) * c.ro.asMatrix() * c.r.asMatrix() * translate(c.rp)),
                           MPoint(c.rp)));
}

TEST(MathTransformationMatrix, TurningPointsAboutACentre)
{
    // Set a world pivot on a fresh matrix, turn it, and take the rotate part:
    // the points turn about the centre.
    const MPoint centre(2, 3, -1);
    const MQuaternion turn(kPi / 2, MVector::zAxis);
    MTransformationMatrix m;
    // The pivot has to be set before the turn. On a fresh matrix Q is the identity, so balance
    // finds d * Q - d = 0 and leaves Rt at zero. Set after the turn, balance would fill Rt to keep
    // the matrix, and the points would still turn about the origin.
    ASSERT_EQ(m.setRotatePivot(centre, MSpace::kWorld, true), MStatus::kSuccess);
    MStatus status;
    m.rotateBy(turn, MSpace::kWorld, &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    const MMatrix r = m.asRotateMatrix();
    EXPECT_TRUE(equivalent(centre * r, centre));
    EXPECT_TRUE(equivalent((centre + MVector(1, 0, 0)) * r, centre + MVector(0, 1, 0)));

    // Scaling about a centre the same way.
    MTransformationMatrix s;
    ASSERT_EQ(s.setScalePivot(centre, MSpace::kWorld, true), MStatus::kSuccess);
    const double factors[3] = {2, 3, 0.5};
    // The same order matters here: with the scale still 1, the balanced pivot above adds no St, so
    // the factors then act about the centre. An offset of (1, 1, 1) becomes (2, 3, 0.5).
    ASSERT_EQ(s.setScale(factors, MSpace::kWorld), MStatus::kSuccess);
    const MMatrix k = s.asScaleMatrix();
    EXPECT_TRUE(equivalent(centre * k, centre));
    EXPECT_TRUE(equivalent((centre + MVector(1, 1, 1)) * k, centre + MVector(2, 3, 0.5)));

    // A rotation with its pivot set to the origin is the plain rotation matrix.
    MTransformationMatrix plain;
    const MQuaternion c(0.9, MVector(1, -2, 0.5));
    plain.setRotationQuaternion(c.x, c.y, c.z, c.w);
    plain.setRotatePivot(MPoint(0, 0, 0, 1), MSpace::kTransform, true);
    EXPECT_TRUE(equivalent(plain.asRotateMatrix(), c.asMatrix()));
}

TEST(MathTransformationMatrix, RotateByInEachSpace)
{
    // The axis of q differs from those of the rotation and the orientation, so the products do not
    // commute and a turn applied on the wrong side shows up.
    const MQuaternion q(0.7, MVector(0, 1, 1));
    struct Case {
        MSpace::Space space;
        bool turnsFirst;
    };
    const Case cases[] = {
        {MSpace::kTransform, false},
        {MSpace::kPostTransform, false},
        {MSpace::kWorld, false},
        {MSpace::kObject, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        MTransformationMatrix m;
        const MEulerRotation r(0.3, -0.2, 0.5);
        m.rotateTo(r);
        const MQuaternion ro(0.4, MVector::xAxis);
        m.setRotateOrientation(ro, MSpace::kTransform, false);
        double x, y, z, w;
        m.getRotationQuaternion(x, y, z, w, MSpace::kWorld);
        const MQuaternion worldBefore(x, y, z, w);

        MStatus status;
        m.rotateBy(q, c.space, &status);
        EXPECT_EQ(status, MStatus::kSuccess);
        // In a quaternion product the left factor turns first. An object-space turn goes in ahead
        // of the rotation but after the orientation, making the whole ro * q * r; in the other
        // three spaces it comes last, making ro * r * q.
        const MQuaternion expected = c.turnsFirst ? q * r.asQuaternion() : r.asQuaternion() * q;
        EXPECT_TRUE(equivalent(m.rotation(), expected));
        if (c.space == MSpace::kWorld) {
            // The orientation in the parent space turns after itself: W' = W * q.
            m.getRotationQuaternion(x, y, z, w, MSpace::kWorld);
            EXPECT_TRUE(equivalent(MQuaternion(x, y, z, w), worldBefore * q));
        }
    }
    // An euler rotation turns the same as its quaternion.
    MTransformationMatrix a, b;
    const MEulerRotation e(0.1, 0.2, 0.3, MEulerRotation::kZXY);
    a.rotateBy(e, MSpace::kObject);
    b.rotateBy(e.asQuaternion(), MSpace::kObject);
    EXPECT_TRUE(equivalent(a.asMatrix(), b.asMatrix()));
}

TEST(MathTransformationMatrix, AccumulatedTurnsKeepAnglesContinuous)
{
    MTransformationMatrix m;
    const MQuaternion step(kPi / 4, MVector::xAxis);
    // A quaternion cannot tell 450 degrees from 90, so the angles cannot come from the final
    // orientation alone. Each rotateBy has to choose the euler angles that carry on from the ones
    // already stored.
    for (int i = 0; i < 10; ++i) m.rotateBy(step, MSpace::kTransform);
    // Ten eighth turns: 450 degrees on x, not the wrapped 90.
    EXPECT_TRUE(equivalent(m.eulerRotation(), MEulerRotation(10 * kPi / 4, 0, 0), 1e-9));
}

TEST(MathTransformationMatrix, RotationAndItsOrder)
{
    MTransformationMatrix m;
    const double angles[3] = {0.1, 0.2, 0.3};
    ASSERT_EQ(m.setRotation(angles, MTransformationMatrix::kZXY), MStatus::kSuccess);
    double out[3];
    // Starts as kInvalid so that the check below passes only if getRotation really writes the
    // order.
    MTransformationMatrix::RotationOrder order = MTransformationMatrix::kInvalid;
    ASSERT_EQ(m.getRotation(out, order), MStatus::kSuccess);
    EXPECT_EQ(order, MTransformationMatrix::kZXY);
    // Exact, because the angles are stored as given and not passed through a quaternion and back,
    // which would round them.
    EXPECT_EQ(MVector(out), MVector(0.1, 0.2, 0.3));
    EXPECT_EQ(m.eulerRotation(), MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZXY));

    const MMatrix before = m.asMatrix();
    // Reordering keeps the turn and finds new angles for it, so the matrix agrees only within the
    // tolerance while the order is compared exactly.
    ASSERT_EQ(m.reorderRotation(MTransformationMatrix::kYXZ), MStatus::kSuccess);
    EXPECT_EQ(m.rotationOrder(), MTransformationMatrix::kYXZ);
    EXPECT_TRUE(equivalent(m.asMatrix(), before));

    // A quaternion keeps the current order.
    const MQuaternion q(0.5, MVector(1, 0, 1));
    ASSERT_EQ(m.setRotationQuaternion(q.x, q.y, q.z, q.w), MStatus::kSuccess);
    EXPECT_EQ(m.rotationOrder(), MTransformationMatrix::kYXZ);
    EXPECT_TRUE(equivalent(m.rotation(), q));
}

TEST(MathTransformationMatrix, RotationInTheParentSpaceIncludesTheOrientation)
{
    MTransformationMatrix m;
    const MQuaternion ro(0.5, MVector::yAxis);
    m.setRotateOrientation(ro, MSpace::kTransform, false);
    const MQuaternion w(1.1, MVector(1, 0, -1));
    // In world space the quaternion stands for the whole turn, ro * r = w. The stored rotation
    // must therefore be r = ro.inverse() * w, which the kTransform reading below returns without
    // the orientation.
    ASSERT_EQ(m.setRotationQuaternion(w.x, w.y, w.z, w.w, MSpace::kWorld), MStatus::kSuccess);
    double x, y, z, qw;
    ASSERT_EQ(m.getRotationQuaternion(x, y, z, qw, MSpace::kWorld), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(MQuaternion(x, y, z, qw), w));
    EXPECT_TRUE(equivalent(m.rotation(), ro.inverse() * w));
    EXPECT_TRUE(equivalent(m.asRotateMatrix(), w.asMatrix()));
    ASSERT_EQ(m.getRotationQuaternion(x, y, z, qw, MSpace::kTransform), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(MQuaternion(x, y, z, qw), ro.inverse() * w));
}

TEST(MathTransformationMatrix, RotateOrientationBalanceKeepsTheWholeRotation)
{
    MTransformationMatrix m;
    m.rotateTo(MEulerRotation(0.3, 0.4, 0.5));
    const MMatrix before = m.asMatrix();
    const MQuaternion ro(0.6, MVector(1, 2, 3));
    // With balance the rotation becomes ro.inverse() * r, so orientation and rotation together
    // still give the old turn.
    ASSERT_EQ(m.setRotateOrientation(ro, MSpace::kTransform, true), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(m.asMatrix(), before));
    EXPECT_TRUE(equivalent(m.rotateOrientation(), ro));
    // Removing the orientation without balance leaves ro.inverse() * r alone, which is no longer
    // the original rotation, so the matrix has to differ.
    ASSERT_EQ(m.setRotateOrientation(MQuaternion::identity, MSpace::kTransform, false), MStatus::kSuccess);
    EXPECT_FALSE(m.asMatrix().isEquivalent(before));
}

TEST(MathTransformationMatrix, TranslationSpaces)
{
    MTransformationMatrix m;
    m.rotateTo(MEulerRotation(0, 0, kPi / 2));
    const double scale[3] = {3, 3, 3};
    m.setScale(scale, MSpace::kTransform);
    ASSERT_EQ(m.setTranslation(MVector(1, 2, 3), MSpace::kWorld), MStatus::kSuccess);
    EXPECT_EQ(m.translation(MSpace::kTransform), MVector(1, 2, 3));
    EXPECT_TRUE(equivalent(MPoint::origin * m.asMatrix(), MPoint(1, 2, 3)));
    // Along the object's own x axis, which the quarter turn points along +y; scale does not stretch it.
    ASSERT_EQ(m.addTranslation(MVector(1, 0, 0), MSpace::kObject), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(m.translation(MSpace::kWorld), MVector(1, 3, 3)));
    // The object-space reading turns T back by the quarter turn, (x, y) to (y, -x), so (1, 3, 3)
    // reads as (3, -1, 3). Here too the scale is left out.
    EXPECT_TRUE(equivalent(m.translation(MSpace::kObject), MVector(3, -1, 3)));
    ASSERT_EQ(m.addTranslation(MVector(-1, 0, 0), MSpace::kTransform), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(m.translation(MSpace::kPostTransform), MVector(0, 3, 3)));
}

TEST(MathTransformationMatrix, ScaleEdits)
{
    MTransformationMatrix m;
    const double add[3] = {1, -1, 0.5};
    // Starting from (1, 1, 1), the addition gives (2, 0, 1.5) and the factors make that (4, 0, 6).
    // The values are written in world and transform space and read in object space, since the
    // space does not change them.
    ASSERT_EQ(m.addScale(add, MSpace::kWorld), MStatus::kSuccess);
    const double times[3] = {2, 3, 4};
    ASSERT_EQ(m.scaleBy(times, MSpace::kTransform), MStatus::kSuccess);
    double s[3];
    m.getScale(s, MSpace::kObject);
    EXPECT_EQ(MVector(s), MVector(4, 0, 6));
    // A scale of 0 cannot take a world point back through it with balance.
    const MMatrix before = m.asMatrix();
    // The arguments are valid, so the result is kFailure and not kInvalidParameter. The y scale is
    // 0, so no local point maps to a world y of 1. The failed call must leave both the matrix and
    // the pivot as they were.
    EXPECT_EQ(m.setScalePivot(MPoint(1, 1, 1), MSpace::kWorld, true), MStatus::kFailure);
    EXPECT_EQ(m.asMatrix(), before);
    EXPECT_EQ(m.scalePivot(MSpace::kTransform), MPoint::origin);
}

TEST(MathTransformationMatrix, BadInputChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The NaN comes second on purpose: a setter that stored values while still checking them would
    // already have written the first one, and the comparison afterwards would show it.
    const double nanTriple[3] = {1, nan, 1};
    const double good[3] = {1, 2, 3};
    const MSpace::Space invalid = MSpace::kInvalid;
    const auto badSpace = static_cast<MSpace::Space>(17);
    using Edit = std::function<MStatus(MTransformationMatrix&)>;
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"translation in kInvalid", [&](auto& m) { return m.setTranslation(MVector(1, 1, 1), invalid); }},
        {"translation in a space out of range", [&](auto& m) { return m.addTranslation(MVector(1, 1, 1), badSpace); }},
        {"translation not finite", [&](auto& m) { return m.setTranslation(MVector(inf, 0, 0), MSpace::kWorld); }},
        {"rotation order kInvalid", [&](auto& m) { return m.setRotation(good, MTransformationMatrix::kInvalid); }},
        {"rotation order kLast", [&](auto& m) { return m.reorderRotation(MTransformationMatrix::kLast); }},
        {"rotation not finite", [&](auto& m) { return m.setRotation(nanTriple, MTransformationMatrix::kXYZ); }},
        {"zero quaternion", [&](auto& m) { return m.setRotationQuaternion(0, 0, 0, 0); }},
        {"quaternion in kInvalid", [&](auto& m) { return m.setRotationQuaternion(0, 0, 0, 1, invalid); }},
        {"rotateBy a zero quaternion",
         [&](auto& m) {
             // rotateBy reports through a pointer, so the lambda hands that status back. A default
             // MStatus means success, so a call that never wrote it would fail the test.
             MStatus status;
             m.rotateBy(MQuaternion(0, 0, 0, 0), MSpace::kTransform, &status);
             return status;
         }},
        {"rotateBy in kInvalid",
         [&](auto& m) {
             MStatus status;
             m.rotateBy(MEulerRotation(1, 0, 0), invalid, &status);
             return status;
         }},
        {"rotateTo not finite",
         [&](auto& m) {
             MStatus status;
             m.rotateTo(MEulerRotation(nan, 0, 0), &status);
             return status;
         }},
        {"orientation zero", [&](auto& m) { return m.setRotateOrientation(MQuaternion(0, 0, 0, 0)); }},
        {"scale not finite", [&](auto& m) { return m.setScale(nanTriple, MSpace::kTransform); }},
        {"scale in kInvalid", [&](auto& m) { return m.scaleBy(good, invalid); }},
        {"shear not finite", [&](auto& m) { return m.setShear(nanTriple, MSpace::kTransform); }},
        {"pivot at infinity", [&](auto& m) { return m.setRotatePivot(MPoint(1, 2, 3, 0), MSpace::kTransform, true); }},
        {"pivot not finite", [&](auto& m) { return m.setScalePivot(MPoint(nan, 0, 0), MSpace::kWorld, false); }},
        {"pivot translation in kInvalid",
         [&](auto& m) { return m.setRotatePivotTranslation(MVector(1, 0, 0), invalid); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MTransformationMatrix m = Components().build();
        const MTransformationMatrix before = m;
        EXPECT_EQ(c.edit(m), MStatus::kInvalidParameter);
        // Exact equality, since a rejected edit must not even recompute anything. It would also
        // catch a stored NaN, which never equals itself.
        EXPECT_EQ(m.asMatrix(), before.asMatrix());
        // Different angles can give the same matrix, so the stored angles and order are checked as
        // well.
        EXPECT_EQ(m.eulerRotation(), before.eulerRotation());
    }

    // Getters in an invalid space report it and fill nothing.
    const MTransformationMatrix m = Components().build();
    MStatus status;
    m.translation(invalid, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    m.rotatePivot(badSpace, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    // Filled with 7s beforehand, so a getter that wrote any element before rejecting the space
    // would be noticed.
    double s[3] = {7, 7, 7};
    EXPECT_EQ(m.getScale(s, invalid), MStatus::kInvalidParameter);
    EXPECT_EQ(MVector(s), MVector(7, 7, 7));
}

}  // namespace
