/*
 * Turns plug names written as text into PlugRefs. parsePath cuts the text into components without
 * looking at a node; resolvePlugs then walks them against the node's attributes, carrying one list
 * of indices for each plug the name will give. resolvePlugName finds the node in the scene first
 * and hands it the rest of the text, and the single forms insist on exactly one plug. Text that
 * does not fit ends in a SceneError.
 */
#include "scene/graph/PlugPath.h"

#include <charconv>

#include "scene/Scene.h"
#include "scene/SceneError.h"

namespace dvhost::scene {
namespace {

// The name is a view into the text being parsed, so a Component must not outlive that text. Both
// ends of a range count: "pts[0:2]" gives first 0 and last 2, three elements.
struct Component {
    std::string_view name;
    bool indexed = false;
    unsigned first = 0;
    unsigned last = 0; // == first unless a range
};

[[noreturn]] void bad(std::string_view text, const std::string& why)
{
    throw SceneError("\"" + std::string(text) + "\" is not a valid attribute name: " + why);
}

unsigned parseIndex(std::string_view whole, std::string_view digits)
{
    unsigned value = 0;
    // from_chars takes no sign or space for an unsigned and reports overflow; comparing `end` as
    // well refuses digits with a tail, such as "3x".
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        bad(whole, "\"" + std::string(digits) + "\" is not an element index");
    return value;
}

// component := name ('[' index (':' index)? ']')?
Component parseComponent(std::string_view whole, std::string_view text)
{
    Component component;
    size_t open = text.find('[');
    component.name = text.substr(0, open);
    if (component.name.empty()) bad(whole, "an attribute name is missing");
    if (open == std::string_view::npos) return component;
    // The name is not empty, so back() has a character to read. With both brackets present the
    // length below cannot underflow; "pts[1][2]" leaves "1][2", which parseIndex refuses.
    if (text.back() != ']') bad(whole, "\"[\" is not closed");
    std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    size_t colon = inside.find(':');
    component.indexed = true;
    component.first = parseIndex(whole, inside.substr(0, colon));
    component.last = colon == std::string_view::npos ? component.first : parseIndex(whole, inside.substr(colon + 1));
    // Must come before the subtraction below, which is unsigned and would wrap for a backward
    // range.
    if (component.last < component.first) bad(whole, "the range runs backwards");
    if (component.last - component.first > 10'000'000u) bad(whole, "the range is too long");
    return component;
}

// attrPath := component ('.' component)*
std::vector<Component> parsePath(std::string_view text)
{
    // Ends up with at least one component: empty text or a dot at the end gives an empty piece,
    // which parseComponent refuses.
    std::vector<Component> components;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        // A dot inside brackets does not occur in valid names; split plainly.
        components.push_back(parseComponent(text, text.substr(start, dot == std::string_view::npos ? dot : dot - start)));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return components;
}

} // namespace

std::vector<PlugRef> resolvePlugs(const NodePtr& node, std::string_view attributePath)
{
    if (!node || !node->alive()) throw SceneError("no node for \"" + std::string(attributePath) + "\"");
    auto components = parsePath(attributePath);
    std::vector<PlugRef> plugs;
    const Attribute* previous = nullptr;
    // Starts as one empty list, which is all a path without indices needs. Each indexed component
    // multiplies the lists: "a[0:1].b[0:2]" goes from 1 to 2 to 6, the first index varying
    // slowest.
    std::vector<std::vector<unsigned>> prefixes{{}};
    for (size_t i = 0; i < components.size(); ++i) {
        const Component& c = components[i];
        const Attribute* attribute = node->findAttribute(c.name);
        if (!attribute)
            throw SceneError("node \"" + node->name() + "\" has no attribute \"" + std::string(c.name) + "\"");
        if (previous && attribute->parent() != previous)
            throw SceneError("\"" + std::string(c.name) + "\" is not a child of \"" + previous->longName() + "\" on node \"" +
                             node->name() + "\"");
        // Only the first name may skip levels, so only here can an array above be left without its
        // index: "px" alone does not say which element of "pts" is meant.
        if (!previous)
            for (const Attribute* up = attribute->parent(); up; up = up->parent())
                if (up->array)
                    throw SceneError("\"" + node->name() + "." + std::string(attributePath) + "\" needs the element of \"" +
                                     up->longName() + "\" it is in (\"" + up->longName() + "[0]." + attribute->longName() + "\")");
        if (c.indexed && !attribute->array)
            throw SceneError("\"" + node->name() + "." + attribute->longName() + "\" is not an array attribute");
        bool last = i + 1 == components.size();
        // An array without an index may only end the path, where it names the whole array.
        if (attribute->array && !c.indexed && !last)
            throw SceneError("\"" + node->name() + "." + attribute->longName() + "\" is an array; give an element index");
        if (c.indexed) {
            std::vector<std::vector<unsigned>> next;
            for (const auto& prefix : prefixes)
                for (unsigned index = c.first; index <= c.last; ++index) {
                    next.push_back(prefix);
                    next.back().push_back(index);
                }
            prefixes = std::move(next);
        }
        previous = attribute;
    }
    for (auto& indices : prefixes) plugs.push_back({node, previous, std::move(indices)});
    return plugs;
}

PlugRef resolvePlug(const NodePtr& node, std::string_view attributePath)
{
    auto plugs = resolvePlugs(node, attributePath);
    if (plugs.size() != 1)
        throw SceneError("\"" + std::string(attributePath) + "\" names " + std::to_string(plugs.size()) + " plugs, not one");
    return plugs.front();
}

std::vector<PlugRef> resolvePlugName(std::string_view plugName)
{
    size_t dot = plugName.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == plugName.size())
        throw SceneError("\"" + std::string(plugName) + "\" is not a plug name (node.attribute)");
    std::string_view nodeName = plugName.substr(0, dot);
    Node* node = Scene::instance().find(nodeName);
    if (!node) throw SceneError("No object matches name: " + std::string(nodeName));
    std::string_view path = plugName.substr(dot + 1);
    // Cut at a bracket as well as a dot, so that "cv[0]" is looked up as "cv".
    std::string_view first = path.substr(0, path.find_first_of(".["));
    // A transform's name stands for its shape's attributes it lacks ("curve1.cv[0]").
    if (!node->findAttribute(first) && node->isDag())
        for (Node* child : node->children())
            if (child->hasFn(MFn::kShape) && child->findAttribute(first)) {
                // The first child that fits wins. With none, the node stays as named and
                // resolvePlugs reports the missing attribute on it.
                node = child;
                break;
            }
    return resolvePlugs(Scene::instance().shared(*node), path);
}

PlugRef resolveSinglePlugName(std::string_view plugName)
{
    auto plugs = resolvePlugName(plugName);
    if (plugs.size() != 1)
        throw SceneError("\"" + std::string(plugName) + "\" names " + std::to_string(plugs.size()) + " plugs, not one");
    return plugs.front();
}

} // namespace dvhost::scene
