#include "Prompt.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <editline/readline.h>

#include "StatementReader.h"
#include "core/Idle.h"
#include "core/Interrupt.h"
#include "scene/Scene.h"
#include "mel/Exec.h"
#include "ui/Quit.h"

namespace dvhost::app {
namespace {

constexpr const char* kPrompt = "dvhost> ";
constexpr const char* kContinuation = "    > ";
constexpr int kIdleIntervalMs = 10;

// The readline callback interface hands lines to a plain function, so the
// prompt's state is file-wide (the prompt runs once, on the main thread).
StatementReader g_reader;
bool g_endOfInput = false;
bool g_allOk = true;
// The last thing that happened at the prompt was a Ctrl-C on an empty line.
bool g_interruptedAtEmptyPrompt = false;

void runText(const StatementReader::Text& text)
{
    std::string entry = text.text.substr(0, text.text.find_last_not_of('\n') + 1);
    add_history(entry.c_str());
    mel::ExecOptions options;
    options.echo = true;
    g_allOk = mel::execute(text.text, options).ok && g_allOk;
    // A Ctrl-C that stopped the text has done its work.
    interrupt::clear();
}

void onLine(char* line)
{
    if (!line) {
        g_endOfInput = true;
        return;
    }
    g_interruptedAtEmptyPrompt = false;
    std::vector<StatementReader::Text> texts = g_reader.addLine(line);
    std::free(line);
    // The line editor would draw the next prompt as soon as it hands a line
    // over: taken off while the texts run, their output stays above the
    // prompt, and installed again it draws the prompt the reader asks for.
    rl_callback_handler_remove();
    for (const StatementReader::Text& text : texts) runText(text);
    rl_callback_handler_install(g_reader.continuing() ? kContinuation : kPrompt, onLine);
}

// Ctrl-C while the prompt waits: the line being typed (and a statement being
// continued) is dropped; a second one on an empty prompt ends dvhost.
void onInterruptAtPrompt()
{
    interrupt::clear();
    const bool empty = rl_end == 0 && !g_reader.continuing();
    if (empty && g_interruptedAtEmptyPrompt) {
        g_endOfInput = true;
        return;
    }
    g_interruptedAtEmptyPrompt = empty;
    g_reader.discard();
    // The line editor starts over on a fresh line: the handler is installed
    // again (which also draws the prompt), as the interrupted read left its
    // state half done.
    rl_replace_line("", 0);
    rl_callback_handler_remove();
    if (!empty)
        std::fputs("\n", stdout);
    else if (scene::Scene::instance().modified())
        std::fputs("\n(the scene has unsaved changes: Ctrl-C again, quit or Ctrl-D ends dvhost without saving them)\n",
                   stdout);
    else
        std::fputs("\n(Ctrl-C again, quit or Ctrl-D ends dvhost)\n", stdout);
    std::fflush(stdout);
    rl_callback_handler_install(kPrompt, onLine);
}

extern "C" void onSigint(int) { interrupt::request(); }

void installInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = onSigint;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for input returns at once, so the prompt answers.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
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
    // Ctrl-C is ours: it stops the running text, not the program.
    rl_catch_signals = 0;
    installInterruptHandler();
    rl_callback_handler_install(kPrompt, onLine);

    while (!g_endOfInput && !ui::quitRequested()) {
        if (interrupt::pending()) {
            onInterruptAtPrompt();
            continue;
        }
        if (idle::waitForInput(STDIN_FILENO, kIdleIntervalMs)) rl_callback_read_char();
    }

    rl_callback_handler_remove();
    for (const StatementReader::Text& text : g_reader.finish()) runText(text);
    if (g_endOfInput) std::fputc('\n', stdout);
    if (!history.empty()) write_history(history.c_str());
    return g_allOk;
}

} // namespace dvhost::app
