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

#include <vector>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class DV_API MArgList {
public:
    MArgList() = default;
    explicit MArgList(std::vector<MString> words) : m_words(std::move(words)) {}

    unsigned int length(MStatus* status = nullptr) const;
    bool asBool(unsigned int index, MStatus* status = nullptr) const;
    int asInt(unsigned int index, MStatus* status = nullptr) const;
    double asDouble(unsigned int index, MStatus* status = nullptr) const;
    MString asString(unsigned int index, MStatus* status = nullptr) const;

    void addArg(const MString& word) { m_words.push_back(word); }

private:
    std::vector<MString> m_words;
};
