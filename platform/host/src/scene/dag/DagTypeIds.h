#pragma once
// Type ids of the built-in DAG types and the manip node: four-letter codes, far
// from the ranges plug-ins are given.

namespace dvhost::scene {

constexpr unsigned fourCC(const char (&code)[5])
{
    return (static_cast<unsigned>(code[0]) << 24) | (static_cast<unsigned>(code[1]) << 16) |
           (static_cast<unsigned>(code[2]) << 8) | static_cast<unsigned>(code[3]);
}

constexpr unsigned kTransformTypeId = fourCC("DXFM");
constexpr unsigned kShapeTypeId = fourCC("DSHP");
constexpr unsigned kCameraTypeId = fourCC("DCAM");
constexpr unsigned kNurbsCurveTypeId = fourCC("DCRV");
constexpr unsigned kNurbsSurfaceTypeId = fourCC("DSRF");
constexpr unsigned kMeshTypeId = fourCC("DMSH");
constexpr unsigned kLatticeTypeId = fourCC("DLAT");
constexpr unsigned kLocatorTypeId = fourCC("DLOC");
constexpr unsigned kManipTypeId = fourCC("DMNP");

} // namespace dvhost::scene
