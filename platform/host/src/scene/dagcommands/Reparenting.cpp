/*
 * Works out what moving a node to another parent changes, without moving it: the result records
 * the state before and after, which callers hand to a ParentUndo and apply with its redo. Current
 * matrices are read here, so a record has to be built before its node moves and once the target is
 * in place.
 */
#include "scene/dagcommands/Reparenting.h"

#include <algorithm>

#include <maya/MTransformationMatrix.h>

#include "mel/MelError.h"
#include "scene/Scene.h"
#include "scene/dag/TransformNode.h"

namespace dvhost::scene {
namespace {

// The node's parent; null for the world.
NodePtr parentNode(const Node& node)
{
    return node.parent() && !node.parent()->isWorld() ? Scene::instance().shared(*node.parent()) : nullptr;
}

// The transform values that give `world` under a parent whose world matrix is
// `parentWorld`, keeping the node's pivots, rotate axis and rotate order.
MTransformationMatrix valuesUnder(const mel::CommandCall& call, Node& node, const MMatrix& world,
                                  const MMatrix& parentWorld)
{
    MStatus inverted;
    const MMatrix parentInverse = parentWorld.inverse(&inverted);
    // Such a parent matrix has no inverse, so no local values could reproduce the world matrix.
    if (!inverted)
        throw mel::MelError(call.name + ": " + node.name() +
                            " cannot keep its place in the world under a parent with a scale of 0 (use -r)");
    const MTransformationMatrix old = readTransformation(node);
    // World is local times parent world, so the parent is cancelled on the right: with
    // translations alone, world x 5 under a parent at x 3 gives 2.
    MTransformationMatrix x(world * parentInverse);
    // The true arguments and reorderRotation keep the overall matrix unchanged while the old axis,
    // order and pivots are put back.
    x.setRotateOrientation(old.rotateOrientation(MSpace::kTransform), MSpace::kTransform, true);
    x.reorderRotation(old.rotationOrder());
    x.setScalePivot(old.scalePivot(MSpace::kTransform), MSpace::kTransform, true);
    x.setRotatePivot(old.rotatePivot(MSpace::kTransform), MSpace::kTransform, true);
    return x;
}

} // namespace

size_t childIndex(const Node& node)
{
    return node.childIndex();
}

ParentUndo::Change reparentChange(const mel::CommandCall& call, Node& child, Node* target, size_t index, bool relative)
{
    const bool transform = isTransform(child);
    ParentUndo::Change c;
    c.node = Scene::instance().shared(child);
    c.transform = transform;
    c.before = {parentNode(child), childIndex(child), transform ? readTransformation(child) : MTransformationMatrix()};
    c.after.parent = target ? Scene::instance().shared(*target) : nullptr;
    c.after.index = index;
    // With no target the identity stands in for the parent's matrix, so the world matrix itself
    // becomes the local values.
    if (transform)
        c.after.values = relative ? c.before.values
                                  : valuesUnder(call, child, inclusiveMatrix(child), target ? inclusiveMatrix(*target) : MMatrix());
    return c;
}

} // namespace dvhost::scene
