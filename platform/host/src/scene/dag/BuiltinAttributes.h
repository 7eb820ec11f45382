#pragma once
// Shorthands for the attributes of the host's built-in DAG types.

#include <array>
#include <string>

#include "scene/values/Attribute.h"
#include "scene/values/Data.h"

#include <maya/MMatrix.h>

namespace dvhost::scene {

// A compound of three doubles named long + X/Y/Z and short + x/y/z
// ("translate" / "t" -> "translateX" / "tx" ...), each defaulting to `value`.
AttributePtr double3(const std::string& longName, const std::string& shortName, double value = 0.0);
// The same with the children's names given.
AttributePtr double3(const std::string& longName, const std::string& shortName,
                     const std::array<std::string, 3>& childLong, const std::array<std::string, 3>& childShort,
                     double value = 0.0);
// An output: readable, not writable, not storable.
AttributePtr outputMatrix(const std::string& longName, const std::string& shortName);

Matrix4 toMatrix4(const MMatrix& m);

} // namespace dvhost::scene
