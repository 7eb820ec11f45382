// The camera shape. Attributes: focalLength fl (mm), horizontalFilmAperture hfa
// and verticalFilmAperture vfa (inches: a 36 x 24 mm gate), orthographic o,
// orthographicWidth ow (cm across the view), nearClipPlane ncp, farClipPlane fcp,
// centerOfInterest coi. A camera looks down its transform's -z axis with +y up.
#include "scene/nodes/TypeRegistry.h"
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
        struct Numeric {
            const char* longName;
            const char* shortName;
            double value;
            bool distance; // in the scene's unit; the lens and the film back are not
        };
        const Numeric numbers[] = {{"focalLength", "fl", 35.0, false},
                                   {"horizontalFilmAperture", "hfa", 1.41732, false},
                                   {"verticalFilmAperture", "vfa", 0.94488, false},
                                   {"orthographicWidth", "ow", 30.0, true},
                                   {"nearClipPlane", "ncp", 0.1, true},
                                   {"farClipPlane", "fcp", 10000.0, true},
                                   {"centerOfInterest", "coi", 5.0, true}};
        for (const Numeric& n : numbers) {
            std::string error;
            AttributePtr a = Attribute::numeric(n.longName, n.shortName, MFnNumericData::kDouble, n.value);
            a->distance = n.distance;
            if (!type.addAttribute(a, &error)) throw SceneError("camera: " + error);
        }
        std::string error;
        if (!type.addAttribute(Attribute::numeric("orthographic", "o", MFnNumericData::kBoolean, 0), &error))
            throw SceneError("camera: " + error);
    };
    TypeRegistry::instance().addBuiltin(spec);
}

} // namespace dvhost::scene
