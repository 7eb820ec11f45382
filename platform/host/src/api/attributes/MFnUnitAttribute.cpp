/*
 * Creates angle, distance and time attributes and reads and edits their defaults and limits. Each
 * is a kDouble numeric attribute with a flag for its unit, and unitType turns the flags back into
 * a type. Numbers pass through unconverted, apart from an MTime default, which is stored in
 * seconds.
 */
#include <maya/MFnUnitAttribute.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "api/Bridge.h"

using dvhost::scene::Attribute;
using dvhost::scene::attributeOf;

MFnUnitAttribute::MFnUnitAttribute(const MObject& attribute, MStatus* status)
{
    MStatus result = setObject(attribute);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnUnitAttribute::type() const { return MFn::kUnitAttribute; }

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName, Type unitType, double defaultValue,
                                 MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnUnitAttribute::create", status, MObject());
    // kInvalid and kLast enclose the usable units, so both ends are excluded.
    if (fullName.isEmpty() || unitType <= kInvalid || unitType >= kLast) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    auto attribute = Attribute::numeric(fullName.str(), briefName.str(), MFnNumericData::kDouble, defaultValue);
    // All three flags compare the same unitType, so at most one is true: kTime sets time and
    // clears angle and distance.
    attribute->angle = unitType == kAngle;
    attribute->distance = unitType == kDistance;
    attribute->time = unitType == kTime;
    MObject object = dvhost::handleOf(attribute);
    attachCreated(object);
    dvSetStatus(status, MStatus::kSuccess);
    return object;
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName, const MTime& defaultValue,
                                 MStatus* status)
{
    // The default is stored in seconds whatever unit it came in, so 48 kFilm frames become 2.0.
    // The thread and name checks take place in the overload called here.
    return create(fullName, briefName, kTime, defaultValue.as(MTime::kSeconds), status);
}

MFnUnitAttribute::Type MFnUnitAttribute::unitType(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnUnitAttribute::unitType", status, kInvalid);
    const Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    if (!a) return kInvalid;
    // An attribute with none of the three units gives kInvalid, although the status is kSuccess
    // because the attribute exists.
    return a->isAngle() ? kAngle : a->isDistance() ? kDistance : a->time ? kTime : kInvalid;
}

// The number must already be in the unit the attribute stores, for instance seconds for one
// created from an MTime.
MStatus MFnUnitAttribute::setDefault(double value)
{
    DV_MAIN_THREAD_ONLY("MFnUnitAttribute::setDefault", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    return a->setDefault(value) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

// Gives the stored number without its unit; unitType tells how to read it.
MStatus MFnUnitAttribute::getDefault(double& value) const
{
    DV_MAIN_THREAD_ONLY("MFnUnitAttribute::getDefault", MStatus::kFailure);
    const Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    value = dvhost::scene::toDouble(a->defaultValue());
    return MStatus::kSuccess;
}

// Replaces an earlier minimum. As with the default, no conversion takes place.
MStatus MFnUnitAttribute::setMin(double value)
{
    DV_MAIN_THREAD_ONLY("MFnUnitAttribute::setMin", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    a->minimum = value;
    return MStatus::kSuccess;
}

MStatus MFnUnitAttribute::setMax(double value)
{
    DV_MAIN_THREAD_ONLY("MFnUnitAttribute::setMax", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    a->maximum = value;
    return MStatus::kSuccess;
}
