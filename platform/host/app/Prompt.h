#pragma once
// The interactive prompt: line editing and history (kept in ~/.dvhost_history),
// results always shown, and the host's event loop kept running: while it waits
// for a key, an idle pass runs about every 10 ms. A line that leaves a brace
// open continues on the next. Ends at end of input (Ctrl-D) or `quit`.

namespace dvhost::app {

// True when no entered text reported an error.
bool runPrompt();

} // namespace dvhost::app
