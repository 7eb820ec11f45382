/*
 * Turns a node's stored values into lists of paths and values, and turns such lists, or setAttr
 * arguments, back into leaf values. On the way out, collectValues starts at the top-level
 * attributes and collect walks down to units, which unitValues keeps or drops whole; neighbouring
 * array elements are merged into one range. On the way in, applyValues resolves each path to plugs
 * and deals out the flat values by leaf count, so both directions depend on the same leaf order.
 * valuesForPlugs is the separate entry for typed arguments and checks flags and count before it
 * converts a number.
 */
#include "scene/values/SavedValues.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/Messages.h"
#include "scene/values/ShownUnits.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/SceneError.h"

namespace dvhost::scene {
namespace {

// A compound is a unit only when each child is a single number. A nested compound, an array child
// or a string or matrix child makes it false, and its parts are then saved separately.
bool isUnit(const Attribute& attribute)
{
    if (attribute.isLeaf()) return true;
    for (const auto& child : attribute.children())
        if (!child->isLeaf() || child->array || child->kind() != AttrKind::Numeric) return false;
    // A compound without children has no values to write, so it is no unit.
    return !attribute.children().empty();
}

// values has one entry per leaf, in leaf order: three for a double3, one for a matrix.
struct Unit {
    std::string typeFlag;
    std::vector<DataValue> values;
};

// The unit's values when the filter keeps it.
std::optional<Unit> unitValues(const PlugRef& plug, ValueFilter filter)
{
    std::vector<const Attribute*> leaves;
    plug.attribute->collectLeaves(leaves);
    // The node's answer has three states: false drops the unit, true keeps it even when it is not
    // storable or still at its default, and no answer leaves it to the tests below. True does not
    // override the writable and connection tests.
    std::optional<bool> nodeSays = plug.node->shouldSave(plug);
    if (nodeSays == false) return std::nullopt;
    bool anyChanged = false;
    Unit unit{typeFlagOf(plug), {}};
    // One leaf that fails a test drops the whole unit, because a unit's values are written as a
    // full set.
    for (const PlugRef& leaf : plug.leaves()) {
        const Attribute& a = *leaf.attribute;
        if (!a.writable || !plug.attribute->writable) return std::nullopt;
        // A connected input takes its value from the connection, which is kept too.
        if (!sourceOf(leaf).isNull()) return std::nullopt;
        // Storable counts only for scene files; undo also restores values that a file leaves out.
        if (filter == ValueFilter::Saved && !nodeSays && (!a.storable || !plug.attribute->storable)) return std::nullopt;
        DataValue value = storedValue(leaf);
        // One changed leaf keeps them all: 0 5 0 against a default of 0 0 0 is saved as three
        // values.
        anyChanged = anyChanged || !(value == a.defaultValue());
        unit.values.push_back(std::move(value));
    }
    if (!anyChanged && !nodeSays) return std::nullopt;
    return unit;
}

// A compound with some children connected: the connected ones take their value
// from the connection, the others keep their own and are saved one by one.
bool partlyConnected(const PlugRef& plug)
{
    // A connected leaf has nothing to split; unitValues drops it.
    if (plug.attribute->isLeaf()) return false;
    for (const PlugRef& leaf : plug.leaves())
        if (!sourceOf(leaf).isNull()) return true;
    return false;
}

void collect(const PlugRef& plug, ValueFilter filter, std::vector<SavedValue>& out);

void collectChildren(const PlugRef& plug, ValueFilter filter, std::vector<SavedValue>& out)
{
    for (unsigned i = 0; i < plug.attribute->children().size(); ++i) collect(plug.child(i), filter, out);
}

// Takes one of three routes: a whole array goes element by element, a unit becomes one entry, and
// the rest is split into children. A unit with a connected leaf is split too, as unitValues would
// otherwise drop its free children along with the connected one.
void collect(const PlugRef& plug, ValueFilter filter, std::vector<SavedValue>& out)
{
    const Attribute& attribute = *plug.attribute;
    if (plug.isWholeArray()) {
        bool unitElements = isUnit(attribute);
        // Points at the last entry of out while the next element may still extend it. A push_back
        // can move the entries, so the pointer is cleared before recursing and taken again after
        // each push.
        SavedValue* run = nullptr;
        unsigned runLast = 0;
        for (unsigned index : plug.node->elementIndices(plug)) {
            PlugRef element = plug.element(index);
            if (!unitElements || partlyConnected(element)) {
                run = nullptr;
                collect(element, filter, out);
                continue;
            }
            auto unit = unitValues(element, filter);
            // A dropped element breaks the range: if element 1 of 0, 1, 2 is at its default, the
            // result is [0] and [2], not [0:2].
            if (!unit) {
                run = nullptr;
                continue;
            }
            // Indices can have gaps, so 3 followed by 5 starts a new entry.
            if (run && runLast + 1 == index && run->typeFlag == unit->typeFlag) {
                runLast = index;
                ++run->elementCount;
                for (auto& v : unit->values) run->values.push_back(std::move(v));
                // The path names the range so far; fixed up below.
                PlugRef first = plug.element(index + 1 - run->elementCount);
                // The count is already raised, so index + 1 - elementCount is the first index:
                // index 3 with count 4 gives 0. Cutting at the last bracket keeps outer indices,
                // so "pts[2].w[0]" becomes "pts[2].w[0:3]".
                std::string path = first.attributePath();
                run->path = path.substr(0, path.rfind('[')) + "[" + std::to_string(index + 1 - run->elementCount) + ":" +
                            std::to_string(index) + "]";
                continue;
            }
            // A lone element counts as 1, while a unit outside an array is stored with 0.
            out.push_back({element.attributePath(), unit->typeFlag, std::move(unit->values), 1});
            run = &out.back();
            runLast = index;
        }
        return;
    }
    if (isUnit(attribute) && !partlyConnected(plug)) {
        if (auto unit = unitValues(plug, filter)) out.push_back({plug.attributePath(), unit->typeFlag, std::move(unit->values), 0});
        return;
    }
    collectChildren(plug, filter, out);
}

bool wordAsNumber(const std::string& word, double& number)
{
    if (word == "on" || word == "yes" || word == "true") return number = 1.0, true;
    if (word == "off" || word == "no" || word == "false") return number = 0.0, true;
    // stod throws both for a word that does not start with a number and for one out of a double's
    // range; either way the word is no number.
    try {
        size_t used = 0;
        number = std::stod(word, &used);
        // The whole word must be used up: "3cm" stops after one character and is refused.
        return used == word.size();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::vector<SavedValue> collectValues(Node& node, ValueFilter filter)
{
    std::vector<SavedValue> out;
    // The plugs hold the node by shared pointer, so the node must already be owned by one.
    NodePtr self = node.shared_from_this();
    // Children are reached through their parents; starting from them as well would save them
    // twice.
    for (const Attribute* attribute : node.attributes())
        if (!attribute->parent()) collect(PlugRef{self, attribute, {}}, filter, out);
    return out;
}

std::string typeFlagOf(const PlugRef& plug)
{
    const Attribute& a = *plug.attribute;
    if (plug.isWholeArray()) return {};
    if (a.kind() == AttrKind::String) return "string";
    if (a.kind() == AttrKind::Matrix) return "matrix";
    // Single numbers and compounds that are no unit both give an empty flag, so the flag alone
    // cannot tell them apart.
    if (a.kind() == AttrKind::Numeric || !isUnit(a)) return {};
    switch (a.numericType()) {
    case MFnNumericData::k2Short: return "short2";
    case MFnNumericData::k3Short: return "short3";
    case MFnNumericData::k2Long: return "long2";
    case MFnNumericData::k3Long: return "long3";
    case MFnNumericData::k2Float: return "float2";
    case MFnNumericData::k3Float: return "float3";
    case MFnNumericData::k2Double: return "double2";
    case MFnNumericData::k3Double: return "double3";
    default: return {};
    }
}

// A number the attribute's kind cannot hold is refused rather than stored as
// inf or clamped: the value the user sees must be the value given.
void checkRange(const PlugRef& leaf, const DataValue& like, double n)
{
    auto refuse = [&](const char* kind) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", n);
        throw SceneError("\"" + leaf.name() + "\" holds " + kind + "; " + text + " is out of its range");
    };
    // The type held in the default value picks the limit. For a float only finite numbers that are
    // too large are refused, such as 1e39; infinity and NaN pass.
    if (std::holds_alternative<float>(like)) {
        if (std::isfinite(n) && std::fabs(n) > static_cast<double>(std::numeric_limits<float>::max())) refuse("a float");
    } else if (std::holds_alternative<int>(like)) {
        // The negated range test also refuses NaN, for which both comparisons are false.
        if (!(n >= std::numeric_limits<int>::lowest() && n <= std::numeric_limits<int>::max())) refuse("an int");
    } else if (std::holds_alternative<short>(like)) {
        if (!(n >= std::numeric_limits<short>::lowest() && n <= std::numeric_limits<short>::max())) refuse("a short");
    }
}

std::vector<std::vector<DataValue>> valuesForPlugs(const std::vector<PlugRef>& plugs, std::string_view typeFlag,
                                                   const std::vector<AttrArg>& args, bool degrees)
{
    static const char* const kFlags[] = {"", "string", "matrix", "double2", "double3", "float2", "float3",
                                         "long2", "long3", "short2", "short3"};
    bool knownFlag = false;
    for (const char* flag : kFlags) knownFlag = knownFlag || typeFlag == flag;
    if (!knownFlag) throw SceneError("unknown value type \"" + std::string(typeFlag) + "\"");

    std::vector<std::vector<DataValue>> result;
    size_t next = 0;
    // Takes the next argument as a number. String leaves advance the same cursor, so arguments are
    // used up strictly in plug and leaf order.
    auto number = [&](const PlugRef& leaf) {
        if (next >= args.size()) return 0.0; // counted below
        const AttrArg& arg = args[next++];
        if (auto* n = std::get_if<double>(&arg)) return *n;
        double parsed = 0.0;
        if (!wordAsNumber(std::get<std::string>(arg), parsed))
            throw SceneError("\"" + std::get<std::string>(arg) + "\" is not a number for \"" + leaf.name() + "\"");
        return parsed;
    };
    size_t needed = 0;
    for (const PlugRef& plug : plugs) {
        // With a flag, the last character stands for the compound's size: float3 fits a double3
        // plug, float2 does not. A single number has an empty flag, so no given flag fits it.
        if (!typeFlag.empty()) {
            std::string flag = typeFlagOf(plug);
            // Numeric compounds take any of the numeric compound flags of their size.
            bool fits = flag == typeFlag || (!flag.empty() && flag.back() == typeFlag.back() && flag != "string" &&
                                             flag != "matrix" && typeFlag != "string" && typeFlag != "matrix");
            if (!fits)
                throw SceneError("\"" + plug.name() + "\" is " + (flag.empty() ? std::string("not of type \"") + std::string(typeFlag) + "\""
                                                                                 : "of type \"" + flag + "\", not \"" + std::string(typeFlag) + "\""));
        }
        if (plug.isWholeArray()) throw SceneError("\"" + plug.name() + "\" is an array; give its elements (\"" + plug.name() + "[0]\")");
        for (const PlugRef& leaf : plug.leaves())
            needed += leaf.attribute->kind() == AttrKind::Matrix ? 16 : 1;
    }
    // The count must match exactly before a value is converted: two double3 plugs need 6, one
    // matrix 16. The string branch below relies on this when it indexes args directly.
    if (needed != args.size())
        throw SceneError((plugs.size() == 1 ? "\"" + plugs.front().name() + "\"" : std::to_string(plugs.size()) + " plugs") +
                         " take" + (plugs.size() == 1 ? "s " : " ") + std::to_string(needed) + " value" +
                         (needed == 1 ? "" : "s") + ", not " + std::to_string(args.size()));
    for (const PlugRef& plug : plugs) {
        std::vector<DataValue> values;
        for (const PlugRef& leaf : plug.leaves()) {
            const Attribute& a = *leaf.attribute;
            if (a.kind() == AttrKind::String) {
                const AttrArg& arg = args[next++];
                if (auto* text = std::get_if<std::string>(&arg)) values.push_back(*text);
                else throw SceneError("\"" + leaf.name() + "\" takes a string; use -type \"string\" and a quoted text");
            } else if (a.kind() == AttrKind::Matrix) {
                Matrix4 m;
                // The sixteen numbers fill the matrix row by row.
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c) m.set(r, c, number(leaf));
                values.push_back(m);
            } else {
                DataValue converted;
                double n = number(leaf);
                // Only an angle given in radians skips the conversion. The range is checked
                // afterwards, on the number that will be held.
                if (degrees || !a.isAngle()) n = heldNumber(a, n);
                checkRange(leaf, a.defaultValue(), n);
                convertLike(a.defaultValue(), DataValue(n), converted);
                values.push_back(std::move(converted));
            }
        }
        result.push_back(std::move(values));
    }
    return result;
}

void applyValues(const NodePtr& node, const std::vector<SavedValue>& values)
{
    for (const SavedValue& saved : values) {
        try {
            auto plugs = resolvePlugs(node, saved.path);
            std::vector<DataValue> flat(saved.values);
            size_t next = 0;
            std::vector<std::vector<DataValue>> perPlug;
            for (const PlugRef& plug : plugs) {
                size_t count = plug.leaves().size();
                // Each plug gets its slice before the first one is set, so a list that is too
                // short changes nothing. Four double3 elements take values 0-2, 3-5, 6-8 and 9-11.
                if (next + count > flat.size()) throw SceneError("too few values");
                perPlug.emplace_back(flat.begin() + static_cast<std::ptrdiff_t>(next),
                                     flat.begin() + static_cast<std::ptrdiff_t>(next + count));
                next += count;
            }
            // A SceneError ends only this entry: plugs it has already set are not put back here,
            // and later entries are still applied.
            for (size_t i = 0; i < plugs.size(); ++i) setValues(plugs[i], perPlug[i]);
        } catch (const SceneError& e) {
            messages::warning("\"" + node->name() + "." + saved.path + "\" was not restored: " + e.what());
        }
    }
}

} // namespace dvhost::scene
