/*
 * Reads, writes and navigates a single attribute value or array of a node through a handle made of
 * a node, an attribute and element indices. Scene work starts with a main-thread check, then
 * toPlugRef turns the handles into a PlugRef, which is null when the plug is dead. Values pass
 * through readValue and writeValue, which the typed getValue and setValue overloads share, and the
 * as... methods wrap getValue. Structure and connection queries go through live, which reports
 * success for a live plug; a query that then finds the plug is of the wrong kind overwrites that
 * status. Nothing from the scene is cached between calls.
 */
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include <cmath>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/values/DataObjects.h"
#include "scene/graph/Graph.h"
#include "scene/SceneError.h"
#include "api/Bridge.h"

using namespace dvhost::scene;

MPlug::MPlug(const MObject& node, const MObject& attribute) : m_node(node), m_attribute(attribute) {}

// Indices run from the outermost array inwards, so the last entry belongs to the attribute itself
// when the plug is an array element. Nothing is checked against the scene here; that happens when
// a method resolves the plug.
MPlug::MPlug(const MObject& node, const MObject& attribute, std::vector<unsigned> indices)
    : m_node(node), m_attribute(attribute), m_indices(std::move(indices))
{
}

bool MPlug::isNull(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    // Only the handles are looked at, so a plug whose node has left the scene can still be
    // non-null here while the methods that resolve it report kFailure.
    return m_node.isNull() || m_attribute.isNull();
}

MObject MPlug::node(MStatus* status) const
{
    dvSetStatus(status, m_node.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_node;
}

MObject MPlug::attribute(MStatus* status) const
{
    dvSetStatus(status, m_attribute.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_attribute;
}

MString MPlug::name(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::name", status, MString());
    PlugRef plug = toPlugRef(*this);
    dvSetStatus(status, plug.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return plug.name(true);
}

// The four unnamed flags have no effect on the result. With includeNodeName, a path "t.tx" on a
// node called "n" becomes "n.t.tx"; without it the path is returned alone.
MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool, bool useLongNames, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::partialName", status, MString());
    PlugRef plug = toPlugRef(*this);
    dvSetStatus(status, plug.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    if (plug.isNull()) return MString();
    std::string path = plug.attributePath(useLongNames);
    return includeNodeName ? MString(plug.node->name() + "." + path) : MString(path);
}

namespace {

// Reads the plug's single value; kFailure for a null or dead plug, kInvalidParameter
// for a plug that holds more than one value.
MStatus readValue(const MPlug& mplug, DataValue& value)
{
    PlugRef plug = toPlugRef(mplug);
    if (plug.isNull()) return MStatus::kFailure;
    // A compound or a whole array has no single value, so both are turned away before the scene is
    // asked. This keeps the wrong kind of plug (kInvalidParameter) distinct from a read that fails
    // (kFailure).
    if (!plug.attribute->isLeaf() || plug.isWholeArray()) return MStatus::kInvalidParameter;
    try {
        value = getValue(plug);
    } catch (const SceneError&) {
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

// Common path of the numeric getValue overloads. The output is assigned only after the read and
// the numeric test have passed, so on failure the caller's variable keeps its old value.
template <class T>
MStatus readNumber(const MPlug& plug, T& out)
{
    DataValue value;
    MStatus status = readValue(plug, value);
    if (!status) return status;
    if (!isNumeric(value)) return MStatus::kInvalidParameter;
    double number = toDouble(value);
    if constexpr (std::is_same_v<T, bool>) {
        // Compared with zero rather than converted to an integer first, so a stored 0.25 reads as
        // true.
        out = number != 0.0;
    } else if constexpr (std::is_integral_v<T>) {
        DataValue converted;
        // The T{} value only tells convertLike which type to produce. The result must hold exactly
        // T, because std::get throws std::bad_variant_access for any other alternative, and
        // nothing here catches that.
        convertLike(DataValue(T{}), value, converted);
        out = std::get<T>(converted);
    } else {
        out = static_cast<T>(number);
    }
    return MStatus::kSuccess;
}

// Counterpart of readValue for the setValue overloads, with the same tests for dead and
// multi-value plugs before anything is changed.
MStatus writeValue(const MPlug& mplug, const DataValue& value)
{
    PlugRef plug = toPlugRef(mplug);
    if (plug.isNull()) return MStatus::kFailure;
    if (!plug.attribute->isLeaf() || plug.isWholeArray()) return MStatus::kInvalidParameter;
    try {
        // Asked separately from setValue so that the two refusals can be told apart: a plug that
        // may not be edited gives kFailure, while a value the plug does not accept gives
        // kInvalidParameter.
        checkEditable(plug);
    } catch (const SceneError&) {
        return MStatus::kFailure;
    }
    try {
        setValue(plug, value);
    } catch (const SceneError&) {
        return MStatus::kInvalidParameter;
    }
    return MStatus::kSuccess;
}

} // namespace

// The context parameter is unnamed in the getValue overloads: whatever context a caller passes,
// the same read is made.
MStatus MPlug::getValue(float& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    return readNumber(*this, value);
}

MStatus MPlug::getValue(double& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    return readNumber(*this, value);
}

MStatus MPlug::getValue(MTime& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    double seconds = 0.0;
    MStatus status = readNumber(*this, seconds);
    if (!status) return status;
    // The stored number is taken as seconds, matching what setValue(const MTime&) writes; the two
    // must change together. The UI unit is applied only after the time has been built from
    // seconds.
    value = MTime(seconds, MTime::kSeconds);
    value.setUnit(MTime::uiUnit());
    return MStatus::kSuccess;
}

MStatus MPlug::getValue(int& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    return readNumber(*this, value);
}

MStatus MPlug::getValue(short& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    return readNumber(*this, value);
}

MStatus MPlug::getValue(bool& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    return readNumber(*this, value);
}

MStatus MPlug::getValue(MString& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    DataValue stored;
    MStatus status = readValue(*this, stored);
    if (!status) return status;
    auto* text = std::get_if<std::string>(&stored);
    // Numbers are not turned into text: a plug holding 3.0 gives kInvalidParameter here and leaves
    // the caller's string alone.
    if (!text) return MStatus::kInvalidParameter;
    value = MString(*text);
    return MStatus::kSuccess;
}

// Only matrices and strings can be handed out as data objects. Each successful call wraps the
// value in a newly made object, so two reads of one plug give two separate objects; other kinds of
// value give kInvalidParameter.
MStatus MPlug::getValue(MObject& value, const MDGContext&) const
{
    DV_MAIN_THREAD_ONLY("MPlug::getValue", MStatus::kFailure);
    DataValue stored;
    MStatus status = readValue(*this, stored);
    if (!status) return status;
    if (auto* matrix = std::get_if<Matrix4>(&stored)) {
        value = dvhost::handleOf(std::make_shared<MatrixData>(*matrix));
        return MStatus::kSuccess;
    }
    if (auto* text = std::get_if<std::string>(&stored)) {
        value = dvhost::handleOf(std::make_shared<StringData>(*text));
        return MStatus::kSuccess;
    }
    return MStatus::kInvalidParameter;
}

// Generates the setters for plain numbers. The argument goes to writeValue in its own type, with
// no conversion at this level.
#define DV_PLUG_SET(Type)                                           \
    MStatus MPlug::setValue(Type value)                             \
    {                                                               \
        DV_MAIN_THREAD_ONLY("MPlug::setValue", MStatus::kFailure); \
        return writeValue(*this, DataValue(value));                 \
    }

DV_PLUG_SET(float)
DV_PLUG_SET(double)
DV_PLUG_SET(int)
DV_PLUG_SET(short)
DV_PLUG_SET(bool)

#undef DV_PLUG_SET

MStatus MPlug::setValue(const MString& value)
{
    DV_MAIN_THREAD_ONLY("MPlug::setValue", MStatus::kFailure);
    return writeValue(*this, DataValue(value.str()));
}

MStatus MPlug::setValue(const char* value)
{
    DV_MAIN_THREAD_ONLY("MPlug::setValue", MStatus::kFailure);
    // A null pointer is written as an empty string, since constructing std::string from null is
    // undefined behaviour.
    return writeValue(*this, DataValue(std::string(value ? value : "")));
}

MStatus MPlug::setValue(const MTime& value)
{
    DV_MAIN_THREAD_ONLY("MPlug::setValue", MStatus::kFailure);
    // Stored as seconds whatever unit the caller's time uses: 48 frames at 24 frames per second
    // are written as 2.0.
    return writeValue(*this, DataValue(value.as(MTime::kSeconds)));
}

// The object's kind is examined before the plug, so an object that is neither matrix nor string
// data gives kInvalidParameter even when the plug itself is dead.
MStatus MPlug::setValue(const MObject& value)
{
    DV_MAIN_THREAD_ONLY("MPlug::setValue", MStatus::kFailure);
    if (auto* matrix = dvhost::objectAs<MatrixData>(dvhost::objectOf(value))) return writeValue(*this, DataValue(matrix->matrix));
    if (auto* text = dvhost::objectAs<StringData>(dvhost::objectOf(value))) return writeValue(*this, DataValue(text->text));
    return MStatus::kInvalidParameter;
}

// Generates the as... methods. The declared Type selects the getValue overload, which also does
// the thread check. On failure the zero value is returned, and only the status tells that apart
// from a stored zero.
#define DV_PLUG_AS(Type, method, zero)                                          \
    Type MPlug::method(const MDGContext& context, MStatus* status) const       \
    {                                                                           \
        Type value = zero;                                                      \
        MStatus result = getValue(value, context);                              \
        dvSetStatus(status, result.statusCode());                               \
        return result ? value : zero;                                           \
    }

DV_PLUG_AS(float, asFloat, 0.0f)
DV_PLUG_AS(double, asDouble, 0.0)
DV_PLUG_AS(int, asInt, 0)
DV_PLUG_AS(short, asShort, short(0))
DV_PLUG_AS(bool, asBool, false)
DV_PLUG_AS(MString, asString, MString())
DV_PLUG_AS(MObject, asMObject, MObject())
DV_PLUG_AS(MTime, asMTime, MTime(0.0, MTime::uiUnit()))

#undef DV_PLUG_AS

namespace {

// The plug's scene side for structure queries; sets the status.
PlugRef live(const MPlug& plug, MStatus* status)
{
    PlugRef ref = toPlugRef(plug);
    dvSetStatus(status, ref.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return ref;
}

} // namespace

bool MPlug::isLocked(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isLocked", status, false);
    // The namespace is spelled out because inside a member function a plain isLocked would find
    // MPlug::isLocked and hide the scene function. The same holds for setLocked below.
    return dvhost::scene::isLocked(live(*this, status));
}

MStatus MPlug::setLocked(bool locked)
{
    DV_MAIN_THREAD_ONLY("MPlug::setLocked", MStatus::kFailure);
    PlugRef plug = toPlugRef(*this);
    if (plug.isNull()) return MStatus::kFailure;
    dvhost::scene::setLocked(plug, locked);
    return MStatus::kSuccess;
}

bool MPlug::isConnected(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isConnected", status, false);
    PlugRef plug = live(*this, status);
    // True when either isDestination or isSource would be. The null test must come first, as it
    // keeps a dead plug from reaching the connection lookups.
    return !plug.isNull() && (!sourceOf(plug).isNull() || !destinationsOf(plug).empty());
}

bool MPlug::isDestination(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isDestination", status, false);
    PlugRef plug = live(*this, status);
    return !plug.isNull() && !sourceOf(plug).isNull();
}

bool MPlug::isSource(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isSource", status, false);
    PlugRef plug = live(*this, status);
    return !plug.isNull() && !destinationsOf(plug).empty();
}

// asDst asks for the plug feeding this one, asSrc for the plugs it feeds. The source comes first:
// with both flags, one source and three destinations give four entries with the source at index 0.
// A live plug without matches returns false with a success status.
bool MPlug::connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::connectedTo", status, false);
    // Cleared before the plug is resolved, so a dead plug leaves an empty array instead of the
    // caller's earlier entries.
    plugs.clear();
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return false;
    if (asDst)
        if (PlugRef source = sourceOf(plug); !source.isNull()) plugs.append(toMPlug(source));
    if (asSrc)
        for (const PlugRef& destination : destinationsOf(plug)) plugs.append(toMPlug(destination));
    return plugs.length() > 0;
}

bool MPlug::isArray(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isArray", status, false);
    PlugRef plug = live(*this, status);
    return !plug.isNull() && plug.isWholeArray();
}

// True for "cp[1]", but false for the whole array "cp" and for "cp[1].xv", whose own attribute is
// not an array.
bool MPlug::isElement(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isElement", status, false);
    PlugRef plug = live(*this, status);
    return !plug.isNull() && plug.attribute->array && !plug.isWholeArray();
}

bool MPlug::isCompound(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isCompound", status, false);
    PlugRef plug = live(*this, status);
    // Only the attribute is asked, not the indices, so an array of compounds answers the same as
    // one of its elements.
    return !plug.isNull() && !plug.attribute->isLeaf();
}

bool MPlug::isChild(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isChild", status, false);
    PlugRef plug = live(*this, status);
    // This is about compound parents, not arrays: an element of a top-level array is not a child.
    return !plug.isNull() && plug.attribute->parent() != nullptr;
}

bool MPlug::isKeyable(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isKeyable", status, false);
    PlugRef plug = live(*this, status);
    return !plug.isNull() && plug.attribute->keyable;
}

bool MPlug::isNetworked(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::isNetworked", status, false);
    // Called for its status alone; the answer is false for live and dead plugs alike.
    live(*this, status);
    return false;
}

unsigned int MPlug::logicalIndex(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::logicalIndex", status, 0u);
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return 0;
    // The attribute itself must be the indexed array. "cp[1].xv" carries an index, but it belongs
    // to the parent, so it is refused. The returned 0 is also a valid index, so callers need the
    // status.
    if (!plug.attribute->array || plug.isWholeArray()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return 0;
    }
    // With nested arrays the last index is this attribute's own: for "a[2].b[5]" the answer is 5.
    return plug.indices.back();
}

unsigned int MPlug::numElements(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::numElements", status, 0u);
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return 0;
    if (!plug.isWholeArray()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return 0;
    }
    // Counts the elements listed by the node, not the highest index plus one: elements 0 and 7
    // give 2.
    return static_cast<unsigned int>(plug.node->elementIndices(plug).size());
}

unsigned int MPlug::numChildren(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::numChildren", status, 0u);
    PlugRef plug = live(*this, status);
    return plug.isNull() ? 0 : static_cast<unsigned int>(plug.attribute->children().size());
}

MPlug MPlug::elementByLogicalIndex(unsigned int logicalIndex, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::elementByLogicalIndex", status, MPlug());
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return {};
    if (!plug.isWholeArray()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return {};
    }
    // The index is not compared with the node's element list here, unlike in
    // elementByPhysicalIndex.
    return toMPlug(plug.element(logicalIndex));
}

MPlug MPlug::elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::elementByPhysicalIndex", status, MPlug());
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return {};
    // Physical positions count through the node's list of logical indices: with elements 0 and 7,
    // position 1 gives element 7 and position 2 is refused. A plug that is not a whole array gets
    // an empty list, so the range test below rejects it too.
    auto indices = plug.isWholeArray() ? plug.node->elementIndices(plug) : std::vector<unsigned>{};
    if (physicalIndex >= indices.size()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return {};
    }
    return toMPlug(plug.element(indices[physicalIndex]));
}

MPlug MPlug::child(unsigned int index, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::child", status, MPlug());
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return {};
    PlugRef c = plug.child(index);
    // Replaces the success that live has already reported, since the plug is alive but has no
    // child at this index.
    if (c.isNull()) dvSetStatus(status, MStatus::kInvalidParameter);
    return toMPlug(c);
}

MPlug MPlug::child(const MObject& attribute, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::child", status, MPlug());
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return {};
    Attribute* a = attributeOf(attribute);
    // Only a direct child is accepted; a grandchild's parent is a different attribute. The test
    // also ensures that the child index taken below refers to this plug's attribute.
    if (!a || a->parent() != plug.attribute) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return {};
    }
    return toMPlug(plug.child(static_cast<unsigned>(a->childIndex())));
}

MPlug MPlug::parent(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::parent", status, MPlug());
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return {};
    PlugRef up = plug.parent();
    if (up.isNull()) dvSetStatus(status, MStatus::kInvalidParameter);
    return toMPlug(up);
}

MPlug MPlug::array(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MPlug::array", status, MPlug());
    PlugRef plug = live(*this, status);
    if (plug.isNull()) return {};
    if (!plug.attribute->array || plug.isWholeArray()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return {};
    }
    // Dropping the last index turns "a[2].b[5]" into "a[2].b", keeping the outer element. The
    // change is made to the local PlugRef, so this MPlug stays as it was.
    plug.indices.pop_back();
    return toMPlug(plug);
}

bool MPlug::operator==(const MPlug& other) const
{
    // Compares handles and indices without resolving the plug, so "cp[1]" and "cp[2]" on one node
    // differ.
    return m_node == other.m_node && m_attribute == other.m_attribute && m_indices == other.m_indices;
}

// Tells whether the plug is on the given attribute, ignoring node and indices: "cp[1]" and "cp[2]"
// both match the attribute of "cp". A plug without an attribute matches nothing, not even a null
// object.
bool MPlug::operator==(const MObject& attribute) const { return !m_attribute.isNull() && m_attribute == attribute; }
