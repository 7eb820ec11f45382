#include "undo/SelectedObject.h"

#include <unordered_map>

#include <maya/MDGContext.h>
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MVector.h>

#include "plugin/TraceSink.h"

namespace {

const char* const kChannelNames[6] = {"localTranslateX", "localTranslateY", "localTranslateZ",
                                      "localRotateX",    "localRotateY",    "localRotateZ"};

// Finds the saved position of the point met at walk position `step` with index
// `index`. Positions without indices are slots by index. With indices, the walk
// normally meets the points in the order they were saved; when it does not (the
// object's component changed), a table by index is built once.
class SavedPointLookup {
public:
    explicit SavedPointLookup(const SavedPoints& saved) : m_saved(saved) {}

    const MPoint* find(size_t step, int index)
    {
        const auto& positions = m_saved.positions;
        if (index < 0) return nullptr;
        if (m_saved.indices.empty())
            return static_cast<size_t>(index) < positions.size() ? &positions[static_cast<size_t>(index)] : nullptr;
        if (step < positions.size() && m_saved.indices[step] == index) return &positions[step];
        if (m_byIndex.empty())
            for (size_t k = 0; k < m_saved.indices.size(); ++k) m_byIndex.emplace(m_saved.indices[k], k);
        auto found = m_byIndex.find(index);
        return found == m_byIndex.end() ? nullptr : &positions[found->second];
    }

private:
    const SavedPoints& m_saved;
    std::unordered_map<int, size_t> m_byIndex;
};

// Positions in walk order; the walk is counted first so the array is made once at its size.
template <class Iterator, class Step>
std::unique_ptr<SavedPoints> saveInWalkOrder(Iterator& it, Step step)
{
    size_t count = 0;
    for (it.reset(); !it.isDone(); step(it)) ++count;
    auto saved = std::make_unique<SavedPoints>();
    saved->positions.reserve(count);
    for (it.reset(); !it.isDone(); step(it)) saved->positions.push_back(it.position(MSpace::kWorld));
    return saved;
}

template <class Iterator, class Step>
void restoreInWalkOrder(Iterator& it, Step step, const SavedPoints& saved)
{
    size_t slot = 0;
    for (it.reset(); !it.isDone() && slot < saved.positions.size(); step(it))
        it.setPosition(saved.positions[slot++], MSpace::kWorld);
}

template <class Iterator>
std::unique_ptr<SavedPoints> saveByIndex(Iterator& it)
{
    auto saved = std::make_unique<SavedPoints>();
    saved->indices.reserve(it.count());
    saved->positions.reserve(it.count());
    for (it.reset(); !it.isDone(); it.next()) {
        saved->indices.push_back(it.index());
        saved->positions.push_back(it.position(MSpace::kWorld));
    }
    return saved;
}

template <class Iterator>
void restoreByIndex(Iterator& it, const SavedPoints& saved)
{
    SavedPointLookup lookup(saved);
    size_t step = 0;
    for (it.reset(); !it.isDone(); it.next(), ++step)
        if (const MPoint* point = lookup.find(step, it.index())) it.setPosition(*point, MSpace::kWorld);
}

void nextCV(MItCurveCV& it) { it.next(); }

// Surfaces are walked row by row, a row along U.
void nextSurfaceCV(MItSurfaceCV& it)
{
    it.next();
    if (it.isRowDone() && !it.isDone()) it.nextRow();
}

} // namespace

SelectedObject::SelectedObject(const MDagPath& path, const MObject& component)
{
    if (findChannels(path)) {
        m_kind = Kind::Channels;
        return;
    }
    TraceSink("RZ not found\n");
    if (m_transform.setObject(path)) {
        m_kind = Kind::Transform;
        return;
    }
    MStatus status;
    if (attach(m_curve, new MItCurveCV(path, component, &status), status)) m_kind = Kind::CurveCVs;
    else if (attach(m_surface, new MItSurfaceCV(path, component, true, &status), status)) m_kind = Kind::SurfaceCVs;
    else if (attach(m_mesh, new MItMeshVertex(path, component, &status), status)) m_kind = Kind::MeshVertices;
    else if (attach(m_geometry, new MItGeometry(path, component, &status), status)) m_kind = Kind::GeometryPoints;
}

template <class Iterator>
bool SelectedObject::attach(std::unique_ptr<Iterator>& iterator, Iterator* made, MStatus status)
{
    std::unique_ptr<Iterator> owned(made);
    if (!status) return false;
    iterator = std::move(owned);
    return true;
}

// A manip node downstream of the item's node with all six channel plugs.
bool SelectedObject::findChannels(const MDagPath& path)
{
    MStatus status;
    MItDependencyGraph downstream(path.node(), static_cast<MFn::Type>(MFn::kManip3D), MItDependencyGraph::kDownstream,
                                  MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    MFnDependencyNode manip(downstream.thisNode(), &status);
    if (!status) return false;
    for (int i = 0; i < 6; ++i) {
        m_channels[i] = manip.findPlug(kChannelNames[i], &status);
        if (!status) return false;
    }
    return true;
}

void SelectedObject::save(UndoRecord& record)
{
    switch (m_kind) {
    case Kind::None: return;
    case Kind::Channels:
        for (int axis = 0; axis < 3; ++axis) m_channels[3 + axis].getValue(record.m_localRotate[axis], MDGContext::fsNormal);
        for (int axis = 0; axis < 3; ++axis) m_channels[axis].getValue(record.m_localTranslate[axis], MDGContext::fsNormal);
        record.m_nKind = UndoRecord::kChannelsOrGeometry;
        return;
    case Kind::Transform:
        record.m_pRotation = std::make_unique<MQuaternion>();
        m_transform.getRotation(*record.m_pRotation, MSpace::kWorld);
        record.m_pTranslation = std::make_unique<MPoint>(m_transform.translation(MSpace::kWorld));
        m_transform.getScale(record.m_scale);
        record.m_nKind = UndoRecord::kTransform;
        return;
    case Kind::CurveCVs:
        record.m_pComponentPoints = saveInWalkOrder(*m_curve, nextCV);
        record.m_nKind = UndoRecord::kComponentPoints;
        return;
    case Kind::SurfaceCVs:
        record.m_pComponentPoints = saveInWalkOrder(*m_surface, nextSurfaceCV);
        record.m_nKind = UndoRecord::kComponentPoints;
        return;
    case Kind::MeshVertices:
        record.m_pComponentPoints = saveByIndex(*m_mesh);
        record.m_nKind = UndoRecord::kComponentPoints;
        return;
    case Kind::GeometryPoints:
        record.m_pGeometryPoints = saveByIndex(*m_geometry);
        record.m_nKind = UndoRecord::kChannelsOrGeometry;
        return;
    }
}

void SelectedObject::restore(const UndoRecord& record)
{
    switch (m_kind) {
    case Kind::None: return;
    case Kind::Channels:
        if (!record.holdsChannels()) return;
        for (int axis = 0; axis < 3; ++axis) m_channels[3 + axis].setValue(record.m_localRotate[axis]);
        for (int axis = 0; axis < 3; ++axis) m_channels[axis].setValue(record.m_localTranslate[axis]);
        return;
    case Kind::Transform:
        if (!record.m_pRotation || !record.m_pTranslation) return;
        m_transform.setRotation(*record.m_pRotation, MSpace::kWorld);
        m_transform.setTranslation(MVector(*record.m_pTranslation), MSpace::kWorld);
        m_transform.setScale(record.m_scale);
        return;
    case Kind::CurveCVs:
        if (record.m_pComponentPoints) restoreInWalkOrder(*m_curve, nextCV, *record.m_pComponentPoints);
        return;
    case Kind::SurfaceCVs:
        if (record.m_pComponentPoints) restoreInWalkOrder(*m_surface, nextSurfaceCV, *record.m_pComponentPoints);
        return;
    case Kind::MeshVertices:
        if (record.m_pComponentPoints) restoreByIndex(*m_mesh, *record.m_pComponentPoints);
        return;
    case Kind::GeometryPoints:
        if (record.m_pGeometryPoints) restoreByIndex(*m_geometry, *record.m_pGeometryPoints);
        return;
    }
}
