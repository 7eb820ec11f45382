/*
 * Creates string and matrix attributes, with an initial value taken from a data object if one is
 * given, and tells which of the two an existing attribute is. Creation branches on the data type
 * to build the scene attribute, after which both branches share the handle and attach steps. Other
 * data types fail on creation, and other attribute kinds read back as kInvalid.
 */
#include <maya/MFnTypedAttribute.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/values/DataObjects.h"
#include "api/Bridge.h"

using dvhost::scene::Attribute;
using dvhost::scene::AttrKind;
using dvhost::scene::attributeOf;

MFnTypedAttribute::MFnTypedAttribute(const MObject& attribute, MStatus* status)
{
    MStatus result = setObject(attribute);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnTypedAttribute::type() const { return MFn::kTypedAttribute; }

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName, MFnData::Type dataType,
                                  const MObject& defaultData, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTypedAttribute::create", status, MObject());
    std::shared_ptr<Attribute> attribute;
    if (fullName.isEmpty()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    if (dataType == MFnData::kString) {
        std::string initial;
        // A null defaultData means an empty initial string, but an object of another type is an
        // error, so it cannot pass for an empty default.
        if (!defaultData.isNull()) {
            auto* text = dvhost::objectAs<dvhost::scene::StringData>(dvhost::objectOf(defaultData));
            if (!text) {
                dvSetStatus(status, MStatus::kInvalidParameter);
                return MObject();
            }
            initial = text->text;
        }
        attribute = Attribute::string(fullName.str(), briefName.str(), initial);
    } else if (dataType == MFnData::kMatrix) {
        attribute = Attribute::matrix(fullName.str(), briefName.str());
        // Without matrix data the attribute keeps the default that Attribute::matrix gave it, and
        // creation still succeeds.
        if (auto* data = dvhost::objectAs<dvhost::scene::MatrixData>(dvhost::objectOf(defaultData)))
            attribute->setDefault(data->matrix);
    } else {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    MObject object = dvhost::handleOf(attribute);
    attachCreated(object);
    dvSetStatus(status, MStatus::kSuccess);
    return object;
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTypedAttribute::attrType", status, MFnData::kInvalid);
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    if (!a) return MFnData::kInvalid;
    // The status only says whether an attribute was found, so a kind other than these two gives
    // kInvalid together with kSuccess.
    return a->kind() == AttrKind::String ? MFnData::kString : a->kind() == AttrKind::Matrix ? MFnData::kMatrix : MFnData::kInvalid;
}
