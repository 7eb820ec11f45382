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
    // Grid coordinates: i along x (0..sx), j along y (0..sy), k along z (0..sz), k = sz
    // at the front (+z). The ring goes once around the x axis through the (j, k) of the
    // front, top, back and bottom faces: up the front, along the top to the back, down
    // the back, along the bottom to the front again.
    std::vector<std::array<int, 2>> ring;
    for (int j = 0; j <= sy; ++j) ring.push_back({j, sz});
    for (int k = sz - 1; k >= 0; --k) ring.push_back({sy, k});
    for (int j = sy - 1; j >= 0; --j) ring.push_back({j, 0});
    for (int k = 1; k < sz; ++k) ring.push_back({0, k});

    std::vector<int> vertexOf(static_cast<size_t>((sx + 1) * (sy + 1) * (sz + 1)), -1);
    auto slot = [&](int i, int j, int k) -> int& {
        return vertexOf[static_cast<size_t>((k * (sy + 1) + j) * (sx + 1) + i)];
    };
    MeshGeometry mesh;
    auto addVertex = [&](int i, int j, int k) {
        slot(i, j, k) = static_cast<int>(mesh.vertices.size());
        mesh.vertices.emplace_back(spread(width, i, sx), spread(height, j, sy), spread(depth, k, sz));
    };
    // A row in x at each ring position, then the inner points of the two sides (x- and
    // x+ of each, y rising, front to back).
    for (const auto& [j, k] : ring)
        for (int i = 0; i <= sx; ++i) addVertex(i, j, k);
    for (int k = sz - 1; k >= 1; --k)
        for (int j = 1; j < sy; ++j) {
            addVertex(0, j, k);
            addVertex(sx, j, k);
        }

    // The faces around the ring, a row in x at each step, then the +x side and the
    // -x side; every quad is wound counter-clockwise seen from outside.
    const size_t around = ring.size();
    for (size_t r = 0; r < around; ++r) {
        const auto& [j0, k0] = ring[r];
        const auto& [j1, k1] = ring[(r + 1) % around];
        for (int i = 0; i < sx; ++i) addQuad(mesh, slot(i, j0, k0), slot(i + 1, j0, k0), slot(i + 1, j1, k1), slot(i, j1, k1));
    }
    for (int j = 0; j < sy; ++j)
        for (int a = 0; a < sz; ++a) {
            const int k = sz - a; // front to back
            addQuad(mesh, slot(sx, j, k), slot(sx, j, k - 1), slot(sx, j + 1, k - 1), slot(sx, j + 1, k));
        }
    for (int j = 0; j < sy; ++j)
        for (int k = 0; k < sz; ++k) addQuad(mesh, slot(0, j, k), slot(0, j, k + 1), slot(0, j + 1, k + 1), slot(0, j + 1, k));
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
