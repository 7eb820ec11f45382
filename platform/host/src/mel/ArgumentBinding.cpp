/*
 * Sorts a call's evaluated arguments into flags and positional values, checking both against the
 * command's row. A raw row bypasses this and has its arguments copied straight into the call.
 * Otherwise a Binder first looks for a query flag, then walks the arguments once from left to
 * right, converting each flag's values as it meets them, and checks the positional count last.
 * Errors are thrown midway, so a failed call may be left partly filled.
 */
#include "mel/ArgumentBinding.h"

#include <cctype>
#include <cmath>

#include "mel/Lexer.h"
#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

const char* argTypeName(ArgType type)
{
    switch (type) {
    case ArgType::Bool: return "a bool";
    case ArgType::Int: return "an int";
    case ArgType::Float: return "a float";
    case ArgType::String: return "a string";
    }
    return "a value";
}

std::string lowered(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class Binder {
public:
    Binder(const CommandSpec& row, const std::vector<Argument>& args, bool functionSyntax)
        : m_row(row), m_args(args), m_functionSyntax(functionSyntax)
    {
    }

    void bind(CommandCall& call)
    {
        // Query mode must be known before the walk, since the query flag may come after flags
        // whose value handling depends on it.
        const bool query = queryMode();
        std::vector<const FlagSpec*> used;
        for (size_t i = 0; i < m_args.size(); ++i) {
            const Argument& arg = m_args[i];
            if (!isFlagWord(arg)) {
                call.args.push_back(arg.value);
                // Pushed together with the value, so args and argVariables share their indices;
                // the pointer is null when the argument was not a variable.
                call.argVariables.push_back(arg.variable);
                continue;
            }
            const std::string word = flagWord(arg);
            const FlagSpec* spec = findFlag(word);
            if (!spec) fail("Invalid flag \"" + word + "\"");
            // Compares row entries rather than spellings, so the short and the long name of one
            // flag count as a repeat.
            for (const FlagSpec* seen : used) {
                if (seen == spec && !spec->multiUse) fail("Flag \"" + word + "\" can be given only once");
            }
            used.push_back(spec);
            ParsedFlag parsed{spec, {}};
            // In query mode a flag takes no values, so a plain word after it becomes a positional
            // argument and counts in checkCount.
            if (!query) {
                for (size_t k = 0; k < spec->args.size(); ++k) {
                    // Stops at the end of the arguments or at the next flag. A flag wanting three
                    // values but followed by two reports "needs 3 arguments, got 2".
                    if (i + 1 >= m_args.size() || isFlagWord(m_args[i + 1]))
                        fail("Flag \"" + word + "\" needs " + countText(spec->args.size()) + ", got " + std::to_string(k));
                    // Advancing i here consumes the value, so the outer loop resumes after the
                    // flag's last one.
                    parsed.args.push_back(convert(word, spec->args[k], m_args[++i].value));
                }
            }
            call.flags.push_back(std::move(parsed));
        }
        checkCount(call.args.size());
    }

private:
    [[noreturn]] void fail(const std::string& problem) const
    {
        throw MelError(m_row.name + ": " + problem + ". Usage: " + (m_row.usage.empty() ? m_row.name : m_row.usage));
    }

    static std::string countText(size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

    const FlagSpec* findFlag(const std::string& word) const
    {
        if (word.size() < 2 || word[0] != '-') return nullptr;
        const std::string name = word.substr(1);
        for (const FlagSpec& flag : m_row.flags) {
            if (flag.shortName == name || flag.longName == name) return &flag;
        }
        return nullptr;
    }

    // In function syntax a string that matches no flag in the row, even one starting with a dash,
    // is an ordinary value. The "Invalid flag" error therefore arises only for arguments already
    // marked as flags.
    bool isFlagWord(const Argument& arg) const
    {
        if (arg.flag) return true;
        return m_functionSyntax && arg.value.type() == Type::String && findFlag(arg.value.get<std::string>()) != nullptr;
    }

    std::string flagWord(const Argument& arg) const { return arg.flag ? arg.text : arg.value.get<std::string>(); }

    bool queryMode() const
    {
        for (const Argument& arg : m_args) {
            if (!isFlagWord(arg)) continue;
            const FlagSpec* spec = findFlag(flagWord(arg));
            // A flag with short name "q" counts only if it has no long name, so a row can use "q"
            // for some other flag.
            if (spec && (spec->longName == "query" || (spec->longName.empty() && spec->shortName == "q"))) return true;
        }
        return false;
    }

    Value convert(const std::string& word, ArgType type, const Value& v) const
    {
        // Never returns, because fail throws; the Value return type lets callers write it as a
        // return statement. Arrays and empty values are named by type, others by their text.
        auto wrong = [&]() -> Value {
            fail("Flag \"" + word + "\" expects " + argTypeName(type) + ", got " +
                 (v.isArray() || v.isNone() ? std::string(typeName(v.type())) : "\"" + v.asString() + "\""));
        };
        if (v.isArray() || v.isNone()) return wrong();
        bool isInt = false;
        int intValue = 0;
        double floatValue = 0;
        // Strings that read as numbers count as numeric, so a quoted "3" is accepted where an int
        // is expected.
        const bool numeric = v.type() == Type::Int || v.type() == Type::Float ||
                             (v.type() == Type::String && wordIsNumber(v.get<std::string>(), isInt, intValue, floatValue));
        switch (type) {
        case ArgType::Bool: {
            if (numeric) return Value(v.asFloat() != 0.0);
            if (v.type() != Type::String) return wrong();
            const std::string text = lowered(v.get<std::string>());
            if (text == "true" || text == "on" || text == "yes") return Value(true);
            if (text == "false" || text == "off" || text == "no") return Value(false);
            return wrong();
        }
        case ArgType::Int: {
            if (!numeric) return wrong();
            const double d = v.asFloat();
            // Checked before the cast, which is undefined outside int's range. 3.0 passes as 3,
            // while 3.5 and NaN fail the trunc comparison and infinities fail the range.
            if (d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0) return wrong();
            return Value(static_cast<int>(d));
        }
        case ArgType::Float:
            if (!numeric) return wrong();
            return Value(v.asFloat());
        case ArgType::String: return Value(v.asString());
        }
        return wrong();
    }

    void checkCount(size_t given) const
    {
        const int min = m_row.minArgs;
        const int max = m_row.maxArgs;
        // A negative max means no upper limit. With min 1 and max 3, four arguments give "Expected
        // 1 to 3 arguments, got 4".
        if (static_cast<long long>(given) >= min && (max < 0 || static_cast<long long>(given) <= max)) return;
        std::string expected;
        if (max == 0) expected = "no arguments";
        else if (max < 0) expected = "at least " + countText(static_cast<size_t>(min));
        else if (min == max) expected = countText(static_cast<size_t>(min));
        else expected = std::to_string(min) + " to " + countText(static_cast<size_t>(max));
        fail("Expected " + expected + ", got " + std::to_string(given));
    }

    const CommandSpec& m_row;
    const std::vector<Argument>& m_args;
    bool m_functionSyntax;
};

} // namespace

void bindArguments(const CommandSpec& row, const std::vector<Argument>& args, bool functionSyntax, CommandCall& call)
{
    if (row.raw) {
        for (const Argument& arg : args) {
            if (arg.value.isArray()) {
                // An array spreads into one word per element but stays a single entry in args, so
                // words and args can differ in length: a two-element array plus one scalar gives
                // three words and two args.
                for (std::string& element : arg.value.asStringArray()) call.words.push_back(std::move(element));
            } else {
                call.words.push_back(arg.text);
            }
            call.args.push_back(arg.value);
            call.argVariables.push_back(arg.variable);
        }
        return;
    }
    Binder(row, args, functionSyntax).bind(call);
}

} // namespace dvhost::mel
