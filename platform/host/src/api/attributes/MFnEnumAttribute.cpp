/*
 * Creates and edits enum attributes, which are short numeric attributes carrying a list of name
 * and value pairs. create attaches this function set to the new attribute, so addField can follow
 * directly. addField keeps names and values unique, which lets fieldName and fieldIndex map either
 * way without ambiguity. Range queries work from the listed fields, not from a stored minimum or
 * maximum.
 */
#include <maya/MFnEnumAttribute.h>

#include <algorithm>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "api/Bridge.h"

using dvhost::scene::Attribute;
using dvhost::scene::attributeOf;

namespace {

// Returns the first field that matches, or null when none does or the attribute itself is null, so
// callers can pass attributeOf's result unchecked. The pointer leads into the attribute's own
// list: don't hold it across an addField.
const Attribute::EnumField* fieldWhere(const Attribute* a, auto matches)
{
    if (!a) return nullptr;
    auto found = std::find_if(a->enumFields.begin(), a->enumFields.end(), matches);
    return found == a->enumFields.end() ? nullptr : &*found;
}

} // namespace

MFnEnumAttribute::MFnEnumAttribute(const MObject& attribute, MStatus* status)
{
    MStatus result = setObject(attribute);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnEnumAttribute::type() const { return MFn::kEnumAttribute; }

MObject MFnEnumAttribute::create(const MString& fullName, const MString& briefName, short defaultValue, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnEnumAttribute::create", status, MObject());
    if (fullName.isEmpty()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    // The default is taken as given, as there are no fields yet to compare it with.
    auto attribute = Attribute::numeric(fullName.str(), briefName.str(), MFnNumericData::kShort, defaultValue);
    attribute->isEnum = true;
    MObject object = dvhost::handleOf(attribute);
    // Without this the function set would stay on its earlier object, and a following addField
    // would miss the new attribute.
    attachCreated(object);
    dvSetStatus(status, MStatus::kSuccess);
    return object;
}

MStatus MFnEnumAttribute::addField(const MString& fieldName, short value)
{
    DV_MAIN_THREAD_ONLY("MFnEnumAttribute::addField", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    // A clash on either side is refused: with "off" = 0 present, both "none" = 0 and "off" = 1
    // fail. Names compare with case, so "Off" = 1 is accepted.
    if (fieldName.isEmpty() || fieldWhere(a, [&](const auto& f) { return f.name == fieldName.str() || f.value == value; }))
        return MStatus::kInvalidParameter;
    a->enumFields.push_back({fieldName.str(), value});
    return MStatus::kSuccess;
}

MString MFnEnumAttribute::fieldName(short value, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnEnumAttribute::fieldName", status, MString());
    const Attribute::EnumField* field = fieldWhere(attributeOf(m_object), [&](const auto& f) { return f.value == value; });
    dvSetStatus(status, field ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return field ? MString(field->name) : MString();
}

// The 0 returned for an unknown name may also be a real field's value, so check the status.
short MFnEnumAttribute::fieldIndex(const MString& fieldName, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnEnumAttribute::fieldIndex", status, 0);
    const Attribute::EnumField* field = fieldWhere(attributeOf(m_object), [&](const auto& f) { return f.name == fieldName.str(); });
    dvSetStatus(status, field ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return field ? field->value : 0;
}

MStatus MFnEnumAttribute::getMin(short& value) const
{
    DV_MAIN_THREAD_ONLY("MFnEnumAttribute::getMin", MStatus::kFailure);
    const Attribute* a = attributeOf(m_object);
    // With no fields min_element would return the end iterator, which must not be dereferenced.
    // The caller's value is left untouched on failure.
    if (!a || a->enumFields.empty()) return MStatus::kFailure;
    // Fields stay in the order they were added, so the whole list is searched: values 5, -1, 3
    // give -1 here and 5 in getMax.
    value = std::min_element(a->enumFields.begin(), a->enumFields.end(),
                             [](const auto& x, const auto& y) { return x.value < y.value; })->value;
    return MStatus::kSuccess;
}

MStatus MFnEnumAttribute::getMax(short& value) const
{
    DV_MAIN_THREAD_ONLY("MFnEnumAttribute::getMax", MStatus::kFailure);
    const Attribute* a = attributeOf(m_object);
    if (!a || a->enumFields.empty()) return MStatus::kFailure;
    value = std::max_element(a->enumFields.begin(), a->enumFields.end(),
                             [](const auto& x, const auto& y) { return x.value < y.value; })->value;
    return MStatus::kSuccess;
}

MStatus MFnEnumAttribute::setDefault(short value)
{
    DV_MAIN_THREAD_ONLY("MFnEnumAttribute::setDefault", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    return a->setDefault(value) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

MStatus MFnEnumAttribute::setDefault(const MString& fieldName)
{
    MStatus status;
    const short value = fieldIndex(fieldName, &status);
    // An unknown name stops here with fieldIndex's status, leaving the default unchanged.
    return status ? setDefault(value) : status;
}

MStatus MFnEnumAttribute::getDefault(short& value) const
{
    DV_MAIN_THREAD_ONLY("MFnEnumAttribute::getDefault", MStatus::kFailure);
    const Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    // The trip through double loses nothing, as it holds each short exactly.
    value = static_cast<short>(dvhost::scene::toDouble(a->defaultValue()));
    return MStatus::kSuccess;
}
