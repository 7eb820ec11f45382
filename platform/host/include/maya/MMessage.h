#pragma once
// Base of the message classes: callback forms and removal. Ids are never reused;
// removing an id that is not installed fails with kFailure.

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class DV_API MMessage {
public:
    using MBasicFunction = void (*)(void* clientData);

    static MStatus removeCallback(MCallbackId id);
};
