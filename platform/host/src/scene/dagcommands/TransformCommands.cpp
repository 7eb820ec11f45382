// The rows xform, move, rotate and scale. Angles are degrees. Objects are named
// after the values, or taken from the active selection. All four are undoable;
// every name and value is checked before anything changes, and an edit that fails
// part way is taken back.
//
// move X Y Z [-r | -a] [-ws | -os] [OBJECT...]
//   Transforms: absolute (the default) places the translation row of the world
//   matrix at (X, Y, Z) (-ws, the default) or sets the translate attribute (-os);
//   relative moves by the vector in world space (-ws) or along the object's own
//   axes (-os). Components (and whole shapes, all their points): absolute puts
//   each point at the position, relative moves each point by the vector, in world
//   space or the shape's object space.
// rotate X Y Z [-r | -a] [-ws | -os] [OBJECT...]
//   Transforms: absolute sets the rotate attribute (-os, the default; in the node's
//   rotate order) or the world orientation (-ws); relative turns about the
//   object's own axes (-os, R' = q * R) or the world axes (-ws, W' = W * q).
//   Points turn about the centre of their bounding box (absolute and relative
//   alike), in object space (-os) or world space (-ws).
// scale X Y Z [-r | -a] [OBJECT...]
//   Transforms: absolute sets the scale attribute, relative multiplies it. Points
//   scale about the centre of their bounding box in world space (-ws, the default)
//   or object space (-os).
// xform [-q] [-ws | -os] [-r | -a] [-t X Y Z] [-ro X Y Z] [-s X Y Z]
//       [-rp X Y Z] [-sp X Y Z] [-piv X Y Z] [TRANSFORM...]
//   Sets or queries one transform value at a time in queries: -t translation
//   (object space: the translate attribute; -ws: the world translation row),
//   -ro rotation (the rotate attribute; -ws: the world orientation, in the node's
//   rotate order), -s scale (the attribute; -ws in a query: the scale of the world
//   matrix), -rp / -sp / -piv the pivots (object space, or world with -ws; -piv
//   is both; setting keeps the object in place). A query of several objects gives
//   their values one after another. -r adds to -t and -ro and multiplies -s.
//   Components (such as box.vtx[0:3]) take only -t: their positions in the shape's object space (-os, the default) or in
//   world space (-ws), queried one after another or set (moved with -r).
#include <algorithm>
#include <functional>
#include <initializer_list>

#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MItSelectionList.h>

#include "core/Init.h"
#include "math/Angles.h"
#include "mel/MelError.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/graph/Graph.h"
#include "scene/undo/DagUndo.h"
#include "scene/geometry/ShapeNodes.h"

namespace dvhost::scene {
namespace {

using math::degrees;
using math::radians;
using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

// Captures what an edit changes before it starts and records the undo entries at
// once, so that a failure part way is rolled back by the evaluator; finish()
// takes the values after the edit.
class RecordedEdit {
public:
    RecordedEdit(CommandCall& call, const EditTargets& targets) : m_targets(targets)
    {
        std::vector<TransformUndo::Change> transforms;
        for (Node* n : targets.transforms)
            transforms.push_back({Scene::instance().shared(*n), readTransformation(*n), {}});
        std::vector<PointsUndo::Change> points;
        for (const PointSet& set : targets.points) {
            PointsUndo::Change change{Scene::instance().shared(*set.shape), set.indices, {}, {}};
            for (size_t i : set.indices) change.before.push_back(set.shape->points()[i]);
            points.push_back(std::move(change));
        }
        auto t = std::make_unique<TransformUndo>(std::move(transforms));
        auto p = std::make_unique<PointsUndo>(std::move(points));
        m_transforms = t.get();
        m_points = p.get();
        call.recordUndo(std::move(t));
        call.recordUndo(std::move(p));
    }

    void finish()
    {
        for (size_t k = 0; k < m_targets.transforms.size(); ++k)
            m_transforms->changes()[k].after = readTransformation(*m_targets.transforms[k]);
        for (size_t k = 0; k < m_targets.points.size(); ++k) {
            const PointSet& set = m_targets.points[k];
            for (size_t i : set.indices) m_points->changes()[k].after.push_back(set.shape->points()[i]);
            set.shape->pointsChanged();
        }
    }

private:
    const EditTargets& m_targets;
    TransformUndo* m_transforms = nullptr;
    PointsUndo* m_points = nullptr;
};

// The function set says only that the edit failed. A lock or a connection on
// one of the channels the edit writes is the usual reason, and then the error
// names that plug as setAttr does ("move: "a.translateY" is locked and cannot
// be set"); any other failure names the node and the status.
void check(CommandCall& call, MStatus status, Node& node, const char* what,
           std::initializer_list<const Attribute*> channels)
{
    if (status) return;
    guarded(call, [&] {
        for (const Attribute* channel : channels) checkEditable(node.plug(*channel));
    });
    throw MelError(call.name + ": cannot " + what + " " + node.name() + ": " + status.errorString().str());
}

// The shape's world matrix and its inverse, or the space's identity.
struct PointSpace {
    MMatrix toSpace;   // object -> working space
    MMatrix fromSpace; // working space -> object
};

PointSpace spaceOf(const CommandCall& call, GeometryShape& shape, bool world)
{
    PointSpace s;
    if (!world) return s;
    s.toSpace = inclusiveMatrix(shape);
    MStatus inverted;
    s.fromSpace = s.toSpace.inverse(&inverted);
    if (!inverted)
        throw MelError(call.name + ": cannot edit " + shape.name() +
                       " in world space: its world matrix has a scale of 0");
    return s;
}

MPoint cartesian(MPoint p)
{
    p.cartesianize();
    return p;
}

// Centre of the bounding box of the points in the working space.
MPoint boxCentre(const PointSet& set, const PointSpace& space)
{
    MPoint lo, hi;
    bool first = true;
    for (size_t i : set.indices) {
        const MPoint p = cartesian(set.shape->points()[i] * space.toSpace);
        if (first) lo = hi = p;
        first = false;
        lo = MPoint(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = MPoint(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return MPoint((lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5, (lo.z + hi.z) * 0.5);
}

// Maps every point of the set through `f` in the working space.
void mapPoints(const PointSet& set, const PointSpace& space, const std::function<MPoint(const MPoint&)>& f)
{
    std::vector<MPoint>& points = set.shape->points();
    for (size_t i : set.indices) points[i] = cartesian(f(cartesian(points[i] * space.toSpace)) * space.fromSpace);
}

struct EditCall {
    MVector values;
    bool relative;
    bool world;
    EditTargets targets;
};

EditCall readEdit(CommandCall& call, bool worldByDefault)
{
    if (call.has("relative") && call.has("absolute")) throw MelError(call.name + ": give only one of -r and -a");
    if (call.has("worldSpace") && call.has("objectSpace")) throw MelError(call.name + ": give only one of -ws and -os");
    EditCall edit;
    edit.values = vectorArgs(call, 0);
    edit.relative = call.has("relative");
    edit.world = call.has("worldSpace") || (worldByDefault && !call.has("objectSpace"));
    edit.targets = editTargets(call, namedOrSelected(call, wordsFrom(call, 3), true));
    return edit;
}

void moveCommand(CommandCall& call)
{
    const TransformAttributes& channels = transformAttributes();
    EditCall e = readEdit(call, true);
    RecordedEdit record(call, e.targets);
    for (Node* n : e.targets.transforms) {
        MFnTransform fn(pathTo(*n));
        MStatus s = e.relative ? fn.translateBy(e.values, e.world ? MSpace::kWorld : MSpace::kObject)
                               : fn.setTranslation(e.values, e.world ? MSpace::kWorld : MSpace::kTransform);
        check(call, s, *n, "move", {channels.translate});
    }
    for (const PointSet& set : e.targets.points) {
        const PointSpace space = spaceOf(call, *set.shape, e.world);
        const MVector v = e.values;
        if (e.relative) mapPoints(set, space, [&](const MPoint& p) { return p + v; });
        else mapPoints(set, space, [&](const MPoint&) { return MPoint(v); });
    }
    record.finish();
}

MQuaternion rotationOf(const MVector& degreesXYZ, MEulerRotation::RotationOrder order = MEulerRotation::kXYZ)
{
    return MEulerRotation(radians(degreesXYZ.x), radians(degreesXYZ.y), radians(degreesXYZ.z), order).asQuaternion();
}

void rotateCommand(CommandCall& call)
{
    const TransformAttributes& channels = transformAttributes();
    EditCall e = readEdit(call, false);
    RecordedEdit record(call, e.targets);
    for (Node* n : e.targets.transforms) {
        MFnTransform fn(pathTo(*n));
        const MEulerRotation::RotationOrder order = getRotate(*n).order;
        MStatus s;
        if (e.relative) s = fn.rotateBy(rotationOf(e.values), e.world ? MSpace::kWorld : MSpace::kObject);
        else if (e.world) s = fn.setRotation(rotationOf(e.values, order), MSpace::kWorld);
        else
            s = fn.setRotation(MEulerRotation(radians(e.values.x), radians(e.values.y), radians(e.values.z), order));
        check(call, s, *n, "rotate", {channels.rotate, channels.rotateOrder});
    }
    const MMatrix turn = rotationOf(e.values).asMatrix();
    for (const PointSet& set : e.targets.points) {
        const PointSpace space = spaceOf(call, *set.shape, e.world);
        const MPoint c = boxCentre(set, space);
        mapPoints(set, space, [&](const MPoint& p) { return c + (p - c) * turn; });
    }
    record.finish();
}

void scaleCommand(CommandCall& call)
{
    const TransformAttributes& channels = transformAttributes();
    EditCall e = readEdit(call, true);
    RecordedEdit record(call, e.targets);
    double factors[3];
    e.values.get(factors);
    for (Node* n : e.targets.transforms) {
        MFnTransform fn(pathTo(*n));
        check(call, e.relative ? fn.scaleBy(factors) : fn.setScale(factors), *n, "scale", {channels.scale});
    }
    for (const PointSet& set : e.targets.points) {
        const PointSpace space = spaceOf(call, *set.shape, e.world);
        const MPoint c = boxCentre(set, space);
        mapPoints(set, space, [&](const MPoint& p) {
            const MVector d = p - c;
            return c + MVector(d.x * factors[0], d.y * factors[1], d.z * factors[2]);
        });
    }
    record.finish();
}

EditTargets xformTargets(CommandCall& call)
{
    const MSelectionList items = namedOrSelected(call, wordsFrom(call, 0), true);
    // A shape named whole is not a transform (its points are reached as components).
    for (MItSelectionList it(items); !it.isDone(); it.next()) {
        MDagPath path;
        MObject component;
        if (it.getDagPath(path, component) && component.isNull() && !path.hasFn(MFn::kTransform))
            throw MelError("xform: " + std::string(path.partialPathName().asChar()) + " is not a transform");
    }
    EditTargets targets = editTargets(call, items);
    // Components have a position and nothing else: only -t applies to them.
    if (!targets.points.empty())
        for (const char* flag : {"rotation", "scale", "rotatePivot", "scalePivot", "pivots"})
            if (call.has(flag))
                throw MelError("xform: -" + std::string(flag) + " does not apply to the points of " +
                               targets.points.front().shape->name() + "; points take only -t");
    return targets;
}

void appendVector(std::vector<double>& out, const MVector& v)
{
    out.push_back(v.x);
    out.push_back(v.y);
    out.push_back(v.z);
}

void xformQuery(CommandCall& call, const EditTargets& targets, bool world)
{
    const std::vector<Node*>& nodes = targets.transforms;
    const char* queries[] = {"translation", "rotation", "scale", "rotatePivot", "scalePivot", "pivots"};
    int asked = 0;
    for (const char* q : queries) asked += call.has(q) ? 1 : 0;
    if (asked != 1) throw MelError("xform: a query takes exactly one of -t, -ro, -s, -rp, -sp and -piv");
    const MSpace::Space space = world ? MSpace::kWorld : MSpace::kTransform;
    std::vector<double> out;
    for (Node* n : nodes) {
        MFnTransform fn(pathTo(*n));
        if (call.has("translation")) {
            appendVector(out, fn.translation(space));
        } else if (call.has("rotation")) {
            MEulerRotation r = getRotate(*n);
            if (world) {
                MQuaternion q;
                fn.getRotation(q, MSpace::kWorld);
                r.setValue(q, r.order);
            }
            appendVector(out, MVector(degrees(r.x), degrees(r.y), degrees(r.z)));
        } else if (call.has("scale")) {
            double s[3];
            if (world) MTransformationMatrix(inclusiveMatrix(*n)).getScale(s, MSpace::kTransform);
            else fn.getScale(s);
            appendVector(out, MVector(s));
        } else {
            if (!call.has("scalePivot")) appendVector(out, MVector(fn.rotatePivot(space)));
            if (!call.has("rotatePivot")) appendVector(out, MVector(fn.scalePivot(space)));
        }
    }
    for (const PointSet& set : targets.points) {
        const PointSpace points = spaceOf(call, *set.shape, world);
        for (size_t i : set.indices) appendVector(out, MVector(cartesian(set.shape->points()[i] * points.toSpace)));
    }
    call.result = mel::Value(std::move(out));
}

void xformCommand(CommandCall& call)
{
    if (call.has("relative") && call.has("absolute")) throw MelError("xform: give only one of -r and -a");
    if (call.has("worldSpace") && call.has("objectSpace")) throw MelError("xform: give only one of -ws and -os");
    const bool world = call.has("worldSpace");
    const EditTargets targets = xformTargets(call);
    if (call.query()) return xformQuery(call, targets, world);
    const std::vector<Node*>& nodes = targets.transforms;

    const bool relative = call.has("relative");
    const MSpace::Space space = world ? MSpace::kWorld : MSpace::kTransform;
    // Read every value before changing anything.
    auto optional = [&](const char* flag) { return call.has(flag) ? std::optional(flagVector(call, flag)) : std::nullopt; };
    const auto t = optional("translation"), ro = optional("rotation"), s = optional("scale");
    const auto rp = optional("rotatePivot"), sp = optional("scalePivot"), piv = optional("pivots");

    const TransformAttributes& channels = transformAttributes();
    RecordedEdit record(call, targets);
    for (Node* n : nodes) {
        MFnTransform fn(pathTo(*n));
        if (piv) {
            check(call, fn.setRotatePivot(MPoint(*piv), space, true), *n, "set the pivots of",
                  {channels.rotatePivot, channels.rotatePivotTranslate});
            check(call, fn.setScalePivot(MPoint(*piv), space, true), *n, "set the pivots of",
                  {channels.scalePivot, channels.scalePivotTranslate});
        }
        if (rp) check(call, fn.setRotatePivot(MPoint(*rp), space, true), *n, "set the rotate pivot of",
                        {channels.rotatePivot, channels.rotatePivotTranslate});
        if (sp) check(call, fn.setScalePivot(MPoint(*sp), space, true), *n, "set the scale pivot of",
                        {channels.scalePivot, channels.scalePivotTranslate});
        if (ro) {
            const MEulerRotation::RotationOrder order = getRotate(*n).order;
            const MEulerRotation e(radians(ro->x), radians(ro->y), radians(ro->z), order);
            MStatus status;
            if (relative) status = world ? fn.rotateBy(e.asQuaternion(), MSpace::kWorld) : fn.setRotation(getRotate(*n) + e);
            else status = world ? fn.setRotation(e.asQuaternion(), MSpace::kWorld) : fn.setRotation(e);
            check(call, status, *n, "rotate", {channels.rotate, channels.rotateOrder});
        }
        if (s) {
            double f[3];
            s->get(f);
            check(call, relative ? fn.scaleBy(f) : fn.setScale(f), *n, "scale", {channels.scale});
        }
        if (t)
            check(call, relative ? fn.translateBy(*t, world ? MSpace::kWorld : MSpace::kTransform) : fn.setTranslation(*t, space),
                  *n, "move", {channels.translate});
    }
    for (const PointSet& set : targets.points) {
        if (!t) continue;
        const PointSpace points = spaceOf(call, *set.shape, world);
        const MVector v = *t;
        if (relative) mapPoints(set, points, [&](const MPoint& p) { return p + v; });
        else mapPoints(set, points, [&](const MPoint&) { return MPoint(v); });
    }
    record.finish();
}

const std::vector<mel::FlagSpec> kEditFlags = {{"r", "relative", {}},
                                               {"a", "absolute", {}},
                                               {"ws", "worldSpace", {}},
                                               {"os", "objectSpace", {}}};

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "move",
               .usage = "move X Y Z [-r | -a] [-ws | -os] [OBJECT...]",
               .flags = kEditFlags,
               .minArgs = 3,
               .handler = moveCommand,
               .undoable = true});
    table.add({.name = "rotate",
               .usage = "rotate X Y Z [-r | -a] [-ws | -os] [OBJECT...]",
               .flags = kEditFlags,
               .minArgs = 3,
               .handler = rotateCommand,
               .undoable = true});
    table.add({.name = "scale",
               .usage = "scale X Y Z [-r | -a] [-ws | -os] [OBJECT...]",
               .flags = kEditFlags,
               .minArgs = 3,
               .handler = scaleCommand,
               .undoable = true});
    const std::vector<ArgType> xyz = {ArgType::Float, ArgType::Float, ArgType::Float};
    table.add({.name = "xform",
               .usage = "xform [-q] [-ws | -os] [-r | -a] [-t X Y Z] [-ro X Y Z] [-s X Y Z] [-rp X Y Z] [-sp X Y Z] "
                        "[-piv X Y Z] [TRANSFORM...]",
               .flags = {{"q", "query", {}},
                         {"ws", "worldSpace", {}},
                         {"os", "objectSpace", {}},
                         {"r", "relative", {}},
                         {"a", "absolute", {}},
                         {"t", "translation", xyz},
                         {"ro", "rotation", xyz},
                         {"s", "scale", xyz},
                         {"rp", "rotatePivot", xyz},
                         {"sp", "scalePivot", xyz},
                         {"piv", "pivots", xyz}},
               .handler = xformCommand,
               .undoable = true});
});

} // namespace
} // namespace dvhost::scene
