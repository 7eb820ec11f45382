// MEL rows for attribute values: setAttr and getAttr.
#include "core/Init.h"
#include "mel/Command.h"
#include "scene/undo/EditUndo.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;

// Throws SceneError unless the plug may take new values. setAttrCommand runs it over all its plugs
// before it writes the first, so one refusal leaves the values of the others as they were.
void checkSettable(const PlugRef& plug)
{
    // Each leaf is followed up through its parents, so a writable child of a compound that is not
    // writable is refused too. The message names the leaf, whichever level refused.
    for (const PlugRef& leaf : leavesOf(plug))
        for (const Attribute* a = leaf.attribute; a; a = a->parent())
            if (!a->writable) throw SceneError("\"" + leaf.name() + "\" is not writable");
    checkEditable(plug);
}

// Locks or unlocks every plug, with an undo entry for those that change.
void lockPlugs(CommandCall& call, const std::vector<PlugRef>& plugs, bool lock, const std::string& name)
{
    std::vector<LockChange> changes;
    for (const PlugRef& plug : plugs) {
        const bool before = isLocked(plug);
        setLocked(plug, lock);
        // The state is read again after setLocked, and only a real change is kept: locking a plug
        // already locked gives before true and after true, so undo will not unlock it.
        if (isLocked(plug) != before) changes.push_back({plug.node, plug.attributePath(), before, lock});
    }
    if (!changes.empty()) call.recordUndo(locksUndo(std::move(changes), "setAttr -l " + name));
}

// setAttr [-l on|off] [-type TYPE] [-s SIZE] PLUG [VALUE...]
// With -l and values, an unlock comes before the values and a lock after them,
// so a locked plug takes new values only when the same command unlocks it (a
// refused command's unlock is undone with it).
void setAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        std::string name = call.args[0].asString();
        std::vector<PlugRef> plugs = resolvePlugName(name);
        // Three cases: no -l leaves the locks alone, "-l off" makes lockGiven true and lock false,
        // "-l on" makes both true.
        const bool lockGiven = call.has("lock");
        const bool lock = lockGiven && call.flag("lock")[0].asBool();
        if (lockGiven && !lock) lockPlugs(call, plugs, false, name);
        // "setAttr -l on NODE.ATTR" has one argument, so only the lock changes. Without -l the
        // block is entered even when no value follows the name, and valuesForPlugs gets an empty
        // list.
        if (!lockGiven || call.args.size() > 1) {
            for (const PlugRef& plug : plugs) checkSettable(plug);
            std::string type = call.has("type") ? call.flag("type")[0].asString() : std::string();
            // Values for all plugs are worked out before any is set, so arguments refused here
            // change no value. Arguments count from 1 because 0 is the plug name; values[i]
            // belongs to plugs[i].
            auto values = valuesForPlugs(plugs, type, attrArgs(call, 1), true);
            std::vector<ValueChange> changes;
            // The old values of every plug are read in a pass of their own before the first write.
            // Joined with the writes below, a plug overlapping an earlier one would record a value
            // this command had just set.
            for (size_t i = 0; i < plugs.size(); ++i)
                changes.push_back({plugs[i].node, plugs[i].attributePath(), getValues(plugs[i]), values[i]});
            for (size_t i = 0; i < plugs.size(); ++i) setValues(plugs[i], values[i]);
            call.recordUndo(valuesUndo(std::move(changes), "setAttr " + name));
        }
        if (lock) lockPlugs(call, plugs, true, name);
    });
}

// The first match wins: whole array, then the flag from typeFlagOf, then compound, then the
// numeric type. A compound that has a type flag therefore reports the flag, not "TdataCompound".
std::string typeNameOf(const PlugRef& plug)
{
    if (plug.isWholeArray()) return "TdataCompound";
    if (std::string flag = typeFlagOf(plug); !flag.empty()) return flag;
    if (!plug.attribute->isLeaf()) return "TdataCompound";
    switch (plug.attribute->numericType()) {
    case MFnNumericData::kBoolean: return "bool";
    case MFnNumericData::kShort: return "short";
    case MFnNumericData::kByte:
    case MFnNumericData::kChar: return "byte";
    case MFnNumericData::kLong: return "long";
    case MFnNumericData::kFloat: return "float";
    default: return "double";
    }
}

// Turns one value into a single MEL value. The type held after the unit conversion picks the
// result: text stays text, float and double become a MEL float, the rest an int.
mel::Value scalarResult(const Attribute& leaf, const DataValue& value)
{
    DataValue shown = shownValue(leaf, value);
    if (auto* text = std::get_if<std::string>(&shown)) return *text;
    if (std::holds_alternative<float>(shown) || std::holds_alternative<double>(shown)) return toDouble(shown);
    return static_cast<int>(toDouble(shown));
}

// getAttr [-type] [-size] [-lock] PLUG
void getAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        std::vector<PlugRef> plugs = resolvePlugName(call.args[0].asString());
        // Flags are tried in the order lock, type, size, and the first one given answers alone.
        // Lock and type look only at the first plug the name resolves to.
        if (call.has("lock")) {
            call.result = isLocked(plugs.front()) ? 1 : 0;
            return;
        }
        if (call.has("type")) {
            call.result = typeNameOf(plugs.front());
            return;
        }
        if (call.has("size")) {
            const PlugRef& plug = plugs.front();
            // A whole array answers with the number of elements it has, not its highest index:
            // elements 0 and 5 give 2. Any other name gives the number of plugs it resolved to.
            call.result = plugs.size() == 1 && plug.isWholeArray()
                              ? static_cast<int>(plug.node->elementIndices(plug).size())
                              : static_cast<int>(plugs.size());
            return;
        }
        // Kept in step: leaves[i] describes values[i], which the unit conversion below relies on.
        std::vector<PlugRef> leaves;
        std::vector<DataValue> values;
        for (const PlugRef& plug : plugs) {
            auto plugValues = getValues(plug);
            auto plugLeaves = leavesOf(plug);
            // A plug that takes any numeric shape is one leaf holding a list of numbers.
            if (plugLeaves.size() != plugValues.size()) plugLeaves.assign(plugValues.size(), plug);
            values.insert(values.end(), plugValues.begin(), plugValues.end());
            leaves.insert(leaves.end(), plugLeaves.begin(), plugLeaves.end());
        }
        // Only one value of one plain leaf comes back as a scalar. A whole array holding a single
        // element still gives a list, so scripts get an array whatever its size.
        bool single = plugs.size() == 1 && values.size() == 1 && plugs.front().attribute->isLeaf() &&
                      !plugs.front().isWholeArray();
        // A lone matrix goes on to the list below, where it is laid out row by row as 16 numbers.
        if (single && !std::holds_alternative<Matrix4>(values.front())) {
            call.result = scalarResult(*leaves.front().attribute, values.front());
            return;
        }
        std::vector<double> numbers;
        std::vector<std::string> texts;
        for (size_t i = 0; i < values.size(); ++i) {
            if (auto* m = std::get_if<Matrix4>(&values[i])) {
                for (const auto& row : m->rows())
                    for (double d : row) numbers.push_back(d);
            } else if (auto* text = std::get_if<std::string>(&values[i])) {
                texts.push_back(*text);
            } else {
                numbers.push_back(toDouble(shownValue(*leaves[i].attribute, values[i])));
            }
        }
        // The result is an array of one type, so any text makes it a string array. With no values
        // at all it is an empty number array.
        if (!texts.empty()) call.result = texts;
        else call.result = numbers;
    });
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "setAttr",
               .usage = "setAttr [-l on|off] [-type TYPE] [-s SIZE] NODE.ATTRIBUTE [VALUE...]",
               .flags = {{"typ", "type", {ArgType::String}}, {"s", "size", {ArgType::Int}}, {"l", "lock", {ArgType::Bool}}},
               .minArgs = 1,
               .handler = setAttrCommand,
               .undoable = true});
    table.add({.name = "getAttr",
               .usage = "getAttr [-type] [-size] [-l] NODE.ATTRIBUTE",
               .flags = {{"typ", "type", {}}, {"s", "size", {}}, {"l", "lock", {}}},
               .minArgs = 1,
               .maxArgs = 1,
               .handler = getAttrCommand});
});

} // namespace
} // namespace dvhost::scene
