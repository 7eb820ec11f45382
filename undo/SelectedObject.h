#pragma once
// One selected item as the undo store sees it: the first of six kinds that
// accepts it, tried in a fixed order (manip node channels, transform, curve CVs,
// surface CVs, mesh vertices, other geometry), the same for save and restore.
// Every get and set is in world space; their statuses are not looked at.

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MItCurveCV.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSurfaceCV.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

#include "manip/ManipNode.h"
#include "undo/UndoStore.h"

class SelectedObject {
public:
    enum class Kind { None, Channels, Transform, CurveCVs, SurfaceCVs, MeshVertices, GeometryPoints };

    SelectedObject() = default;
    SelectedObject(const MDagPath& path, const MObject& component) { take(path, component); }

    // Classifies the item anew, whatever this object held before: a walk over
    // the selection keeps one object and re-attaches it to every item, instead
    // of making and destroying its plugs and function sets per item.
    void take(const MDagPath& path, const MObject& component);

    Kind kind() const { return m_kind; }
    bool accepted() const { return m_kind != Kind::None; }
    // Fills the record with this object's state and sets its kind.
    void save(UndoRecord& record);
    // Puts back what the record holds for this kind of object; a record made
    // from an object of another kind holds nothing for it and changes nothing.
    void restore(const UndoRecord& record);

private:
    bool findChannels(const MDagPath& path);
    template <class Iterator> bool attach(std::unique_ptr<Iterator>& iterator, Iterator* made, MStatus status);

    Kind m_kind = Kind::None;
    // localTranslateX, Y, Z, localRotateX, Y, Z of the manip node. What they,
    // the function sets and the iterators hold means something only for the
    // kind that set them.
    MPlug m_channels[kManipChannelCount];
    MFnDependencyNode m_manip;
    MFnTransform m_transform;
    std::unique_ptr<MItCurveCV> m_curve;
    std::unique_ptr<MItSurfaceCV> m_surface;
    std::unique_ptr<MItGeometry> m_geometry; // mesh vertices and other geometry
};
