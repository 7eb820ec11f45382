/*
 * Builds attribute descriptions and answers questions about them: which function sets they
 * support, how they nest and what default a leaf holds. The factories go through one constructor
 * and then fill in the numeric type, the default or the children. A compound owns its children
 * through shared pointers, while each child points back with a raw pointer, so the two sides must
 * be kept in step. A leaf's default also records its stored kind, which later defaults are
 * converted to. The tree queries walk either up the parent links or down the child lists.
 */
#include "scene/values/Attribute.h"

#include <algorithm>

#include "scene/nodes/NodeType.h"

namespace dvhost::scene {

DataValue zeroOf(MFnNumericData::Type type)
{
    // Byte, char and long share int as their stored kind. A type not listed gives an empty value.
    switch (type) {
    case MFnNumericData::kBoolean: return false;
    case MFnNumericData::kShort: return short(0);
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kLong: return 0;
    case MFnNumericData::kFloat: return 0.0f;
    case MFnNumericData::kDouble: return 0.0;
    default: return {};
    }
}

Attribute::Attribute(std::string longName, std::string shortName, AttrKind kind)
    : m_longName(std::move(longName)), m_shortName(std::move(shortName)), m_kind(kind)
{
    if (m_kind == AttrKind::String) m_default = std::string();
    if (m_kind == AttrKind::Matrix) m_default = Matrix4{};
}

Attribute::~Attribute()
{
    // A child may still be held elsewhere, and its raw parent pointer would dangle here. isAngle,
    // arrayDepth and lineage all follow that pointer.
    for (const auto& child : m_children) {
        child->m_parent = nullptr;
        child->m_childIndex = -1;
    }
}

std::shared_ptr<Attribute> Attribute::numeric(std::string longName, std::string shortName,
                                              MFnNumericData::Type type, double defaultValue)
{
    auto attribute = std::make_shared<Attribute>(std::move(longName), std::move(shortName), AttrKind::Numeric);
    attribute->m_numericType = type;
    // The zero comes first because setDefault takes the stored kind from the current default: with
    // kShort, a default of 2.0 is converted to a short.
    attribute->m_default = zeroOf(type);
    attribute->setDefault(defaultValue);
    return attribute;
}

std::shared_ptr<Attribute> Attribute::compound(std::string longName, std::string shortName,
                                               std::vector<std::shared_ptr<Attribute>> children)
{
    auto attribute = std::make_shared<Attribute>(std::move(longName), std::move(shortName), AttrKind::Compound);
    MFnNumericData::Type childType = children.empty() ? MFnNumericData::kInvalid : children.front()->numericType();
    // Children of differing types fall back to double: float, float, short gives k3Double. Once
    // set to kDouble the type stays there, whatever children follow.
    for (const auto& child : children)
        if (child->numericType() != childType) childType = MFnNumericData::kDouble;
    int count = static_cast<int>(children.size());
    switch (childType) {
    case MFnNumericData::kShort: attribute->m_numericType = count == 2 ? MFnNumericData::k2Short : MFnNumericData::k3Short; break;
    case MFnNumericData::kLong: attribute->m_numericType = count == 2 ? MFnNumericData::k2Long : MFnNumericData::k3Long; break;
    case MFnNumericData::kFloat: attribute->m_numericType = count == 2 ? MFnNumericData::k2Float : MFnNumericData::k3Float; break;
    default: attribute->m_numericType = count == 2 ? MFnNumericData::k2Double : MFnNumericData::k3Double; break;
    }
    // The back links are set while the vector is still full, as it is moved into the compound just
    // below.
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->m_parent = attribute.get();
        children[i]->m_childIndex = static_cast<int>(i);
    }
    attribute->m_children = std::move(children);
    return attribute;
}

std::shared_ptr<Attribute> Attribute::string(std::string longName, std::string shortName, std::string defaultValue)
{
    auto attribute = std::make_shared<Attribute>(std::move(longName), std::move(shortName), AttrKind::String);
    attribute->m_default = std::move(defaultValue);
    return attribute;
}

std::shared_ptr<Attribute> Attribute::matrix(std::string longName, std::string shortName)
{
    return std::make_shared<Attribute>(std::move(longName), std::move(shortName), AttrKind::Matrix);
}

std::shared_ptr<Attribute> Attribute::copy() const
{
    std::shared_ptr<Attribute> made;
    if (m_kind == AttrKind::Compound) {
        std::vector<std::shared_ptr<Attribute>> children;
        // Children are copied rather than shared because each has only one parent link; compound()
        // would otherwise point the original's children at the copy.
        for (const auto& child : m_children) children.push_back(child->copy());
        made = compound(m_longName, m_shortName, std::move(children));
    } else {
        made = std::make_shared<Attribute>(m_longName, m_shortName, m_kind);
    }
    // Replaces the type compound() derived from the children, since setNumericType may have
    // changed the original's. The owner, root index and onNode are left at their initial values,
    // so the copy belongs to no type or node.
    made->m_numericType = m_numericType;
    made->m_default = m_default;
    made->minimum = minimum;
    made->maximum = maximum;
    made->readable = readable;
    made->writable = writable;
    made->storable = storable;
    made->keyable = keyable;
    made->hidden = hidden;
    made->connectable = connectable;
    made->array = array;
    made->indexMatters = indexMatters;
    made->usesArrayDataBuilder = usesArrayDataBuilder;
    made->internal = internal;
    made->angle = angle;
    made->worldSpace = worldSpace;
    made->distance = distance;
    made->time = time;
    made->isEnum = isEnum;
    made->enumFields = enumFields;
    return made;
}

MFn::Type Attribute::apiType() const
{
    switch (m_kind) {
    case AttrKind::Numeric:
    // A compound answers as a numeric attribute; kind() tells the two apart.
    case AttrKind::Compound: return MFn::kNumericAttribute;
    case AttrKind::String: return MFn::kTypedAttribute;
    case AttrKind::Matrix: return MFn::kMatrixAttribute;
    }
    return MFn::kAttribute;
}

bool Attribute::hasFn(MFn::Type type) const
{
    // Unit and enum attributes are numeric ones with more to say.
    if (type == MFn::kUnitAttribute) return m_kind == AttrKind::Numeric && (isAngle() || isDistance() || time);
    // Unit and enum attributes still answer to kNumericAttribute below, because apiType looks at
    // the kind alone. A compound flagged as an angle is no unit attribute itself, but its numeric
    // children are, through isAngle.
    if (type == MFn::kEnumAttribute) return isEnum;
    return type == apiType() || type == MFn::kAttribute || type == MFn::kBase;
}

const char* Attribute::apiTypeName() const
{
    switch (apiType()) {
    case MFn::kNumericAttribute: return "kNumericAttribute";
    case MFn::kTypedAttribute: return "kTypedAttribute";
    case MFn::kMatrixAttribute: return "kMatrixAttribute";
    default: return "kAttribute";
    }
}

bool Attribute::setDefault(const DataValue& value)
{
    if (m_kind == AttrKind::Compound) return false;
    DataValue converted;
    // Converts into a temporary so that a failed conversion leaves the old default in place.
    if (!convertLike(m_default, value, converted)) return false;
    m_default = std::move(converted);
    return true;
}

int Attribute::arrayDepth() const
{
    int depth = 0;
    // Counts this attribute too: an array leaf inside an array compound gives 2, the compound
    // itself 1.
    for (const Attribute* a = this; a; a = a->m_parent)
        if (a->array) ++depth;
    return depth;
}

std::vector<const Attribute*> Attribute::lineage() const
{
    std::vector<const Attribute*> chain;
    for (const Attribute* a = this; a; a = a->m_parent) chain.push_back(a);
    // The walk up collects this attribute first and the top one last, so the chain is turned
    // round. It holds at least this attribute.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void Attribute::collectLeaves(std::vector<const Attribute*>& out) const
{
    // Appends without clearing, so one vector can gather the leaves of several attributes. A
    // compound with no children adds nothing.
    if (isLeaf()) {
        out.push_back(this);
        return;
    }
    for (const auto& child : m_children) child->collectLeaves(out);
}

} // namespace dvhost::scene
