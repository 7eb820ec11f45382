#include "Batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "StatementReader.h"
#include "core/Idle.h"
#include "mel/Exec.h"
#include "ui/Quit.h"

namespace dvhost::app {
namespace {

constexpr int kIdleIntervalMs = 10; // as the prompt

// The next line of standard input, the event loop running while none has
// come: with a live view a program feeding dvhost a pipe waits for the page
// between its statements, and the page is served and drives the scene
// meanwhile. False at the end of input (a last line without its newline is
// still given).
bool nextLineServing(std::string& buffered, std::string& line)
{
    for (;;) {
        if (const size_t end = buffered.find('\n'); end != std::string::npos) {
            line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return true;
        }
        if (ui::quitRequested()) return false;
        if (!idle::waitForInput(STDIN_FILENO, kIdleIntervalMs)) continue;
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            line = std::move(buffered);
            buffered.clear();
            return !line.empty();
        }
        buffered.append(chunk, static_cast<size_t>(n));
    }
}

} // namespace

bool runItems(const Options& options)
{
    bool ok = true;
    for (const Options::Item& item : options.items) {
        if (ui::quitRequested()) break;
        mel::ExecOptions exec;
        exec.echo = options.echo;
        const mel::ExecResult result =
            item.isFile ? mel::sourceFile(item.text, exec) : mel::execute(item.text, exec);
        ok = ok && result.ok;
    }
    return ok;
}

bool runStandardInput(const Options& options)
{
    // Statement by statement as lines arrive, so a program feeding dvhost a
    // pipe sees each one's output before it sends the next.
    StatementReader reader;
    bool ok = true;
    auto run = [&](const std::vector<StatementReader::Text>& texts) {
        for (const StatementReader::Text& text : texts) {
            if (ui::quitRequested()) return;
            mel::ExecOptions exec;
            exec.echo = options.echo;
            exec.firstLine = text.firstLine;
            ok = mel::execute(text.text, exec).ok && ok;
            std::fflush(stdout);
        }
    };
    std::string line;
    if (options.liveViewPort) {
        std::string buffered;
        while (!ui::quitRequested() && nextLineServing(buffered, line)) run(reader.addLine(line));
    } else {
        while (!ui::quitRequested() && std::getline(std::cin, line)) run(reader.addLine(line));
    }
    run(reader.finish());
    return ok;
}

} // namespace dvhost::app
