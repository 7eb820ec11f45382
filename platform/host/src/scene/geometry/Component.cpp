/*
 * Holds a set of shape elements as a sorted vector and turns it into names. The constructor sets
 * up the order that everything else leans on: the binary search in contains, the merging set
 * operations, and the folding of neighbours into ranges. The three switches on the kind supply the
 * number of indices, the name and the API type.
 */
#include "scene/geometry/Component.h"

#include <algorithm>
#include <iterator>

namespace dvhost::scene {

int dimensionOf(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::CurveCV: return 1;
    case ComponentKind::SurfaceCV: return 2;
    case ComponentKind::MeshVertex: return 1;
    case ComponentKind::LatticePoint: return 3;
    }
    return 1;
}

const char* attributeNameOf(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::CurveCV:
    case ComponentKind::SurfaceCV: return "cv";
    case ComponentKind::MeshVertex: return "vtx";
    case ComponentKind::LatticePoint: return "pt";
    }
    return "cv";
}

MFn::Type apiTypeOf(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::CurveCV: return MFn::kCurveCVComponent;
    case ComponentKind::SurfaceCV: return MFn::kSurfaceCVComponent;
    case ComponentKind::MeshVertex: return MFn::kMeshVertComponent;
    case ComponentKind::LatticePoint: return MFn::kLatticeComponent;
    }
    return MFn::kComponent;
}

// Sorting has to come first, since std::unique drops only equal neighbours: indices 2, 0, 2 become
// 0, 2, 2 and then 0, 2.
Component::Component(ComponentKind kind, std::vector<Element> elements) : m_kind(kind), m_elements(std::move(elements))
{
    std::sort(m_elements.begin(), m_elements.end());
    m_elements.erase(std::unique(m_elements.begin(), m_elements.end()), m_elements.end());
}

bool Component::contains(const Element& element) const
{
    return std::binary_search(m_elements.begin(), m_elements.end(), element);
}

// Answers yes for the kind's own type and for the two general ones, so a curve CV component is not
// taken for a mesh vertex one.
bool Component::hasFn(MFn::Type type) const
{
    return type == apiType() || type == MFn::kComponent || type == MFn::kBase;
}

const char* Component::apiTypeName() const
{
    switch (m_kind) {
    case ComponentKind::CurveCV: return "kCurveCVComponent";
    case ComponentKind::SurfaceCV: return "kSurfaceCVComponent";
    case ComponentKind::MeshVertex: return "kMeshVertComponent";
    case ComponentKind::LatticePoint: return "kLatticeComponent";
    }
    return "kComponent";
}

namespace {

// Merges two sorted element lists in one pass. The result takes the kind of `a` and the kind of
// `b` is not checked, so a mismatch would go unnoticed.
template <class Op>
ComponentPtr combine(const Component& a, const Component& b, Op op)
{
    std::vector<Element> out;
    op(a.elements().begin(), a.elements().end(), b.elements().begin(), b.elements().end(), std::back_inserter(out));
    return std::make_shared<Component>(a.kind(), std::move(out));
}

std::string bracket(int first, int last)
{
    if (first == last) return "[" + std::to_string(first) + "]";
    return "[" + std::to_string(first) + ":" + std::to_string(last) + "]";
}

// The indices before the last one, as brackets: "[1]" for a surface CV [1][v].
std::string leadingBrackets(const Element& e, int dimension)
{
    std::string text;
    // With one index the loop does not run and the text stays empty; a lattice point yields its
    // first two brackets.
    for (int d = 0; d + 1 < dimension; ++d) text += bracket(e[d], e[d]);
    return text;
}

bool sameLeading(const Element& a, const Element& b, int dimension)
{
    for (int d = 0; d + 1 < dimension; ++d)
        if (a[d] != b[d]) return false;
    return true;
}

} // namespace

ComponentPtr unite(const Component& a, const Component& b)
{
    // The generic lambda is needed because std::set_union is a template and cannot be passed by
    // name alone.
    return combine(a, b, [](auto... args) { return std::set_union(args...); });
}

ComponentPtr subtract(const Component& a, const Component& b)
{
    // The order of the arguments matters: this keeps what is in `a` and not in `b`.
    return combine(a, b, [](auto... args) { return std::set_difference(args...); });
}

ComponentPtr symmetricDifference(const Component& a, const Component& b)
{
    return combine(a, b, [](auto... args) { return std::set_symmetric_difference(args...); });
}

std::vector<std::string> componentSuffixes(const Component& component)
{
    const int dim = dimensionOf(component.kind());
    const std::string attr = std::string(".") + attributeNameOf(component.kind());
    const auto& els = component.elements();
    std::vector<std::string> out;
    // Each pass writes one run and jumps past it. Surface CVs [1][0], [1][1], [1][3], [2][4] give
    // ".cv[1][0:1]", ".cv[1][3]" and ".cv[2][4]": 3 does not follow 1, and 4 follows 3 but under
    // another leading index.
    for (size_t i = 0; i < els.size();) {
        size_t j = i;
        // Sorted elements: a run shares the leading indices and counts up by one in the last.
        while (j + 1 < els.size() && sameLeading(els[j + 1], els[i], dim) && els[j + 1][dim - 1] == els[j][dim - 1] + 1)
            ++j;
        out.push_back(attr + leadingBrackets(els[i], dim) + bracket(els[i][dim - 1], els[j][dim - 1]));
        i = j + 1;
    }
    return out;
}

std::vector<std::string> flatComponentSuffixes(const Component& component)
{
    const int dim = dimensionOf(component.kind());
    const std::string attr = std::string(".") + attributeNameOf(component.kind());
    std::vector<std::string> out;
    out.reserve(component.size());
    for (const auto& e : component.elements())
        out.push_back(attr + leadingBrackets(e, dim) + bracket(e[dim - 1], e[dim - 1]));
    return out;
}

} // namespace dvhost::scene
