/*
 * Gives handlers access to their parsed arguments and flags, and keeps the table in which commands
 * are found by name. The table's rows stay sorted by name: adding, removing and finding all use
 * the same binary search, so an insertion anywhere but at the place it gives would break later
 * lookups. Flag lookups scan the flags in the order given, through one shared name test.
 */
#include "mel/Command.h"

#include <algorithm>

#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

bool named(const ParsedFlag& flag, std::string_view longName)
{
    if (!flag.spec) return false;
    // A flag without a long name is looked up by its short one.
    return flag.spec->longName.empty() ? flag.spec->shortName == longName : flag.spec->longName == longName;
}

auto byName(const CommandSpec& row, std::string_view name) { return row.name < name; }

} // namespace

bool CommandCall::has(std::string_view longName) const { return count(longName) > 0; }

int CommandCall::count(std::string_view longName) const
{
    return static_cast<int>(std::count_if(flags.begin(), flags.end(), [&](const ParsedFlag& f) { return named(f, longName); }));
}

const std::vector<Value>& CommandCall::flag(std::string_view longName, int use) const
{
    int seen = 0;
    for (const ParsedFlag& f : flags) {
        // The counter rises only on a name match, so use 1 is the second occurrence of this flag,
        // whatever flags lie between.
        if (named(f, longName) && seen++ == use) return f.args;
    }
    throw MelError(name + ": flag -" + std::string(longName) + " was not given.");
}

std::vector<std::string> CommandCall::stringArgs(size_t first) const
{
    std::vector<std::string> texts;
    for (size_t i = first; i < args.size(); ++i) {
        for (std::string& text : args[i].asStringArray()) texts.push_back(std::move(text));
    }
    return texts;
}

Value& CommandCall::outputArg(size_t index) const
{
    if (index >= argVariables.size() || !argVariables[index])
        throw MelError(name + ": argument " + std::to_string(index + 1) + " must be a variable.");
    return *argVariables[index];
}

CommandTable& CommandTable::instance()
{
    static CommandTable table;
    return table;
}

bool CommandTable::add(CommandSpec spec)
{
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), spec.name, byName);
    // An empty name is refused as well as a taken one.
    if (spec.name.empty() || (at != m_rows.end() && at->name == spec.name)) return false;
    m_rows.insert(at, std::move(spec));
    return true;
}

bool CommandTable::remove(std::string_view name)
{
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), name, byName);
    if (at == m_rows.end() || at->name != name) return false;
    m_rows.erase(at);
    return true;
}

const CommandSpec* CommandTable::find(std::string_view name) const
{
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), name, byName);
    // The search gives the first name not below the one asked for, so equality must still be
    // checked.
    return at != m_rows.end() && at->name == name ? &*at : nullptr;
}

std::vector<std::string> CommandTable::names() const
{
    std::vector<std::string> list;
    list.reserve(m_rows.size());
    for (const CommandSpec& row : m_rows) list.push_back(row.name);
    return list;
}

} // namespace dvhost::mel
