#pragma once
// The arguments of a plug-in command, untyped, as the host parsed them: each
// word of the command line (flags included) is one entry, kept as its text.
//
// Reading an index that is absent yields the default named below and sets the
// optional status to kFailure; a present entry that does not convert yields the
// same default and kInvalidParameter.
//   asBool   -> false  (true for "true", "on", "yes" or a nonzero number; false for
//                       "false", "off", "no" or zero)
//   asInt    -> 0      (a decimal integer; a number with a fraction is truncated)
//   asDouble -> 0.0
//   asString -> ""     (every entry converts)
//   asVector, asPoint -> the zero vector / the origin; they read numElements
//                        (2 or 3; a missing z is 0) numbers from index on and
//                        advance index past them when all convert
// get(index, value) reads the same way into value and returns the status; the
// vector and point forms advance index as asVector does.

#include <vector>

#include <maya/MAngle.h>
#include <maya/MApiExport.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>

class DV_API MArgList {
public:
    MArgList() = default;
    explicit MArgList(std::vector<MString> words) : m_words(std::move(words)) {}

    unsigned int length(MStatus* status = nullptr) const;
    bool asBool(unsigned int index, MStatus* status = nullptr) const;
    int asInt(unsigned int index, MStatus* status = nullptr) const;
    double asDouble(unsigned int index, MStatus* status = nullptr) const;
    MString asString(unsigned int index, MStatus* status = nullptr) const;
    MVector asVector(unsigned int& index, unsigned int numElements = 3, MStatus* status = nullptr) const;
    MPoint asPoint(unsigned int& index, unsigned int numElements = 3, MStatus* status = nullptr) const;

    MStatus get(unsigned int index, bool& value) const;
    MStatus get(unsigned int index, int& value) const;
    MStatus get(unsigned int index, double& value) const;
    MStatus get(unsigned int index, MString& value) const;
    MStatus get(unsigned int& index, MVector& value) const;
    MStatus get(unsigned int& index, MPoint& value) const;
    // A number in the UI unit: centimetres, degrees, the UI time unit.
    MStatus get(unsigned int index, MDistance& value) const;
    MStatus get(unsigned int index, MAngle& value) const;
    MStatus get(unsigned int index, MTime& value) const;
    MDistance asDistance(unsigned int index, MStatus* status = nullptr) const;
    MAngle asAngle(unsigned int index, MStatus* status = nullptr) const;
    MTime asTime(unsigned int index, MStatus* status = nullptr) const;

    void addArg(const MString& word) { m_words.push_back(word); }

private:
    // numElements numbers from index on into xyz (z stays 0 for two); the status.
    MStatus readNumbers(unsigned int index, unsigned int numElements, double xyz[3]) const;

    std::vector<MString> m_words;
};
