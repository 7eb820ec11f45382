#include "Batch.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "StatementReader.h"
#include "mel/Exec.h"
#include "ui/Quit.h"

namespace dvhost::app {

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
    while (!ui::quitRequested() && std::getline(std::cin, line)) run(reader.addLine(line));
    run(reader.finish());
    return ok;
}

} // namespace dvhost::app
