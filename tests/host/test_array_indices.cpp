// Indexing the API's arrays: index i is the i-th element, and an index at or
// past the end is caught in builds with assertions instead of reading past the
// array's storage.
#include <gtest/gtest.h>

#include <maya/MDagPathArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>
#include <maya/MStringArray.h>
#include <maya/MVectorArray.h>

namespace {

template <class Array>
class ArrayIndices : public testing::Test {
protected:
    // The host's tests run threads of their own; a fresh process per death is safe.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

using Arrays = testing::Types<MIntArray, MDoubleArray, MPointArray, MVectorArray, MStringArray, MObjectArray,
                              MPlugArray, MDagPathArray>;
TYPED_TEST_SUITE(ArrayIndices, Arrays);

// Element addresses, not values: every array type has default elements, and the
// address shows which element an index reaches.
TYPED_TEST(ArrayIndices, EachIndexIsItsElement)
{
    TypeParam array;
    array.setLength(4);
    const TypeParam& constant = array;
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_EQ(&array[i], &array[0] + i) << "index " << i;
        EXPECT_EQ(&constant[i], &array[i]) << "index " << i;
    }
}

TYPED_TEST(ArrayIndices, AnIndexAtOrPastTheEndAsserts)
{
    TypeParam array;
    array.setLength(2);
    const TypeParam& constant = array;
    EXPECT_DEBUG_DEATH(static_cast<void>(array[2]), "array index out of range");
    EXPECT_DEBUG_DEATH(static_cast<void>(constant[7]), "array index out of range");
    TypeParam empty;
    EXPECT_DEBUG_DEATH(static_cast<void>(empty[0]), "array index out of range");
}

} // namespace
