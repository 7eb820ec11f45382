/*
 * Reads the words of a command's argument list by position, converting the stored text anew on
 * each call. An index past the end gives kFailure, and a word that doesn't convert gives
 * kInvalidParameter. The value returned then is false, 0 or an empty string, which a real argument
 * may also be, so only the status tells them apart.
 */
#include <maya/MArgList.h>

#include <string>

unsigned int MArgList::length(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return static_cast<unsigned int>(m_words.size());
}

bool MArgList::asBool(unsigned int index, MStatus* status) const
{
    if (index >= m_words.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return false;
    }
    // Lower-cased first, so "On" and "TRUE" match as well.
    const MString word = m_words[index].toLowerCase();
    if (word == "true" || word == "on" || word == "yes") {
        dvSetStatus(status, MStatus::kSuccess);
        return true;
    }
    if (word == "false" || word == "off" || word == "no") {
        dvSetStatus(status, MStatus::kSuccess);
        return false;
    }
    // Other numbers count by value: "0.0" is false, "0.5" is true.
    if (word.isDouble()) {
        dvSetStatus(status, MStatus::kSuccess);
        return word.asDouble() != 0.0;
    }
    dvSetStatus(status, MStatus::kInvalidParameter);
    return false;
}

int MArgList::asInt(unsigned int index, MStatus* status) const
{
    if (index >= m_words.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return 0;
    }
    const MString& word = m_words[index];
    // The test is for a number, not a whole one, so "2.5" isn't refused.
    if (!word.isDouble()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return 0;
    }
    dvSetStatus(status, MStatus::kSuccess);
    return word.asInt();
}

double MArgList::asDouble(unsigned int index, MStatus* status) const
{
    if (index >= m_words.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return 0.0;
    }
    const MString& word = m_words[index];
    if (!word.isDouble()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return 0.0;
    }
    dvSetStatus(status, MStatus::kSuccess);
    return word.asDouble();
}

MString MArgList::asString(unsigned int index, MStatus* status) const
{
    if (index >= m_words.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return MString();
    }
    dvSetStatus(status, MStatus::kSuccess);
    return m_words[index];
}
