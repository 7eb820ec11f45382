#pragma once
// MEL texts waiting for the next idle pass (MGlobal::executeCommandOnIdle).
// queue() may be called from any thread; the texts run on the main thread in
// the QueuedCommands stage of each pass, in the order they were queued. A pass
// runs only what was queued before it began, so a text that queues another
// cannot keep one pass going forever.

#include <cstddef>
#include <string>

namespace dvhost::idle {

void queueCommand(std::string text, bool display);
// Texts waiting (tests).
size_t queuedCommandCount();
// Drops every waiting text (shutdown).
void clearQueuedCommands();

} // namespace dvhost::idle
