// Built-in string commands.
#include <fnmatch.h>
#include <regex.h>

#include <algorithm>
#include <cctype>

#include "core/Init.h"
#include "mel/Builtins.h"
#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

// Each character of the delimiters separates on its own, and a run of them counts as one. For
// ",a,,b" and "," the parts start at 1 and 4, giving "a" and "b". Without delimiters a non-empty
// text is one part; a text that is empty or holds only delimiters gives none.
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

// A compiled POSIX extended expression (the dialect MEL's match and substitute
// use). The C library's matcher is used rather than std::regex, whose recursive
// matcher overflows the stack on long texts. Back-references are refused: they
// make matching exponential.
class Pattern {
public:
    // Compiles the pattern or throws an error naming the calling command, so an object that exists
    // can be searched with.
    Pattern(const CommandCall& call, const std::string& pattern)
    {
        for (size_t i = 0; i + 1 < pattern.size(); ++i) {
            if (pattern[i] == '\\' && std::isdigit(static_cast<unsigned char>(pattern[i + 1])))
                throw MelError(call.name + ": back-references (" + pattern.substr(i, 2) + ") are not supported in \"" + pattern + "\".");
            // Skips the escaped character, so that in an escaped backslash followed by 1 the
            // second backslash is not taken for the start of a back-reference.
            if (pattern[i] == '\\') ++i;
        }
        const int rc = regcomp(&m_regex, pattern.c_str(), REG_EXTENDED);
        // The destructor does not run for an object whose constructor throws, so regfree() is
        // called only on an expression that compiled.
        if (rc != 0) {
            char reason[256];
            regerror(rc, &m_regex, reason, sizeof reason);
            throw MelError(call.name + ": invalid regular expression \"" + pattern + "\": " + reason + ".");
        }
    }
    ~Pattern() { regfree(&m_regex); }
    // The object owns what regcomp() allocated; a copy would free it a second time.
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // The first match in the text as [begin, end), or false.
    bool search(const std::string& text, size_t& begin, size_t& end) const
    {
        regmatch_t match[1];
        // With REG_STARTEND these two fields are also input: they bound the text to search, so a
        // zero byte inside it does not end it early. On success they hold the match.
        match[0].rm_so = 0;
        match[0].rm_eo = static_cast<regoff_t>(text.size());
        // Any failure of the matcher, not just the lack of a match, is returned as false, and
        // begin and end keep their old values.
        if (regexec(&m_regex, text.c_str(), 1, match, REG_STARTEND) != 0) return false;
        begin = static_cast<size_t>(match[0].rm_so);
        end = static_cast<size_t>(match[0].rm_eo);
        return true;
    }

private:
    regex_t m_regex;
};

void substringCommand(CommandCall& call)
{
    const std::string text = scalarText(call, 0);
    const int start = call.args[1].asInt();
    const int end = call.args[2].asInt();
    if (start < 1) throw MelError("substring: the start index must be 1 or more, not " + std::to_string(start) + ".");
    // END counts from 1 and is included. For "hello" 2 3, last is 3 and first is 1, which gives
    // "el". A negative end is raised to 0 before the cast, as it would otherwise become a huge
    // number; an end past the text is cut to its size.
    const size_t last = std::min(static_cast<size_t>(std::max(end, 0)), text.size());
    const size_t first = static_cast<size_t>(start) - 1;
    // The comparison also covers a start beyond the text, for which substr() would throw.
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
    // With two arguments the second is the buffer, so delimiters are read only when there are
    // three.
    const std::string delimiters = call.args.size() == 3 ? scalarText(call, 1) : kWhitespace;
    Value& buffer = call.outputArg(call.args.size() - 1);
    // Checked before anything is assigned, so a variable of another type keeps its value.
    if (buffer.type() != Type::StringArray)
        throw MelError(std::string("tokenize: the last argument must be a string array variable, not ") +
                       typeName(buffer.type()) + ".");
    std::vector<std::string> parts = split(text, delimiters);
    // The count has to be taken before the parts are moved into the buffer.
    call.result = Value(static_cast<int>(parts.size()));
    buffer = Value(std::move(parts));
}

void strcmpCommand(CommandCall& call)
{
    const int order = scalarText(call, 0).compare(scalarText(call, 1));
    // compare() promises only the sign of its result, so it is reduced to -1, 0 or 1.
    call.result = Value(order < 0 ? -1 : order > 0 ? 1 : 0);
}

void gmatchCommand(CommandCall& call)
{
    // The command takes the text first, fnmatch() the pattern first. The whole text has to match,
    // and with no flags set * also matches "/" and a leading dot.
    call.result = Value(fnmatch(scalarText(call, 1).c_str(), scalarText(call, 0).c_str(), 0) == 0);
}

// match PATTERN TEXT: the first part of TEXT the pattern matches, "" when none.
void matchCommand(CommandCall& call)
{
    const std::string subject = scalarText(call, 1);
    size_t begin = 0, end = 0;
    const bool found = Pattern(call, scalarText(call, 0)).search(subject, begin, end);
    // An empty match gives the same result as none: "x*" finds an empty piece at the start of
    // "abc".
    call.result = Value(found ? subject.substr(begin, end - begin) : std::string());
}

// substitute PATTERN TEXT REPLACEMENT: TEXT with its first match replaced by REPLACEMENT, taken literally.
void substituteCommand(CommandCall& call)
{
    const std::string subject = scalarText(call, 1);
    size_t begin = 0, end = 0;
    if (!Pattern(call, scalarText(call, 0)).search(subject, begin, end)) {
        call.result = Value(subject);
        return;
    }
    // For "b+", "abbc" and "X" the match is [1, 3), so the result is "a" + "X" + "c".
    call.result = Value(subject.substr(0, begin) + scalarText(call, 2) + subject.substr(end));
}

void stringArrayToStringCommand(CommandCall& call)
{
    const std::vector<std::string> parts = arrayArg(call, 0).asStringArray();
    const std::string separator = scalarText(call, 1);
    std::string text;
    // The separator goes before each element but the first, so there is none at either end, and an
    // empty array gives an empty text.
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : std::string()) + parts[i];
    call.result = Value(text);
}

void stringToStringArrayCommand(CommandCall& call)
{
    // Not an exact reverse of stringArrayToString: "a", "" and "b" joined with "," give "a,,b",
    // which splits into just "a" and "b".
    call.result = Value(split(scalarText(call, 0), scalarText(call, 1)));
}

int upper(int c) { return std::toupper(c); }
int lower(int c) { return std::tolower(c); }

template <int (*Convert)(int)>
void changeCase(CommandCall& call)
{
    std::string text = scalarText(call, 0);
    // toupper() and tolower() are undefined for negative values other than EOF, hence the cast to
    // unsigned char. The text is converted byte by byte.
    for (char& c : text) c = static_cast<char>(Convert(static_cast<unsigned char>(c)));
    call.result = Value(text);
}

void stripCommand(CommandCall& call)
{
    const std::string text = scalarText(call, 0);
    const size_t first = text.find_first_not_of(kWhitespace);
    // A text that is empty or all whitespace has no first character to keep, and the length
    // computed below would be meaningless.
    if (first == std::string::npos) {
        call.result = Value(std::string());
        return;
    }
    const size_t last = text.find_last_not_of(kWhitespace);
    // For two spaces, "ab" and one space, first is 2 and last is 3, so 2 characters are kept.
    call.result = Value(text.substr(first, last - first + 1));
}

void startsWithCommand(CommandCall& call) { call.result = Value(scalarText(call, 0).starts_with(scalarText(call, 1))); }

void endsWithCommand(CommandCall& call) { call.result = Value(scalarText(call, 0).ends_with(scalarText(call, 1))); }

// substituteAllString TEXT FIND REPLACEMENT: every occurrence of FIND, as plain
// text, replaced from left to right; an empty FIND changes nothing.
void substituteAllStringCommand(CommandCall& call)
{
    const std::string text = scalarText(call, 0), find = scalarText(call, 1), replacement = scalarText(call, 2);
    // An empty FIND would match at the same position again and again, and the loop below would
    // never end.
    if (find.empty()) {
        call.result = Value(text);
        return;
    }
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
        out.append(text, from, at - from).append(replacement);
        // The search resumes after the match in the original text, so replacements are not
        // searched. With "aaa", "aa" and "b" the result is "ba".
        from = at + find.size();
    }
    call.result = Value(out.append(text, from));
}

// The first occurrence of each text, in the order given.
void stringArrayRemoveDuplicatesCommand(CommandCall& call)
{
    std::vector<std::string> kept;
    // Each item is compared with those already kept, so the time grows with the square of the
    // number of distinct texts.
    for (std::string& item : arrayArg(call, 0).asStringArray())
        if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(std::move(item));
    call.result = Value(std::move(kept));
}

void capitalizeStringCommand(CommandCall& call)
{
    std::string text = scalarText(call, 0);
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    call.result = Value(text);
}

// format [-s TEXT]... FORMAT: each ^Ns in FORMAT becomes the N-th -s text
// (counting from 1); any other ^ stays as it is.
void formatCommand(CommandCall& call)
{
    const std::string pattern = scalarText(call, 0);
    std::vector<std::string> texts;
    // Collects the -s texts in the order given; flags are counted by long name, hence "stringArg".
    for (int i = 0; i < call.count("stringArg"); ++i) texts.push_back(call.flag("stringArg", i)[0].asString());
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        size_t digits = i + 1;
        while (digits < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[digits]))) ++digits;
        // A ^ counts only with at least one digit and an "s" right behind the digits; "^s", "^2"
        // and "^2x" are copied as they are.
        if (pattern[i] != '^' || digits == i + 1 || digits >= pattern.size() || pattern[digits] != 's') {
            out += pattern[i];
            continue;
        }
        const std::string number = pattern.substr(i + 1, digits - i - 1);
        // A number of more than 6 digits becomes 0 and gets the error below, instead of risking an
        // overflow in stoul().
        const size_t n = number.size() > 6 ? 0 : std::stoul(number);
        if (n < 1 || n > texts.size())
            throw MelError("format: \"^" + number + "s\" refers to argument " + number + ", but " +
                           std::to_string(texts.size()) + " -s argument" + (texts.size() == 1 ? " is" : "s are") + " given.");
        // Inserted texts are not scanned again, so a "^1s" inside one of them stays as it is.
        out += texts[n - 1];
        // Moves to the "s"; the loop's own step then goes past it. For "^2s" at 0, digits is 2 and
        // reading goes on at 3.
        i = digits;
    }
    call.result = Value(out);
}

void registerRows()
{
    CommandTable& table = CommandTable::instance();
    table.add(builtinRow("substituteAllString", "substituteAllString TEXT FIND REPLACEMENT", 3, 3,
                         substituteAllStringCommand));
    table.add(builtinRow("stringArrayRemoveDuplicates", "stringArrayRemoveDuplicates ARRAY", 1, 1,
                         stringArrayRemoveDuplicatesCommand));
    table.add(builtinRow("capitalizeString", "capitalizeString TEXT", 1, 1, capitalizeStringCommand));
    CommandSpec format = builtinRow("format", "format [-s TEXT]... FORMAT", 1, 1, formatCommand);
    // The last value allows the flag to be repeated, which the handler needs to collect several
    // texts.
    format.flags = {{"s", "stringArg", {ArgType::String}, true}};
    table.add(std::move(format));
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
