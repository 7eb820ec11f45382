#pragma once
// The geometry shapes: nurbsCurve, nurbsSurface, mesh and lattice (the lattice-like
// point shape). Each keeps its geometry in the node and shows it as internal
// attributes, so MEL, files and plugs see the same points the iterators edit in place.
//
// Attributes (long / short):
//   every shape   its points: an array of compounds xValue xv, yValue yv, zValue zv
//   nurbsCurve    degree d (1..7), controlPoints cv[i]
//   nurbsSurface  degreeU du, degreeV dv, cvsInU nu, cvsInV nv, controlPoints cv[u * cvsInV + v],
//                 create cr (what made it: a makeNurbSphere's outputSurface)
//   mesh          vertices vtx[i], faceCounts fc[], faceVertices fv[]
//   lattice       sDivisions sd, tDivisions td, uDivisions ud (2 or more),
//                 points pt[(s * td + t) * ud + u]
// A curve's or mesh's arrays grow when an element one past the end (or further)
// is set, the new points at the origin; a surface's and lattice's point count is
// fixed by its sizes (setting a size resizes the points), and an element outside
// it is refused. The point arrays are always written to scene files.
//
// Edits through the iterators change the points in place; updateCurve /
// updateSurface (pointsChanged) then dirty the points plug so that whatever reads
// it downstream evaluates again.

#include <vector>

#include <maya/MPoint.h>

#include "scene/nodes/Node.h"
#include "scene/geometry/ShapeGeometry.h"

namespace dvhost::scene {

class GeometryShape : public Node {
public:
    using Node::Node;

    ComponentKind componentKind() const { return extent().kind; }
    virtual ComponentExtent extent() const = 0;
    // Object-space points, flat (ShapeGeometry.h gives the index of each element).
    virtual std::vector<MPoint>& points() = 0;
    const std::vector<MPoint>& points() const { return const_cast<GeometryShape*>(this)->points(); }
    const Attribute& pointsAttribute() const;

    // Tells the graph the points changed (dirties the points plug).
    void pointsChanged();

    bool getInternal(const PlugRef& plug, DataValue& value) const override;
    bool setInternal(const PlugRef& plug, const DataValue& value) override;
    std::vector<unsigned> internalElements(const Attribute& array) const override;
    std::optional<bool> shouldSave(const PlugRef& plug) override;

protected:
    // Sizes and other integer attributes of the subclass: the attribute's value,
    // or false when it is not one of them.
    virtual bool getSize(const Attribute& attribute, int& value) const = 0;
    // Sets one; throws SceneError for a value the shape cannot take.
    virtual bool setSize(const Attribute& attribute, const DataValue& value) = 0;
    // One point was set through its plug / the points were edited in place (before
    // pointsChanged tells the graph): what a shape whose points repeat keeps in line.
    virtual void pointSet(size_t) {}
    virtual void pointsEdited() {}
    // Whether an element index may be set (growing the array when the shape allows).
    virtual bool growsOnSet() const { return false; }
    // Integer arrays (a mesh's faces); null when the attribute is not one of them.
    virtual std::vector<int>* intArray(const Attribute&) { return nullptr; }
    const std::vector<int>* intArray(const Attribute& attribute) const
    {
        return const_cast<GeometryShape*>(this)->intArray(attribute);
    }
};

class CurveShape : public GeometryShape {
public:
    using GeometryShape::GeometryShape;
    ComponentExtent extent() const override { return extentOf(geometry); }
    std::vector<MPoint>& points() override { return geometry.cvs; }
    CurveGeometry geometry;

protected:
    bool getSize(const Attribute& attribute, int& value) const override;
    bool setSize(const Attribute& attribute, const DataValue& value) override;
    bool growsOnSet() const override { return true; }
};

// A periodic surface's overlap CVs (ShapeGeometry.h) follow the CV they repeat:
// setting one CV's plug sets its twins too, and an edit of the points in place
// (iterators, move) reaches them at pointsChanged: of two twins the one that
// changed since the last pointsChanged gives its place to the other.
class SurfaceShape : public GeometryShape {
public:
    using GeometryShape::GeometryShape;
    ComponentExtent extent() const override { return extentOf(geometry); }
    std::vector<MPoint>& points() override { return geometry.cvs; }
    SurfaceGeometry geometry;

protected:
    bool getSize(const Attribute& attribute, int& value) const override;
    bool setSize(const Attribute& attribute, const DataValue& value) override;
    void pointSet(size_t index) override;
    void pointsEdited() override;

private:
    std::vector<MPoint> m_lastSeen; // the CVs at the last pointsChanged, when the surface is periodic
};

class MeshShape : public GeometryShape {
public:
    using GeometryShape::GeometryShape;
    ComponentExtent extent() const override { return extentOf(geometry); }
    std::vector<MPoint>& points() override { return geometry.vertices; }
    MeshGeometry geometry;

protected:
    bool getSize(const Attribute&, int&) const override { return false; }
    bool setSize(const Attribute&, const DataValue&) override { return false; }
    bool growsOnSet() const override { return true; }
    std::vector<int>* intArray(const Attribute& attribute) override;
};

class LatticeShape : public GeometryShape {
public:
    explicit LatticeShape(const NodeType& type);
    ComponentExtent extent() const override { return extentOf(geometry); }
    std::vector<MPoint>& points() override { return geometry.points; }
    LatticeGeometry geometry;

protected:
    bool getSize(const Attribute& attribute, int& value) const override;
    bool setSize(const Attribute& attribute, const DataValue& value) override;
};

// The geometry shape a node is, or null.
GeometryShape* asGeometryShape(Node* node);

} // namespace dvhost::scene
