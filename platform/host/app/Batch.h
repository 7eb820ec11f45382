#pragma once
// Running MEL without a prompt: the -c texts and files of the command line, or
// standard input, statement by statement as its lines arrive (gathered as the
// prompt gathers them, see StatementReader.h). An error ends the text, file or
// statement it is in (the interpreter prints it in the host's form); what comes
// after it still runs. A `quit` ends the run after the text it is in. With a
// live view the event loop runs while standard input has no line ready, so the
// page is served between the statements a pipe feeds.

#include "Options.h"

namespace dvhost::app {

// True when every text and file ran without an error.
bool runItems(const Options& options);
bool runStandardInput(const Options& options);

} // namespace dvhost::app
