// Indexing the math values: each index names its component, and an index past
// the last one is caught in builds with assertions instead of quietly reading
// the last component (or, for a matrix, another row).
#include <gtest/gtest.h>

#include <maya/MEulerRotation.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

namespace {

// Writes through the index, reads the named member, for every valid index.
template <class Value, class Member>
void expectIndicesNameMembers(Value value, std::initializer_list<Member Value::*> members)
{
    // The position in the list is the index under test, so callers must pass the members in
    // component order.
    unsigned int i = 0;
    for (Member Value::*member : members) {
        // Each index gets its own value, 10, 11, 12 and so on, so a write that lands on a
        // neighbouring component shows up as a mismatch. Such small whole numbers are exact in
        // float as well as double, which lets the checks compare with EXPECT_EQ.
        value[i] = static_cast<Member>(10 + i);
        EXPECT_EQ(value.*member, static_cast<Member>(10 + i)) << "index " << i;
        // Reading through a const reference picks the const operator[], which the write above does
        // not reach.
        const Value& constant = value;
        EXPECT_EQ(constant[i], static_cast<Member>(10 + i)) << "index " << i;
        ++i;
    }
}

TEST(MathIndices, EachIndexNamesItsComponent)
{
    expectIndicesNameMembers<MVector, double>(MVector(), {&MVector::x, &MVector::y, &MVector::z});
    expectIndicesNameMembers<MFloatVector, float>(MFloatVector(), {&MFloatVector::x, &MFloatVector::y, &MFloatVector::z});
    expectIndicesNameMembers<MEulerRotation, double>(MEulerRotation(),
                                                     {&MEulerRotation::x, &MEulerRotation::y, &MEulerRotation::z});
    expectIndicesNameMembers<MPoint, double>(MPoint(), {&MPoint::x, &MPoint::y, &MPoint::z, &MPoint::w});
    expectIndicesNameMembers<MFloatPoint, float>(MFloatPoint(),
                                                 {&MFloatPoint::x, &MFloatPoint::y, &MFloatPoint::z, &MFloatPoint::w});
    expectIndicesNameMembers<MQuaternion, double>(MQuaternion(),
                                                  {&MQuaternion::x, &MQuaternion::y, &MQuaternion::z, &MQuaternion::w});

    // Row and column stay distinguishable in each entry: row 2, column 3 holds 23, while swapped
    // indices would give 32. Writing through m(row, col) and reading through both the raw array
    // and m[row][col] ties the three forms of access together.
    MMatrix m;
    for (unsigned int row = 0; row < 4; ++row)
        for (unsigned int col = 0; col < 4; ++col) m(row, col) = 10.0 * row + col;
    for (unsigned int row = 0; row < 4; ++row)
        for (unsigned int col = 0; col < 4; ++col) {
            EXPECT_EQ(m.matrix[row][col], 10.0 * row + col);
            EXPECT_EQ(m[row][col], 10.0 * row + col);
        }
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending when
// renaming.
class MathIndicesDeathTest : public testing::Test {
protected:
    // The host's tests run threads of their own; a fresh process per death is safe.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// With NDEBUG defined, EXPECT_DEBUG_DEATH merely runs its statement and expects no death, so the
// messages are matched only in builds with assertions.
TEST_F(MathIndicesDeathTest, AnIndexPastTheLastComponentAsserts)
{
    MVector v(1, 2, 3);
    MFloatVector fv(1, 2, 3);
    MEulerRotation e(1, 2, 3);
    MPoint p(1, 2, 3);
    MFloatPoint fp(1, 2, 3);
    MQuaternion q(1, 2, 3, 4);
    // The const references reach the const overloads, which carry a check of their own to be
    // tested.
    const MVector& cv = v;
    const MPoint& cp = p;
    EXPECT_DEBUG_DEATH(v[3] = 0.0, "MVector index out of range");
    EXPECT_DEBUG_DEATH(static_cast<void>(cv[3]), "MVector index out of range");
    EXPECT_DEBUG_DEATH(static_cast<void>(v(7)), "MVector index out of range");
    EXPECT_DEBUG_DEATH(fv[3] = 0.0f, "MFloatVector index out of range");
    EXPECT_DEBUG_DEATH(e[3] = 0.0, "MEulerRotation index out of range");
    // Points and quaternions have a fourth component, w at index 3, so their first bad index is 4
    // rather than 3.
    EXPECT_DEBUG_DEATH(p[4] = 0.0, "MPoint index out of range");
    EXPECT_DEBUG_DEATH(static_cast<void>(cp[4]), "MPoint index out of range");
    EXPECT_DEBUG_DEATH(fp[4] = 0.0f, "MFloatPoint index out of range");
    EXPECT_DEBUG_DEATH(q[4] = 0.0, "MQuaternion index out of range");
}

TEST_F(MathIndicesDeathTest, AMatrixRowOrColumnPastThreeAsserts)
{
    MMatrix m;
    const MMatrix& cm = m;
    EXPECT_DEBUG_DEATH(m(4, 0) = 1.0, "MMatrix index out of range");
    // Column 4 of row 0 would be offset 0 * 4 + 4 = 4 in a flat array, which is row 1, column 0. A
    // check on the combined offset alone would let it pass, so the column needs its own limit.
    EXPECT_DEBUG_DEATH(static_cast<void>(cm(0, 4)), "MMatrix index out of range");
    EXPECT_DEBUG_DEATH(static_cast<void>(m[4]), "MMatrix row out of range");
    EXPECT_DEBUG_DEATH(static_cast<void>(cm[5]), "MMatrix row out of range");
}

} // namespace
