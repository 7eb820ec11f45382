#pragma once
// `quit` asks dvhost to end after the command being run; dvhost looks here
// between the texts, files and lines it runs and in its idle loop.

namespace dvhost::ui {

void requestQuit(int exitCode);
bool quitRequested();
int quitExitCode();

} // namespace dvhost::ui
