/*
 * Creates numeric attributes, as single values or as compounds of two or three numeric children,
 * and reads and edits their defaults and limits. The create overloads check their input before
 * they build the scene attribute, then wrap it in a handle and pass that handle to attachCreated.
 * Points and colours make three float children through the single-value create and join them
 * through the compound create, so the checks of both apply. The accessors look up the Attribute
 * behind m_object on each call and report kFailure when there is none.
 */
#include <maya/MFnNumericAttribute.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "api/Bridge.h"

using dvhost::scene::Attribute;
using dvhost::scene::AttrKind;
using dvhost::scene::attributeOf;

namespace {

// Types that one scalar attribute can hold. The k2/k3 types give false, which makes create look
// for a child type instead.
bool isSimpleNumeric(MFnNumericData::Type type)
{
    switch (type) {
    case MFnNumericData::kBoolean:
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kShort:
    case MFnNumericData::kLong:
    case MFnNumericData::kFloat:
    case MFnNumericData::kDouble: return true;
    default: return false;
    }
}

// The child type of a k2/k3 compound type, kInvalid for others.
MFnNumericData::Type childTypeOf(MFnNumericData::Type type)
{
    switch (type) {
    case MFnNumericData::k2Short:
    case MFnNumericData::k3Short: return MFnNumericData::kShort;
    case MFnNumericData::k2Long:
    case MFnNumericData::k3Long: return MFnNumericData::kLong;
    case MFnNumericData::k2Float:
    case MFnNumericData::k3Float: return MFnNumericData::kFloat;
    case MFnNumericData::k2Double:
    case MFnNumericData::k3Double: return MFnNumericData::kDouble;
    default: return MFnNumericData::kInvalid;
    }
}

// Shared failure exit of the create functions: it sets the status and gives the null object, so
// callers can return its result directly.
MObject failed(MStatus* status)
{
    dvSetStatus(status, MStatus::kInvalidParameter);
    return MObject();
}

} // namespace

MFnNumericAttribute::MFnNumericAttribute(const MObject& attribute, MStatus* status)
{
    MStatus result = setObject(attribute);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnNumericAttribute::type() const { return MFn::kNumericAttribute; }

// Makes a scalar or a whole compound from one unitType. For a compound the default goes to each
// child, so k3Float with 0.5 gives three float children that each default to 0.5.
MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                                    double defaultValue, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::create", status, MObject());
    if (fullName.isEmpty()) return failed(status);
    std::shared_ptr<Attribute> attribute;
    if (isSimpleNumeric(unitType)) {
        attribute = Attribute::numeric(fullName.str(), briefName.str(), unitType, defaultValue);
    } else if (MFnNumericData::Type child = childTypeOf(unitType); child != MFnNumericData::kInvalid) {
        // A k2/k3 type made in one call: children named after the compound.
        bool three = unitType == MFnNumericData::k3Short || unitType == MFnNumericData::k3Long ||
                     unitType == MFnNumericData::k3Float || unitType == MFnNumericData::k3Double;
        std::vector<std::shared_ptr<Attribute>> children;
        const char* suffixes[] = {"0", "1", "2"};
        // The suffix goes on both names: k2Long with "size" and "sz" gives "size0"/"sz0" and
        // "size1"/"sz1", both of type kLong.
        for (int i = 0; i < (three ? 3 : 2); ++i)
            children.push_back(Attribute::numeric(fullName.str() + suffixes[i], briefName.str() + suffixes[i], child,
                                                  defaultValue));
        attribute = Attribute::compound(fullName.str(), briefName.str(), std::move(children));
    } else {
        // Neither a scalar nor a k2/k3 type listed in childTypeOf. Nothing has been built at this
        // point.
        return failed(status);
    }
    MObject object = dvhost::handleOf(attribute);
    attachCreated(object);
    dvSetStatus(status, MStatus::kSuccess);
    return object;
}

// Joins existing attributes into a compound. Each child must be numeric, not an array, free of a
// parent and an owner, and different from the other children. The first two are required, while a
// null child3 gives a compound of two. The checks finish before Attribute::compound runs, so a
// refused child means that none are joined.
MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName, const MObject& child1,
                                    const MObject& child2, const MObject& child3, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::create", status, MObject());
    if (fullName.isEmpty()) return failed(status);
    std::vector<std::shared_ptr<Attribute>> children;
    for (const MObject* child : {&child1, &child2, &child3}) {
        // Comparing addresses limits the early stop to the third argument; the first two go on to
        // the cast whatever they hold.
        if (child->isNull() && child == &child3) break; // a compound of two
        auto attribute = std::dynamic_pointer_cast<Attribute>(dvhost::objectOf(*child));
        // An attribute that already has a parent or an owner is refused, so this call does not
        // take it from the place it already has.
        if (!attribute || attribute->kind() != AttrKind::Numeric || attribute->parent() || attribute->owner() ||
            attribute->array)
            return failed(status);
        // The parent test above cannot catch the same attribute passed twice, because no child is
        // joined until the loop has ended.
        for (const auto& other : children)
            if (other == attribute) return failed(status);
        children.push_back(attribute);
    }
    MObject object = dvhost::handleOf(Attribute::compound(fullName.str(), briefName.str(), std::move(children)));
    attachCreated(object);
    dvSetStatus(status, MStatus::kSuccess);
    return object;
}

namespace {

// Builds three float children that default to 0.0 and joins them. Both suffix strings must hold at
// least three characters, as each child takes one: "pos" with "XYZ" gives "posX", "posY" and
// "posZ".
MObject createTriple(MFnNumericAttribute& fn, const MString& fullName, const MString& briefName, const char* longSuffixes,
                     const char* shortSuffixes, MStatus* status)
{
    MObject children[3];
    for (int i = 0; i < 3; ++i) {
        MStatus childStatus;
        children[i] = fn.create(fullName + MString(&longSuffixes[i], 1), briefName + MString(&shortSuffixes[i], 1),
                                MFnNumericData::kFloat, 0.0, &childStatus);
        // The child has its own status, so whatever code it failed with, the caller sees
        // kInvalidParameter.
        if (!childStatus) return failed(status);
    }
    // An empty fullName is refused here and not in the loop, since the suffix alone makes a child
    // name such as "X" non-empty.
    return fn.create(fullName, briefName, children[0], children[1], children[2], status);
}

} // namespace

MObject MFnNumericAttribute::createPoint(const MString& fullName, const MString& briefName, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::createPoint", status, MObject());
    return createTriple(*this, fullName, briefName, "XYZ", "xyz", status);
}

MObject MFnNumericAttribute::createColor(const MString& fullName, const MString& briefName, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::createColor", status, MObject());
    return createTriple(*this, fullName, briefName, "RGB", "rgb", status);
}

// The status tells a missing attribute from one that is present; the type itself comes straight
// from the attribute.
MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::unitType", status, MFnNumericData::kInvalid);
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    return a ? a->numericType() : MFnNumericData::kInvalid;
}

namespace {

// Common tail of the single-value setDefault overloads. kFailure means there is no attribute to
// act on, kInvalidParameter that the attribute refused the value.
MStatus setDefaultOn(Attribute* attribute, const dvhost::scene::DataValue& value)
{
    if (!attribute) return MStatus::kFailure;
    return attribute->setDefault(value) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

} // namespace

MStatus MFnNumericAttribute::setDefault(bool value)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setDefault", MStatus::kFailure);
    // Each overload passes its own C++ type on, so the DataValue is built from a bool, int, float
    // or double and not from one common type.
    return setDefaultOn(attributeOf(m_object), value);
}

MStatus MFnNumericAttribute::setDefault(int value)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setDefault", MStatus::kFailure);
    return setDefaultOn(attributeOf(m_object), value);
}

MStatus MFnNumericAttribute::setDefault(float value)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setDefault", MStatus::kFailure);
    return setDefaultOn(attributeOf(m_object), value);
}

MStatus MFnNumericAttribute::setDefault(double value)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setDefault", MStatus::kFailure);
    return setDefaultOn(attributeOf(m_object), value);
}

// Sets the defaults of a compound's children in order, x on the first. A scalar attribute or a
// compound of two gives kInvalidParameter.
MStatus MFnNumericAttribute::setDefault(double x, double y, double z)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setDefault", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    if (a->kind() != AttrKind::Compound || a->children().size() != 3) return MStatus::kInvalidParameter;
    const double values[] = {x, y, z};
    // The first child that refuses its value ends the call, and the children after it are not
    // touched.
    for (size_t i = 0; i < 3; ++i)
        if (!a->children()[i]->setDefault(values[i])) return MStatus::kInvalidParameter;
    return MStatus::kSuccess;
}

MStatus MFnNumericAttribute::getDefault(double& value) const
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::getDefault", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    // A default that is not numeric is reported and not converted; value then keeps what the
    // caller had in it.
    if (!dvhost::scene::isNumeric(a->defaultValue())) return MStatus::kInvalidParameter;
    value = dvhost::scene::toDouble(a->defaultValue());
    return MStatus::kSuccess;
}

// Stores the limit and leaves the default alone. From then on hasMin gives true and getMin
// succeeds.
MStatus MFnNumericAttribute::setMin(double value)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setMin", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    a->minimum = value;
    return MStatus::kSuccess;
}

MStatus MFnNumericAttribute::setMax(double value)
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::setMax", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    a->maximum = value;
    return MStatus::kSuccess;
}

// A false result has two meanings: with kSuccess no minimum is set, with kFailure there is no
// attribute.
bool MFnNumericAttribute::hasMin(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::hasMin", status, false);
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    return a && a->minimum.has_value();
}

bool MFnNumericAttribute::hasMax(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnNumericAttribute::hasMax", status, false);
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    return a && a->maximum.has_value();
}

MStatus MFnNumericAttribute::getMin(double& value) const
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::getMin", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    // Both a missing attribute and an unset minimum give kFailure and leave value unchanged; the
    // status of hasMin tells the two apart.
    if (!a || !a->minimum) return MStatus::kFailure;
    value = *a->minimum;
    return MStatus::kSuccess;
}

MStatus MFnNumericAttribute::getMax(double& value) const
{
    DV_MAIN_THREAD_ONLY("MFnNumericAttribute::getMax", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    // Same rule as for the minimum: value is written only when a maximum has been set.
    if (!a || !a->maximum) return MStatus::kFailure;
    value = *a->maximum;
    return MStatus::kSuccess;
}
