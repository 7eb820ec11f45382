#include "Batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "StatementReader.h"
#include "core/Idle.h"
#include "mel/Exec.h"
#include "ui/Quit.h"

namespace dvhost::app {
namespace {

// As often as the prompt runs its passes when nothing asks for one sooner.
constexpr int kIdleIntervalMs = 10;

// Whole lines out of the bytes read so far.
class LineSplitter {
public:
    std::vector<std::string> add(std::string_view bytes)
    {
        m_partial += bytes;
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = m_partial.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(m_partial.substr(start, end - start));
        m_partial.erase(0, start);
        return lines;
    }
    std::string rest() { return std::exchange(m_partial, {}); }

private:
    std::string m_partial;
};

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
    if (options.liveViewPort) {
        // The live view is served by the idle passes: wait for lines in the
        // event loop, not in a blocking read.
        LineSplitter lines;
        while (!ui::quitRequested()) {
            if (!idle::waitForInput(STDIN_FILENO, kIdleIntervalMs)) continue;
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (const std::string& line : lines.add(std::string_view(buffer, static_cast<size_t>(n))))
                run(reader.addLine(line));
        }
        if (const std::string rest = lines.rest(); !rest.empty()) run(reader.addLine(rest));
    } else {
        std::string line;
        while (!ui::quitRequested() && std::getline(std::cin, line)) run(reader.addLine(line));
    }
    run(reader.finish());
    return ok;
}

} // namespace dvhost::app
