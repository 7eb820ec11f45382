// The locator shape: a marked place with no geometry, drawn as a cross of three
// lines. Attributes: localPosition lp (the cross's centre in the transform's
// space) and localScale ls (half the length of each line, default 1).
#include "scene/nodes/TypeRegistry.h"
#include "scene/SceneError.h"
#include "scene/dag/BuiltinAttributes.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/dag/DagTypes.h"

namespace dvhost::scene {

void registerLocatorType()
{
    BuiltinTypeSpec spec;
    spec.name = "locator";
    spec.id = kLocatorTypeId;
    spec.apiType = MFn::kLocator;
    spec.base = "shape";
    spec.setUp = [](NodeType& type) {
        std::string error;
        AttributePtr position = double3("localPosition", "lp");
        position->distance = true;
        if (!type.addAttribute(position, &error) ||
            !type.addAttribute(double3("localScale", "ls", 1.0), &error))
            throw SceneError("locator: " + error);
    };
    TypeRegistry::instance().addBuiltin(spec);
}

} // namespace dvhost::scene
