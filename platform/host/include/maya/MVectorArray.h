/*
 * Adds a set taking three raw doubles, which goes through the shared array's range-checked set.
 */
#pragma once
// An array of vectors.

#include <maya/MVector.h>
#include <maya/dvValueArray.h>

class MVectorArray : public dvValueArray<MVector> {
public:
    using dvValueArray::dvValueArray;
    using dvValueArray::set;

    MStatus set(const double xyz[3], unsigned int index) { return set(MVector(xyz[0], xyz[1], xyz[2]), index); }
};
