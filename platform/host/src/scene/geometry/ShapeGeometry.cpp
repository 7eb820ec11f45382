#include "scene/geometry/ShapeGeometry.h"

namespace dvhost::scene {

ComponentExtent extentOf(const CurveGeometry& g)
{
    return {ComponentKind::CurveCV, {static_cast<int>(g.cvs.size()), 0, 0}};
}

ComponentExtent extentOf(const SurfaceGeometry& g) { return {ComponentKind::SurfaceCV, {g.cvsInU, g.cvsInV, 0}}; }

ComponentExtent extentOf(const MeshGeometry& g)
{
    return {ComponentKind::MeshVertex, {static_cast<int>(g.vertices.size()), 0, 0}};
}

ComponentExtent extentOf(const LatticeGeometry& g)
{
    return {ComponentKind::LatticePoint, {g.divisionsS, g.divisionsT, g.divisionsU}};
}

size_t flatIndex(const ComponentExtent& extent, const Element& element)
{
    switch (dimensionOf(extent.kind)) {
    case 1: return static_cast<size_t>(element[0]);
    case 2: return static_cast<size_t>(element[0]) * static_cast<size_t>(extent.size[1]) + static_cast<size_t>(element[1]);
    default:
        return (static_cast<size_t>(element[0]) * static_cast<size_t>(extent.size[1]) + static_cast<size_t>(element[1])) *
                   static_cast<size_t>(extent.size[2]) +
               static_cast<size_t>(element[2]);
    }
}

Element elementAt(const ComponentExtent& extent, size_t index)
{
    const int i = static_cast<int>(index);
    switch (dimensionOf(extent.kind)) {
    case 1: return {i, 0, 0};
    case 2: return {i / extent.size[1], i % extent.size[1], 0};
    default: {
        const int tu = extent.size[1] * extent.size[2];
        return {i / tu, (i % tu) / extent.size[2], i % extent.size[2]};
    }
    }
}

namespace {

std::string needs(int degree, const char* what, size_t got)
{
    return "a degree " + std::to_string(degree) + " " + what + " needs at least " + std::to_string(degree + 1) +
           " CVs, got " + std::to_string(got);
}

bool degreeOk(int degree) { return degree >= 1 && degree <= 7; }

} // namespace

std::string checkGeometry(const CurveGeometry& g)
{
    if (!degreeOk(g.degree)) return "curve degree " + std::to_string(g.degree) + " is not between 1 and 7";
    if (g.cvs.size() < static_cast<size_t>(g.degree) + 1) return needs(g.degree, "curve", g.cvs.size());
    return "";
}

std::string checkGeometry(const SurfaceGeometry& g)
{
    if (!degreeOk(g.degreeU) || !degreeOk(g.degreeV))
        return "surface degrees " + std::to_string(g.degreeU) + " x " + std::to_string(g.degreeV) +
               " are not between 1 and 7";
    if (g.cvsInU < g.degreeU + 1) return needs(g.degreeU, "surface", static_cast<size_t>(g.cvsInU)) + " in u";
    if (g.cvsInV < g.degreeV + 1) return needs(g.degreeV, "surface", static_cast<size_t>(g.cvsInV)) + " in v";
    if (g.cvs.size() != static_cast<size_t>(g.cvsInU) * static_cast<size_t>(g.cvsInV))
        return "a surface of " + std::to_string(g.cvsInU) + " x " + std::to_string(g.cvsInV) + " CVs holds " +
               std::to_string(g.cvs.size());
    return "";
}

std::string checkGeometry(const MeshGeometry& g)
{
    size_t used = 0;
    for (int count : g.faceCounts) {
        if (count < 3) return "a mesh face needs at least 3 vertices, got " + std::to_string(count);
        used += static_cast<size_t>(count);
    }
    if (used != g.faceVertices.size())
        return "the mesh's face counts add up to " + std::to_string(used) + " vertices but " +
               std::to_string(g.faceVertices.size()) + " are listed";
    for (int v : g.faceVertices)
        if (v < 0 || static_cast<size_t>(v) >= g.vertices.size())
            return "mesh face vertex " + std::to_string(v) + " is out of range (the mesh has " +
                   std::to_string(g.vertices.size()) + " vertices)";
    return "";
}

std::string checkGeometry(const LatticeGeometry& g)
{
    if (g.divisionsS < 2 || g.divisionsT < 2 || g.divisionsU < 2)
        return "lattice divisions " + std::to_string(g.divisionsS) + " " + std::to_string(g.divisionsT) + " " +
               std::to_string(g.divisionsU) + " must each be at least 2";
    const size_t n = static_cast<size_t>(g.divisionsS) * static_cast<size_t>(g.divisionsT) *
                     static_cast<size_t>(g.divisionsU);
    if (g.points.size() != n)
        return "a lattice of " + std::to_string(n) + " points holds " + std::to_string(g.points.size());
    return "";
}

} // namespace dvhost::scene
