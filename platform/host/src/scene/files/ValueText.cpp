/*
 * Turns held values and parsed statements back into scene file text. setAttrLines resolves each
 * saved path to its leaf attributes, because only an attribute tells whether a number is shown in
 * another unit, and valueText then picks the spelling by the type the value holds. statementLine
 * needs no node: it joins the words it is given.
 */
#include "scene/files/ValueText.h"

#include <array>
#include <charconv>

#include "scene/values/ShownUnits.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::scene::files {
namespace {

// The shortest text that reads back as the same number.
template <class T>
std::string number(T value)
{
    // The shortest form of a double takes at most 24 characters, so 64 leave ample room.
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// `leaf` (null when unknown) says whether the number is shown in another unit than held.
std::string valueText(const DataValue& value, const Attribute* leaf)
{
    // Only float and double use this; an integer is written as held, whatever its attribute.
    const bool converted = leaf && (leaf->isAngle() || leaf->time);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "yes" : "no";
    if (auto* s = std::get_if<short>(&value)) return std::to_string(*s);
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return converted ? number(shownNumber(*leaf, *f)) : number(*f);
    if (auto* d = std::get_if<double>(&value)) return converted ? number(shownNumber(*leaf, *d)) : number(*d);
    if (auto* text = std::get_if<std::string>(&value)) return quoted(*text);
    if (auto* m = std::get_if<Matrix4>(&value)) {
        std::string out;
        for (const auto& row : m->rows())
            for (double d : row) out += (out.empty() ? "" : " ") + number(d);
        return out;
    }
    return "0";
}

// The leaves' attributes, in the order the saved values come.
std::vector<const Attribute*> leafAttributes(const NodePtr& node, const SavedValue& saved)
{
    std::vector<const Attribute*> leaves;
    // A path that does not resolve is no error here: the list stays short, and setAttrLines writes
    // the values without a leaf unconverted.
    try {
        for (const PlugRef& plug : resolvePlugs(node, saved.path))
            for (const PlugRef& leaf : leavesOf(plug)) leaves.push_back(leaf.attribute);
    } catch (const SceneError&) {
    }
    return leaves;
}

} // namespace

std::string numberText(double value) { return number(value); }

std::string setAttrLines(const NodePtr& node, const std::vector<SavedValue>& values)
{
    std::string out;
    for (const SavedValue& saved : values) {
        std::vector<const Attribute*> leaves = leafAttributes(node, saved);
        out += "\tsetAttr";
        // Counts of 0 and 1 write no -s flag.
        if (saved.elementCount > 1) out += " -s " + std::to_string(saved.elementCount);
        out += " " + quoted("." + saved.path);
        if (!saved.typeFlag.empty()) out += " -type " + quoted(saved.typeFlag);
        for (size_t i = 0; i < saved.values.size(); ++i)
            out += " " + valueText(saved.values[i], i < leaves.size() ? leaves[i] : nullptr);
        out += ";\n";
    }
    return out;
}

std::string statementLine(const Statement& statement)
{
    std::string out = "\t";
    for (size_t i = 0; i < statement.words.size(); ++i) {
        const Word& word = statement.words[i];
        if (i > 0) out += ' ';
        // Quotes are put back only where the word had them, so a quoted "1" does not turn into a
        // bare number.
        out += word.quoted ? quoted(word.text) : word.text;
    }
    return out + ";\n";
}

} // namespace dvhost::scene::files
