/*
 * Queues scene edits as closures and runs them in order at doIt, where they append undo entries to
 * one shared list. Arguments are checked when an edit is queued, and nodes and plugs are checked
 * again when it runs, because earlier steps or the user may have changed the scene. doIt performs
 * only what was queued since the last successful call, undoIt walks the undo entries backwards,
 * and a doIt after undoIt first replays them. Failures inside a closure are thrown as SceneError,
 * which doIt turns into a rollback and a status.
 */
#include <maya/MDGModifier.h>

#include "core/MainThread.h"
#include "api/HandleAccess.h"
#include "core/Messages.h"
#include "mel/Exec.h"
#include "scene/values/DataObjects.h"
#include "scene/undo/AttributeUndo.h"
#include "scene/undo/EditUndo.h"
#include "scene/graph/Graph.h"
#include "scene/Scene.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/SceneError.h"
#include "api/Bridge.h"
#include "api/dependency/ModifierOperations.h"
#include "undo/UndoQueue.h"

using namespace dvhost::scene;
using dvhost::UndoEntryPtr;
using Done = std::vector<UndoEntryPtr>;

namespace {

// An unborn node is described by its type, such as "the new transform node"; otherwise its quoted
// name is used.
std::string describe(const Node& node)
{
    return isUnborn(node) ? "the new " + node.type().name() + " node" : "\"" + node.name() + "\"";
}

std::string describe(const MPlug& plug)
{
    // Copes with a missing node or attribute because livePlug also uses it to report plugs that no
    // longer resolve. A full result looks like "arm".weight[2], with one bracket for each index.
    NodePtr node = usableNode(plug.node());
    Attribute* attribute = attributeOf(plug.attribute());
    std::string text = node ? describe(*node) : std::string("a deleted node");
    text += "." + (attribute ? attribute->longName() : std::string("?"));
    for (unsigned index : dvhost::indicesOf(plug)) text += "[" + std::to_string(index) + "]";
    return text;
}

Node& liveNode(const NodePtr& node)
{
    // Called from inside queued closures. The throw ends the running doIt, so a node made by this
    // modifier must have its creation step queued before any step that uses it.
    if (!node->alive()) throw SceneError(describe(*node) + " is not in the scene");
    return *node;
}

// The plug's scene side at the time the operation runs.
PlugRef livePlug(const MPlug& plug)
{
    PlugRef ref = toPlugRef(plug);
    if (ref.isNull()) throw SceneError(describe(plug) + " is not a plug of a node in the scene");
    return ref;
}

// Reports the reason and returns the code, so that a caller can refuse an edit in one statement
// before anything is queued.
MStatus refuse(const char* entry, const std::string& why, MStatus::MStatusCode code = MStatus::kInvalidParameter)
{
    dvhost::messages::error(std::string(entry) + ": " + why);
    return code;
}

MStatus queueValue(MDGModifier::Operations& ops, const char* entry, const MPlug& plug, DataValue value)
{
    // Only checks that node and attribute exist. Whether the plug can hold a single value is
    // tested when the step runs.
    if (!usableNode(plug.node()) || !attributeOf(plug.attribute())) return refuse(entry, "the plug is null or its node deleted");
    ops.add("set " + describe(plug), [plug, value = std::move(value)](Done& done) {
        PlugRef ref = livePlug(plug);
        // One DataValue can fill only a leaf, so compounds and whole arrays are refused before
        // anything is written.
        if (!ref.attribute->isLeaf() || ref.isWholeArray())
            throw SceneError("\"" + ref.name() + "\" holds more than one value; set its children or elements");
        // The old values must be read before setValues overwrites them, as the undo entry needs
        // both sides.
        std::vector<DataValue> before = getValues(ref);
        setValues(ref, std::span<const DataValue>(&value, 1));
        done.push_back(valuesUndo({{ref.node, ref.attributePath(), std::move(before), {value}}}, "set " + ref.name()));
    });
    return MStatus::kSuccess;
}

MStatus queueLink(MDGModifier::Operations& ops, const char* entry, const MPlug& source, const MPlug& destination,
                  bool make)
{
    // Both ends are checked before the step is added, so a bad destination leaves the queue
    // unchanged.
    for (const MPlug* plug : {&source, &destination})
        if (!usableNode(plug->node()) || !attributeOf(plug->attribute()))
            return refuse(entry, "a plug is null or its node deleted");
    std::string what = (make ? "connect " : "disconnect ") + describe(source) + " to " + describe(destination);
    ops.add(what, [source, destination, make](Done& done) {
        PlugRef from = livePlug(source);
        PlugRef to = livePlug(destination);
        // Built from the plugs' names at run time, so a rename by an earlier step shows up in the
        // undo label.
        std::string label = (make ? "connectAttr " : "disconnectAttr ") + from.name() + " " + to.name();
        done.push_back(make ? connectRecorded(from, to, false, label) : disconnectRecorded(from, to, label));
    });
    return MStatus::kSuccess;
}

// Puts a node made by instantiate into the scene, under `parent` (null: the world,
// or no parent for DG nodes); a shape made with its own transform is named after it.
std::function<void(Done&)> creation(NodePtr node, NodePtr parent, bool namedAfterParent)
{
    // The closure shares ownership of the node, which keeps it alive between being instantiated
    // and being added to the scene.
    return [node = std::move(node), parent = std::move(parent), namedAfterParent](Done& done) {
        // Throws if the parent is not in the scene yet, so a transform made for a shape has to be
        // queued ahead of that shape.
        Node* under = parent ? &liveNode(parent) : nullptr;
        // Derived at run time, after the transform's own step has put it in the scene.
        std::string name = namedAfterParent && under ? Scene::shapeNameFor(under->name()) : std::string();
        Scene::instance().addInstantiated(node, name, under);
        // The label uses the name the node has after being added, which is why this follows
        // addInstantiated.
        done.push_back(creationUndo({node}, "create " + node->name()));
    };
}

} // namespace

MDGModifier::MDGModifier() : m_operations(std::make_unique<Operations>()) {}

// Defaulted here, where ModifierOperations.h is included, because destroying the queue needs the
// complete Operations type.
MDGModifier::~MDGModifier() = default;

// Instantiates the node at once but queues its entry into the scene, so the returned object can be
// used in further queued edits before doIt. A non-null typeId takes precedence over typeName. A
// shape with no parent takes two steps, one for a new transform and one for the shape below it.
MObject MDGModifier::queueCreate(const MString& typeName, const MTypeId* typeId, bool dag, const MObject& parent,
                                 MStatus* status)
{
    const char* entry = dag ? "MDagModifier::createNode" : "MDGModifier::createNode";
    DV_MAIN_THREAD_ONLY_STATUS(entry, status, MObject());
    auto fail = [&](const std::string& why) {
        dvSetStatus(status, refuse(entry, why).statusCode());
        return MObject();
    };
    TypeRegistry& registry = TypeRegistry::instance();
    NodeType* type = typeId ? registry.findById(typeId->id()) : registry.find(typeName.str());
    if (!type)
        return fail(typeId ? "no node type has id " + std::to_string(typeId->id())
                           : "unknown node type \"" + typeName.str() + "\"");
    // The DG and DAG modifiers each accept only their own kind of type, so a transform asked for
    // through MDGModifier is refused.
    if (type->isDag() != dag)
        return fail("\"" + type->name() + "\" is " + (dag ? "not a DAG node type; make it with MDGModifier"
                                                          : "a DAG node type; make it with MDagModifier"));
    NodePtr parentNode;
    // A null parent is allowed and means the world for a DAG node; a parent that is given must
    // resolve to a DAG node.
    if (!parent.isNull()) {
        parentNode = usableNode(parent);
        if (!parentNode || !parentNode->isDag()) return fail("the parent is not a DAG node in the scene");
    }
    NodePtr transform; // made for a shape given no parent
    NodePtr node;
    try {
        if (dag && !parentNode && type->hasFn(MFn::kShape)) transform = registry.find("transform")->instantiate();
        node = type->instantiate();
    } catch (const SceneError& e) {
        // Nothing has been queued at this point, so a failed instantiate leaves the modifier as it
        // was.
        return fail(e.what());
    }
    NodePtr above = transform ? transform : parentNode;
    // The transform's step must come first, because the shape's step looks for a live parent.
    if (transform) m_operations->add("create a transform for the new " + type->name(), creation(transform, nullptr, false));
    m_operations->add("create the new " + type->name() + " node", creation(node, above, transform != nullptr));
    dvSetStatus(status, MStatus::kSuccess);
    // For a shape without a parent the caller gets the new transform, not the shape.
    return dvhost::handleOf(transform ? transform : node);
}

MObject MDGModifier::createNode(const MString& type, MStatus* status)
{
    // The null id selects lookup by name, and false asks for a DG type.
    return queueCreate(type, nullptr, false, MObject(), status);
}

MObject MDGModifier::createNode(const MTypeId& typeId, MStatus* status)
{
    // The empty name is never looked up, because the id takes precedence.
    return queueCreate(MString(), &typeId, false, MObject(), status);
}

MStatus MDGModifier::deleteNode(const MObject& object)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::deleteNode", MStatus::kFailure);
    // The shared pointer captured below keeps the node object alive after its deletion, as long as
    // the queued step exists.
    NodePtr kept = usableNode(object);
    if (!kept) return refuse("MDGModifier::deleteNode", "not a node in the scene");
    m_operations->add("delete " + describe(*kept), [kept](Done& done) {
        Node& doomed = liveNode(kept);
        std::string label = "delete " + doomed.name();
        // The record has to be taken while the node is still in the scene. deleteRecorded then
        // works from it, and the undo entry takes it over.
        DeletionRecord record = recordDeletion({&doomed});
        deleteRecorded(record);
        done.push_back(deletionUndo(std::move(record), label));
    });
    return MStatus::kSuccess;
}

MStatus MDGModifier::renameNode(const MObject& object, const MString& newName)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::renameNode", MStatus::kFailure);
    NodePtr kept = usableNode(object);
    if (!kept) return refuse("MDGModifier::renameNode", "not a node in the scene");
    // Only the form of the name is checked now. The name the node really gets is known once
    // Scene::rename returns at doIt.
    if (!Scene::isValidName(newName.str()))
        return refuse("MDGModifier::renameNode", "\"" + newName.str() +
                                                     "\" is not a valid node name (letters, digits and underscores, "
                                                     "not starting with a digit)");
    m_operations->add("rename " + describe(*kept) + " to \"" + newName.str() + "\"", [kept, name = newName.str()](Done& done) {
        Node& node = liveNode(kept);
        std::string before = node.name();
        std::string after = Scene::instance().rename(node, name);
        // Compares with the name actually given, which may differ from the one asked for. If
        // nothing changed, no undo entry is added.
        if (after != before) done.push_back(renameUndo(kept, before, after, "rename " + before + " " + after));
    });
    return MStatus::kSuccess;
}

MStatus MDGModifier::connect(const MPlug& source, const MPlug& destination)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::connect", MStatus::kFailure);
    return queueLink(*m_operations, "MDGModifier::connect", source, destination, true);
}

MStatus MDGModifier::connect(const MObject& sourceNode, const MObject& sourceAttribute, const MObject& destinationNode,
                             const MObject& destinationAttribute)
{
    // A plug built from a node and an attribute carries no array indices, so use the MPlug
    // overload to connect an array element. The thread check and error reporting happen in that
    // overload.
    return connect(MPlug(sourceNode, sourceAttribute), MPlug(destinationNode, destinationAttribute));
}

MStatus MDGModifier::disconnect(const MPlug& source, const MPlug& destination)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::disconnect", MStatus::kFailure);
    // Shares queueLink with connect; the last argument selects between making and breaking the
    // connection.
    return queueLink(*m_operations, "MDGModifier::disconnect", source, destination, false);
}

MStatus MDGModifier::disconnect(const MObject& sourceNode, const MObject& sourceAttribute,
                                const MObject& destinationNode, const MObject& destinationAttribute)
{
    return disconnect(MPlug(sourceNode, sourceAttribute), MPlug(destinationNode, destinationAttribute));
}

// Generates one setter per value type: thread check, conversion to a DataValue, then queueValue.
// The method name is pasted into the entry string so that errors name the method called.
#define DV_NEW_PLUG_VALUE(method, Type, convert)                                              \
    MStatus MDGModifier::method(const MPlug& plug, Type value)                                \
    {                                                                                         \
        DV_MAIN_THREAD_ONLY("MDGModifier::" #method, MStatus::kFailure);                      \
        return queueValue(*m_operations, "MDGModifier::" #method, plug, DataValue(convert)); \
    }

// Angles are queued in radians and distances in centimeters, whatever unit the argument was made
// with: 180 degrees becomes about 3.14159, and 2 meters becomes 200.
DV_NEW_PLUG_VALUE(newPlugValueBool, bool, value)
DV_NEW_PLUG_VALUE(newPlugValueShort, short, value)
DV_NEW_PLUG_VALUE(newPlugValueInt, int, value)
DV_NEW_PLUG_VALUE(newPlugValueFloat, float, value)
DV_NEW_PLUG_VALUE(newPlugValueDouble, double, value)
DV_NEW_PLUG_VALUE(newPlugValueString, const MString&, value.str())
DV_NEW_PLUG_VALUE(newPlugValueMAngle, const MAngle&, value.asRadians())
DV_NEW_PLUG_VALUE(newPlugValueMDistance, const MDistance&, value.asCentimeters())

#undef DV_NEW_PLUG_VALUE

MStatus MDGModifier::newPlugValue(const MPlug& plug, const MObject& value)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::newPlugValue", MStatus::kFailure);
    // The data object is unpacked now rather than at doIt. Matrix and string data are the two
    // kinds accepted; other objects are refused with an error.
    if (auto* matrix = dvhost::objectAs<MatrixData>(dvhost::objectOf(value)))
        return queueValue(*m_operations, "MDGModifier::newPlugValue", plug, DataValue(matrix->matrix));
    if (auto* text = dvhost::objectAs<StringData>(dvhost::objectOf(value)))
        return queueValue(*m_operations, "MDGModifier::newPlugValue", plug, DataValue(text->text));
    return refuse("MDGModifier::newPlugValue", "the value is not matrix or string data");
}

namespace {

// An attribute edit of one node: the node and attribute checked at once, the edit at doIt.
template <typename Edit>
MStatus queueAttributeEdit(MDGModifier::Operations& ops, const char* entry, const MObject& nodeObject,
                           const MObject& attributeObject, const std::string& verb, Edit edit)
{
    NodePtr node = usableNode(nodeObject);
    if (!node) return refuse(entry, "not a node in the scene");
    Attribute* found = attributeOf(attributeObject);
    if (!found) return refuse(entry, "the object is not an attribute");
    // Taking shared ownership keeps the attribute valid until the step runs, even if its node
    // drops it in the meantime.
    AttributePtr attribute = found->shared_from_this();
    ops.add(verb + " " + describe(*node) + "." + attribute->longName(), [node, attribute, verb, edit](Done& done) {
        Node& live = liveNode(node);
        // The edit returns the undo entry for its own change. Its label, such as "add arm.weight",
        // uses the node's name at run time, while the queued description uses the name at the time
        // of the call.
        done.push_back(edit(live, attribute, verb + " " + live.name() + "." + attribute->longName()));
    });
    return MStatus::kSuccess;
}

} // namespace

MStatus MDGModifier::addAttribute(const MObject& node, const MObject& attribute)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::addAttribute", MStatus::kFailure);
    // The lambda supplies just the recorded edit; node and attribute checks, the liveness test and
    // the label come from queueAttributeEdit.
    return queueAttributeEdit(*m_operations, "MDGModifier::addAttribute", node, attribute, "add",
                              [](Node& live, const AttributePtr& a, std::string label) {
                                  return addAttributeRecorded(live, a, std::move(label));
                              });
}

MStatus MDGModifier::removeAttribute(const MObject& node, const MObject& attribute)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::removeAttribute", MStatus::kFailure);
    return queueAttributeEdit(*m_operations, "MDGModifier::removeAttribute", node, attribute, "remove",
                              [](Node& live, const AttributePtr& a, std::string label) {
                                  return removeAttributeRecorded(live, *a, std::move(label));
                              });
}

MStatus MDGModifier::renameAttribute(const MObject& node, const MObject& attribute, const MString& shortName,
                                     const MString& longName)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::renameAttribute", MStatus::kFailure);
    return queueAttributeEdit(*m_operations, "MDGModifier::renameAttribute", node, attribute, "rename",
                              [shortName = shortName.str(), longName = longName.str()](Node& live, const AttributePtr& a,
                                                                                       std::string label) {
                                  return renameAttributeRecorded(live, *a, shortName, longName,
                                                                 label + " to " + longName);
                              });
}

MStatus MDGModifier::commandToExecute(const MString& command)
{
    DV_MAIN_THREAD_ONLY("MDGModifier::commandToExecute", MStatus::kFailure);
    // The command text is not checked here, so a script error shows up only when doIt runs the
    // step.
    m_operations->add("run \"" + command.str() + "\"", [text = command.str()](Done& done) {
        // The MEL's undo stays with the modifier, so undoIt takes it back.
        dvhost::undo::UndoQueue::Capture capture;
        dvhost::mel::ExecOptions options;
        options.undo = true;
        const bool ok = dvhost::mel::execute(text, options).ok;
        // Entries are handed over before the result is tested. If the MEL fails halfway, doIt can
        // then take back the part that did run.
        for (UndoEntryPtr& entry : capture.entries()) done.push_back(std::move(entry));
        if (!ok) throw SceneError("the MEL reported an error");
    });
    return MStatus::kSuccess;
}

MStatus MDGModifier::doIt()
{
    DV_MAIN_THREAD_ONLY("MDGModifier::doIt", MStatus::kFailure);
    Operations& ops = *m_operations;
    // After undoIt the earlier steps are replayed from their undo entries, oldest first, instead
    // of being performed again. That keeps the same nodes in use rather than making second ones.
    if (ops.undone) {
        for (UndoEntryPtr& entry : ops.done) entry->redo();
        ops.undone = false;
    }
    // Entries and operations are counted apart because a step may add none, as a rename to the
    // same name does, or several, as a MEL command can.
    const size_t firstEntry = ops.done.size();
    const size_t firstOperation = ops.performed;
    // Starts after the steps already performed: with three done and two more queued, only indices
    // 3 and 4 run.
    for (size_t i = firstOperation; i < ops.queued.size(); ++i) {
        try {
            ops.queued[i].perform(ops.done);
        } catch (const std::exception& e) {
            // Take back what this call did, so a failed doIt leaves the scene as it found it.
            for (size_t j = ops.done.size(); j-- > firstEntry;) ops.done[j]->undo();
            // The entries just undone must go, or a later undoIt would undo them twice.
            ops.done.resize(firstEntry);
            // Copied before the resize below destroys the operation that holds the text.
            const std::string what = ops.queued[i].what;
            // Drops the whole batch, including steps that never ran, so the next doIt does not
            // retry it. Earlier batches stay performed.
            ops.queued.resize(firstOperation);
            // The step number counts from 1 within this call: if three steps were already
            // performed and index 4 fails, the message says step 2.
            return refuse("MDGModifier::doIt", "step " + std::to_string(i - firstOperation + 1) + " (" + what +
                                                   "): " + e.what() + "; nothing of this doIt was kept",
                          MStatus::kFailure);
        }
    }
    ops.performed = ops.queued.size();
    return MStatus::kSuccess;
}

MStatus MDGModifier::undoIt()
{
    DV_MAIN_THREAD_ONLY("MDGModifier::undoIt", MStatus::kFailure);
    Operations& ops = *m_operations;
    // A second undoIt without a doIt in between changes nothing and still succeeds.
    if (ops.undone) return MStatus::kSuccess;
    // Newest first, because later steps build on earlier ones: a connection has to be undone
    // before the creation of the node it uses. The entries are kept for the redo in doIt.
    for (size_t j = ops.done.size(); j-- > 0;) ops.done[j]->undo();
    ops.undone = true;
    return MStatus::kSuccess;
}
