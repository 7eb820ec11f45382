#include "scene/geometry/Primitives.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <maya/MQuaternion.h>

namespace dvhost::scene {
namespace {

double spread(double size, int i, int steps) { return steps == 0 ? 0.0 : -0.5 * size + size * i / steps; }

void addQuad(MeshGeometry& mesh, int a, int b, int c, int d)
{
    mesh.faceCounts.push_back(4);
    mesh.faceVertices.insert(mesh.faceVertices.end(), {a, b, c, d});
}

// A uniform cubic B-spline passes through (P[j-1] + 4 P[j] + P[j+1]) / 6 at knot j.
// With the corners of a regular polygon of radius R, a step delta apart, that is
// R (4 + 2 cos delta) / 6 along corner j; so corners on R = r times this scale put
// the curve at radius r exactly at every corner's angle. Half-way between knots
// (weights 1/48, 23/48, 23/48, 1/48) the curve is lowest, at
// R (23 cos(delta / 2) + cos(3 delta / 2)) / 24: for 8 corners 0.99885 r.
double polygonScale(double delta) { return 6.0 / (4.0 + 2.0 * std::cos(delta)); }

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

// The sphere is a surface of revolution, S(u, v) = pivot + m(u) C(v) + h(u) axis:
// the meridian (m, h) swept by the unit circle curve C. Its CVs are
// CV[i][j] = pivot + m[i] c[j] + h[i] axis, because the basis functions along v sum
// to 1. Degree 1 puts both on the sphere: c[j] the unit circle's points, (m, h) the
// meridian's at latitudes -pi/2 + i pi / spans.
//
// Degree 3, around the axis: c[j] are the corners of the regular polygon of
// `sections` sides scaled by polygonScale(2 pi / sections), so C(v) has length 1
// at every knot (the section angles).
//
// Degree 3, pole to pole: the meridian is half of a great circle, and the same
// construction gives a whole one: the periodic curve of the 2 * spans corners
// Q[j] = K (sin(j a), -cos(j a)) (radial, axial), a = pi / spans,
// K = r polygonScale(a), which passes through the south pole at knot 0 and the
// north pole at knot `spans`. An open direction has to start at its first CV, so
// the curve is cut at those two knots (full knot insertion): the span after knot
// 0 has Bezier points (Q[-1] + 4 Q[0] + Q[1]) / 6, the pole itself (Q[-1] mirrors
// Q[1]), then (2 Q[0] + Q[1]) / 3 = (K sin(a) / 3, -r): level with the pole, so the
// surface is flat across it. The CVs beyond are Q[1]..Q[spans-1] unchanged, and
// the north end mirrors the south. The cut changes no point of the curve, so at
// every knot the meridian is at radius r exactly, at latitude -pi/2 + i a; the
// surface then has length r at every knot pair and lies between r times the two
// half-way dips and r everywhere else (8 sections, 4 spans: 0.99885^2 r).
SurfaceGeometry makeNurbsSphere(const SphereSpec& spec)
{
    const int p = spec.degree, n = spec.sections, s = spec.spans;
    const double r = spec.radius;
    const double a = std::numbers::pi / s;

    std::vector<std::pair<double, double>> meridian; // (radial, axial) per row, south to north
    if (p == 1) {
        for (int i = 0; i <= s; ++i) meridian.emplace_back(i == 0 || i == s ? 0.0 : r * std::sin(i * a), -r * std::cos(i * a));
    } else {
        const double k = r * polygonScale(a);
        const double nearPole = k * std::sin(a) / 3.0;
        meridian.emplace_back(0.0, -r);
        meridian.emplace_back(nearPole, -r);
        for (int j = 1; j < s; ++j) meridian.emplace_back(k * std::sin(j * a), -k * std::cos(j * a));
        meridian.emplace_back(nearPole, r);
        meridian.emplace_back(0.0, r);
    }

    // The frame: the default sphere's x and z turned as y is turned onto the axis.
    const MVector axis = spec.axis.normal();
    const MQuaternion turn(MVector(0.0, 1.0, 0.0), axis);
    const MVector e1 = MVector(1.0, 0.0, 0.0).rotateBy(turn), e2 = MVector(0.0, 0.0, 1.0).rotateBy(turn);
    const double scale = p == 1 ? 1.0 : polygonScale(2.0 * std::numbers::pi / n);
    std::vector<MVector> around;
    // A periodic cubic at knot j is centred on CV j + 1 (the knots run from -2), so
    // the ring starts one section back for knot 0 to lie at +x; a linear one is at CV j.
    const int lead = (p - 1) / 2;
    for (int j = 0; j < n; ++j) {
        const double angle = 2.0 * std::numbers::pi * (j - lead) / n;
        around.push_back(scale * (std::cos(angle) * e1 + std::sin(angle) * e2));
    }
    for (int j = 0; j < p; ++j) around.push_back(around[static_cast<size_t>(j)]); // the periodic overlap

    SurfaceGeometry surface;
    surface.degreeU = surface.degreeV = p;
    surface.formU = NurbsForm::Open;
    surface.formV = NurbsForm::Periodic;
    surface.cvsInU = s + p;
    surface.cvsInV = n + p;
    surface.cvs.reserve(static_cast<size_t>(surface.cvsInU) * static_cast<size_t>(surface.cvsInV));
    for (const auto& [radial, axial] : meridian)
        for (const MVector& c : around) surface.cvs.push_back(spec.pivot + radial * c + axial * axis);
    // Knots as files keep them (CVs + degree - 1 each way): open 0 x p, 1 .. s-1, s x p;
    // periodic uniform from -(p - 1) to n + p - 1.
    for (int i = 0; i < p; ++i) surface.knotsU.push_back(0.0);
    for (int i = 1; i < s; ++i) surface.knotsU.push_back(i);
    for (int i = 0; i < p; ++i) surface.knotsU.push_back(s);
    for (int i = 1 - p; i <= n + p - 1; ++i) surface.knotsV.push_back(i);
    return surface;
}

} // namespace dvhost::scene
