/*
 * Turns addAttr requests into attributes and writes attributes back as addAttr lines.
 * makeDynamicAttribute builds a number, string, matrix, enum or typed compound from one request,
 * and childLine matches a later -p line to a child such a compound already has. A compound with
 * -nc instead gathers its children in CompoundInMaking, one addChild per line, until the count is
 * reached. addAttrLines writes the compound's line before its children's, as both ways of reading
 * need. Names and types come from shared tables, and a request that cannot be met throws
 * SceneError.
 */
#include "scene/values/DynamicAttributes.h"

#include "mel/Value.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"
#include "scene/undo/AttributeUndo.h"

namespace dvhost::scene {
namespace {

// The kinds of one number addAttr makes, by their -at names.
struct LeafName {
    const char* name;
    MFnNumericData::Type type;
    // A row sets at most one unit; plain numbers leave all three false.
    bool angle = false, distance = false, time = false;
};
// Plain rows stand before the unit rows of the same type because leafName falls back to the first
// row with a matching type.
constexpr LeafName kLeafTypes[] = {
    {"double", MFnNumericData::kDouble},
    {"float", MFnNumericData::kFloat},
    {"long", MFnNumericData::kLong},
    {"short", MFnNumericData::kShort},
    {"byte", MFnNumericData::kByte},
    {"bool", MFnNumericData::kBoolean},
    {"doubleAngle", MFnNumericData::kDouble, true},
    {"floatAngle", MFnNumericData::kFloat, true},
    {"doubleLinear", MFnNumericData::kDouble, false, true},
    {"floatLinear", MFnNumericData::kFloat, false, true},
    {"time", MFnNumericData::kDouble, false, false, true},
};

// The row of a type table with that -at / -dt name, or null.
template <typename Row, size_t N>
const Row* rowNamed(const Row (&rows)[N], const std::string& name)
{
    // The answer points into the table itself, so it stays valid for as long as the table does.
    for (const Row& row : rows)
        if (name == row.name) return &row;
    return nullptr;
}

// The -at name of a number: its unit and type as addAttr gave them.
const char* leafName(const Attribute& a)
{
    // The unit flags must match as well as the type: a kDouble with angle set is "doubleAngle",
    // not "double".
    for (const LeafName& n : kLeafTypes)
        if (a.numericType() == n.type && a.angle == n.angle && a.distance == n.distance && a.time == n.time) return n.name;
    // A kShort with angle set, for example, has no exact row and is written as "short".
    for (const LeafName& n : kLeafTypes) // a unit the table does not pair with the type: the plain type
        if (a.numericType() == n.type) return n.name;
    return "double";
}

// Compounds of two or three numbers: "double3" is three doubles.
struct CompoundName {
    const char* name;
    MFnNumericData::Type leaf;
    int count;
    MFnNumericData::Type type; // the compound's own
};
constexpr CompoundName kCompoundTypes[] = {
    {"double2", MFnNumericData::kDouble, 2, MFnNumericData::k2Double},
    {"double3", MFnNumericData::kDouble, 3, MFnNumericData::k3Double},
    {"float2", MFnNumericData::kFloat, 2, MFnNumericData::k2Float},
    {"float3", MFnNumericData::kFloat, 3, MFnNumericData::k3Float},
    {"long2", MFnNumericData::kLong, 2, MFnNumericData::k2Long},
    {"long3", MFnNumericData::kLong, 3, MFnNumericData::k3Long},
    {"short2", MFnNumericData::kShort, 2, MFnNumericData::k2Short},
    {"short3", MFnNumericData::kShort, 3, MFnNumericData::k3Short},
};

// The typed compound (double3...) the attribute is, or null when its children
// differ from one another (a double and a long) or have no such row: then it is
// written as -at compound -nc N with each child's own type.
const CompoundName* compoundRow(const Attribute& a)
{
    const auto& children = a.children();
    for (const CompoundName& n : kCompoundTypes) {
        if (a.numericType() != n.type || children.size() != static_cast<size_t>(n.count)) continue;
        // An enum is held as kShort and would pass for a plain short, so it is refused by its own
        // flag. Each compound type has one row, so a wrong child ends the search.
        for (const auto& child : children)
            if (child->kind() != AttrKind::Numeric || child->numericType() != n.leaf || child->isEnum) return nullptr;
        return &n;
    }
    return nullptr;
}

// Suffixes by child index: a double3 named pos gets posX, posY and posZ, and a double2 stops at
// posY.
constexpr const char* kAxes[] = {"X", "Y", "Z"};

// "a:b:c" (values 0, 1, 2) or "a=2:b=5"; a name without a value counts on from the one before.
std::vector<Attribute::EnumField> enumFieldsOf(const std::string& text)
{
    std::vector<Attribute::EnumField> fields;
    // The number the next field gets unless it names its own. "low:mid=5:high" gives low 0, mid 5
    // and high 6.
    short next = 0;
    size_t start = 0;
    // The last item has no colon after it; its end is the text's length, so start then moves past
    // the length and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        // Empty items are passed over without using up a number, so "a::b" gives a 0 and b 1.
        if (!item.empty()) {
            const size_t equals = item.find('=');
            if (equals != std::string::npos) {
                // stoi throws one exception for text that is not a number and another for a number
                // too large for int; both become the same SceneError.
                try {
                    next = static_cast<short>(std::stoi(item.substr(equals + 1)));
                } catch (const std::exception&) {
                    throw SceneError("enum field \"" + item + "\" has no number after \"=\"");
                }
                // Cut after the number is read, so the error above can still show the whole item.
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
    // An absent default leaves the attribute's own in place. The range is copied as it is, so an
    // absent limit stays absent.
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
    if (!spec.attributeType.empty() && !spec.dataType.empty()) throw SceneError("give -at or -dt, not both");
    // From here one name covers both flags, and data remembers which was given. With neither, the
    // name is empty and means "double".
    const std::string& type = spec.dataType.empty() ? spec.attributeType : spec.dataType;
    const bool data = !spec.dataType.empty();

    AttributePtr attribute;
    // Number names count only under -at, so -dt "double" finds no leaf here and ends as an unknown
    // data type.
    const LeafName* leaf = data ? nullptr : rowNamed(kLeafTypes, type.empty() ? "double" : type);
    if (leaf) {
        attribute = Attribute::numeric(spec.longName, shortName, leaf->type);
        attribute->angle = leaf->angle;
        attribute->distance = leaf->distance;
        attribute->time = leaf->time;
        applyNumbers(*attribute, spec);
    } else if (type == "string" && data) {
        attribute = Attribute::string(spec.longName, shortName);
    } else if (type == "matrix") {
        // Unlike "string", this name is taken under either flag.
        attribute = Attribute::matrix(spec.longName, shortName);
    } else if (type == "enum" && !data) {
        // Enums are stored as short, the type enumFieldsOf counts in.
        attribute = Attribute::numeric(spec.longName, shortName, MFnNumericData::kShort);
        attribute->isEnum = true;
        attribute->enumFields = enumFieldsOf(spec.enumNames);
        applyNumbers(*attribute, spec);
    } else if (const CompoundName* compound = rowNamed(kCompoundTypes, type)) {
        // Typed compounds are also accepted under either flag. Each child gets the same default
        // and range, so -dv 1 on a double3 gives 1, 1, 1.
        std::vector<AttributePtr> children;
        for (int i = 0; i < compound->count; ++i) {
            children.push_back(Attribute::numeric(spec.longName + kAxes[i], shortName + kAxes[i], compound->leaf));
            applyNumbers(*children.back(), spec);
        }
        attribute = Attribute::compound(spec.longName, shortName, std::move(children));
    } else if (type == "compound" && !data) {
        // Caught before the unknown-type errors, because the name is valid but its children cannot
        // come from this one request.
        throw SceneError("-at compound takes its children from the -p lines after it; give -nc N");
    } else if (data) {
        throw SceneError("unknown data type \"" + type + "\" (string, matrix, double2, double3, float2, float3, long2, "
                         "long3, short2, short3)");
    } else {
        throw SceneError("unknown attribute type \"" + type +
                         "\" (double, float, long, short, byte, bool, enum, doubleAngle, floatAngle, doubleLinear, "
                         "floatLinear, time, double2, double3, float2, float3, long2, long3, short2, short3, matrix, "
                         "compound; -dt string or matrix)");
    }
    attribute->keyable = spec.keyable;
    // The keyable flag goes to the children too, while being an array concerns the top attribute
    // alone.
    for (const auto& child : attribute->children()) child->keyable = spec.keyable;
    attribute->array = spec.multi;
    attribute->indexMatters = spec.indexMatters;
    // Runs once the attribute is complete, so the check is given the children along with their
    // parent.
    checkAddable(node, *attribute);
    return attribute;
}

ChildLine childLine(const Node& node, const DynamicAttrSpec& spec)
{
    const Attribute* parent = node.findAttribute(spec.parent);
    // The parent has to be a compound, added to this node and not itself nested. The null test
    // comes first because the others use the pointer.
    if (!parent || !node.isDynamic(*parent) || parent->isLeaf() || parent->parent())
        throw SceneError("\"" + spec.parent + "\" is not a compound attribute added to \"" + node.name() + "\"");
    const std::string shortName = spec.shortName.empty() ? spec.longName : spec.shortName;
    ChildLine line;
    // An exact long name wins over position, so a line for posY finds posY even while posX still
    // has its made name.
    for (const auto& child : parent->children())
        if (child->longName() == spec.longName) line.child = child.get();
    // Otherwise the first child the compound still names after itself.
    for (const auto& child : parent->children()) {
        // Ends the search at once when the loop above found a match, and otherwise after the first
        // hit here. With pos untouched, a line for "foo" takes posX; once that child is renamed, a
        // line for "bar" takes posY.
        if (line.child) break;
        const std::string made = parent->longName() + kAxes[child->childIndex()];
        if (child->longName() == made) line.child = child.get();
    }
    if (!line.child) {
        std::string names;
        // Lists the children's present names, so the message shows which were already renamed.
        for (const auto& child : parent->children()) names += (names.empty() ? "" : ", ") + child->longName();
        throw SceneError("\"" + parent->longName() + "\" has no child left for \"" + spec.longName + "\" (its children: " +
                         names + ")");
    }
    // Starts from the child's present look, so whatever the line does not give is kept. Nothing is
    // changed here: the caller gets the child and its new look together.
    line.look = line.child->look();
    line.look.longName = spec.longName;
    line.look.shortName = shortName;
    if (!spec.attributeType.empty()) {
        const LeafName* leaf = rowNamed(kLeafTypes, spec.attributeType);
        // A child's stored type is fixed by its compound, so a line may change the unit but not
        // the type: a child of a double3 can become "doubleAngle", but "float" is refused.
        if (!leaf || leaf->type != line.child->numericType())
            throw SceneError("\"" + spec.longName + "\" is a child of \"" + parent->longName() + "\", whose children are " +
                             leafName(*line.child) + "s, not " + spec.attributeType);
        line.look.angle = leaf->angle;
        line.look.distance = leaf->distance;
        line.look.time = leaf->time;
    }
    return line;
}

CompoundInMaking::CompoundInMaking(const Node& node, const DynamicAttrSpec& spec) : m_spec(spec)
{
    if (spec.longName.empty()) throw SceneError("give the attribute a long name (-ln)");
    // m_spec is a copy, so the missing short name can be filled in once and used from there on.
    if (m_spec.shortName.empty()) m_spec.shortName = m_spec.longName;
    // A missing -nc counts as 0 and is refused with the other bad counts. So is 2.5, since cutting
    // it to 2 changes it.
    const double count = spec.childCount.value_or(0.0);
    if (count < 1 || count != static_cast<double>(static_cast<size_t>(count)))
        throw SceneError("compound \"" + spec.longName + "\" needs -nc, the number of its children (1 or more)");
    if (spec.defaultValue || spec.minimum || spec.maximum || !spec.enumNames.empty())
        throw SceneError("compound \"" + spec.longName + "\" holds no value of its own; give -dv, -min, -max, -en to its children");
    m_count = static_cast<size_t>(count);
    checkAddable(node, *Attribute::compound(m_spec.longName, m_spec.shortName, {}));
}

// Compares with the long name alone; a -p that gives the short name is not recognised.
bool CompoundInMaking::isChildLine(const DynamicAttrSpec& spec) const { return spec.parent == m_spec.longName; }

AttributePtr CompoundInMaking::addChild(const Node& node, const DynamicAttrSpec& spec)
{
    DynamicAttrSpec own = spec;
    own.parent.clear();
    // "enum" is not in kLeafTypes, so it is tested by itself. An empty type means "double", as in
    // makeDynamicAttribute.
    const bool number = own.attributeType == "enum" || rowNamed(kLeafTypes, own.attributeType.empty() ? "double" : own.attributeType);
    // Strings, matrices, nested compounds and array children are all turned away here.
    if (!number || !own.dataType.empty() || own.multi)
        throw SceneError("\"" + spec.longName + "\": a child of compound \"" + m_spec.longName +
                         "\" is one number (-at double, float, long, short, byte, bool, enum, doubleAngle, floatAngle, "
                         "doubleLinear, floatLinear or time)");
    AttributePtr child = makeDynamicAttribute(node, own);
    // The siblings are not on the node yet, so the node's check cannot see them; each new name is
    // compared with theirs and the compound's. A child whose long and short names are equal
    // passes, since it is not yet among the siblings.
    for (const std::string& name : {child->longName(), child->shortName()}) {
        bool taken = name == m_spec.longName || name == m_spec.shortName;
        for (const auto& sibling : m_children) taken = taken || name == sibling->longName() || name == sibling->shortName();
        if (taken) throw SceneError("compound \"" + m_spec.longName + "\" already has a child named \"" + name + "\"");
    }
    m_children.push_back(std::move(child));
    // Null tells the caller that more child lines are expected; the line that fills the count gets
    // the finished compound.
    return m_children.size() == m_count ? made() : nullptr;
}

// Closes a compound whose lines ended before its count was reached, with the children it has so
// far, or null when it has none.
AttributePtr CompoundInMaking::incomplete() { return m_children.empty() ? nullptr : made(); }

AttributePtr CompoundInMaking::made()
{
    AttributePtr compound = Attribute::compound(m_spec.longName, m_spec.shortName, std::move(m_children));
    // A moved-from vector has no promised content; clearing it makes a later incomplete() answer
    // null instead of building a second compound.
    m_children.clear();
    // Set on the compound alone: each child keeps the keyable flag its own line gave it.
    compound->keyable = m_spec.keyable;
    compound->array = m_spec.multi;
    compound->indexMatters = m_spec.indexMatters;
    return compound;
}

namespace {

std::string numberText(double value) { return mel::formatFloat(value); }

// The typed compound (double3...) whose line, read back, makes the attribute's
// children as they are, or null. That line makes its children itself, named after
// the compound in order, with its keyable flag and no range or default of their own,
// before the child lines only rename them or give them a unit: children named
// otherwise would meet the made names on the node (an attribute already called cX
// refuses the whole compound) or be matched out of order, and their own numbers
// would be dropped. Such a compound is written -at compound -nc N, each child made
// by its own line.
const CompoundName* typedLineRemakes(const Attribute& a)
{
    const CompoundName* row = compoundRow(a);
    if (!row) return nullptr;
    for (const auto& child : a.children()) {
        // compoundRow passes two or three children at most, so the index stays within kAxes.
        const char* axis = kAxes[child->childIndex()];
        // One difference is enough to give up the typed form. A double3 whose Y defaults to 1 is
        // written as a compound with -nc 3, and the -dv then stands on Y's own line.
        if (child->longName() != a.longName() + axis || child->shortName() != a.shortName() + axis ||
            child->minimum || child->maximum || toDouble(child->defaultValue()) != 0.0 || child->keyable != a.keyable)
            return nullptr;
    }
    return row;
}

std::string oneLine(const Attribute& a, const std::string& parent)
{
    std::string line = "\taddAttr -ci true";
    if (a.keyable) line += " -k true";
    if (a.array) line += " -m";
    // Written only for an array that has it off.
    if (a.array && !a.indexMatters) line += " -im false";
    line += " -sn " + quoted(a.shortName()) + " -ln " + quoted(a.longName());
    if (a.kind() == AttrKind::String) {
        line += " -dt \"string\"";
    } else if (a.kind() == AttrKind::Matrix) {
        line += " -dt \"matrix\"";
    } else if (!a.isLeaf()) {
        // The two forms are read back differently: after a typed line the child lines adjust
        // children already made, while after -nc each of them makes one.
        if (const CompoundName* row = typedLineRemakes(a)) line += std::string(" -at ") + quoted(row->name);
        else line += " -at \"compound\" -nc " + std::to_string(a.children().size());
    } else {
        line += std::string(" -at ") + quoted(a.isEnum ? "enum" : leafName(a));
        // Each field carries its number, as in "off=0:on=5", so gaps survive when enumFieldsOf
        // reads the text again.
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
    // The compound's line has to come first, since each child line names it with -p. An attribute
    // without children gives this one line.
    std::string out = oneLine(attribute, {});
    for (const auto& child : attribute.children()) out += oneLine(*child, attribute.longName());
    return out;
}

} // namespace dvhost::scene
