#pragma once
// The context of an evaluation. This host evaluates in the normal context only;
// fsNormal is it, and every context compares as normal.

#include <maya/MApiExport.h>

class DV_API MDGContext {
public:
    MDGContext() = default;
    bool isNormal() const { return true; }

    static MDGContext fsNormal;
};
