#pragma once
// The point sets of the host's shapes, in object space, and how their element
// indices map to positions in the point array.
//
//   curve     cv[i]            cvs[i]; at least degree + 1 CVs, degree 1..7
//   surface   cv[u][v]         cvs[u * cvsInV + v]; at least degree + 1 CVs each way
//   mesh      vtx[i]           vertices[i]; faces as counts and concatenated indices
//   lattice   pt[s][t][u]      points[(s * divisionsT + t) * divisionsU + u]; 2+ divisions each way
//
// Element order (a component's sorted order) is therefore array order for every
// kind, so a walk over a component visits the array front to back. Points are
// cartesian (w = 1).

#include <string>
#include <vector>

#include <maya/MPoint.h>

#include "scene/geometry/Component.h"
#include "scene/geometry/ComponentName.h"

namespace dvhost::scene {

// Form of a NURBS curve or surface direction, as scene files number them.
enum class NurbsForm { Open = 0, Closed = 1, Periodic = 2 };

// Knots, when a scene file gave them, are kept and written back while they still
// fit the CV count (count = CVs + degree - 1); otherwise files get uniform ones.
struct CurveGeometry {
    int degree = 3;
    NurbsForm form = NurbsForm::Open;
    std::vector<double> knots;
    std::vector<MPoint> cvs;
};

struct SurfaceGeometry {
    int degreeU = 3;
    int degreeV = 3;
    int cvsInU = 0;
    int cvsInV = 0;
    NurbsForm formU = NurbsForm::Open;
    NurbsForm formV = NurbsForm::Open;
    std::vector<double> knotsU, knotsV;
    std::vector<MPoint> cvs;
};

struct MeshGeometry {
    std::vector<MPoint> vertices;
    std::vector<int> faceCounts;   // vertices of each face
    std::vector<int> faceVertices; // their indices, face after face
};

struct LatticeGeometry {
    int divisionsS = 2;
    int divisionsT = 2;
    int divisionsU = 2;
    std::vector<MPoint> points;
};

// A periodic direction's last `degree` CVs repeat its first ones (the overlap).
// The positions in the CV array that hold the same CV as `index` (none when the
// surface is not periodic there, up to three at a corner of two periodic directions).
std::vector<size_t> overlapTwins(const SurfaceGeometry& g, size_t index);

ComponentExtent extentOf(const CurveGeometry& g);
ComponentExtent extentOf(const SurfaceGeometry& g);
ComponentExtent extentOf(const MeshGeometry& g);
ComponentExtent extentOf(const LatticeGeometry& g);

// Position of an element in the point array of a shape of that extent.
size_t flatIndex(const ComponentExtent& extent, const Element& element);
// The element at a position of the point array.
Element elementAt(const ComponentExtent& extent, size_t index);

// Checks a curve's degree and CV count; "" when it is sound, else what is wrong
// ("a degree 3 curve needs at least 4 CVs, got 2"). The curve command checks
// before it builds anything; the other creators build sound geometry from sizes
// they check themselves.
std::string checkGeometry(const CurveGeometry& g);

} // namespace dvhost::scene
