/*
 * Converts between a shape's element indices and positions in its flat point array, finds the
 * repeated CVs of periodic surfaces, and validates curves. Each geometry is first reduced to an
 * extent (a kind and its sizes); flatIndex and elementAt then invert each other over that extent,
 * with the last index running fastest. Neither checks its input against the extent, so callers
 * must bound it first.
 */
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

std::vector<size_t> overlapTwins(const SurfaceGeometry& g, size_t index)
{
    std::vector<size_t> twins;
    // Tested before the divisions below, which need cvsInV above zero; an index past the grid
    // simply has no twins.
    if (g.cvsInV <= 0 || index >= static_cast<size_t>(g.cvsInU) * static_cast<size_t>(g.cvsInV)) return twins;
    const int u = static_cast<int>(index / static_cast<size_t>(g.cvsInV)), v = static_cast<int>(index % static_cast<size_t>(g.cvsInV));
    // The other index along one direction that holds the same CV, or -1.
    auto other = [](int i, int count, int degree, NurbsForm form) {
        // Above 2 * degree the leading and trailing overlap ranges stay apart. With degree 3 and
        // 11 CVs, distinct is 8: 0 maps to 8, 10 maps back to 2, and 5 has no twin.
        if (form != NurbsForm::Periodic || count <= 2 * degree) return -1;
        const int distinct = count - degree;
        return i < degree ? i + distinct : i >= distinct ? i - distinct : -1;
    };
    const int u2 = other(u, g.cvsInU, g.degreeU, g.formU), v2 = other(v, g.cvsInV, g.degreeV, g.formV);
    auto at = [&](int a, int b) { return static_cast<size_t>(a) * static_cast<size_t>(g.cvsInV) + static_cast<size_t>(b); };
    if (v2 >= 0) twins.push_back(at(u, v2));
    if (u2 >= 0) twins.push_back(at(u2, v));
    // An index in the overlap of both directions also repeats diagonally.
    if (u2 >= 0 && v2 >= 0) twins.push_back(at(u2, v2));
    return twins;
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
        // Undoes flatIndex: with sizes 2, 3, 4, element (1, 2, 3) is at (1 * 3 + 2) * 4 + 3 = 23;
        // here tu is 12, giving 23 / 12 = 1, 11 / 4 = 2 and 23 % 4 = 3.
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
    // The degree is known to be positive by now, so the cast cannot wrap.
    if (g.cvs.size() < static_cast<size_t>(g.degree) + 1) return needs(g.degree, "curve", g.cvs.size());
    return "";
}

} // namespace dvhost::scene
