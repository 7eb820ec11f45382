/*
 * Tests a command's words against an MSyntax and returns the first mismatch as text, or builds the
 * usage line for the same syntax. The check walks the words once, taking each flag together with
 * its arguments and setting the other words aside, then tests the number of those plain words and
 * finally their types. Flag errors are therefore reported before count errors, and count errors
 * before type errors. Both entry points take their limits from argCounts, so the usage line and
 * the check agree on how many words are allowed.
 */
#include "plugins/SyntaxCheck.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <maya/MString.h>

namespace dvhost::plugins {
namespace {

// Inclusive bounds on the plain words, with objects counted in.
struct ArgCounts {
    size_t min;
    size_t max; // SIZE_MAX: no limit
};

// Plain arguments, then the objects the syntax takes (none unless it set an object type).
ArgCounts argCounts(const MSyntax& syntax)
{
    // Each typed argument is required, even when minArgs is lower.
    size_t min = std::max<size_t>(syntax.minArgs(), syntax.args().size());
    // A negative maxArgs sets no separate maximum: two typed arguments with minArgs 0 and maxArgs
    // -1 give 2 to 2, and up to one optional object then makes it 2 to 3.
    size_t max = syntax.maxArgs() >= 0 ? static_cast<size_t>(syntax.maxArgs()) : min;
    if (syntax.objectFormat() == MSyntax::kNone) return {min, max};
    // UINT_MAX means no limit here and is widened to SIZE_MAX, which is kept as it is below, since
    // adding to it would wrap round.
    const size_t maxObjects = syntax.maxObjects() == UINT_MAX ? SIZE_MAX : syntax.maxObjects();
    max = maxObjects == SIZE_MAX ? SIZE_MAX : max + maxObjects;
    // When the selection can stand in for the objects, leaving them out must not be refused.
    if (!syntax.selectionAsDefault()) min += syntax.minObjects();
    return {min, max};
}

const char* typeWord(MSyntax::MArgType type)
{
    switch (type) {
    case MSyntax::kSelectionItem: return "NAME";
    case MSyntax::kBoolean: return "BOOL";
    case MSyntax::kLong: return "INT";
    case MSyntax::kUnsigned: return "UINT";
    case MSyntax::kDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime: return "NUMBER";
    case MSyntax::kString:
    case MSyntax::kNoArg: break;
    }
    return "STRING";
}

const char* typeDescription(MSyntax::MArgType type)
{
    switch (type) {
    case MSyntax::kBoolean: return "a boolean";
    case MSyntax::kLong: return "an int";
    case MSyntax::kUnsigned: return "an unsigned int";
    case MSyntax::kDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime: return "a number";
    case MSyntax::kString:
    case MSyntax::kSelectionItem:
    case MSyntax::kNoArg: break;
    }
    return "a string";
}

// Tells whether the word can be read as the type; strings and names take any word.
bool fits(MSyntax::MArgType type, const std::string& word)
{
    const MString text(word);
    switch (type) {
    case MSyntax::kBoolean: {
        const MString lower = text.toLowerCase();
        // Any number counts as a boolean, and the words are matched in any case, so "On" and "0"
        // both fit.
        return text.isDouble() || lower == "true" || lower == "false" || lower == "on" || lower == "off" ||
               lower == "yes" || lower == "no";
    }
    case MSyntax::kLong: return text.isInt();
    case MSyntax::kUnsigned: return text.isInt() && text.asInt() >= 0;
    case MSyntax::kDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime: return text.isDouble();
    case MSyntax::kString:
    case MSyntax::kSelectionItem:
    case MSyntax::kNoArg: break;
    }
    return true;
}

// A word is a flag when it starts with a dash and is not a (negative) number.
bool looksLikeFlag(const std::string& word) { return word.size() > 1 && word[0] == '-' && !MString(word).isDouble(); }

std::string inQuotes(const std::string& word) { return "\"" + word + "\""; }

} // namespace

// Returns at the first problem found; an empty string means that the words fit.
std::string checkSyntax(const MSyntax& syntax, const std::vector<std::string>& words)
{
    // Points into words, which stays unchanged for the whole call.
    std::vector<const std::string*> plain;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!looksLikeFlag(word)) {
            plain.push_back(&word);
            continue;
        }
        const MSyntax::Flag* flag = syntax.findFlag(word.c_str());
        if (!flag) return "unknown flag " + inQuotes(word);
        // Guarantees that the ++i below stays in range: with words "-x" "1", one word is left
        // after the flag, so a flag taking three is refused.
        if (words.size() - i - 1 < flag->args.size())
            return "flag " + inQuotes(word) + " needs " + std::to_string(flag->args.size()) + " argument" +
                   (flag->args.size() == 1 ? "" : "s");
        for (MSyntax::MArgType type : flag->args) {
            // Taken without asking whether it looks like a flag, so a string argument may itself
            // start with a dash.
            const std::string& arg = words[++i];
            if (!fits(type, arg)) return "flag " + inQuotes(word) + ": " + inQuotes(arg) + " is not " + typeDescription(type);
        }
    }
    const ArgCounts counts = argCounts(syntax);
    if (plain.size() < counts.min)
        return "needs " + std::to_string(counts.min) + " argument" + (counts.min == 1 ? "" : "s") + ", got " +
               std::to_string(plain.size());
    if (plain.size() > counts.max)
        return "takes at most " + std::to_string(counts.max) + " argument" + (counts.max == 1 ? "" : "s") +
               ", got " + std::to_string(plain.size());
    // Only words with a declared type are tested; those beyond them, such as objects, were only
    // counted.
    for (size_t i = 0; i < syntax.args().size() && i < plain.size(); ++i)
        if (!fits(syntax.args()[i], *plain[i]))
            return "argument " + std::to_string(i + 1) + ": " + inQuotes(*plain[i]) + " is not " +
                   typeDescription(syntax.args()[i]);
    return {};
}

std::string syntaxUsage(const std::string& name, const MSyntax& syntax)
{
    std::string usage = name;
    for (const MSyntax::Flag& flag : syntax.flags()) {
        usage += " [" + flag.shortName.str() + "/" + flag.longName.str();
        for (MSyntax::MArgType type : flag.args) usage += std::string(" ") + typeWord(type);
        usage += "]";
    }
    const ArgCounts counts = argCounts(syntax);
    // Required words past the typed arguments have no type to show, so they appear as WORD.
    for (size_t i = 0; i < counts.min; ++i)
        usage += std::string(" ") + (i < syntax.args().size() ? typeWord(syntax.args()[i]) : "WORD");
    if (counts.max > counts.min) {
        // With bounds 1 and 2 the line ends in [WORD]; with 1 and 3, or no limit, it ends in
        // [WORD...].
        const size_t optional = counts.max - counts.min;
        usage += optional == 1 ? " [WORD]" : " [WORD...]";
    }
    return usage;
}

} // namespace dvhost::plugins
