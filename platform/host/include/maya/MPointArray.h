/*
 * Adds forms of append and set that build the point from coordinates.
 */
#pragma once
// An array of points (w defaults to 1).

#include <maya/MPoint.h>
#include <maya/dvValueArray.h>

class MPointArray : public dvValueArray<MPoint> {
public:
    using dvValueArray::dvValueArray;
    using dvValueArray::append;
    using dvValueArray::set;

    MStatus append(double x, double y, double z = 0.0, double w = 1.0) { return append(MPoint(x, y, z, w)); }
    MStatus set(unsigned int index, double x, double y, double z = 0.0, double w = 1.0)
    {
        // The base overload takes the index last and is visible here only through the using
        // declaration.
        return set(MPoint(x, y, z, w), index);
    }
};
