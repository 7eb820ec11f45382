/*
 * Gives access to the stored data of one node through an MPlug or an attribute object. blockPlug
 * first resolves the argument to a plug of this node, then handleOf or arrayHandleOf finds its
 * slot and wraps it. Input calls evaluate the plug before the handle is made, while output calls
 * return the slot without evaluating it. The first step that fails sets the status, and later
 * steps pass the null plug through.
 */
#include <maya/MDataBlock.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/graph/Graph.h"
#include "scene/SceneError.h"
#include "api/Bridge.h"

using namespace dvhost::scene;

namespace {

// The data block's plug for an attribute (no array indices) or an MPlug of the
// same node; null with the status set when it does not belong.
PlugRef blockPlug(const std::shared_ptr<dvhost::Object>& object, const MObject& attribute, const MPlug* plug,
                  MStatus* status)
{
    auto node = std::dynamic_pointer_cast<Node>(object);
    // A missing or deleted node gives kFailure, while an argument that does not fit the node gives
    // kInvalidParameter below.
    if (!node || !node->alive()) {
        dvSetStatus(status, MStatus::kFailure);
        return {};
    }
    PlugRef ref;
    if (plug) {
        ref = toPlugRef(*plug);
        // A plug of another node is rejected, because its slot does not belong to this data block.
        if (ref.node != node) ref = {};
    } else if (Attribute* a = attributeOf(attribute); a && node->hasAttribute(a) && a->arrayDepth() <= (a->array ? 1 : 0)) {
        // An attribute object carries no index, so it must not need one: a plain attribute passes
        // at array depth 0, an array at depth 1. An attribute inside an array has to be given as
        // an MPlug.
        ref = {node, a, {}};
    }
    dvSetStatus(status, ref.isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return ref;
}

MDataHandle handleOf(const PlugRef& plug, bool evaluate, MStatus* status)
{
    // blockPlug has already set the status for a null plug, so it is left alone.
    if (plug.isNull()) return MDataHandle();
    if (evaluate) {
        try {
            // The returned values are not needed; the call is made for the evaluation, which may
            // throw.
            getValues(plug);
        } catch (const SceneError&) {
            dvSetStatus(status, MStatus::kFailure);
            return MDataHandle();
        }
    }
    // Fetched after the evaluation, so the handle refers to the slot as the evaluation left it.
    DataSlot* slot = plug.node->data().slot(plug, true);
    if (!slot) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    return dvhost::dataHandleOf(plug.node, plug.attribute, slot);
}

// The array slot of a whole-array plug, evaluated first when asked.
MArrayDataHandle arrayHandleOf(const PlugRef& plug, bool evaluate, MStatus* status)
{
    if (plug.isNull()) return MArrayDataHandle();
    // A single element or a non-array attribute is refused here; use inputValue or outputValue for
    // those.
    if (!plug.attribute->array || !plug.isWholeArray()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MArrayDataHandle();
    }
    // Made for its evaluation, slot check and status; the array handle itself is built from the
    // slot.
    MDataHandle whole = handleOf(plug, evaluate, status);
    if (whole.isNull()) return MArrayDataHandle();
    return MArrayDataHandle(plug.node, plug.attribute, plug.node->data().slot(plug, true));
}

} // namespace

MArrayDataHandle MDataBlock::inputArrayValue(const MPlug& plug, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::inputArrayValue", status, MArrayDataHandle());
    return arrayHandleOf(blockPlug(m_node, MObject(), &plug, status), true, status);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MObject& attribute, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::inputArrayValue", status, MArrayDataHandle());
    return arrayHandleOf(blockPlug(m_node, attribute, nullptr, status), true, status);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MPlug& plug, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::outputArrayValue", status, MArrayDataHandle());
    // Without evaluation the handle shows whatever elements the slot holds now, which may be out
    // of date.
    return arrayHandleOf(blockPlug(m_node, MObject(), &plug, status), false, status);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MObject& attribute, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::outputArrayValue", status, MArrayDataHandle());
    return arrayHandleOf(blockPlug(m_node, attribute, nullptr, status), false, status);
}

MDataHandle MDataBlock::inputValue(const MPlug& plug, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::inputValue", status, MDataHandle());
    return handleOf(blockPlug(m_node, MObject(), &plug, status), true, status);
}

MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::inputValue", status, MDataHandle());
    return handleOf(blockPlug(m_node, attribute, nullptr, status), true, status);
}

MDataHandle MDataBlock::outputValue(const MPlug& plug, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::outputValue", status, MDataHandle());
    // Meant for writing: the value read through this handle may be stale. Writing does not clear
    // the dirty flag, so call setClean afterwards.
    return handleOf(blockPlug(m_node, MObject(), &plug, status), false, status);
}

MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::outputValue", status, MDataHandle());
    return handleOf(blockPlug(m_node, attribute, nullptr, status), false, status);
}

MStatus MDataBlock::setClean(const MPlug& plug)
{
    DV_MAIN_THREAD_ONLY("MDataBlock::setClean", MStatus::kFailure);
    MStatus status;
    PlugRef ref = blockPlug(m_node, MObject(), &plug, &status);
    if (ref.isNull()) return status;
    // Qualified because the plain name would find the member functions instead of the scene
    // function.
    dvhost::scene::setClean(ref);
    return MStatus::kSuccess;
}

MStatus MDataBlock::setClean(const MObject& attribute)
{
    DV_MAIN_THREAD_ONLY("MDataBlock::setClean", MStatus::kFailure);
    MStatus status;
    PlugRef ref = blockPlug(m_node, attribute, nullptr, &status);
    if (ref.isNull()) return status;
    dvhost::scene::setClean(ref);
    return MStatus::kSuccess;
}

bool MDataBlock::isClean(const MObject& attribute, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MDataBlock::isClean", status, false);
    // False can also mean that the attribute did not resolve, so check the status before taking it
    // as dirty.
    PlugRef ref = blockPlug(m_node, attribute, nullptr, status);
    return !ref.isNull() && !isDirty(ref);
}
