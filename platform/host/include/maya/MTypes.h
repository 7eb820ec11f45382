#pragma once
// Small types shared by the whole API.

#include <cstdint>

#include <maya/MApiExport.h>

// Identifies an installed callback; 0 is never a valid id.
using MCallbackId = std::uintptr_t;

// Coordinate spaces. On a transform, kTransform and kPostTransform mean the node's
// own attributes, kObject (= kPreTransform) the space inside the transform, kWorld
// the space of the inclusive matrix.
class MSpace {
public:
    enum Space {
        kInvalid = 0,
        kTransform = 1,
        kPreTransform = 2,
        kObject = kPreTransform,
        kPostTransform = 3,
        kWorld = 4,
        kLast = 5
    };
};
