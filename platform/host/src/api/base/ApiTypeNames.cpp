/*
 * Translates function-set types into their enumerator names as text.
 */
#include "api/base/ApiTypeNames.h"

namespace dvhost::scene {

// The results are string literals, so they stay valid for the whole run and must not be freed. A
// type without its own case reads as "kInvalid", as kMatrixAttribute does, so a type that should
// show its name needs a case here.
const char* apiTypeNameOf(MFn::Type type)
{
    switch (type) {
    case MFn::kBase: return "kBase";
    case MFn::kNamedObject: return "kNamedObject";
    case MFn::kDependencyNode: return "kDependencyNode";
    case MFn::kDagNode: return "kDagNode";
    case MFn::kTransform: return "kTransform";
    case MFn::kCamera: return "kCamera";
    case MFn::kShape: return "kShape";
    case MFn::kNurbsCurve: return "kNurbsCurve";
    case MFn::kNurbsSurface: return "kNurbsSurface";
    case MFn::kMesh: return "kMesh";
    case MFn::kLattice: return "kLattice";
    case MFn::kLocator: return "kLocator";
    case MFn::kManip3D: return "kManip3D";
    case MFn::kUnitConversion: return "kUnitConversion";
    case MFn::kPolyCube: return "kPolyCube";
    case MFn::kSphere: return "kSphere";
    case MFn::kWorld: return "kWorld";
    case MFn::kPluginDependNode: return "kPluginDependNode";
    default: return "kInvalid";
    }
}

} // namespace dvhost::scene
