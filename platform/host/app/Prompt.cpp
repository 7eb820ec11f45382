#include "Prompt.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <editline/readline.h>

#include "core/Idle.h"
#include "mel/Exec.h"
#include "ui/Quit.h"

namespace dvhost::app {
namespace {

constexpr const char* kPrompt = "dvhost> ";
constexpr const char* kContinuation = "    > ";
constexpr int kIdleIntervalMs = 10;

// The readline callback interface hands lines to a plain function, so the
// prompt's state is file-wide (the prompt runs once, on the main thread).
std::string g_pending;   // lines of a statement not yet complete
bool g_endOfInput = false;
bool g_allOk = true;

// Whether a brace opened in the text is still open, outside strings and comments.
bool braceOpen(std::string_view text)
{
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return true;
            i = end + 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    return depth > 0;
}

void onLine(char* line)
{
    if (!line) {
        g_endOfInput = true;
        return;
    }
    g_pending += line;
    g_pending += '\n';
    std::free(line);
    if (braceOpen(g_pending)) {
        rl_set_prompt(kContinuation);
        return;
    }
    std::string text;
    text.swap(g_pending);
    rl_set_prompt(kPrompt);
    if (text.find_first_not_of(" \t\n") == std::string::npos) return;
    std::string entry = text.substr(0, text.find_last_not_of('\n') + 1);
    add_history(entry.c_str());
    mel::ExecOptions options;
    options.echo = true;
    // The line editor draws the next prompt as soon as it hands a line over;
    // taking the handler off while the text runs keeps its output above that
    // prompt instead of after it.
    rl_callback_handler_remove();
    g_allOk = mel::execute(text, options).ok && g_allOk;
    rl_callback_handler_install(kPrompt, onLine);
}

std::string historyPath()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.dvhost_history" : std::string();
}

} // namespace

bool runPrompt()
{
    const std::string history = historyPath();
    using_history();
    if (!history.empty()) read_history(history.c_str());
    rl_callback_handler_install(kPrompt, onLine);

    while (!g_endOfInput && !ui::quitRequested())
        if (idle::waitForInput(STDIN_FILENO, kIdleIntervalMs)) rl_callback_read_char();

    rl_callback_handler_remove();
    if (g_endOfInput) std::fputc('\n', stdout);
    if (!history.empty()) write_history(history.c_str());
    return g_allOk;
}

} // namespace dvhost::app
