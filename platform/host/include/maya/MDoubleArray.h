#pragma once
// An array of doubles.

#include <maya/dvValueArray.h>

class MDoubleArray : public dvValueArray<double> {
public:
    using dvValueArray::dvValueArray;
};
