// Built-in string commands.
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "core/Init.h"
#include "mel/Builtins.h"
#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

// libstdc++'s regex matcher recurses once per character it consumes, so a very
// long subject could overflow the stack; longer texts are refused with an error.
constexpr size_t kMaxRegexSubject = 20000;

std::vector<std::string> split(const std::string& text, const std::string& delimiters)
{
    std::vector<std::string> parts;
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return parts;
}

const std::string kWhitespace = " \t\n\r\f\v";

std::regex compiled(const CommandCall& call, const std::string& pattern, const std::string& subject)
{
    if (subject.size() > kMaxRegexSubject)
        throw MelError(call.name + ": the text is too long to match (" + std::to_string(subject.size()) + " characters; at most " +
                       std::to_string(kMaxRegexSubject) + ").");
    try {
        return std::regex(pattern, std::regex::extended);
    } catch (const std::regex_error& e) {
        throw MelError(call.name + ": invalid regular expression \"" + pattern + "\": " + e.what() + ".");
    }
}

std::smatch search(const CommandCall& call, const std::string& pattern, const std::string& subject)
{
    const std::regex re = compiled(call, pattern, subject);
    std::smatch found;
    try {
        std::regex_search(subject, found, re);
    } catch (const std::regex_error& e) {
        throw MelError(call.name + ": the regular expression \"" + pattern + "\" could not be matched: " + e.what() + ".");
    }
    return found;
}

void substringCommand(CommandCall& call)
{
    const std::string text = scalarText(call, 0);
    const int start = call.args[1].asInt();
    const int end = call.args[2].asInt();
    if (start < 1) throw MelError("substring: the start index must be 1 or more, not " + std::to_string(start) + ".");
    const size_t last = std::min(static_cast<size_t>(std::max(end, 0)), text.size());
    const size_t first = static_cast<size_t>(start) - 1;
    call.result = Value(first < last ? text.substr(first, last - first) : std::string());
}

// tokenize TEXT -> string[]; tokenize TEXT BUFFER and tokenize TEXT DELIMITERS BUFFER fill the
// string array variable BUFFER and return the number of parts. Empty parts are skipped.
void tokenizeCommand(CommandCall& call)
{
    const std::string text = scalarText(call, 0);
    if (call.args.size() == 1) {
        call.result = Value(split(text, kWhitespace));
        return;
    }
    const std::string delimiters = call.args.size() == 3 ? scalarText(call, 1) : kWhitespace;
    Value& buffer = call.outputArg(call.args.size() - 1);
    if (buffer.type() != Type::StringArray)
        throw MelError(std::string("tokenize: the last argument must be a string array variable, not ") +
                       typeName(buffer.type()) + ".");
    std::vector<std::string> parts = split(text, delimiters);
    call.result = Value(static_cast<int>(parts.size()));
    buffer = Value(std::move(parts));
}

void strcmpCommand(CommandCall& call)
{
    const int order = scalarText(call, 0).compare(scalarText(call, 1));
    call.result = Value(order < 0 ? -1 : order > 0 ? 1 : 0);
}

void gmatchCommand(CommandCall& call)
{
    call.result = Value(fnmatch(scalarText(call, 1).c_str(), scalarText(call, 0).c_str(), 0) == 0);
}

// match PATTERN TEXT: the first part of TEXT the pattern matches, "" when none.
void matchCommand(CommandCall& call)
{
    const std::string subject = scalarText(call, 1);
    const std::smatch found = search(call, scalarText(call, 0), subject);
    call.result = Value(found.empty() ? std::string() : found.str(0));
}

// substitute PATTERN TEXT REPLACEMENT: TEXT with its first match replaced by REPLACEMENT, taken literally.
void substituteCommand(CommandCall& call)
{
    const std::string subject = scalarText(call, 1);
    const std::smatch found = search(call, scalarText(call, 0), subject);
    if (found.empty()) {
        call.result = Value(subject);
        return;
    }
    call.result = Value(found.prefix().str() + scalarText(call, 2) + found.suffix().str());
}

void stringArrayToStringCommand(CommandCall& call)
{
    const std::vector<std::string> parts = arrayArg(call, 0).asStringArray();
    const std::string separator = scalarText(call, 1);
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : std::string()) + parts[i];
    call.result = Value(text);
}

void stringToStringArrayCommand(CommandCall& call)
{
    call.result = Value(split(scalarText(call, 0), scalarText(call, 1)));
}

int upper(int c) { return std::toupper(c); }
int lower(int c) { return std::tolower(c); }

template <int (*Convert)(int)>
void changeCase(CommandCall& call)
{
    std::string text = scalarText(call, 0);
    for (char& c : text) c = static_cast<char>(Convert(static_cast<unsigned char>(c)));
    call.result = Value(text);
}

void stripCommand(CommandCall& call)
{
    const std::string text = scalarText(call, 0);
    const size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) {
        call.result = Value(std::string());
        return;
    }
    const size_t last = text.find_last_not_of(kWhitespace);
    call.result = Value(text.substr(first, last - first + 1));
}

void startsWithCommand(CommandCall& call) { call.result = Value(scalarText(call, 0).starts_with(scalarText(call, 1))); }

void endsWithCommand(CommandCall& call) { call.result = Value(scalarText(call, 0).ends_with(scalarText(call, 1))); }

void registerRows()
{
    CommandTable& table = CommandTable::instance();
    table.add(builtinRow("substring", "substring TEXT START END", 3, 3, substringCommand));
    table.add(builtinRow("tokenize", "tokenize TEXT [[DELIMITERS] BUFFER]", 1, 3, tokenizeCommand));
    table.add(builtinRow("strcmp", "strcmp TEXT1 TEXT2", 2, 2, strcmpCommand));
    table.add(builtinRow("gmatch", "gmatch TEXT PATTERN", 2, 2, gmatchCommand));
    table.add(builtinRow("match", "match PATTERN TEXT", 2, 2, matchCommand));
    table.add(builtinRow("substitute", "substitute PATTERN TEXT REPLACEMENT", 3, 3, substituteCommand));
    table.add(builtinRow("stringArrayToString", "stringArrayToString ARRAY SEPARATOR", 2, 2, stringArrayToStringCommand));
    table.add(builtinRow("stringToStringArray", "stringToStringArray TEXT DELIMITERS", 2, 2, stringToStringArrayCommand));
    table.add(builtinRow("toupper", "toupper TEXT", 1, 1, changeCase<upper>));
    table.add(builtinRow("tolower", "tolower TEXT", 1, 1, changeCase<lower>));
    table.add(builtinRow("strip", "strip TEXT", 1, 1, stripCommand));
    table.add(builtinRow("startsWith", "startsWith TEXT PREFIX", 2, 2, startsWithCommand));
    table.add(builtinRow("endsWith", "endsWith TEXT SUFFIX", 2, 2, endsWithCommand));
}

const InitHook hook(InitStage::Commands, registerRows);

} // namespace
} // namespace dvhost::mel
