// The camera shape. Attributes: focalLength fl (mm), orthographic o,
// orthographicWidth ow, nearClipPlane ncp, farClipPlane fcp, centerOfInterest coi.
// A camera looks down its transform's -z axis with +y up.
#include "scene/NodeType.h"
#include "scene/SceneError.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/dag/DagTypes.h"

namespace dvhost::scene {

void registerCameraType()
{
    BuiltinTypeSpec spec;
    spec.name = "camera";
    spec.id = kCameraTypeId;
    spec.apiType = MFn::kCamera;
    spec.base = "shape";
    spec.setUp = [](NodeType& type) {
        const std::pair<const char*, const char*> names[] = {{"focalLength", "fl"},       {"orthographicWidth", "ow"},
                                                             {"nearClipPlane", "ncp"},    {"farClipPlane", "fcp"},
                                                             {"centerOfInterest", "coi"}};
        const double defaults[] = {35.0, 30.0, 0.1, 10000.0, 5.0};
        for (size_t i = 0; i < std::size(names); ++i) {
            std::string error;
            AttributePtr a = Attribute::numeric(names[i].first, names[i].second, MFnNumericData::kDouble, defaults[i]);
            a->distance = i > 0; // the focal length is in millimetres whatever the scene's unit
            if (!type.addAttribute(a, &error)) throw SceneError("camera: " + error);
        }
        std::string error;
        if (!type.addAttribute(Attribute::numeric("orthographic", "o", MFnNumericData::kBoolean, 0), &error))
            throw SceneError("camera: " + error);
    };
    TypeRegistry::instance().addBuiltin(spec);
}

} // namespace dvhost::scene
