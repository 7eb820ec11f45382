#include "Batch.h"

#include <cstdio>
#include <string>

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
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
    mel::ExecOptions exec;
    exec.echo = options.echo;
    return mel::execute(text, exec).ok;
}

} // namespace dvhost::app
