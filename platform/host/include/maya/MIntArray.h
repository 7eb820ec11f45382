#pragma once
// An array of ints.

#include <maya/dvValueArray.h>

class MIntArray : public dvValueArray<int> {
public:
    using dvValueArray::dvValueArray;
};
