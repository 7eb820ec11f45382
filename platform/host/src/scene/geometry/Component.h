#pragma once
// A component: a set of elements of one kind of shape (curve CVs, surface CVs,
// mesh vertices or lattice points), as a selection item or an iterator holds it.
//
// Elements are index tuples of the kind's dimension:
//   curve CV      1   cv[i]
//   surface CV    2   cv[u][v]
//   mesh vertex   1   vtx[i]
//   lattice point 3   pt[s][t][u]
// Unused trailing entries of an Element are 0. Elements are kept sorted and
// without duplicates, so two components with the same elements are equal and
// walks over them are in index order. A component is an immutable value: set
// operations return a new one. It does not know its shape; a selection item
// pairs it with the DAG path of the shape.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <maya/MFn.h>

#include "core/Object.h"

namespace dvhost::scene {

enum class ComponentKind { CurveCV, SurfaceCV, MeshVertex, LatticePoint };

int dimensionOf(ComponentKind kind);
// The name the kind takes in component names: "cv", "vtx", "pt".
const char* attributeNameOf(ComponentKind kind);
MFn::Type apiTypeOf(ComponentKind kind);

using Element = std::array<int, 3>;

class Component : public Object {
public:
    Component(ComponentKind kind, std::vector<Element> elements);

    ComponentKind kind() const { return m_kind; }
    const std::vector<Element>& elements() const { return m_elements; }
    bool empty() const { return m_elements.empty(); }
    size_t size() const { return m_elements.size(); }
    bool contains(const Element& element) const;

    MFn::Type apiType() const override { return apiTypeOf(m_kind); }
    bool hasFn(MFn::Type type) const override;
    const char* apiTypeName() const override;

    bool operator==(const Component& other) const
    {
        return m_kind == other.m_kind && m_elements == other.m_elements;
    }

private:
    ComponentKind m_kind;
    std::vector<Element> m_elements;
};

using ComponentPtr = std::shared_ptr<Component>; // shared, never changed after construction

// Set operations on components of the same kind (the kinds must match).
ComponentPtr unite(const Component& a, const Component& b);
ComponentPtr subtract(const Component& a, const Component& b);
ComponentPtr symmetricDifference(const Component& a, const Component& b);

// The component's elements as the text after the object name, with runs of
// consecutive last indices folded into ranges: ".cv[0:3]", ".cv[1][0:2]".
// One text per run of the leading indices, in element order.
std::vector<std::string> componentSuffixes(const Component& component);
// One text per element: ".cv[0]", ".cv[1]", ...
std::vector<std::string> flatComponentSuffixes(const Component& component);

} // namespace dvhost::scene
