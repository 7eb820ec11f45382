#pragma once
// The function set of every attribute: names and flags. Flags default to
// readable, writable, storable and connectable on, keyable and hidden off.
// setArray is refused (kFailure) once the attribute belongs to a node type.

#include <maya/MApiExport.h>
#include <maya/MFnBase.h>
#include <maya/MString.h>

class DV_API MFnAttribute : public MFnBase {
public:
    MFnAttribute() = default;
    explicit MFnAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    MString name(MStatus* status = nullptr) const;
    MString shortName(MStatus* status = nullptr) const;
    // The compound this attribute is a child of, or the null object.
    MObject parent(MStatus* status = nullptr) const;

    bool isReadable(MStatus* status = nullptr) const;
    bool isWritable(MStatus* status = nullptr) const;
    bool isStorable(MStatus* status = nullptr) const;
    bool isKeyable(MStatus* status = nullptr) const;
    bool isHidden(MStatus* status = nullptr) const;
    bool isConnectable(MStatus* status = nullptr) const;
    bool isArray(MStatus* status = nullptr) const;
    // Flags of array attributes kept for plug-ins that set and read them: whether
    // the elements' logical indices mean something (default on), and whether compute
    // builds the array with MArrayDataBuilder (default off). The host's data block
    // keeps elements by logical index and takes builders in either case.
    bool indexMatters(MStatus* status = nullptr) const;
    bool usesArrayDataBuilder(MStatus* status = nullptr) const;

    MStatus setReadable(bool state);
    MStatus setWritable(bool state);
    MStatus setStorable(bool state);
    MStatus setKeyable(bool state);
    MStatus setHidden(bool state);
    MStatus setConnectable(bool state);
    MStatus setArray(bool state);
    MStatus setIndexMatters(bool state);
    MStatus setUsesArrayDataBuilder(bool state);

protected:
    // Attaches to a new attribute made by a create call.
    void attachCreated(const MObject& attribute) { m_object = attribute; }
};
