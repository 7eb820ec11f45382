#pragma once
// Running MEL without a prompt: the -c texts and files of the command line, or
// all of standard input. An error ends the text or file it is in (the
// interpreter prints it in the host's form); the texts and files after it still
// run. A `quit` ends the run after the text it is in.

#include "Options.h"

namespace dvhost::app {

// True when every text and file ran without an error.
bool runItems(const Options& options);
bool runStandardInput(const Options& options);

} // namespace dvhost::app
