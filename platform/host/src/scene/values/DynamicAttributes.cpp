#include "scene/values/DynamicAttributes.h"

#include "mel/Value.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"
#include "scene/undo/AttributeUndo.h"

namespace dvhost::scene {
namespace {

struct NumericName {
    const char* name;
    MFnNumericData::Type type;
};
constexpr NumericName kNumericTypes[] = {
    {"double", MFnNumericData::kDouble}, {"float", MFnNumericData::kFloat}, {"long", MFnNumericData::kLong},
    {"short", MFnNumericData::kShort},   {"byte", MFnNumericData::kByte},   {"bool", MFnNumericData::kBoolean},
};

std::optional<MFnNumericData::Type> numericTypeNamed(const std::string& name)
{
    for (const NumericName& n : kNumericTypes)
        if (name == n.name) return n.type;
    return std::nullopt;
}

const char* numericTypeName(MFnNumericData::Type type)
{
    for (const NumericName& n : kNumericTypes)
        if (type == n.type) return n.name;
    return "double";
}

// "a:b:c" (values 0, 1, 2) or "a=2:b=5"; a name without a value counts on from the one before.
std::vector<Attribute::EnumField> enumFieldsOf(const std::string& text)
{
    std::vector<Attribute::EnumField> fields;
    short next = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        if (!item.empty()) {
            const size_t equals = item.find('=');
            if (equals != std::string::npos) {
                try {
                    next = static_cast<short>(std::stoi(item.substr(equals + 1)));
                } catch (const std::exception&) {
                    throw SceneError("enum field \"" + item + "\" has no number after \"=\"");
                }
                item.resize(equals);
            }
            fields.push_back({item, next++});
        }
        start = end + 1;
    }
    if (fields.empty()) throw SceneError("an enum attribute needs its fields (-en \"off:on\")");
    return fields;
}

void applyNumbers(Attribute& attribute, const DynamicAttrSpec& spec)
{
    if (spec.defaultValue && !attribute.setDefault(*spec.defaultValue))
        throw SceneError("the default value does not fit attribute \"" + attribute.longName() + "\"");
    attribute.minimum = spec.minimum;
    attribute.maximum = spec.maximum;
}

} // namespace

AttributePtr makeDynamicAttribute(const Node& node, const DynamicAttrSpec& spec)
{
    if (spec.longName.empty()) throw SceneError("give the attribute a long name (-ln)");
    const std::string shortName = spec.shortName.empty() ? spec.longName : spec.shortName;

    if (!spec.parent.empty()) {
        // The form scene files use: a compound's children follow it on their own lines.
        const Attribute* parent = node.findAttribute(spec.parent);
        if (!parent || !node.isDynamic(*parent) || parent->isLeaf())
            throw SceneError("\"" + spec.parent + "\" is not a compound attribute added to \"" + node.name() + "\"");
        for (const auto& child : parent->children())
            if (child->longName() == spec.longName) return nullptr;
        throw SceneError("the children of \"" + parent->longName() + "\" are " + parent->children()[0]->longName() + ", " +
                         parent->children()[1]->longName() + " and " + parent->children()[2]->longName());
    }
    AttributePtr attribute;
    const std::string& type = spec.attributeType;
    if (!spec.dataType.empty()) {
        if (!type.empty()) throw SceneError("give -at or -dt, not both");
        if (spec.dataType != "string") throw SceneError("unknown data type \"" + spec.dataType + "\" (this host adds string data)");
        attribute = Attribute::string(spec.longName, shortName);
    } else if (type.empty() || numericTypeNamed(type)) {
        attribute = Attribute::numeric(spec.longName, shortName, numericTypeNamed(type.empty() ? "double" : type).value());
        applyNumbers(*attribute, spec);
    } else if (type == "enum") {
        attribute = Attribute::numeric(spec.longName, shortName, MFnNumericData::kShort);
        attribute->isEnum = true;
        attribute->enumFields = enumFieldsOf(spec.enumNames);
        applyNumbers(*attribute, spec);
    } else if (type == "double3" || type == "float3") {
        const auto leaf = type == "double3" ? MFnNumericData::kDouble : MFnNumericData::kFloat;
        std::vector<AttributePtr> children;
        for (const char* axis : {"X", "Y", "Z"}) {
            children.push_back(Attribute::numeric(spec.longName + axis, shortName + axis, leaf));
            applyNumbers(*children.back(), spec);
        }
        attribute = Attribute::compound(spec.longName, shortName, std::move(children));
    } else {
        throw SceneError("unknown attribute type \"" + type +
                         "\" (double, float, long, short, byte, bool, enum, double3, float3; -dt string)");
    }
    attribute->keyable = spec.keyable;
    for (const auto& child : attribute->children()) child->keyable = spec.keyable;
    checkAddable(node, *attribute);
    return attribute;
}

namespace {

std::string numberText(double value) { return mel::formatFloat(value); }

std::string oneLine(const Attribute& a, const std::string& parent)
{
    std::string line = "\taddAttr -ci true";
    if (a.keyable) line += " -k true";
    line += " -sn " + quoted(a.shortName()) + " -ln " + quoted(a.longName());
    if (a.kind() == AttrKind::String) {
        line += " -dt \"string\"";
    } else if (!a.isLeaf()) {
        line += a.numericType() == MFnNumericData::k3Float ? " -at \"float3\"" : " -at \"double3\"";
    } else {
        line += std::string(" -at ") + quoted(a.isEnum ? "enum" : numericTypeName(a.numericType()));
        if (a.isEnum) {
            std::string names;
            for (const auto& field : a.enumFields)
                names += (names.empty() ? "" : ":") + field.name + "=" + std::to_string(field.value);
            line += " -en " + quoted(names);
        }
        if (a.minimum) line += " -min " + numberText(*a.minimum);
        if (a.maximum) line += " -max " + numberText(*a.maximum);
        if (double d = toDouble(a.defaultValue()); d != 0.0) line += " -dv " + numberText(d);
    }
    if (!parent.empty()) line += " -p " + quoted(parent);
    return line + ";\n";
}

} // namespace

std::string addAttrLines(const Attribute& attribute)
{
    std::string out = oneLine(attribute, {});
    for (const auto& child : attribute.children()) out += oneLine(*child, attribute.longName());
    return out;
}

} // namespace dvhost::scene
