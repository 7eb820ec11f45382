/*
 * Turns each JSON text a page sends into calls of the device library's inject functions and an
 * answer for the page. handlePageMessage parses the text and picks a handler by "type"; the
 * handler checks its fields before it calls the library. For axes and button an empty string from
 * the handler means success and is reported as applied, while record, replay and sessions answer
 * with text and are not counted as applied. Two atomic flags remember that a page started a
 * recording or a play, so that endPageSessions can end them once the server is gone.
 */
#include "live/PageInput.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <nlohmann/json.hpp>
#include <quelmar_inject.h>

#include "live/JsonText.h"

namespace dvhost::live {
namespace {

using nlohmann::json;

// The device library refuses axes beyond this (real axes are 16-bit); checked
// here first so a page's bad value is answered to the page, not reported by
// the library as the host's error.
constexpr double kAxisLimit = 1'000'000.0;
// A report covering more than this is clamped by the library anyway; beyond it
// the value is not a report period but a mistake.
constexpr double kPeriodLimit = 10.0;
constexpr int kButtons = 6;

std::string injected(int32_t result, std::string_view what)
{
    // Empty text stands for success up the whole axes and button path: handlePageMessage sets
    // applied from it.
    if (result == QM_OK) return {};
    return errorMessage(std::string(what) + ": the device library refused it: " + qm_last_error());
}

std::string noController()
{
    return errorMessage("no controller takes the page's input: the device's source is not \"inject\" "
                        "(or the plug-in is not loaded)");
}

// Checks the whole message before anything is injected, so a bad sixth axis or a bad period leaves
// the first five axes unsent too.
std::string axesMessage(const json& message)
{
    const auto axes = message.find("axes");
    if (axes == message.end() || !axes->is_array() || axes->size() != 6)
        return errorMessage("axes: \"axes\" must be an array of 6 numbers (tx, ty, tz, rx, ry, rz)");
    double values[6];
    for (size_t i = 0; i < 6; ++i) {
        const json& v = (*axes)[i];
        // is_number comes first because get<double> throws on a value that is not a number. Axes
        // are counted from 1 in the answer: a bad (*axes)[2] is reported as axis 3.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > kAxisLimit)
            return errorMessage("axes: axis " + std::to_string(i + 1) + " must be a number within +-1000000");
        values[i] = v.get<double>();
    }
    // 0 goes to the library when the page names no period; a page may also send 0 itself.
    double period = 0.0;
    if (const auto p = message.find("period"); p != message.end()) {
        if (!p->is_number() || !std::isfinite(p->get<double>()) || p->get<double>() < 0.0 ||
            p->get<double>() > kPeriodLimit)
            return errorMessage("axes: \"period\" must be a number of seconds from 0 to 10");
        period = p->get<double>();
    }
    // Asked last, so that a malformed message gets its own error even while no controller listens.
    if (qm_inject_targets() == 0) return noController();
    return injected(qm_inject_axes(values, period), "axes");
}

std::string buttonMessage(const json& message)
{
    const auto button = message.find("button");
    const auto pressed = message.find("pressed");
    // is_number_integer looks at how the number is written: 2 is taken, 2.0 is refused. The range
    // is checked on 64 bits, before the number is narrowed to the library's 32.
    if (button == message.end() || !button->is_number_integer() || button->get<int64_t>() < 1 ||
        button->get<int64_t>() > kButtons)
        return errorMessage("button: \"button\" must be a whole number from 1 to 6");
    if (pressed == message.end() || !pressed->is_boolean())
        return errorMessage("button: \"pressed\" must be true or false");
    if (qm_inject_targets() == 0) return noController();
    const auto number = static_cast<int32_t>(button->get<int64_t>());
    return injected(pressed->get<bool>() ? qm_inject_press(number) : qm_inject_release(number), "button");
}

// Main thread and server thread: whether the page started the recording or the play.
std::atomic<bool> g_recording{false};
// Set when a play starts and cleared only by endPageSessions, so it stays true after a play has
// run to its end.
std::atomic<bool> g_playing{false};
std::string g_recordingName; // server thread only

// Whether a name may be joined to the session folder: with no '/' among the allowed characters it
// cannot lead out of it.
bool plainSessionName(const std::string& name)
{
    constexpr size_t kMaxName = 128;
    // The order matters: front() needs a text that is not empty, and ends_with has refused the
    // empty one by then. A bare ".qms" falls to the leading dot.
    if (name.size() > kMaxName || !name.ends_with(".qms") || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

std::string sessionsMessage()
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that does not exist yet sets ec and gives an empty loop, so the page gets an empty
    // list instead of an error.
    for (const auto& entry : std::filesystem::directory_iterator(pageSessionFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (plainSessionName(name) && entry.is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    JsonText out;
    out.open('{');
    out.key("type").string("sessions");
    out.key("files").open('[');
    for (const std::string& name : names) out.comma().string(name);
    out.close(']');
    out.close('}');
    return out.take();
}

std::string recordingMessage(bool on, const std::string& name)
{
    JsonText out;
    out.open('{');
    out.key("type").string("recording");
    out.key("on").boolean(on);
    out.key("file").string(name);
    out.close('}');
    return out.take();
}

// A name for a new recording: the time of day, and a count when that is taken.
std::string newSessionName(const std::filesystem::path& folder)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "live-%Y%m%d-%H%M%S", &utc);
    std::string name = std::string(stamp) + ".qms";
    // The count starts at 2: when STAMP.qms exists, STAMP-2.qms is tried, then STAMP-3.qms. These
    // names pass plainSessionName, so a recording can be listed and replayed.
    for (int n = 2; std::filesystem::exists(folder / name); ++n) name = std::string(stamp) + "-" + std::to_string(n) + ".qms";
    return name;
}

// Starts or stops the one recording that all pages share: nothing here knows which page sent the
// message, so one page can stop what another began. No controller is needed for it, unlike for
// axes, buttons and replay.
std::string recordMessage(const json& message)
{
    const auto on = message.find("on");
    if (on == message.end() || !on->is_boolean()) return errorMessage("record: \"on\" must be true or false");
    if (!on->get<bool>()) {
        if (!g_recording.load()) return errorMessage("record: the page is not recording");
        qm_inject_record_stop();
        g_recording.store(false);
        return recordingMessage(false, g_recordingName);
    }
    if (g_recording.load()) return errorMessage("record: already recording to " + g_recordingName);
    const std::filesystem::path folder = pageSessionFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return errorMessage("record: cannot make the session folder " + folder.string() + ": " + ec.message());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    const std::string name = newSessionName(folder);
    if (const int32_t result = qm_inject_record_start((folder / name).c_str()); result != QM_OK)
        return errorMessage(std::string("record: ") + qm_last_error());
    // Set only once the library has started, so a failed start leaves no recording to stop and
    // keeps the earlier name.
    g_recording.store(true);
    g_recordingName = name;
    return recordingMessage(true, name);
}

std::string replayMessage(const json& message)
{
    const auto file = message.find("file");
    if (file == message.end() || !file->is_string() || !plainSessionName(file->get<std::string>()))
        return errorMessage("replay: \"file\" must name a session of the session folder (NAME.qms: letters, "
                            "digits, '.', '_', '-')");
    if (qm_inject_targets() == 0) return noController();
    const std::string name = file->get<std::string>();
    if (qm_inject_play((pageSessionFolder() / name).c_str()) != QM_OK)
        return errorMessage("replay: no session " + name + " in " + pageSessionFolder().string());
    g_playing.store(true);
    JsonText out;
    out.open('{');
    out.key("type").string("replaying");
    out.key("file").string(name);
    out.close('}');
    return out.take();
}

} // namespace

// A variable that is set but empty counts as unset. Without HOME the folder lies under the current
// directory.
std::filesystem::path pageSessionFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "dvhost" / "sessions";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "dvhost" / "sessions";
}

void endPageSessions()
{
    // exchange reads and clears in one step: a second call does nothing, and a recording or play
    // that no page started is left alone.
    if (g_recording.exchange(false)) qm_inject_record_stop();
    if (g_playing.exchange(false)) qm_inject_play_stop();
}

std::string errorMessage(std::string_view text)
{
    JsonText out;
    out.open('{');
    out.key("type").string("error");
    out.key("message").string(text);
    out.close('}');
    return out.take();
}

PageReply handlePageMessage(std::string_view text)
{
    // With exceptions turned off, a text that is not JSON comes back as a discarded value, which
    // the first branch below answers.
    const json message = json::parse(text, nullptr, false);
    std::string error;
    // For anything but an object this is end(), which is not dereferenced because the first branch
    // tests for an object again.
    const auto type = message.is_object() ? message.find("type") : message.end();
    if (message.is_discarded() || !message.is_object())
        error = errorMessage("a message must be a JSON object");
    else if (type == message.end() || !type->is_string())
        error = errorMessage("a message needs a \"type\" text");
    else if (*type == "axes")
        error = axesMessage(message);
    else if (*type == "button")
        error = buttonMessage(message);
    else if (*type == "record")
        return {recordMessage(message), false};
    else if (*type == "replay")
        return {replayMessage(message), false};
    else if (*type == "sessions")
        return {sessionsMessage(), false};
    else
        error = errorMessage("unknown message type \"" + type->get<std::string>() +
                             "\" (axes, button, record, replay or sessions)");
    // Reached by axes, button and the refused messages: no error text means the message was
    // applied.
    return {error, error.empty()};
}

} // namespace dvhost::live
