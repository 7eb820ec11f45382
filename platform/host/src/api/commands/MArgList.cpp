/*
 * Keeps a command's words as strings and converts them to a type when asked. The "as" readers
 * answer the value and report through an optional status; the get overloads wrap them and answer
 * the status instead. An index past the end is kFailure, while a word that does not fit the type
 * is kInvalidParameter. Distances, angles and times are built on asDouble and so fail in the same
 * ways.
 */
#include <maya/MArgList.h>

#include <string>

unsigned int MArgList::length(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return static_cast<unsigned int>(m_words.size());
}

// Takes the words true, on, yes, false, off and no in any letter case, then numbers: "0.5" is true
// and "0" is false. Any other word is kInvalidParameter.
bool MArgList::asBool(unsigned int index, MStatus* status) const
{
    if (index >= m_words.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return false;
    }
    const MString word = m_words[index].toLowerCase();
    if (word == "true" || word == "on" || word == "yes") {
        dvSetStatus(status, MStatus::kSuccess);
        return true;
    }
    if (word == "false" || word == "off" || word == "no") {
        dvSetStatus(status, MStatus::kSuccess);
        return false;
    }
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
    // Tested as a double, so a word with a fraction is accepted here and its conversion is left to
    // MString::asInt.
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

// Reads two or three consecutive words. With two, z stays 0. A failure part way clears the numbers
// already read, so callers get three zeros and never half a vector.
MStatus MArgList::readNumbers(unsigned int index, unsigned int numElements, double xyz[3]) const
{
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (numElements < 2 || numElements > 3) return MStatus::kInvalidParameter;
    MStatus status;
    for (unsigned int i = 0; i < numElements; ++i) {
        xyz[i] = asDouble(index + i, &status);
        if (!status) {
            xyz[0] = xyz[1] = xyz[2] = 0.0;
            return status;
        }
    }
    return MStatus::kSuccess;
}

// Moves index past the words it used, so calls can follow one another: from index 2 with three
// elements it becomes 5. On failure index stays where it was.
MVector MArgList::asVector(unsigned int& index, unsigned int numElements, MStatus* status) const
{
    double xyz[3];
    const MStatus read = readNumbers(index, numElements, xyz);
    dvSetStatus(status, read.statusCode());
    if (read) index += numElements;
    return MVector(xyz[0], xyz[1], xyz[2]);
}

MPoint MArgList::asPoint(unsigned int& index, unsigned int numElements, MStatus* status) const
{
    double xyz[3];
    const MStatus read = readNumbers(index, numElements, xyz);
    dvSetStatus(status, read.statusCode());
    if (read) index += numElements;
    return MPoint(xyz[0], xyz[1], xyz[2]);
}

// Writes value even on failure, as false; the int, double and string versions likewise write 0 or
// an empty string. Callers that hold a default must look at the status first.
MStatus MArgList::get(unsigned int index, bool& value) const
{
    MStatus status;
    value = asBool(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, int& value) const
{
    MStatus status;
    value = asInt(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, double& value) const
{
    MStatus status;
    value = asDouble(index, &status);
    return status;
}

// The word is counted in the user's unit and stored in the internal one: "2" with metres as UI
// unit and centimetres inside becomes 200 cm.
MDistance MArgList::asDistance(unsigned int index, MStatus* status) const
{
    return MDistance(MDistance::uiToInternal(asDouble(index, status)), MDistance::internalUnit());
}

MAngle MArgList::asAngle(unsigned int index, MStatus* status) const
{
    return MAngle(MAngle::uiToInternal(asDouble(index, status)), MAngle::internalUnit());
}

// Keeps the number as typed and labels it with the UI unit, without converting: "24" under film is
// 24 film frames.
MTime MArgList::asTime(unsigned int index, MStatus* status) const { return MTime(asDouble(index, status), MTime::uiUnit()); }

// These readers write value only on success, so a default set by the caller survives a missing or
// unreadable word.
#define DV_ARG_GET(Type, reader)                                     \
    MStatus MArgList::get(unsigned int index, Type& value) const     \
    {                                                                \
        MStatus status;                                              \
        Type read = reader(index, &status);                          \
        if (status) value = read;                                    \
        return status;                                               \
    }

DV_ARG_GET(MDistance, asDistance)
DV_ARG_GET(MAngle, asAngle)
DV_ARG_GET(MTime, asTime)

#undef DV_ARG_GET

MStatus MArgList::get(unsigned int index, MString& value) const
{
    MStatus status;
    value = asString(index, &status);
    return status;
}

// Expects three words and moves index past them on success; a failure sets value to the zero
// vector.
MStatus MArgList::get(unsigned int& index, MVector& value) const
{
    MStatus status;
    value = asVector(index, 3, &status);
    return status;
}

MStatus MArgList::get(unsigned int& index, MPoint& value) const
{
    MStatus status;
    value = asPoint(index, 3, &status);
    return status;
}
