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

} // namespace dvhost::scene
