#include <maya/MObject.h>

#include "core/Object.h"

const MObject MObject::kNullObj;

bool MObject::isNull() const { return !m_object; }

MFn::Type MObject::apiType() const { return m_object ? m_object->apiType() : MFn::kInvalid; }

bool MObject::hasFn(MFn::Type type) const { return m_object && m_object->hasFn(type); }

const char* MObject::apiTypeStr() const { return m_object ? m_object->apiTypeName() : "kInvalid"; }
