#pragma once
// Base of the function sets. A function set attaches to an MObject whose kind it
// serves (MObject::hasFn of the set's type()); attaching to anything else, to the
// null object or to a deleted node fails and leaves the set unattached. Calls on
// an unattached set, or on a set whose node was deleted since, fail with kFailure.

#include <maya/MApiExport.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

namespace dvhost {
struct HandleAccess;
}

class DV_API MFnBase {
public:
    MFnBase() = default;
    virtual ~MFnBase();

    // The function-set type this set serves.
    virtual MFn::Type type() const;
    // True when this set could attach to the object.
    bool hasObj(const MObject& object) const;
    MObject object(MStatus* status = nullptr) const;
    virtual MStatus setObject(const MObject& object);

protected:
    friend struct dvhost::HandleAccess;
    MObject m_object;
};
