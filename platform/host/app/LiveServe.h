#pragma once
// After the texts and files of `dvhost --live-view`, the live view stays up:
// dvhost runs its event loop (so the page sees the scene and drives the
// controller) until Ctrl-C, a termination signal or `quit`.

namespace dvhost::app {

void serveLiveViewUntilStopped();

} // namespace dvhost::app
