/*
 * Parses TOML text into a Config and gathers what is wrong with it as problems with line numbers,
 * instead of stopping at the first bad value. parseConfig starts from a copy of the base, if
 * given, scans the raw text for names nested too deeply, and only then lets the TOML library build
 * its tree. A Reader walks that tree and overwrites just the fields whose keys are present and
 * valid, so the others keep their base or default value. The problems are sorted by line at the
 * end, and describeProblems turns them into messages. A result with problems still holds a partly
 * filled Config.
 */
#include "config/ConfigParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include <toml++/toml.h>

namespace quelmar {
namespace {

int lineOf(const toml::source_region& region) { return static_cast<int>(region.begin.line); }

const char* typeName(const toml::node& node)
{
    switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    default: return "nothing";
    }
}

// For messages only: the stream's default precision is six digits, so 0.016666666666666666 shows
// as 0.0166667.
std::string formatNumber(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// One pass over the document; each read* function checks one key's value.
class Reader {
public:
    Reader(ParsedConfig& out, std::string folder) : out_(out), folder_(std::move(folder)) {}

    // Records the problem and lets reading go on, so one pass can report several mistakes.
    void problem(int line, std::string message) { out_.problems.push_back({line, std::move(message)}); }

    // section := table of keys, each known key read by its handler
    template <typename Handler>
    void readSection(const toml::table& table, const std::string& where, Handler&& handler)
    {
        // The handler returns true for a key it knows even when the value was bad, since the
        // value's reader has already reported that. False means an unknown key, and nothing else;
        // mixing the two would report one mistake twice.
        for (const auto& [key, node] : table) {
            if (!handler(std::string(key.str()), node))
                problem(lineOf(key.source()), "unknown key \"" + std::string(key.str()) + "\" in " + where);
        }
    }

    const toml::table* asTable(const toml::node& node, const std::string& what)
    {
        if (const toml::table* t = node.as_table())
            return t;
        problem(lineOf(node.source()), what + " must be a table, not " + typeName(node));
        return nullptr;
    }

    bool readBool(const toml::node& node, const std::string& key, bool& value)
    {
        // The exact form does no conversion, so 1 is not accepted as true. On failure the target
        // is left alone and keeps its default, as in the other read functions.
        if (auto v = node.value_exact<bool>()) {
            value = *v;
            return true;
        }
        problem(lineOf(node.source()), quoted(key) + " must be true or false, not " + typeName(node));
        return false;
    }

    bool readString(const toml::node& node, const std::string& key, std::string& value)
    {
        if (auto v = node.value_exact<std::string>()) {
            value = *v;
            return true;
        }
        problem(lineOf(node.source()), quoted(key) + " must be a string, not " + typeName(node));
        return false;
    }

    // Numbers: integers and floats both; the range is inclusive.
    bool readNumber(const toml::node& node, const std::string& key, double low, double high, double& value)
    {
        // An exact read as double refuses an integer, so both types are tried; that lets a file
        // say 1 where 1.0 is meant.
        double v = 0;
        if (auto i = node.value_exact<int64_t>())
            v = static_cast<double>(*i);
        else if (auto f = node.value_exact<double>())
            v = *f;
        else {
            problem(lineOf(node.source()), quoted(key) + " must be a number, not " + typeName(node));
            return false;
        }
        // TOML can spell nan and inf. NaN would slip through both comparisons, as each is false
        // for it, hence the separate finiteness test.
        if (!std::isfinite(v) || v < low || v > high) {
            problem(lineOf(node.source()), quoted(key) + " is " + formatNumber(v) + " but must be between " +
                                               formatNumber(low) + " and " + formatNumber(high));
            return false;
        }
        value = v;
        return true;
    }

    // A positive scale: above zero.
    bool readPositive(const toml::node& node, const std::string& key, double high, double& value)
    {
        double v = 0;
        // The range includes 0, so zero passes here and is turned away below with a clearer
        // message. The local keeps it from reaching the caller's field.
        if (!readNumber(node, key, 0, high, v))
            return false;
        if (v == 0) {
            problem(lineOf(node.source()), quoted(key) + " must be greater than 0");
            return false;
        }
        value = v;
        return true;
    }

    std::string resolvePath(const std::string& path) const
    {
        // Relative paths belong to the configuration's folder, not to the process's working
        // directory.
        if (path.empty() || folder_.empty() || std::filesystem::path(path).is_absolute())
            return path;
        // Works on the text alone, without looking at the disk: "../rec/a" in "/etc/quelmar"
        // becomes "/etc/rec/a".
        return (std::filesystem::path(folder_) / path).lexically_normal().string();
    }

    // [source]: kind, file, pace, path, record
    void readSource(const toml::table& table)
    {
        SourceSettings& s = out_.config.source;
        // Starts as the table's own line, so that the check at the end has a place to point to
        // when the kind is inherited from the base.
        int kindLine = lineOf(table.source());
        readSection(table, "[source]", [&](const std::string& key, const toml::node& node) {
            std::string text;
            if (key == "kind") {
                kindLine = lineOf(node.source());
                if (readString(node, key, text)) {
                    if (text == "inject") s.kind = SourceKind::Inject;
                    else if (text == "replay") s.kind = SourceKind::Replay;
                    else if (text == "socket") s.kind = SourceKind::Socket;
                    else if (text == "spacenav") s.kind = SourceKind::Spacenav;
                    else
                        problem(kindLine, "unknown source kind " + quoted(text) +
                                              " (expected inject, replay, socket or spacenav)");
                }
            } else if (key == "file") {
                if (readString(node, key, text))
                    s.file = resolvePath(text);
            } else if (key == "pace") {
                if (readString(node, key, text)) {
                    if (text == "realtime") s.pace = ReplayPace::Realtime;
                    else if (text == "consumer") s.pace = ReplayPace::Consumer;
                    else
                        problem(lineOf(node.source()),
                                "unknown replay pace " + quoted(text) + " (expected realtime or consumer)");
                }
            } else if (key == "path") {
                if (readString(node, key, text))
                    s.socketPath = resolvePath(text);
            } else if (key == "record") {
                if (readString(node, key, text))
                    s.record = resolvePath(text);
            } else {
                return false;
            }
            return true;
        });
        // Has to wait until the whole section is read, as the kind and the file are separate keys.
        // A file name inherited from the base satisfies it too.
        if (s.kind == SourceKind::Replay && s.file.empty())
            problem(kindLine, "the replay source needs a session file (key \"file\")");
    }

    // [motion]: scales, dead zone, report period handling, rest time, coalescing
    void readMotion(const toml::table& table)
    {
        MotionSettings& m = out_.config.motion;
        // These record which of the two periods the file itself set with a valid value; the
        // comparison after the loop treats a given limit differently from an inherited one.
        bool periodSeen = false, maxSeen = false;
        int maxLine = 0;
        readSection(table, "[motion]", [&](const std::string& key, const toml::node& node) {
            if (key == "translation_scale") readPositive(node, key, 1e6, m.translationScale);
            else if (key == "rotation_scale") readPositive(node, key, 1e6, m.rotationScale);
            else if (key == "dead_zone") readNumber(node, key, 0, 1e6, m.deadZone);
            else if (key == "sensitivity") readPositive(node, key, 1000, m.sensitivity);
            else if (key == "dominant") readBool(node, key, m.dominant);
            else if (key == "report_period") periodSeen = readPositive(node, key, 1.0, m.reportPeriod);
            else if (key == "max_report_period") {
                maxSeen = readPositive(node, key, 10.0, m.maxReportPeriod);
                maxLine = lineOf(node.source());
            } else if (key == "rest_time") readNumber(node, key, 0, 60, m.restTime);
            else if (key == "coalesce") readBool(node, key, m.coalesce);
            else return false;
            return true;
        });
        // With report_period = 0.5 alone, the default limit of 0.1 is raised to 0.5, since the
        // user never chose it. With max_report_period = 0.2 beside it, the two contradict each
        // other and that line is reported.
        if (m.maxReportPeriod < m.reportPeriod) {
            if (maxSeen)
                problem(maxLine, "\"max_report_period\" (" + formatNumber(m.maxReportPeriod) +
                                     ") is shorter than \"report_period\" (" + formatNumber(m.reportPeriod) + ")");
            else if (periodSeen)
                m.maxReportPeriod = m.reportPeriod;
        }
    }

    // [axes.NAME]: invert, scale for tx, ty, tz, rx, ry, rz
    void readAxes(const toml::table& table)
    {
        for (const auto& [key, node] : table) {
            const std::string name(key.str());
            size_t index = 0;
            // The position found also indexes the axes array, so both must keep the same order.
            // Reaching the end means the name is unknown.
            while (index < kAxisNames.size() && name != kAxisNames[index])
                ++index;
            if (index == kAxisNames.size()) {
                problem(lineOf(key.source()), "unknown axis " + quoted(name) + " (expected tx, ty, tz, rx, ry or rz)");
                continue;
            }
            const toml::table* axis = asTable(node, "[axes." + name + "]");
            if (!axis)
                continue;
            AxisSettings& a = out_.config.motion.axes[index];
            // Writes straight into the axis, so keys left out keep their values. Unlike the scales
            // in [motion], an axis scale may be 0.
            readSection(*axis, "[axes." + name + "]", [&](const std::string& k, const toml::node& n) {
                if (k == "invert") readBool(n, k, a.invert);
                else if (k == "scale") readNumber(n, k, 0, 1000, a.scale);
                else if (k == "dead_zone") {
                    // Read into a local because the field is optional: an explicit 0 is stored and
                    // differs from an absent key, which leaves the [motion] dead zone in force.
                    double v = 0;
                    if (readNumber(n, k, 0, 1e6, v)) a.deadZone = v;
                }
                else return false;
                return true;
            });
        }
    }

    // [maps.NAME]: BUTTON = "ACTION", BUTTON a positive integer
    void readMaps(const toml::table& table)
    {
        for (const auto& [key, node] : table) {
            // Built apart from the configuration, so that an entry that is not a table leaves the
            // default map of that name in place.
            BindingMapSettings map;
            map.name = std::string(key.str());
            const toml::table* bindings = asTable(node, "binding map " + quoted(map.name));
            if (!bindings)
                continue;
            for (const auto& [buttonKey, actionNode] : *bindings) {
                const std::string text(buttonKey.str());
                const int line = lineOf(buttonKey.source());
                int32_t button = 0;
                // The whole key must be used up: "1a" stops early, "3000000000" overflows int32_t
                // and sets the error, and "-3" parses but fails the test for a positive number.
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), button);
                if (text.empty() || text[0] == '+' || ec != std::errc() || end != text.data() + text.size() ||
                    button <= 0) {
                    problem(line, "binding map " + quoted(map.name) + ": button " + quoted(text) +
                                      " is not a positive integer");
                    continue;
                }
                std::string action;
                // A bad entry is reported and skipped, and the remaining buttons are still read.
                if (!readString(actionNode, text, action))
                    continue;
                if (action.empty()) {
                    problem(lineOf(actionNode.source()),
                            "binding map " + quoted(map.name) + ": button " + text + " is bound to an empty name");
                    continue;
                }
                map.bindings.push_back({button, action, line});
            }
            // In text order "10" comes before "2", so the bindings are put in number order, which
            // also brings duplicates side by side for the check below.
            std::sort(map.bindings.begin(), map.bindings.end(),
                      [](const Binding& a, const Binding& b) {
                          // Keys come in text order; the later line is the duplicate.
                          return a.button != b.button ? a.button < b.button : a.line < b.line;
                      });
            // TOML rejects a repeated key, but "1" and "01" are different keys that both give
            // button 1. Starting at 1 makes an empty or single-entry map pass through untouched.
            for (size_t i = 1; i < map.bindings.size(); ++i)
                if (map.bindings[i].button == map.bindings[i - 1].button)
                    problem(map.bindings[i].line, "binding map " + quoted(map.name) + ": button " +
                                                      std::to_string(map.bindings[i].button) + " is bound twice");
            // A map of the file replaces the default map of that name, whole.
            std::erase_if(out_.config.maps, [&](const BindingMapSettings& m) { return m.name == map.name; });
            // With its namesake erased first, the list holds one map per name. An empty table
            // therefore replaces a default map with one that has no bindings.
            out_.config.maps.push_back(std::move(map));
        }
    }

    void readDocument(const toml::table& root)
    {
        readSection(root, "the configuration", [&](const std::string& key, const toml::node& node) {
            const toml::table* table = nullptr;
            if (key == "source" || key == "motion" || key == "axes" || key == "maps")
                table = asTable(node, "[" + key + "]");
            else
                return false;
            // asTable has already reported the wrong type; returning true avoids calling a known
            // key unknown as well.
            if (!table) return true;
            if (key == "source") readSource(*table);
            else if (key == "motion") readMotion(*table);
            else if (key == "axes") readAxes(*table);
            else readMaps(*table);
            return true;
        });
    }

private:
    static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

    // A reference, so the result must outlive the reader; parseConfig uses the reader as a
    // temporary within one statement.
    ParsedConfig& out_;
    std::string folder_;
};

} // namespace

namespace {

// The parser nests one table per part of a dotted name and recurses through
// them (and so does freeing them), so a name of tens of thousands of parts
// would exhaust the stack; no configuration needs more than a few.
constexpr size_t kMaxKeyParts = 64;

// The line of the first table name or key with more than kMaxKeyParts dotted
// parts, or 0. Reads keys only (header names, and what comes before "=" on a
// line or inside an inline table); strings and comments are skipped.
int lineOfTooDeepKey(std::string_view text)
{
    int line = 1;
    // Counts the name before the first dot, so a key with 63 dots has 64 parts and passes, and one
    // more dot exceeds the limit.
    size_t parts = 1;
    bool inKey = true; // at a place where a key or table name is read
    int braces = 0;    // inline tables open here
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            // A new line starts a new key only outside inline tables; inside them a comma or an
            // opening brace does that.
            if (braces == 0) {
                inKey = true;
                parts = 1;
            }
        } else if (c == '#') {
            // Stops just before the line break, so that the main loop still sees it and counts the
            // line.
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (c == '"' || c == '\'') {
            // A quoted key part or a string value, possibly triple-quoted over several lines.
            const std::string_view quote = text.substr(i, 3) == std::string(3, c) ? text.substr(i, 3) : text.substr(i, 1);
            size_t j = i + quote.size();
            for (; j < text.size() && text.substr(j, quote.size()) != quote; ++j) {
                // A backslash escapes the next character in double-quoted strings only, so \" does
                // not end one. In single quotes it is an ordinary character.
                if (c == '"' && text[j] == '\\')
                    ++j;
                else if (text[j] == '\n')
                    ++line;
            }
            // Lands on the last closing quote and the loop steps past it. If the string never
            // closes, the scan simply ends here and the TOML parser reports the error.
            i = j + quote.size() - 1;
        } else if (inKey && c == '.') {
            // Dots count only while a key is being read, so the one in a value such as 1.5 after
            // the equals sign is ignored.
            if (++parts > kMaxKeyParts)
                return line;
        } else if (inKey && (c == '=' || c == ']')) {
            // An equals sign ends a key and a bracket ends a table header; what follows on the
            // line is not a name.
            inKey = false;
        } else if (!inKey && c == '{') {
            // An inline table holds keys of its own, so counting starts afresh although the line
            // has not changed.
            ++braces;
            inKey = true;
            parts = 1;
        } else if (braces > 0 && c == ',') {
            inKey = true;
            parts = 1;
        } else if (c == '}') {
            // Held at 0 because the text has not been validated yet: a stray brace must not make
            // the depth negative and upset the tests on it.
            braces = braces > 0 ? braces - 1 : 0;
            inKey = false;
        }
    }
    return 0;
}

} // namespace

ParsedConfig parseConfig(std::string_view text, const std::string& name, const std::string& origin,
                         const std::string& folder, const Config* base)
{
    ParsedConfig out;
    if (base)
        out.config = *base;
    // Set after the copy, since the base carries its own name and origin, and before the first
    // possible problem, since describeProblems prints the origin.
    out.config.name = name;
    out.config.origin = origin;
    // Must run before toml::parse, whose recursion is what the limit guards against; returning
    // here means the library never sees such text.
    if (const int line = lineOfTooDeepKey(text)) {
        out.problems.push_back({line, "a table name or key of more than " + std::to_string(kMaxKeyParts) +
                                          " dotted parts; no configuration nests that deep"});
        return out;
    }
    toml::table root;
    try {
        root = toml::parse(text, std::string_view(origin));
    } catch (const toml::parse_error& e) {
        // A syntax error ends the parse, so it is the single problem reported, and the settings
        // stay those of the base or the defaults.
        out.problems.push_back({lineOf(e.source()), std::string(e.description())});
        return out;
    }
    Reader(out, folder).readDocument(root);
    // Problems arise in key order, and some only after a section is complete, so they are put in
    // line order for the user. The stable sort keeps those on one line in the order they were
    // found.
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const ConfigProblem& a, const ConfigProblem& b) { return a.line < b.line; });
    return out;
}

std::vector<std::string> describeProblems(const ParsedConfig& parsed)
{
    std::vector<std::string> lines;
    for (const ConfigProblem& p : parsed.problems)
        lines.push_back(parsed.config.origin + ":" + std::to_string(p.line) + ": " + p.message);
    return lines;
}

} // namespace quelmar
