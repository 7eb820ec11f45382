#pragma once
// Ctrl-C at dvhost's prompt: the signal handler asks for an interrupt, and the
// running MEL (at its next statement) and the `idle` loops stop with an error,
// so the prompt comes back without the program ending. The prompt clears the
// request once it is back.

namespace dvhost::interrupt {

// Async-signal-safe: only sets a flag.
void request();
bool pending();
void clear();

// The text of the error that stops interrupted work.
inline constexpr const char* kMessage = "Interrupted (Ctrl-C).";

} // namespace dvhost::interrupt
