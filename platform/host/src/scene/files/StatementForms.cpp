#include "scene/files/StatementForms.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace dvhost::scene::files {
namespace {

struct FlagRule {
    const char* name; // the short name, as forms keep it
    const char* longName;
    bool takesArgument;
};

struct CommandRule {
    std::vector<FlagRule> flags;
    size_t minArgs;
    size_t maxArgs; // SIZE_MAX: any number
};

// The flags the real host writes, short and long. Those that only describe how
// the host's own interface shows a value (keyable, channel box, capacity hints)
// are accepted and have nothing to apply here; setAttr's lock is applied.
const std::map<std::string, CommandRule>& rules()
{
    static const std::map<std::string, CommandRule> table{
        // requires [-nodeType T]... [-dataType T]... PLUGIN VERSION
        {"requires", {{{"nodeType", "nodeType", true}, {"dataType", "dataType", true}}, 2, 2}},
        // createNode TYPE [-n NAME] [-p PARENT] [-s] [-ss]
        {"createNode",
         {{{"n", "name", true}, {"p", "parent", true}, {"s", "shared", false}, {"ss", "skipSelect", false}}, 1, 1}},
        // setAttr [-s N] [-ch N] [-av] [-k B] [-l B] [-cb B] [-ca B] [-c] [-type T] PLUG VALUE...
        {"setAttr",
         {{{"s", "size", true},
           {"ch", "capacityHint", true},
           {"av", "alteredValue", false},
           {"k", "keyable", true},
           {"l", "lock", true},
           {"cb", "channelBox", true},
           {"ca", "caching", true},
           {"c", "clamp", false},
           {"type", "typ", true}},
          1,
          SIZE_MAX}},
        // connectAttr [-f] [-na] [-l B] [-rd B] SOURCE DESTINATION
        {"connectAttr",
         {{{"f", "force", false}, {"na", "nextAvailable", false}, {"l", "lock", true}, {"rd", "referenceDest", true}},
          2,
          2}},
        // parent [-s] [-r] [-nc] [-add] CHILD PARENT | parent -w CHILD
        {"parent",
         {{{"s", "shape", false},
           {"r", "relative", false},
           {"nc", "noConnections", false},
           {"add", "addObject", false},
           {"w", "world", false}},
          1,
          2}},
        // currentUnit [-l LINEAR] [-a ANGULAR] [-t TIME]
        {"currentUnit", {{{"l", "linear", true}, {"a", "angle", true}, {"t", "time", true}}, 0, 0}},
        // addAttr [-ci B] [-k B] [-m] [-im B] -sn SHORT -ln LONG [-at TYPE | -dt TYPE] [-en NAMES] [-min V] [-max V]
        //         [-dv V] [-p PARENT] [-nc N]
        {"addAttr",
         {{{"ci", "cachedInternally", true},
           {"k", "keyable", true},
           {"sn", "shortName", true},
           {"ln", "longName", true},
           {"at", "attributeType", true},
           {"dt", "dataType", true},
           {"en", "enumName", true},
           {"min", "minValue", true},
           {"max", "maxValue", true},
           {"dv", "defaultValue", true},
           {"p", "parent", true},
           {"nc", "numberOfChildren", true},
           {"m", "multi", false},
           {"im", "indexMatters", true}},
          0,
          0}},
        // select [-ne] [-r] [-add] NAME...
        {"select", {{{"ne", "noExpand", false}, {"r", "replace", false}, {"add", "add", false}}, 0, SIZE_MAX}},
    };
    return table;
}

// A flag is "-" and a letter; "-5" and "-0.25" are numbers.
bool looksLikeFlag(const Word& word)
{
    return !word.quoted && word.text.size() > 1 && word.text[0] == '-' &&
           std::isalpha(static_cast<unsigned char>(word.text[1]));
}

std::string splitInto(const Statement& statement, Form& form)
{
    const std::string& command = statement.words.front().text;
    auto rule = rules().find(command);
    if (rule == rules().end()) return {};
    for (size_t i = 1; i < statement.words.size(); ++i) {
        const Word& word = statement.words[i];
        if (!looksLikeFlag(word)) {
            form.args.push_back(word);
            continue;
        }
        std::string name = word.text.substr(1);
        auto flag = std::find_if(rule->second.flags.begin(), rule->second.flags.end(),
                                 [&](const FlagRule& f) { return name == f.name || name == f.longName; });
        // Another tool's flag need not stop the open: the statement is applied without it, with a warning.
        if (flag == rule->second.flags.end()) {
            form.unknownFlags.push_back(word.text);
            continue;
        }
        if (!flag->takesArgument) {
            form.flags.emplace_back(flag->name, std::nullopt);
            continue;
        }
        if (i + 1 >= statement.words.size()) return command + ": \"" + word.text + "\" needs a value";
        form.flags.emplace_back(flag->name, statement.words[++i]);
    }
    if (form.args.size() < rule->second.minArgs)
        return command + ": " + std::to_string(rule->second.minArgs) + " argument" +
               (rule->second.minArgs == 1 ? "" : "s") + " needed, " + std::to_string(form.args.size()) + " given";
    if (form.args.size() > rule->second.maxArgs)
        return command + ": at most " + std::to_string(rule->second.maxArgs) + " arguments, " +
               std::to_string(form.args.size()) + " given";
    return {};
}

} // namespace

bool Form::has(const std::string& name) const
{
    return std::any_of(flags.begin(), flags.end(), [&](const auto& f) { return f.first == name; });
}

const Word* Form::flag(const std::string& name) const
{
    for (const auto& f : flags)
        if (f.first == name && f.second) return &*f.second;
    return nullptr;
}

bool isKnownCommand(const std::string& command) { return rules().count(command) > 0; }

bool isIgnoredCommand(const std::string& command)
{
    static const char* const ignored[] = {"fileInfo", "file", "lockNode", "relationship", "rename"};
    return std::any_of(std::begin(ignored), std::end(ignored), [&](const char* c) { return command == c; });
}

std::string checkForm(const Statement& statement)
{
    if (statement.words.front().quoted) return "a statement starts with a command name, not a quoted text";
    Form form;
    return splitInto(statement, form);
}

Form formOf(const Statement& statement)
{
    Form form;
    splitInto(statement, form);
    return form;
}

} // namespace dvhost::scene::files
