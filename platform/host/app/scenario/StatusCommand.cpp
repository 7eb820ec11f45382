// `qmStatus` shows what the controller is doing, as a settings panel's live
// view would: the device configuration in use, the source and its connection,
// the last axes and button, the translation filter and the mouse lock, then
// the plug-in's modes and axis locks as its MEL globals hold them.
// `qmStatus -live` redraws it in place about ten times a second, running the
// event loop meanwhile, until a key is pressed (on a terminal only).
#include <cstdio>
#include <string>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <quelmar_status.h>

#include "core/Idle.h"
#include "core/Init.h"
#include "core/Interrupt.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "mel/Interpreter.h"
#include "mel/MelError.h"

namespace dvhost::scenario {
namespace {

using mel::ArgType;
using mel::MelError;

constexpr int kLiveIntervalMs = 100;

const char* stateName(int32_t state)
{
    switch (state) {
    case QM_DEVICE_CREATED: return "created, not connected";
    case QM_DEVICE_CONNECTED: return "connected, not delivering events";
    case QM_DEVICE_DELIVERING: return "delivering events";
    case QM_DEVICE_CLOSED: return "closed";
    default: return "not running: its configuration could not be used";
    }
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// "name value" of a plug-in global, or "-" when the plug-in has not set it.
std::string global(const char* name)
{
    const mel::Value* v = mel::Interpreter::instance().globalVariable(name);
    return v ? v->display() : std::string("-");
}

std::string statusText()
{
    std::string text;
    const int32_t count = qm_device_count();
    if (count == 0) text += "controller: no device (load the plug-in: loadPlugin dravelinNode)\n";
    for (int32_t i = 0; i < count; ++i) {
        qm_device_status s{};
        if (qm_device_status_get(i, &s) != QM_OK) continue;
        text += "controller " + std::to_string(i) + "\n";
        text += std::string("  configuration  ") + (s.configuration[0] ? s.configuration : "-") + "\n";
        text += std::string("  source         ") + (s.source[0] ? s.source : "-") + "\n";
        text += std::string("  state          ") + stateName(s.state) +
                (s.state == QM_DEVICE_DELIVERING ? (s.link_up ? ", controller there" : ", controller not there")
                                                 : "") +
                "\n";
        text += "  last axes      tx " + number(s.axes[0]) + "  ty " + number(s.axes[1]) + "  tz " +
                number(s.axes[2]) + "  rx " + number(s.axes[3]) + "  ry " + number(s.axes[4]) + "  rz " +
                number(s.axes[5]) + "  (" + std::to_string(s.axes_reports) + " reports)\n";
        text += "  last button    " +
                (s.last_button == 0 ? std::string("none yet")
                                    : std::to_string(s.last_button) + (s.last_button_down ? " pressed" : " released")) +
                "\n";
        text += std::string("  translation    ") +
                (s.filter_mode == QM_FILTER_DOMINANT ? "dominant axis only" : "all axes") + "\n";
        text += std::string("  mouse lock     ") + (s.mouse_lock ? "on" : "off") + "\n";
    }
    text += "plug-in\n";
    text += "  3D mode " + global("$g_dravelin_3DMODE") + ", viewport compensation " + global("$g_dravelin_VPC") +
            "\n";
    text += "  axes free      TX " + global("$g_dravelin_lockTX") + "  TY " + global("$g_dravelin_lockTY") + "  TZ " +
            global("$g_dravelin_lockTZ") + "  RX " + global("$g_dravelin_lockRX") + "  RY " +
            global("$g_dravelin_lockRY") + "  RZ " + global("$g_dravelin_lockRZ") + "  (1 free, 0 locked)\n";
    return text;
}

size_t lineCount(const std::string& text)
{
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Until a key: the terminal is put in non-canonical mode so one key ends it,
// and given back as it was.
void showLive()
{
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw MelError("qmStatus: -live needs a terminal; use qmStatus for one look");
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    size_t shown = 0;
    std::fputs("(any key ends the live view)\n", stdout);
    for (;;) {
        const std::string text = statusText();
        if (shown) std::printf("\033[%zuA", shown); // back to the first line of the last view
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start);
            std::printf("\033[2K%s\n", text.substr(start, end - start).c_str());
            start = end + 1;
        }
        std::fflush(stdout);
        shown = lineCount(text);
        pollfd key{STDIN_FILENO, POLLIN, 0};
        if (::poll(&key, 1, kLiveIntervalMs) > 0 || interrupt::pending()) break;
        idle::runPass();
    }
    char ignored[16];
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void statusCommand(mel::CommandCall& call)
{
    if (call.has("live")) {
        showLive();
        return;
    }
    messages::print(statusText());
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "qmStatus",
                                       .usage = "qmStatus [-live]",
                                       .flags = {{"l", "live", {}}},
                                       .maxArgs = 0,
                                       .handler = statusCommand});
});

} // namespace
} // namespace dvhost::scenario
