/*
 * Sorts a command's words into flag uses, command arguments and objects once, in the constructor,
 * and answers the getters from those three lists. The words are checked against the syntax first,
 * and the sorting relies on that check having passed. A use refers to its flag by a pointer into
 * m_syntax, so the short and the long name lead to the same uses. Typed reads are handed on to
 * MArgList, which checks the index and converts the word.
 */
#include <maya/MArgDatabase.h>

#include <string>

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "core/Messages.h"
#include "plugins/SyntaxCheck.h"

namespace {

// A word is a flag when it starts with a dash and is not a (negative) number.
bool looksLikeFlag(const MString& word) { return word.length() > 1 && word.asChar()[0] == '-' && !word.isDouble(); }

} // namespace

// When the check fails, the constructor leaves before sorting, so the getters find no flag uses
// and no command arguments.
MArgDatabase::MArgDatabase(const MSyntax& syntax, const MArgList& args, MStatus* status) : m_syntax(syntax)
{
    std::vector<std::string> words;
    for (unsigned int i = 0; i < args.length(); ++i) words.push_back(args.asString(i).str());
    if (const std::string problem = dvhost::plugins::checkSyntax(syntax, words); !problem.empty()) {
        dvhost::messages::error("MArgDatabase: " + problem);
        dvSetStatus(status, MStatus::kInvalidParameter);
        return;
    }
    // The words fit the syntax: each flag is known and has its arguments.
    unsigned int plain = 0;
    // The body moves i as well, past the arguments a flag takes, so those words are not themselves
    // tested for being flags.
    for (unsigned int i = 0; i < args.length(); ++i) {
        const MString word = args.asString(i);
        if (looksLikeFlag(word)) {
            // Looked up in m_syntax, not in the syntax parameter, because the getters compare this
            // pointer with ones found in m_syntax.
            Use use{m_syntax.findFlag(word), {}};
            // A flag at i = 2 with two declared arguments takes words 3 and 4; the loop's own step
            // then goes on to 5.
            for (size_t n = 0; n < use.flag->args.size(); ++n) use.args.addArg(args.asString(++i));
            m_uses.push_back(std::move(use));
        } else if (plain++ < std::max<size_t>(syntax.args().size(), syntax.minArgs()) ||
                   syntax.objectFormat() == MSyntax::kNone) {
            // Plain words fill the declared arguments first, or minArgs of them if that is more.
            // With one declared argument, minArgs 0 and an object format set, "a b c" gives the
            // argument a and the objects b and c. Under kNone no word can be an object, so the
            // surplus lands here too.
            m_commandArgs.addArg(word);
        } else {
            m_objects.append(word);
        }
    }
    dvSetStatus(status, MStatus::kSuccess);
}

// A name the syntax does not know gives a null wanted, which matches no stored use, so the answer
// is null as for a flag that was not given.
const MArgDatabase::Use* MArgDatabase::firstUse(const char* flag) const
{
    const MSyntax::Flag* wanted = m_syntax.findFlag(flag);
    for (const Use& use : m_uses)
        if (use.flag == wanted) return &use;
    return nullptr;
}

// The status tells whether the syntax knows the flag, the answer whether it was given: a known
// flag left out is false with kSuccess.
bool MArgDatabase::isFlagSet(const char* flag, MStatus* status) const
{
    dvSetStatus(status, m_syntax.findFlag(flag) ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return firstUse(flag) != nullptr;
}

// Short and long names count together: "-n a -name b" is 2 uses if both name one flag.
unsigned int MArgDatabase::numberOfFlagUses(const char* flag) const
{
    const MSyntax::Flag* wanted = m_syntax.findFlag(flag);
    unsigned int uses = 0;
    for (const Use& use : m_uses) uses += use.flag == wanted && wanted;
    return uses;
}

// Reads the first use; later ones are reached through getFlagArgumentList. If the flag was not
// given, value is left untouched.
MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, bool& value) const
{
    const Use* use = firstUse(flag);
    return use ? use->args.get(index, value) : MStatus(MStatus::kFailure);
}

MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, int& value) const
{
    const Use* use = firstUse(flag);
    return use ? use->args.get(index, value) : MStatus(MStatus::kFailure);
}

// Goes through the int reader so that a negative number can be refused; value is written only
// after both checks pass.
MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, unsigned int& value) const
{
    int read = 0;
    const MStatus status = getFlagArgument(flag, index, read);
    if (!status) return status;
    if (read < 0) return MStatus::kInvalidParameter;
    value = static_cast<unsigned int>(read);
    return MStatus::kSuccess;
}

MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, double& value) const
{
    const Use* use = firstUse(flag);
    return use ? use->args.get(index, value) : MStatus(MStatus::kFailure);
}

MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, MString& value) const
{
    const Use* use = firstUse(flag);
    return use ? use->args.get(index, value) : MStatus(MStatus::kFailure);
}

// Here use is a zero-based count among the uses of this flag. It is counted down at each match:
// for use = 1 the first match lowers it to 0 and the second is the one copied out.
MStatus MArgDatabase::getFlagArgumentList(const char* flag, unsigned int use, MArgList& args) const
{
    const MSyntax::Flag* wanted = m_syntax.findFlag(flag);
    for (const Use& each : m_uses) {
        if (each.flag != wanted || !wanted) continue;
        if (use-- == 0) {
            args = each.args;
            return MStatus::kSuccess;
        }
    }
    return MStatus::kFailure;
}

// The index counts command arguments alone; flags, their arguments and objects do not shift it.
MStatus MArgDatabase::getCommandArgument(unsigned int index, bool& value) const { return m_commandArgs.get(index, value); }
MStatus MArgDatabase::getCommandArgument(unsigned int index, int& value) const { return m_commandArgs.get(index, value); }
MStatus MArgDatabase::getCommandArgument(unsigned int index, double& value) const { return m_commandArgs.get(index, value); }
MStatus MArgDatabase::getCommandArgument(unsigned int index, MString& value) const { return m_commandArgs.get(index, value); }

// The types that carry a unit share the same two bodies; MArgList::get attaches the unit.
#define DV_UNIT_ARGUMENTS(Type)                                                                        \
    MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, Type& value) const     \
    {                                                                                                  \
        const Use* use = firstUse(flag);                                                               \
        return use ? use->args.get(index, value) : MStatus(MStatus::kFailure);                         \
    }                                                                                                  \
    MStatus MArgDatabase::getCommandArgument(unsigned int index, Type& value) const                    \
    {                                                                                                  \
        return m_commandArgs.get(index, value);                                                        \
    }

DV_UNIT_ARGUMENTS(MDistance)
DV_UNIT_ARGUMENTS(MAngle)
DV_UNIT_ARGUMENTS(MTime)

#undef DV_UNIT_ARGUMENTS

MStatus MArgDatabase::getObjects(MStringArray& names) const
{
    if (m_syntax.objectFormat() == MSyntax::kNone) return MStatus::kFailure;
    names = m_objects;
    return MStatus::kSuccess;
}

MStatus MArgDatabase::getObjects(MSelectionList& list) const
{
    if (m_syntax.objectFormat() == MSyntax::kNone) return MStatus::kFailure;
    // The selection stands in only when no object was named; without that setting an empty list is
    // a success.
    if (m_objects.length() == 0 && m_syntax.selectionAsDefault()) return MGlobal::getActiveSelectionList(list);
    // Collected apart from the caller's list, so a name that matches nothing leaves that list as
    // it was.
    MSelectionList named;
    for (unsigned int i = 0; i < m_objects.length(); ++i) {
        if (!named.add(m_objects[i])) {
            dvhost::messages::error("MArgDatabase::getObjects: no object matches name \"" + m_objects[i].str() + "\"");
            return MStatus::kInvalidParameter;
        }
    }
    list = std::move(named);
    return MStatus::kSuccess;
}
