/*
 * Takes one selected item, finds which kind of object it can be handled as, and moves its state to
 * and from an undo record. take leaves the plugs, function set or iterator of the chosen kind
 * attached, and save and restore switch on that kind, so take has to come first. CVs are stored by
 * their place in the walk, while points reached through MItGeometry also keep their indices, so
 * they can be matched again when the set of points differs.
 */
#include "undo/SelectedObject.h"

#include <unordered_map>

#include <maya/MDGContext.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MVector.h>

#include "manip/ManipNode.h"
#include "plugin/TraceSink.h"

namespace {

// Finds the saved position of the point of an index. Positions without index
// runs are slots by index; with them, a table by index is built on first use.
class SavedPointLookup {
public:
    // Keeps a reference, and find returns pointers into the saved positions, so the saved points
    // must outlive both.
    explicit SavedPointLookup(const SavedPoints& saved) : m_saved(saved) {}

    const MPoint* find(int index)
    {
        const MPointArray& positions = m_saved.positions;
        if (index < 0) return nullptr;
        if (m_saved.indexRuns.empty())
            return static_cast<unsigned>(index) < positions.length() ? &positions[static_cast<unsigned>(index)] : nullptr;
        if (m_bySlot.empty()) {
            unsigned slot = 0;
            // Runs {4,2} and {9,1} give 4 to slot 0, 5 to slot 1 and 9 to slot 2. The slot check
            // keeps the table from pointing past the positions, and emplace keeps the first slot
            // of a repeated index.
            for (const IndexRun& run : m_saved.indexRuns)
                for (int k = 0; k < run.count && slot < positions.length(); ++k) m_bySlot.emplace(run.first + k, slot++);
        }
        auto found = m_bySlot.find(index);
        return found == m_bySlot.end() ? nullptr : &positions[found->second];
    }

private:
    const SavedPoints& m_saved;
    std::unordered_map<int, unsigned> m_bySlot;
};

// Positions in walk order; the walk is counted first so the array is made once at its size.
template <class Iterator, class Step>
std::unique_ptr<SavedPoints> saveInWalkOrder(Iterator& it, Step step)
{
    unsigned count = 0;
    for (it.reset(); !it.isDone(); step(it)) ++count;
    auto saved = std::make_unique<SavedPoints>();
    saved->positions.setLength(count);
    unsigned slot = 0;
    // The bound on slot keeps the second walk inside the array sized by the first.
    for (it.reset(); !it.isDone() && slot < count; step(it)) saved->positions[slot++] = it.position(MSpace::kWorld);
    return saved;
}

// Slots carry no index, so this matches points only if it steps just as the save did. When the
// counts differ, it stops at the shorter one and the remaining points stay where they are.
template <class Iterator, class Step>
void restoreInWalkOrder(Iterator& it, Step step, const SavedPoints& saved)
{
    unsigned slot = 0;
    for (it.reset(); !it.isDone() && slot < saved.positions.length(); step(it))
        it.setPosition(saved.positions[slot++], MSpace::kWorld);
}

// Every point with its index: the positions in one read, then the indices as runs.
std::unique_ptr<SavedPoints> saveByIndex(MItGeometry& it)
{
    auto saved = std::make_unique<SavedPoints>();
    // A failed read returns before any run is recorded.
    if (!it.allPositions(saved->positions, MSpace::kWorld)) return saved;
    auto& runs = saved->indexRuns;
    for (it.reset(); !it.isDone(); it.next()) {
        const int index = it.index();
        // An index that follows directly on the last run lengthens it, otherwise a new run starts:
        // 3, 4, 5, 9 become {3,3} and {9,1}. Slots follow walk order, so the runs must not be
        // sorted or merged later.
        if (!runs.empty() && runs.back().first + runs.back().count == index)
            ++runs.back().count;
        else
            runs.push_back({index, 1});
    }
    return saved;
}

// Whether the walk meets exactly the saved points, in the saved order.
bool walksTheSavedIndices(MItGeometry& it, const SavedPoints& saved)
{
    // Different counts rule out a bulk write, which pairs positions with points purely by order.
    if (it.count() != saved.positions.length()) return false;
    it.reset();
    for (const IndexRun& run : saved.indexRuns)
        for (int k = 0; k < run.count; ++k, it.next())
            if (it.index() != run.first + k) return false;
    return it.isDone();
}

void restoreByIndex(MItGeometry& it, const SavedPoints& saved)
{
    // The usual case, the same points as when saved: all of them in one write.
    if (walksTheSavedIndices(it, saved) && it.setAllPositions(saved.positions, MSpace::kWorld)) return;
    // Reached when the points differ or the bulk write fails. Each point is looked up by its
    // index, and one that was not saved keeps its present position.
    SavedPointLookup lookup(saved);
    for (it.reset(); !it.isDone(); it.next())
        if (const MPoint* point = lookup.find(it.index())) it.setPosition(*point, MSpace::kWorld);
}

// Gives the curve walk the same step form as the surface walk, so both can use the walk-order
// templates.
void nextCV(MItCurveCV& it) { it.next(); }

// Surfaces are walked row by row, a row along U.
void nextSurfaceCV(MItSurfaceCV& it)
{
    // next stops at the end of a row, so the step moves on to the next row itself. The isDone
    // check keeps it from doing so after the last row.
    it.next();
    if (it.isRowDone() && !it.isDone()) it.nextRow();
}

} // namespace

void SelectedObject::take(const MDagPath& path, const MObject& component)
{
    // None stands until something accepts the item, so an item refused by all is neither saved nor
    // restored. The iterators are dropped because they still belong to the previous item.
    m_kind = Kind::None;
    m_curve.reset();
    m_surface.reset();
    m_geometry.reset();
    // Tried before the transform, since a transform with a manip node downstream would also be
    // accepted as a plain transform, and its channels would then be missed.
    if (findChannels(path)) {
        m_kind = Kind::Channels;
        return;
    }
    TraceSink("RZ not found\n");
    // A path ending in a shape is refused here and goes on to the point iterators.
    if (m_transform.setObject(path)) {
        m_kind = Kind::Transform;
        return;
    }
    MStatus status;
    if (attach(m_curve, new MItCurveCV(path, component, &status), status)) {
        m_kind = Kind::CurveCVs;
        return;
    }
    if (attach(m_surface, new MItSurfaceCV(path, component, true, &status), status)) {
        m_kind = Kind::SurfaceCVs;
        return;
    }
    // Vertices are told by the vertex walk, and then read and written through
    // the geometry walk over the same points, which does so in bulk.
    const MItMeshVertex vertexWalk(path, component, &status);
    // Kept now because the geometry iterator below reuses status.
    const bool vertices = static_cast<bool>(status);
    if (attach(m_geometry, new MItGeometry(path, component, &status), status))
        m_kind = vertices ? Kind::MeshVertices : Kind::GeometryPoints;
}

template <class Iterator>
bool SelectedObject::attach(std::unique_ptr<Iterator>& iterator, Iterator* made, MStatus status)
{
    // Owned before the status is checked, so a refused iterator is deleted and the member stays as
    // it was.
    std::unique_ptr<Iterator> owned(made);
    if (!status) return false;
    iterator = std::move(owned);
    return true;
}

// A manip node downstream of the item's node with all six channel plugs.
bool SelectedObject::findChannels(const MDagPath& path)
{
    // Both calls fill members as they search. If the node is found but its channels are not,
    // m_manip has changed, yet take goes on to the other kinds.
    return findDownstreamManip(path.node(), m_manip) && findManipChannels(m_manip, m_channels);
}

void SelectedObject::save(UndoRecord& record)
{
    switch (m_kind) {
    case Kind::None: return;
    case Kind::Channels:
        // The plug index is the group's first channel plus the axis, so axis 2 reads Z. restore
        // uses the same sums, which keeps each value with its own channel.
        for (int axis = 0; axis < 3; ++axis) m_channels[kManipLocalRotate + axis].getValue(record.m_localRotate[axis], MDGContext::fsNormal);
        for (int axis = 0; axis < 3; ++axis) m_channels[kManipLocalTranslate + axis].getValue(record.m_localTranslate[axis], MDGContext::fsNormal);
        // Geometry points set this same kind, so it alone does not tell the two apart; restore
        // asks holdsChannels or looks for the geometry points instead.
        record.m_nKind = UndoRecord::kChannelsOrGeometry;
        return;
    case Kind::Transform:
        m_transform.getRotation(record.m_pRotation.emplace(), MSpace::kWorld);
        record.m_pTranslation.emplace(m_transform.translation(MSpace::kWorld));
        m_transform.getScale(record.m_scale);
        record.m_nKind = UndoRecord::kTransform;
        return;
    case Kind::CurveCVs:
        // Curves, surfaces and mesh vertices share this field, but only the vertex save adds index
        // runs.
        record.m_pComponentPoints = saveInWalkOrder(*m_curve, nextCV);
        record.m_nKind = UndoRecord::kComponentPoints;
        return;
    case Kind::SurfaceCVs:
        record.m_pComponentPoints = saveInWalkOrder(*m_surface, nextSurfaceCV);
        record.m_nKind = UndoRecord::kComponentPoints;
        return;
    case Kind::MeshVertices:
        record.m_pComponentPoints = saveByIndex(*m_geometry);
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
        // A record made from geometry points has the same record kind but no channel values to
        // write.
        if (!record.holdsChannels()) return;
        for (int axis = 0; axis < 3; ++axis) m_channels[kManipLocalRotate + axis].setValue(record.m_localRotate[axis]);
        for (int axis = 0; axis < 3; ++axis) m_channels[kManipLocalTranslate + axis].setValue(record.m_localTranslate[axis]);
        return;
    case Kind::Transform:
        // Both values are required before anything is written, so an incomplete record does not
        // leave the transform half restored, and its scale is not applied either.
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
        // Matching is by index, so a selection with fewer vertices, or in another order, still
        // gives each vertex its own saved position.
        if (record.m_pComponentPoints) restoreByIndex(*m_geometry, *record.m_pComponentPoints);
        return;
    case Kind::GeometryPoints:
        if (record.m_pGeometryPoints) restoreByIndex(*m_geometry, *record.m_pGeometryPoints);
        return;
    }
}
