#pragma once
// The interactive prompt: line editing and history (kept in ~/.dvhost_history),
// results always shown, and the host's event loop kept running: while it waits
// for a key, an idle pass runs about every 10 ms. A statement written over
// several lines runs once complete (see StatementReader.h). Ctrl-C stops the
// running text or idle loop and returns to the prompt; at the prompt it drops
// the line being typed, and a second one on an empty prompt ends dvhost, as do
// end of input (Ctrl-D) and `quit`.

namespace dvhost::app {

// True when no entered text reported an error.
bool runPrompt();

} // namespace dvhost::app
