/*
 * Attaches the function set to existing matrix attributes and makes new ones, with the outcome
 * reported through the status argument.
 */
#include <maya/MFnMatrixAttribute.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "api/Bridge.h"

MFnMatrixAttribute::MFnMatrixAttribute(const MObject& attribute, MStatus* status)
{
    MStatus result = setObject(attribute);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnMatrixAttribute::type() const { return MFn::kMatrixAttribute; }

MObject MFnMatrixAttribute::create(const MString& fullName, const MString& briefName, Type, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMatrixAttribute::create", status, MObject());
    // An empty long name ends the call before an attribute is built, with a null object as the
    // result.
    if (fullName.isEmpty()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    MObject object = dvhost::handleOf(dvhost::scene::Attribute::matrix(fullName.str(), briefName.str()));
    // The handle passed on here is the same one that the caller receives.
    attachCreated(object);
    dvSetStatus(status, MStatus::kSuccess);
    return object;
}
