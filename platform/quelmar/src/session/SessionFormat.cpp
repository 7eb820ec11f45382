/*
 * Converts session lines to SourceEvent and back. readLine() splits a line into fields, checks its
 * time against the last accepted event and lets readEvent() fill the event or return an error
 * text. The reader's state moves on only once a line is accepted, so a refused line does not
 * affect those after it. formatSessionLine() writes the fields in the order the reader expects.
 */
#include "session/SessionFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace quelmar {
namespace {

// In seconds. As nanoseconds this is 1e18, which still fits a signed 64-bit count (about 9.2e18).
constexpr double kMaxTime = 1e9;

// A "#" ends the line even inside a word: "press 3#left" gives "press" and "3". The views point
// into `line`, so its text must outlive them.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size() || line[i] == '#')
            break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
            ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole field must be used up: "1.5x" stops at the x and is refused. from_chars also reads
// "inf" and "nan", hence the finite check, and it ignores the locale.
bool toNumber(std::string_view text, double& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// "3.0" is refused because parsing stops at the point; a value beyond int32_t gives a range error.
bool toInt(std::string_view text, int32_t& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Makes input fit for a message: 40 bytes at most, with control and non-ASCII bytes shown as "?".
std::string show(std::string_view text)
{
    constexpr size_t kShown = 40;
    std::string s(text.substr(0, kShown));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    return "\"" + s + (text.size() > kShown ? "...\"" : "\"");
}

void appendNumber(std::string& out, double v)
{
    // Without a format or precision, to_chars gives the shortest text that reads back as the same
    // double (0.1 stays "0.1"). That is at most 24 characters.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.push_back(' ');
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// event := name arguments; `args` are the fields after the name.
std::string readEvent(std::string_view name, const std::vector<std::string_view>& args, SourceEvent& ev)
{
    auto count = [&](size_t low, size_t high) -> std::string {
        if (args.size() >= low && args.size() <= high)
            return {};
        const std::string want = low == high ? std::to_string(low) : std::to_string(low) + " or " + std::to_string(high);
        return std::string(name) + " takes " + want + " values, not " + std::to_string(args.size());
    };
    // Does not check how many arguments there are. Callers put count() first in an || chain, so
    // this runs only when args[0] to args[n-1] exist.
    auto numbers = [&](double* out, size_t n) -> std::string {
        for (size_t i = 0; i < n; ++i)
            if (!toNumber(args[i], out[i]))
                return std::string(name) + ": " + show(args[i]) + " is not a finite number";
        return {};
    };
    std::string err;
    if (name == "axes") {
        ev.kind = SourceEventKind::Axes;
        if (!(err = count(6, 7)).empty() || !(err = numbers(ev.axes.data(), 6)).empty())
            return err;
        // A period written as 0 is accepted and stays 0; readLine() derives one only for lines
        // with six values.
        if (args.size() == 7 && (!toNumber(args[6], ev.period) || ev.period < 0))
            return "axes: period " + show(args[6]) + " is not a number of seconds >= 0";
        if (std::string problem = axesProblem(ev.axes); !problem.empty())
            return "axes: " + problem;
        return {};
    }
    if (name == "pose") {
        ev.kind = SourceEventKind::Pose;
        double v[7];
        if (!(err = count(7, 7)).empty() || !(err = numbers(v, 7)).empty())
            return err;
        ev.pose = qm_position{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        // A rotation that fails is refused, not normalised here.
        if (!hasUnitRotation(ev.pose))
            return "pose: the rotation is not a unit quaternion";
        return {};
    }
    if (name == "press" || name == "release") {
        ev.kind = name == "press" ? SourceEventKind::Press : SourceEventKind::Release;
        if (!(err = count(1, 1)).empty())
            return err;
        if (!toInt(args[0], ev.value) || ev.value <= 0)
            return std::string(name) + ": button " + show(args[0]) + " is not a positive integer";
        return {};
    }
    if (name == "code") {
        ev.kind = SourceEventKind::Code;
        if (!(err = count(1, 1)).empty())
            return err;
        if (!toInt(args[0], ev.value))
            return "code: " + show(args[0]) + " is not an integer";
        if (!isBareEventCode(ev.value))
            return "code: " + std::to_string(ev.value) + " carries a payload or is stop; use its own event";
        return {};
    }
    if (name == "reset" || name == "undo" || name == "disconnect") {
        ev.kind = name == "reset" ? SourceEventKind::Reset
                  : name == "undo" ? SourceEventKind::UndoEntry
                                   : SourceEventKind::Disconnected;
        // An empty text means success, so the count check is the whole answer: "undo now" gives
        // "undo takes 0 values, not 1".
        return count(0, 0);
    }
    return "unknown event " + show(name) + " (expected axes, pose, press, release, reset, undo, disconnect or code)";
}

} // namespace

SessionReader::Result SessionReader::readLine(std::string_view line)
{
    // Splitting at "\n" leaves the "\r" of a CRLF ending, which would stick to the last field and
    // make "3\r" an invalid button.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::vector<std::string_view> f = fields(line);
    // A blank or comment line gives neither event nor error, which callers can tell from a
    // refusal.
    if (f.empty())
        return {};
    if (f.size() < 2)
        return {std::nullopt, "a line needs a time and an event"};
    SourceEvent ev;
    if (!toNumber(f[0], ev.time) || ev.time < 0 || ev.time > kMaxTime)
        return {std::nullopt, "time " + show(f[0]) + " is not a number of seconds >= 0"};
    // Equal times pass, so several events can share an instant: after 2.0, another 2.0 is fine and
    // 1.999 is refused.
    if (started_ && ev.time < lastTime_)
        return {std::nullopt, "time " + std::string(f[0]) + " is before the previous event's"};
    const std::vector<std::string_view> args(f.begin() + 2, f.end());
    if (std::string err = readEvent(f[1], args, ev); !err.empty())
        return {std::nullopt, err};
    // Only now is the line accepted. Set earlier, a bad line at time 50 would make a good one at 3
    // look late.
    started_ = true;
    lastTime_ = ev.time;
    if (ev.kind == SourceEventKind::Axes) {
        // Axes lines at 1.00 and 1.02 give the second a period of about 0.02 s. The first axes
        // line, or one at the same time as the last, has no gap to measure and keeps the default.
        // Other events in between do not count.
        if (args.size() == 6 && lastAxesTime_ && ev.time > *lastAxesTime_)
            ev.period = ev.time - *lastAxesTime_;
        lastAxesTime_ = ev.time;
    }
    return {ev, {}};
}

std::string formatSessionLine(const SourceEvent& ev)
{
    std::string out;
    char buffer[32];
    // Six decimals keep microseconds: 1.5 becomes "1.500000". A time of kMaxTime takes 17
    // characters, well within the buffer.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ev.time, std::chars_format::fixed, 6);
    out.append(buffer, ec == std::errc() ? end : buffer);
    switch (ev.kind) {
    case SourceEventKind::Axes:
        out += " axes";
        for (double v : ev.axes)
            appendNumber(out, v);
        // A zero period is left out, so the line has six values and the reader measures the gap
        // itself.
        if (ev.period > 0)
            appendNumber(out, ev.period);
        break;
    case SourceEventKind::Pose:
        out += " pose";
        for (double v : {ev.pose.tx, ev.pose.ty, ev.pose.tz, ev.pose.qx, ev.pose.qy, ev.pose.qz, ev.pose.qw})
            appendNumber(out, v);
        break;
    case SourceEventKind::Press: out += " press " + std::to_string(ev.value); break;
    case SourceEventKind::Release: out += " release " + std::to_string(ev.value); break;
    case SourceEventKind::Reset: out += " reset"; break;
    case SourceEventKind::UndoEntry: out += " undo"; break;
    case SourceEventKind::Code: out += " code " + std::to_string(ev.value); break;
    case SourceEventKind::Disconnected: out += " disconnect"; break;
    // Drops the time already put in `out`; Recorder::write() skips an empty line.
    case SourceEventKind::Connected: return {};
    }
    return out;
}

} // namespace quelmar
