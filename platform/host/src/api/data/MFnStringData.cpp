/*
 * Creates, reads and overwrites text held in data objects. create() attaches the set to a new
 * object; string() and set() look that object up again and fail if it is not string data.
 */
#include <maya/MFnStringData.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/values/DataObjects.h"

using dvhost::scene::StringData;

MFnStringData::MFnStringData(const MObject& object, MStatus* status)
{
    MStatus result = setObject(object);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnStringData::type() const { return MFn::kStringData; }

MObject MFnStringData::create(const MString& text, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnStringData::create", status, MObject());
    // The handle is replaced, so a later set() leaves the previously attached object alone.
    m_object = dvhost::handleOf(std::make_shared<StringData>(text.str()));
    dvSetStatus(status, MStatus::kSuccess);
    return m_object;
}

MString MFnStringData::string(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnStringData::string", status, MString());
    auto* data = dvhost::objectAs<StringData>(dvhost::objectOf(m_object));
    dvSetStatus(status, data ? MStatus::kSuccess : MStatus::kFailure);
    // An empty result can be stored text or a failed lookup; the status tells which.
    return data ? MString(data->text) : MString();
}

MStatus MFnStringData::set(const MString& text)
{
    DV_MAIN_THREAD_ONLY("MFnStringData::set", MStatus::kFailure);
    auto* data = dvhost::objectAs<StringData>(dvhost::objectOf(m_object));
    if (!data) return MStatus::kFailure;
    data->text = text.str();
    return MStatus::kSuccess;
}
