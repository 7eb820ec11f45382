#pragma once
// The names MObject::apiTypeStr shows for function-set types ("kTransform").

#include <maya/MFn.h>

namespace dvhost::scene {

const char* apiTypeNameOf(MFn::Type type);

} // namespace dvhost::scene
