// dvhost: runs MEL against the headless host, from the command line, standard
// input or an interactive prompt. See Options.h for the command line.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Batch.h"
#include "LiveServe.h"
#include "Options.h"
#include "Prompt.h"
#include "core/Init.h"
#include "live/LiveView.h"
#include "plugins/FailRegistration.h"
#include "plugins/PluginRegistry.h"
#include "ui/Quit.h"

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// Hands back the exit status so that main can report and return in one statement.
int usageError(const std::string& message)
{
    std::cerr << "dvhost: " << message << "\nTry \"dvhost --help\".\n";
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace dvhost;
    std::string error;
    const std::optional<app::Options> options =
        app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) return usageError(error);
    // The whole line is parsed by now, so a bad option wins over --help, and --help wins over
    // --version.
    if (options->help) {
        std::cout << app::usageText();
        return 0;
    }
    if (options->version) {
        std::cout << app::versionText();
        return 0;
    }

    // The failure switches are checked before anything runs, so a bad one changes nothing.
    std::vector<std::pair<std::string, std::string>> switches;
    // Each value keeps the name of where it came from, so the error can say which one was wrong.
    // An empty variable counts as unset.
    if (const char* env = std::getenv("DVHOST_FAIL_REGISTRATION"); env && *env)
        switches.emplace_back("DVHOST_FAIL_REGISTRATION", env);
    for (const std::string& value : options->failRegistrations) switches.emplace_back("--fail-registration", value);
    for (const auto& [source, value] : switches) {
        error = plugins::addFailingRegistrations(value);
        if (!error.empty()) {
            // Earlier values in the list may already have been added, so all of them are taken
            // back.
            plugins::clearFailingRegistrations();
            return usageError(source + ": " + error);
        }
    }

    initialize();
    for (const std::string& folder : options->pluginPaths) plugins::addSearchFolder(folder);
    if (options->liveViewPort) {
        try {
            live::startLiveView(*options->liveViewPort);
        } catch (const std::exception& e) {
            std::cerr << "dvhost: --live-view: " << e.what() << "\n";
            // From initialize() on, leaving main has to go through shutdown(), unlike the returns
            // above.
            shutdown();
            return kExitError;
        }
    }

    bool ok = true;
    if (!options->items.empty()) ok = app::runItems(*options);
    else if (isatty(STDIN_FILENO)) ok = app::runPrompt();
    else ok = app::runStandardInput(*options);
    // After the prompt there is no further serving: the view ends with it.
    if (options->liveViewPort && (!options->items.empty() || !isatty(STDIN_FILENO))) app::serveLiveViewUntilStopped();

    // Pages are dropped before the scene they watch goes.
    live::stopLiveView();
    shutdown();
    // A non-zero code given to quit wins over the result of the texts. With code 0 an earlier
    // error still makes the status 1.
    if (ui::quitRequested() && ui::quitExitCode() != 0) return ui::quitExitCode();
    return ok ? 0 : kExitError;
}
