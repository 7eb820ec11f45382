#pragma once
// The syntax a plug-in command may declare: flags with their argument types and
// the number of plain arguments. When a command is registered with a syntax, the
// host checks each invocation against it and refuses a call that does not match
// before doIt runs; the words still reach doIt as an untyped MArgList.
//
// Flag names are a letter, then letters and digits, with or without the leading
// dash ("-b" and "b" name the same flag; it is kept with the dash); a name
// already used by another flag fails with kFailure. Plain arguments: those
// declared with addArg come first, are required and are checked against their
// types; setMinArgs raises the required count, setMaxArgs sets the most taken
// (words past the declared ones are untyped). Without setMaxArgs no more plain
// arguments are taken than the larger of the declared count and setMinArgs.
//
// Objects: setObjectType lets the command take from min to max object names
// after its plain arguments (MArgDatabase::getObjects reads them); with
// useSelectionAsDefault, giving none means the active selection and the minimum
// is not asked of the command line. enableQuery / enableEdit add the -q/-query
// and -e/-edit flags. A flag may be given more than once; makeFlagMultiUse
// records that the command means to read every use (MArgDatabase::getFlagArgumentList).

#include <climits>
#include <vector>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class DV_API MSyntax {
public:
    enum MArgType { kNoArg = 0, kBoolean, kLong, kDouble, kString, kUnsigned, kDistance, kAngle, kTime, kSelectionItem };
    enum MObjectFormat { kNone = 0, kStringObjects, kSelectionList };

    MStatus addFlag(const char* shortName, const char* longName, MArgType a1 = kNoArg, MArgType a2 = kNoArg,
                    MArgType a3 = kNoArg);
    MStatus addArg(MArgType type);
    void setMinArgs(unsigned int count) { m_minArgs = count; }
    void setMaxArgs(unsigned int count) { m_maxArgs = static_cast<int>(count); }
    MStatus setObjectType(MObjectFormat format, unsigned int minimumObjects = 0, unsigned int maximumObjects = UINT_MAX);
    MStatus useSelectionAsDefault(bool useSelection);
    MStatus enableQuery(bool enable = true);
    MStatus enableEdit(bool enable = true);
    MStatus makeFlagMultiUse(const char* flagName);

    struct Flag {
        MString shortName;
        MString longName;
        std::vector<MArgType> args;
        bool multiUse = false;
    };
    // The flag named by its short or long name, with or without the dash; null when there is none.
    const Flag* findFlag(const MString& name) const;
    const std::vector<Flag>& flags() const { return m_flags; }
    const std::vector<MArgType>& args() const { return m_args; }
    unsigned int minArgs() const { return m_minArgs; }
    int maxArgs() const { return m_maxArgs; }
    MObjectFormat objectFormat() const { return m_objectFormat; }
    unsigned int minObjects() const { return m_minObjects; }
    unsigned int maxObjects() const { return m_maxObjects; }
    bool selectionAsDefault() const { return m_selectionAsDefault; }

private:
    MStatus setSwitch(const char* shortName, const char* longName, bool enable);

    MObjectFormat m_objectFormat = kNone;
    unsigned int m_minObjects = 0;
    unsigned int m_maxObjects = 0;
    bool m_selectionAsDefault = false;
    std::vector<Flag> m_flags;
    std::vector<MArgType> m_args;
    unsigned int m_minArgs = 0;
    int m_maxArgs = -1;
};
