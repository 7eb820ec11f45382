/*
 * Builds the attributes of history node types and adds them to the type. The size, count and
 * output helpers each finish their attribute's limits and flags first, then pass it to
 * addHistoryAttribute, where a refusal becomes an exception.
 */
#include "scene/geometry/HistoryAttributes.h"

#include "scene/SceneError.h"

namespace dvhost::scene {

const Attribute* addHistoryAttribute(NodeType& type, const AttributePtr& attribute)
{
    std::string error;
    if (!type.addAttribute(attribute, &error)) throw SceneError(type.name() + ": " + error);
    // The returned pointer does not own the attribute. NurbsSphereNode.cpp keeps such pointers in
    // g_sphere, so the attribute must live as long as they are used.
    return attribute.get();
}

const Attribute* addHistorySize(NodeType& type, const char* longName, const char* shortName, double value)
{
    AttributePtr a = Attribute::numeric(longName, shortName, MFnNumericData::kDouble, value);
    a->distance = true;
    a->minimum = 0.0;
    return addHistoryAttribute(type, a);
}

const Attribute* addHistoryCount(NodeType& type, const char* longName, const char* shortName, int value, int minimum)
{
    AttributePtr a = Attribute::numeric(longName, shortName, MFnNumericData::kInt, value);
    a->minimum = minimum;
    return addHistoryAttribute(type, a);
}

const Attribute* addHistoryOutput(NodeType& type, const char* longName, const char* shortName)
{
    AttributePtr output = Attribute::numeric(longName, shortName, MFnNumericData::kInt, 0.0);
    output->writable = false;
    output->storable = false;
    output->hidden = true;
    return addHistoryAttribute(type, output);
}

} // namespace dvhost::scene
