#include "scene/geometry/Primitives.h"

#include <array>
#include <cmath>
#include <numbers>

namespace dvhost::scene {
namespace {

double spread(double size, int i, int steps) { return steps == 0 ? 0.0 : -0.5 * size + size * i / steps; }

void addQuad(MeshGeometry& mesh, int a, int b, int c, int d)
{
    mesh.faceCounts.push_back(4);
    mesh.faceVertices.insert(mesh.faceVertices.end(), {a, b, c, d});
}

} // namespace

MeshGeometry makePlaneMesh(double width, double height, int sx, int sy)
{
    MeshGeometry mesh;
    mesh.vertices.reserve(static_cast<size_t>(sx + 1) * static_cast<size_t>(sy + 1));
    for (int j = 0; j <= sy; ++j)
        for (int i = 0; i <= sx; ++i) mesh.vertices.emplace_back(spread(width, i, sx), 0.0, -spread(height, j, sy));
    const int row = sx + 1;
    for (int j = 0; j < sy; ++j)
        for (int i = 0; i < sx; ++i) {
            const int v = j * row + i;
            // x rising then z falling: counter-clockwise seen from +y.
            addQuad(mesh, v, v + 1, v + row + 1, v + row);
        }
    return mesh;
}

MeshGeometry makeCubeMesh(double width, double height, double depth, int sx, int sy, int sz)
{
    const std::array<int, 3> steps{sx, sy, sz};
    const std::array<double, 3> size{width, height, depth};
    auto gridIndex = [&](const std::array<int, 3>& p) { return (p[2] * (sy + 1) + p[1]) * (sx + 1) + p[0]; };
    std::vector<int> vertexOf(static_cast<size_t>((sx + 1) * (sy + 1) * (sz + 1)), -1);

    MeshGeometry mesh;
    std::array<int, 3> p{};
    for (p[2] = 0; p[2] <= sz; ++p[2])
        for (p[1] = 0; p[1] <= sy; ++p[1])
            for (p[0] = 0; p[0] <= sx; ++p[0]) {
                const bool surface = p[0] == 0 || p[0] == sx || p[1] == 0 || p[1] == sy || p[2] == 0 || p[2] == sz;
                if (!surface) continue;
                vertexOf[static_cast<size_t>(gridIndex(p))] = static_cast<int>(mesh.vertices.size());
                mesh.vertices.emplace_back(spread(size[0], p[0], sx), spread(size[1], p[1], sy),
                                           spread(size[2], p[2], sz));
            }

    // Each side: the fixed axis and its value, and in-plane axes a, b with a x b
    // pointing outward, so (a, b) -> (a+1, b) -> (a+1, b+1) -> (a, b+1) winds outward.
    struct Side {
        int fixed;
        bool high;
        int a;
        int b;
    };
    const Side sides[] = {{2, true, 0, 1}, {2, false, 1, 0}, {0, true, 1, 2},
                          {0, false, 2, 1}, {1, true, 2, 0}, {1, false, 0, 2}};
    for (const Side& side : sides) {
        std::array<int, 3> q{};
        q[static_cast<size_t>(side.fixed)] = side.high ? steps[static_cast<size_t>(side.fixed)] : 0;
        auto at = [&](int ia, int ib) {
            q[static_cast<size_t>(side.a)] = ia;
            q[static_cast<size_t>(side.b)] = ib;
            return vertexOf[static_cast<size_t>(gridIndex(q))];
        };
        for (int ib = 0; ib < steps[static_cast<size_t>(side.b)]; ++ib)
            for (int ia = 0; ia < steps[static_cast<size_t>(side.a)]; ++ia)
                addQuad(mesh, at(ia, ib), at(ia + 1, ib), at(ia + 1, ib + 1), at(ia, ib + 1));
    }
    return mesh;
}

SurfaceGeometry makeNurbsPlane(double width, double lengthRatio, int patchesU, int patchesV, int degree)
{
    SurfaceGeometry surface;
    surface.degreeU = surface.degreeV = degree;
    surface.cvsInU = patchesU + degree;
    surface.cvsInV = patchesV + degree;
    surface.cvs.reserve(static_cast<size_t>(surface.cvsInU) * static_cast<size_t>(surface.cvsInV));
    for (int u = 0; u < surface.cvsInU; ++u)
        for (int v = 0; v < surface.cvsInV; ++v)
            surface.cvs.emplace_back(spread(width, u, surface.cvsInU - 1), 0.0,
                                     spread(width * lengthRatio, v, surface.cvsInV - 1));
    return surface;
}

LatticeGeometry makeLattice(int s, int t, int u)
{
    LatticeGeometry lattice;
    lattice.divisionsS = s;
    lattice.divisionsT = t;
    lattice.divisionsU = u;
    lattice.points.reserve(static_cast<size_t>(s) * static_cast<size_t>(t) * static_cast<size_t>(u));
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < t; ++j)
            for (int k = 0; k < u; ++k) lattice.points.emplace_back(spread(1.0, i, s - 1), spread(1.0, j, t - 1), spread(1.0, k, u - 1));
    return lattice;
}

MeshGeometry makeSphereMesh(double radius, int sx, int sy)
{
    MeshGeometry mesh;
    for (int ring = 1; ring < sy; ++ring) {
        const double latitude = -std::numbers::pi / 2 + std::numbers::pi * ring / sy;
        for (int i = 0; i < sx; ++i) {
            const double longitude = 2 * std::numbers::pi * i / sx;
            mesh.vertices.emplace_back(radius * std::cos(latitude) * std::cos(longitude), radius * std::sin(latitude),
                                       -radius * std::cos(latitude) * std::sin(longitude));
        }
    }
    const int bottom = static_cast<int>(mesh.vertices.size());
    mesh.vertices.emplace_back(0.0, -radius, 0.0);
    mesh.vertices.emplace_back(0.0, radius, 0.0);
    const int top = bottom + 1;
    auto at = [sx](int ring, int i) { return ring * sx + (i % sx); };
    // Going round with i turns counter-clockwise seen from above, so (ring, i) ->
    // (ring, i+1) -> (ring+1, i+1) -> (ring+1, i) faces outward.
    for (int i = 0; i < sx; ++i) {
        mesh.faceCounts.push_back(3);
        mesh.faceVertices.insert(mesh.faceVertices.end(), {bottom, at(0, i + 1), at(0, i)});
    }
    for (int ring = 0; ring + 1 < sy - 1; ++ring)
        for (int i = 0; i < sx; ++i) addQuad(mesh, at(ring, i), at(ring, i + 1), at(ring + 1, i + 1), at(ring + 1, i));
    for (int i = 0; i < sx; ++i) {
        mesh.faceCounts.push_back(3);
        mesh.faceVertices.insert(mesh.faceVertices.end(), {at(sy - 2, i), at(sy - 2, i + 1), top});
    }
    return mesh;
}

} // namespace dvhost::scene
