/*
 * Builds the description of a command's flags, arguments and objects that its words are later
 * matched against. Flag names are brought to one form, with a leading dash, before they are stored
 * or compared, so callers may write "q" or "-q". The setters check their input before changing
 * anything, so a failed call leaves the syntax as it was.
 */
#include <maya/MSyntax.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// "x" or "name", after an optional dash: a letter, then letters and digits.
// Answers the name with its dash, or "" when it is not a flag name.
std::string flagName(const char* name)
{
    if (!name) return {};
    const char* start = name[0] == '-' ? name + 1 : name;
    // The cast is needed because isalpha is undefined for negative char values. This test also
    // refuses "", "-" and "-1".
    if (!std::isalpha(static_cast<unsigned char>(start[0]))) return {};
    for (const char* c = start + 1; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return {};
    return std::string("-") + start;
}

} // namespace

// Matches short and long names, with letter case significant. The pointer leads into m_flags and
// may dangle once a flag is added or removed.
const MSyntax::Flag* MSyntax::findFlag(const MString& name) const
{
    const std::string wanted = flagName(name.asChar());
    if (wanted.empty()) return nullptr;
    for (const Flag& flag : m_flags)
        if (flag.shortName == wanted.c_str() || flag.longName == wanted.c_str()) return &flag;
    return nullptr;
}

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType a1, MArgType a2, MArgType a3)
{
    const std::string shortFlag = flagName(shortName), longFlag = flagName(longName);
    if (shortFlag.empty() || longFlag.empty()) return MStatus::kInvalidParameter;
    // Each name must be new both as a short and as a long name, or findFlag could not tell the two
    // flags apart.
    if (findFlag(shortFlag.c_str()) || findFlag(longFlag.c_str())) return MStatus::kFailure;
    Flag flag{shortFlag.c_str(), longFlag.c_str(), {}};
    // Argument types are taken up to the first kNoArg; a type after a gap is a mistake.
    const MArgType types[] = {a1, a2, a3};
    // With a1 and a3 given but a2 as kNoArg, gap is set at a2 and a3 is then refused.
    bool gap = false;
    for (MArgType type : types) {
        if (type == kNoArg) {
            gap = true;
        } else if (gap) {
            return MStatus::kInvalidParameter;
        } else {
            flag.args.push_back(type);
        }
    }
    m_flags.push_back(std::move(flag));
    return MStatus::kSuccess;
}

MStatus MSyntax::addArg(MArgType type)
{
    if (type == kNoArg) return MStatus::kInvalidParameter;
    m_args.push_back(type);
    return MStatus::kSuccess;
}

MStatus MSyntax::setObjectType(MObjectFormat format, unsigned int minimumObjects, unsigned int maximumObjects)
{
    // Under kNone a minimum above 0 could not be met; a maximum is tolerated there and stored as
    // 0.
    if (format == kNone ? minimumObjects > 0 : minimumObjects > maximumObjects) return MStatus::kInvalidParameter;
    m_objectFormat = format;
    m_minObjects = format == kNone ? 0 : minimumObjects;
    m_maxObjects = format == kNone ? 0 : maximumObjects;
    return MStatus::kSuccess;
}

MStatus MSyntax::useSelectionAsDefault(bool useSelection)
{
    m_selectionAsDefault = useSelection;
    return MStatus::kSuccess;
}

// Safe to repeat: enabling a present flag or disabling an absent one succeeds. Enabling fails with
// kFailure if the short name already belongs to another flag.
MStatus MSyntax::setSwitch(const char* shortName, const char* longName, bool enable)
{
    const Flag* present = findFlag(longName);
    if (enable) return present ? MStatus::kSuccess : addFlag(shortName, longName);
    // Compared by address, so just the flag found above is removed.
    if (present) std::erase_if(m_flags, [&](const Flag& flag) { return &flag == present; });
    return MStatus::kSuccess;
}

MStatus MSyntax::enableQuery(bool enable) { return setSwitch("-q", "-query", enable); }
MStatus MSyntax::enableEdit(bool enable) { return setSwitch("-e", "-edit", enable); }

MStatus MSyntax::makeFlagMultiUse(const char* flagName)
{
    const Flag* flag = findFlag(flagName);
    if (!flag) return MStatus::kInvalidParameter;
    // findFlag answers a const pointer; its offset from the start of m_flags gives the index of
    // the element to change.
    m_flags[static_cast<size_t>(flag - m_flags.data())].multiUse = true;
    return MStatus::kSuccess;
}
