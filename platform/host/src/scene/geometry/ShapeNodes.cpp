/*
 * Keeps curve, surface, mesh and lattice geometry in the node itself and serves it through
 * internal attributes. The setUp callbacks in registerShapeTypes store each type's attribute
 * pointers in file-wide sets, and the shape methods recognise a plug by comparing addresses with
 * them, so those sets must be filled before a shape is used. GeometryShape routes a plug to a
 * point coordinate, an integer array or a size, and hands whatever is left to Node. Single point
 * writes end in pointSet and in-place edits in pointsChanged, the two places where a periodic
 * surface brings its repeated CVs back in line.
 */
#include "scene/geometry/ShapeNodes.h"

#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/SceneError.h"
#include "scene/dag/BuiltinAttributes.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/dag/DagTypes.h"
#include "scene/geometry/Primitives.h"

namespace dvhost::scene {
namespace {

// Curves and meshes grow when an element past the end is set; this bounds what
// one setAttr can allocate.
constexpr size_t kMaxGrowth = size_t{1} << 24;

// Non-owning pointers to the attributes of one shape type. Members that do not belong to the type
// stay null, and so never match the address of a real attribute.
struct ShapeAttributes {
    const Attribute* points = nullptr;
    const Attribute* degree = nullptr;     // curve
    const Attribute* degreeU = nullptr;    // surface
    const Attribute* degreeV = nullptr;
    const Attribute* cvsInU = nullptr;
    const Attribute* cvsInV = nullptr;
    const Attribute* faceCounts = nullptr; // mesh
    const Attribute* faceVertices = nullptr;
    const Attribute* divisions[3] = {};    // lattice s, t, u
};

// Shared by all nodes of a type: they identify attributes, while the values live in each node's
// geometry.
ShapeAttributes g_curve, g_surface, g_mesh, g_lattice;

// Turns a refused attribute into a SceneError that names the type. The returned raw pointer is
// what the sets above keep for comparison.
const Attribute* add(NodeType& type, const AttributePtr& attribute)
{
    std::string error;
    if (!type.addAttribute(attribute, &error)) throw SceneError(type.name() + ": " + error);
    return attribute.get();
}

// The children are marked internal as well as the compound, because getInternal and setInternal
// work on one coordinate at a time and match the child through its parent.
const Attribute* addPoints(NodeType& type, const char* longName, const char* shortName)
{
    AttributePtr points = double3(longName, shortName, {"xValue", "yValue", "zValue"}, {"xv", "yv", "zv"});
    points->array = true;
    points->internal = true;
    points->distance = true;
    for (const auto& child : points->children()) child->internal = true;
    return add(type, points);
}

const Attribute* addInt(NodeType& type, const char* longName, const char* shortName, int value)
{
    AttributePtr a = Attribute::numeric(longName, shortName, MFnNumericData::kInt, value);
    a->internal = true;
    return add(type, a);
}

const Attribute* addIntArray(NodeType& type, const char* longName, const char* shortName)
{
    AttributePtr a = Attribute::numeric(longName, shortName, MFnNumericData::kInt, 0);
    a->array = true;
    a->internal = true;
    return add(type, a);
}

std::string describe(const Node& node, const Attribute& attribute)
{
    return node.name() + "." + attribute.shortName();
}

// Reads a whole number within the limits or throws. The range is tested before the cast because
// converting a double that does not fit an int is undefined; 2.5 passes the range but differs from
// its cast, 2, and is refused.
int sizeValue(const Node& node, const Attribute& attribute, const DataValue& value, int minimum, int maximum)
{
    const double v = toDouble(value);
    if (!isNumeric(value) || v < minimum || v > maximum || v != static_cast<int>(v))
        throw SceneError(describe(node, attribute) + ": " + std::to_string(v) + " is not a whole number from " +
                         std::to_string(minimum) + " to " + std::to_string(maximum));
    return static_cast<int>(v);
}

// Largest grid a surface or lattice size may ask for, per direction.
constexpr int kMaxGridSize = 4096;

} // namespace

const Attribute& GeometryShape::pointsAttribute() const
{
    switch (componentKind()) {
    case ComponentKind::CurveCV: return *g_curve.points;
    case ComponentKind::SurfaceCV: return *g_surface.points;
    case ComponentKind::MeshVertex: return *g_mesh.points;
    case ComponentKind::LatticePoint: return *g_lattice.points;
    }
    // Reached only for a kind outside the four cases.
    return *g_curve.points;
}

void GeometryShape::pointsChanged()
{
    // Runs before the plug is dirtied, so that whatever evaluates again reads points whose repeats
    // already agree.
    pointsEdited();
    dirtyPlug(plug(pointsAttribute()));
}

bool GeometryShape::getInternal(const PlugRef& plug, DataValue& value) const
{
    const Attribute* at = plug.attribute;
    const Attribute& pts = pointsAttribute();
    // Matches a coordinate of one point, not the whole compound: cv[4].yValue has the single index
    // 4 and is read from p[4][1].
    if (at->parent() == &pts && plug.indices.size() == 1) {
        const auto& p = points();
        const unsigned i = plug.indices[0];
        // Reading never grows the array; an element past the end just has no internal value.
        if (i >= p.size()) return false;
        value = p[i][static_cast<unsigned>(at->childIndex())];
        return true;
    }
    // Null for all shapes but the mesh, which then fall through to the sizes.
    if (const std::vector<int>* ints = intArray(*at); ints && plug.indices.size() == 1) {
        if (plug.indices[0] >= ints->size()) return false;
        value = (*ints)[plug.indices[0]];
        return true;
    }
    int size = 0;
    if (getSize(*at, size)) {
        value = size;
        return true;
    }
    return Node::getInternal(plug, value);
}

// Writes one coordinate, integer or size into the geometry. A non-numeric value for a point or an
// integer element returns false, while a bad index or size throws before anything is changed.
bool GeometryShape::setInternal(const PlugRef& plug, const DataValue& value)
{
    const Attribute* at = plug.attribute;
    const Attribute& pts = pointsAttribute();
    // The growth limit counts from the present size: with 8 points a curve takes indices up to
    // 16777223, while a surface of 8 CVs stops at 7. It must run before the resize, which
    // allocates whatever it is asked for.
    auto checkIndex = [&](size_t index, size_t size) {
        if (index < size) return;
        if (growsOnSet() && index < size + kMaxGrowth) return;
        // A coordinate is reported under its array, so the message names cv[9] and not xv[9].
        const Attribute& named = at->parent() ? *at->parent() : *at;
        throw SceneError(describe(*this, named) + "[" + std::to_string(index) +
                         "]: index out of range (there are " + std::to_string(size) + ")");
    };
    if (at->parent() == &pts && plug.indices.size() == 1) {
        if (!isNumeric(value)) return false;
        auto& p = points();
        const unsigned i = plug.indices[0];
        checkIndex(i, p.size());
        // Points between the old end and i are default-constructed, which puts them at the origin.
        if (i >= p.size()) p.resize(i + 1);
        p[i][static_cast<unsigned>(at->childIndex())] = toDouble(value);
        // Has to follow the write, since a surface copies the whole CV from here to its twins.
        pointSet(i);
        return true;
    }
    if (std::vector<int>* ints = intArray(*at); ints && plug.indices.size() == 1) {
        if (!isNumeric(value)) return false;
        const unsigned i = plug.indices[0];
        checkIndex(i, ints->size());
        if (i >= ints->size()) ints->resize(i + 1);
        (*ints)[i] = static_cast<int>(toDouble(value));
        return true;
    }
    // The getSize call only tests whether the attribute is a size; the value read is dropped.
    // setSize does its own checking and throws on a bad value.
    if (int current = 0; getSize(*at, current)) return setSize(*at, value);
    return Node::setInternal(plug, value);
}

// Internal arrays are dense, so the element list is simply 0 to n - 1, with no gaps for points at
// the origin.
std::vector<unsigned> GeometryShape::internalElements(const Attribute& array) const
{
    size_t n = 0;
    if (&array == &pointsAttribute()) n = points().size();
    else if (const std::vector<int>* ints = intArray(array)) n = ints->size();
    else return Node::internalElements(array);
    std::vector<unsigned> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned>(i);
    return out;
}

// Climbs from the plug's attribute through its parents, so that xValue, yValue and zValue are
// covered by the points compound they belong to.
std::optional<bool> GeometryShape::shouldSave(const PlugRef& plug)
{
    // Every point is written, origin ones too: loading rebuilds the arrays in order.
    for (const Attribute* a = plug.attribute; a; a = a->parent())
        if (a == &pointsAttribute() || intArray(*a)) return true;
    return Node::shouldSave(plug);
}

bool CurveShape::getSize(const Attribute& attribute, int& value) const
{
    if (&attribute != g_curve.degree) return false;
    value = geometry.degree;
    return true;
}

bool CurveShape::setSize(const Attribute& attribute, const DataValue& value)
{
    if (&attribute != g_curve.degree) return false;
    // Only the degree changes; CVs and knots stay as they are.
    geometry.degree = sizeValue(*this, attribute, value, 1, 7);
    return true;
}

// One coordinate was set, but the whole CV is copied, which leaves the twins equal in all
// coordinates.
void SurfaceShape::pointSet(size_t index)
{
    for (size_t twin : overlapTwins(geometry, index)) geometry.cvs[twin] = geometry.cvs[index];
}

// Reconciles twins after an in-place edit by comparing them with the snapshot in m_lastSeen. If
// CVs 0 and 8 are twins and only 8 differs from the snapshot, 0 takes the place of 8; if both
// moved, 8 takes the place of 0.
void SurfaceShape::pointsEdited()
{
    std::vector<MPoint>& cvs = geometry.cvs;
    // A snapshot of another size, or none yet, cannot tell which twin moved, so the lower index
    // wins.
    const bool seen = m_lastSeen.size() == cvs.size();
    bool periodic = false;
    for (size_t i = 0; i < cvs.size(); ++i)
        for (size_t twin : overlapTwins(geometry, i)) {
            periodic = true;
            if (twin < i || cvs[twin] == cvs[i]) continue; // each pair once; in line already
            // The first of the pair wins unless only the second moved.
            if (seen && cvs[i] == m_lastSeen[i] && !(cvs[twin] == m_lastSeen[twin])) cvs[i] = cvs[twin];
            else cvs[twin] = cvs[i];
        }
    // Taken after the loop so that the next call compares against CVs that already agree. A
    // surface without twins keeps no copy.
    if (periodic) m_lastSeen = cvs;
    else m_lastSeen.clear();
}

bool SurfaceShape::getSize(const Attribute& attribute, int& value) const
{
    if (&attribute == g_surface.degreeU) value = geometry.degreeU;
    else if (&attribute == g_surface.degreeV) value = geometry.degreeV;
    else if (&attribute == g_surface.cvsInU) value = geometry.cvsInU;
    else if (&attribute == g_surface.cvsInV) value = geometry.cvsInV;
    else return false;
    return true;
}

// Any successful set resizes the CV array to U times V. From an empty surface, cvsInU 7 still
// gives 0 CVs, and cvsInV 6 then gives 42. The resize keeps flat positions, not grid positions:
// going from 4 to 5 CVs in V turns the former cv[1][0], at position 4, into cv[0][4].
bool SurfaceShape::setSize(const Attribute& attribute, const DataValue& value)
{
    if (&attribute == g_surface.degreeU) geometry.degreeU = sizeValue(*this, attribute, value, 1, 7);
    else if (&attribute == g_surface.degreeV) geometry.degreeV = sizeValue(*this, attribute, value, 1, 7);
    else if (&attribute == g_surface.cvsInU) geometry.cvsInU = sizeValue(*this, attribute, value, 0, kMaxGridSize);
    else if (&attribute == g_surface.cvsInV) geometry.cvsInV = sizeValue(*this, attribute, value, 0, kMaxGridSize);
    else return false;
    // The grid's sizes fix the number of CVs; set them before the CVs (files do).
    geometry.cvs.resize(static_cast<size_t>(geometry.cvsInU) * static_cast<size_t>(geometry.cvsInV));
    return true;
}

// The one place that ties the face attributes to their vectors; reading, writing, listing and
// saving in GeometryShape all go through it.
std::vector<int>* MeshShape::intArray(const Attribute& attribute)
{
    if (&attribute == g_mesh.faceCounts) return &geometry.faceCounts;
    if (&attribute == g_mesh.faceVertices) return &geometry.faceVertices;
    return nullptr;
}

// Starts with real points, so that the 8 points match the default of 2 divisions each way.
LatticeShape::LatticeShape(const NodeType& type) : GeometryShape(type), geometry(makeLattice(2, 2, 2)) {}

bool LatticeShape::getSize(const Attribute& attribute, int& value) const
{
    const int sizes[3] = {geometry.divisionsS, geometry.divisionsT, geometry.divisionsU};
    for (int i = 0; i < 3; ++i)
        if (&attribute == g_lattice.divisions[i]) {
            value = sizes[i];
            return true;
        }
    return false;
}

bool LatticeShape::setSize(const Attribute& attribute, const DataValue& value)
{
    int sizes[3] = {geometry.divisionsS, geometry.divisionsT, geometry.divisionsU};
    int which = -1;
    for (int i = 0; i < 3; ++i)
        if (&attribute == g_lattice.divisions[i]) which = i;
    // Must come before the lines below, which use which as an index.
    if (which < 0) return false;
    // Throws before geometry is touched, so a refused size leaves the lattice as it was.
    sizes[which] = sizeValue(*this, attribute, value, 2, kMaxGridSize);
    // Setting a size to its present value must not reach makeLattice, which would replace points
    // that were already moved with an even grid.
    if (sizes[which] == (which == 0 ? geometry.divisionsS : which == 1 ? geometry.divisionsT : geometry.divisionsU))
        return true;
    // New divisions start as an even lattice over the unit cube; files set the points after.
    geometry = makeLattice(sizes[0], sizes[1], sizes[2]);
    return true;
}

// Null for a null node, one that is no longer alive, or one of another type, so callers need a
// single test.
GeometryShape* asGeometryShape(Node* node)
{
    return node && node->alive() ? dynamic_cast<GeometryShape*>(node) : nullptr;
}

// Registers the abstract shape type, then the four types that name it as their base. A new integer
// attribute needs its pointer stored in setUp and a matching branch in getSize and setSize, or in
// intArray for an array; otherwise its plug falls through to Node.
void registerShapeTypes()
{
    TypeRegistry& registry = TypeRegistry::instance();
    BuiltinTypeSpec shape;
    shape.name = "shape";
    shape.id = kShapeTypeId;
    shape.apiType = MFn::kShape;
    shape.base = "dagNode";
    shape.abstract = true;
    registry.addBuiltin(shape);

    registry.addBuiltin({.name = "nurbsCurve",
                         .id = kNurbsCurveTypeId,
                         .apiType = MFn::kNurbsCurve,
                         .base = "shape",
                         .factory = [](const NodeType& t) { return std::make_shared<CurveShape>(t); },
                         .setUp = [](NodeType& type) {
                             // The default repeats the one in CurveGeometry, as those of the other
                             // types repeat theirs; change both together, because reads are
                             // answered from the geometry.
                             g_curve.degree = addInt(type, "degree", "d", 3);
                             g_curve.points = addPoints(type, "controlPoints", "cv");
                         }});
    registry.addBuiltin({.name = "nurbsSurface",
                         .id = kNurbsSurfaceTypeId,
                         .apiType = MFn::kNurbsSurface,
                         .base = "shape",
                         .factory = [](const NodeType& t) { return std::make_shared<SurfaceShape>(t); },
                         .setUp = [](NodeType& type) {
                             g_surface.degreeU = addInt(type, "degreeU", "du", 3);
                             g_surface.degreeV = addInt(type, "degreeV", "dv", 3);
                             g_surface.cvsInU = addInt(type, "cvsInU", "nu", 0);
                             g_surface.cvsInV = addInt(type, "cvsInV", "nv", 0);
                             g_surface.points = addPoints(type, "controlPoints", "cv");
                             // Where the surface came from: a history node's output (NurbsSphereNode.h).
                             AttributePtr create = Attribute::numeric("create", "cr", MFnNumericData::kInt, 0);
                             // Unlike the attributes above, this one is not internal and its
                             // pointer is not kept, so GeometryShape passes its plug on to Node.
                             create->storable = false;
                             create->hidden = true;
                             add(type, create);
                         }});
    registry.addBuiltin({.name = "mesh",
                         .id = kMeshTypeId,
                         .apiType = MFn::kMesh,
                         .base = "shape",
                         .factory = [](const NodeType& t) { return std::make_shared<MeshShape>(t); },
                         .setUp = [](NodeType& type) {
                             g_mesh.points = addPoints(type, "vertices", "vtx");
                             g_mesh.faceCounts = addIntArray(type, "faceCounts", "fc");
                             g_mesh.faceVertices = addIntArray(type, "faceVertices", "fv");
                             // Where the mesh came from: a history node's output (PolyCubeNode.h).
                             AttributePtr inMesh = Attribute::numeric("inMesh", "i", MFnNumericData::kInt, 0);
                             // Handled by Node in the same way as create on the surface.
                             inMesh->storable = false;
                             inMesh->hidden = true;
                             add(type, inMesh);
                         }});
    registry.addBuiltin({.name = "lattice",
                         .id = kLatticeTypeId,
                         .apiType = MFn::kLattice,
                         .base = "shape",
                         .factory = [](const NodeType& t) { return std::make_shared<LatticeShape>(t); },
                         .setUp = [](NodeType& type) {
                             // The slots must stay in s, t, u order, since LatticeShape pairs slot
                             // i with the i-th of its sizes.
                             g_lattice.divisions[0] = addInt(type, "sDivisions", "sd", 2);
                             g_lattice.divisions[1] = addInt(type, "tDivisions", "td", 2);
                             g_lattice.divisions[2] = addInt(type, "uDivisions", "ud", 2);
                             g_lattice.points = addPoints(type, "points", "pt");
                         }});
}

} // namespace dvhost::scene
