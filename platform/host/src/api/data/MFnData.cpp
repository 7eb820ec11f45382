/*
 * Tells callers which function type each data function set reports.
 */
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>

MFn::Type MFnData::type() const { return MFn::kData; }

MFn::Type MFnNumericData::type() const { return MFn::kNumericData; }
