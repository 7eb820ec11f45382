#pragma once
// The syntax a plug-in command may declare: flags with their argument types and
// the number of plain arguments. When a command is registered with a syntax, the
// host checks each invocation against it and refuses a call that does not match
// before doIt runs; the words still reach doIt as an untyped MArgList.
//
// Flag names are a dash and a letter, then letters and digits ("-b", "-by"); a
// name already used by another flag fails with kFailure. Plain arguments: those
// declared with addArg come first, are required and are checked against their
// types; setMinArgs raises the required count, setMaxArgs sets the most taken
// (words past the declared ones are untyped). Without setMaxArgs no more plain
// arguments are taken than the larger of the declared count and setMinArgs.

#include <vector>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class DV_API MSyntax {
public:
    enum MArgType { kNoArg = 0, kBoolean, kLong, kDouble, kString, kUnsigned, kDistance, kAngle, kTime };

    MStatus addFlag(const char* shortName, const char* longName, MArgType a1 = kNoArg, MArgType a2 = kNoArg,
                    MArgType a3 = kNoArg);
    MStatus addArg(MArgType type);
    void setMinArgs(unsigned int count) { m_minArgs = count; }
    void setMaxArgs(unsigned int count) { m_maxArgs = static_cast<int>(count); }

    struct Flag {
        MString shortName;
        MString longName;
        std::vector<MArgType> args;
    };
    const std::vector<Flag>& flags() const { return m_flags; }
    const std::vector<MArgType>& args() const { return m_args; }
    unsigned int minArgs() const { return m_minArgs; }
    int maxArgs() const { return m_maxArgs; }

private:
    std::vector<Flag> m_flags;
    std::vector<MArgType> m_args;
    unsigned int m_minArgs = 0;
    int m_maxArgs = -1;
};
