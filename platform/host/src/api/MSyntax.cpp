#include <maya/MSyntax.h>

#include <cctype>

namespace {

// "-x" or "-name": a dash, then a letter, then letters and digits.
bool isFlagName(const char* name)
{
    if (!name || name[0] != '-' || !std::isalpha(static_cast<unsigned char>(name[1]))) return false;
    for (const char* c = name + 2; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return true;
}

} // namespace

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType a1, MArgType a2, MArgType a3)
{
    if (!isFlagName(shortName) || !isFlagName(longName)) return MStatus::kInvalidParameter;
    for (const Flag& flag : m_flags)
        for (const MString& name : {flag.shortName, flag.longName})
            if (name == shortName || name == longName) return MStatus::kFailure;
    Flag flag{shortName, longName, {}};
    // Argument types are taken up to the first kNoArg; a type after a gap is a mistake.
    const MArgType types[] = {a1, a2, a3};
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
