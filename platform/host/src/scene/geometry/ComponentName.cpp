/*
 * Turns a typed name into a component in two steps. parseSelectionName reads the text from left to
 * right with one shared position and knows nothing about shapes; resolveComponent then holds the
 * result against a shape's extent and lists the elements. Both report failure through `error`,
 * quoting the name as given, so the parsed name carries its own text along.
 */
#include "scene/geometry/ComponentName.h"

#include <cctype>
#include <limits>

namespace dvhost::scene {
namespace {

// '|' and ':' pass, so a DAG path stays whole in the object part. The cast matters because
// std::isspace is undefined for negative char values.
bool isObjectChar(char c)
{
    return c != '.' && c != '[' && c != ']' && !std::isspace(static_cast<unsigned char>(c));
}

// int := digit { digit }     (no sign: indices are never negative)
bool parseInt(std::string_view text, size_t& pos, int& value)
{
    const size_t start = pos;
    // The wider type lets the limit be tested after each digit without overflow: "2147483647"
    // passes and "2147483648" is refused. `value` is written only on success.
    long long v = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        v = v * 10 + (text[pos] - '0');
        if (v > std::numeric_limits<int>::max()) return false;
        ++pos;
    }
    // No digit was read, as in "[]" or "[-1]".
    if (pos == start) return false;
    value = static_cast<int>(v);
    return true;
}

// index := '[' ( '*' | int [ ':' int ] ) ']'
bool parseIndex(std::string_view text, size_t& pos, IndexRange& range, std::string& error)
{
    ++pos; // '['
    if (pos < text.size() && text[pos] == '*') {
        // first and last stay 0 here, since only resolveComponent knows the size. A '*' cannot
        // start a range: "[*:3]" fails at the check for ']'.
        range.all = true;
        ++pos;
    } else {
        if (!parseInt(text, pos, range.first)) {
            error = "expected an index or '*' after '['";
            return false;
        }
        // A single index is a range of one, so "[5]" becomes 5 to 5.
        range.last = range.first;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!parseInt(text, pos, range.last)) {
                error = "expected an index after ':'";
                return false;
            }
            if (range.last < range.first) {
                error = "range " + std::to_string(range.first) + ":" + std::to_string(range.last) + " runs backwards";
                return false;
            }
        }
    }
    if (pos >= text.size() || text[pos] != ']') {
        error = "expected ']'";
        return false;
    }
    ++pos;
    return true;
}

const char* shapeNoun(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::CurveCV: return "a NURBS curve";
    case ComponentKind::SurfaceCV: return "a NURBS surface";
    case ComponentKind::MeshVertex: return "a mesh";
    case ComponentKind::LatticePoint: return "a lattice";
    }
    return "a shape";
}

} // namespace

bool parseSelectionName(std::string_view text, SelectionName& out, std::string& error)
{
    // Clears what an earlier parse left in `out`. The text is set before any check because the
    // messages quote it.
    out = SelectionName{};
    out.text = std::string(text);
    size_t pos = 0;
    while (pos < text.size() && isObjectChar(text[pos])) ++pos;
    // Catches the empty text as well as one that starts with '.', such as ".cv[0]".
    if (pos == 0) {
        error = "\"" + out.text + "\": expected an object name";
        return false;
    }
    out.object = std::string(text.substr(0, pos));
    if (pos == text.size()) return true;
    if (text[pos] != '.') {
        error = "\"" + out.text + "\": unexpected '" + std::string(1, text[pos]) + "'";
        return false;
    }
    ++pos;
    const size_t attrStart = pos;
    // The first character must be a letter; for "a.1x" the position does not move and the check
    // below refuses the name.
    if (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) {
        while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
    }
    if (pos == attrStart) {
        error = "\"" + out.text + "\": expected an attribute or component name after '.'";
        return false;
    }
    out.attribute = std::string(text.substr(attrStart, pos - attrStart));
    while (pos < text.size() && text[pos] == '[') {
        IndexRange range;
        std::string why;
        if (!parseIndex(text, pos, range, why)) {
            error = "\"" + out.text + "\": " + why;
            return false;
        }
        out.indices.push_back(range);
    }
    // Reached with text left over, as in "curve1.cv[0]x" or a second '.' in "a.b.c".
    if (pos != text.size()) {
        error = "\"" + out.text + "\": unexpected text after the name";
        return false;
    }
    return true;
}

ComponentPtr resolveComponent(const SelectionName& name, const ComponentExtent& extent, std::string& error)
{
    const char* expected = attributeNameOf(extent.kind);
    if (name.attribute != expected) {
        error = "\"" + name.text + "\": " + shapeNoun(extent.kind) + " has no \"" + name.attribute +
                "\" components (its components are \"" + expected + "\")";
        return nullptr;
    }
    const int dim = dimensionOf(extent.kind);
    // Indices are not filled in: "surface1.cv[3]" is refused because a surface CV takes two.
    if (static_cast<int>(name.indices.size()) != dim) {
        error = "\"" + name.text + "\": " + shapeNoun(extent.kind) + "'s \"" + expected + "\" takes " +
                std::to_string(dim) + (dim == 1 ? " index" : " indices");
        return nullptr;
    }
    // Indices the kind does not use stay at 0 to 0, so the three nested loops below serve all
    // kinds and run once for each unused index.
    std::array<int, 3> first{0, 0, 0};
    std::array<int, 3> last{0, 0, 0};
    for (int d = 0; d < dim; ++d) {
        const IndexRange& r = name.indices[static_cast<size_t>(d)];
        const int size = extent.size[static_cast<size_t>(d)];
        if (r.all) {
            if (size == 0) {
                error = "\"" + name.text + "\": the shape has no elements there";
                return nullptr;
            }
            first[static_cast<size_t>(d)] = 0;
            last[static_cast<size_t>(d)] = size - 1;
            continue;
        }
        // Testing `last` is enough for a parsed name, where 0 <= first <= last already holds. A
        // size of 0 refuses every index.
        if (r.last >= size) {
            error = "\"" + name.text + "\": index " + std::to_string(r.last) + " is out of range" +
                    (size == 0 ? std::string(" (there are none)")
                               : " (0 to " + std::to_string(size - 1) + ")");
            return nullptr;
        }
        first[static_cast<size_t>(d)] = r.first;
        last[static_cast<size_t>(d)] = r.last;
    }
    std::vector<Element> elements;
    // The product of the range lengths: "cv[0:1][2:4]" reserves 2 * 3 = 6 elements.
    size_t total = 1;
    for (int d = 0; d < dim; ++d)
        total *= static_cast<size_t>(last[static_cast<size_t>(d)] - first[static_cast<size_t>(d)] + 1);
    elements.reserve(total);
    // Index order: the first index varies slowest, as the sorted component keeps them.
    Element e{0, 0, 0};
    for (e[0] = first[0]; e[0] <= last[0]; ++e[0])
        for (e[1] = first[1]; e[1] <= last[1]; ++e[1])
            for (e[2] = first[2]; e[2] <= last[2]; ++e[2]) elements.push_back(e);
    return std::make_shared<Component>(extent.kind, std::move(elements));
}

} // namespace dvhost::scene
