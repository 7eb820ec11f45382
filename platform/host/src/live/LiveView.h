#pragma once
// The live view as the host runs it (main thread): one server at a time,
// started by `liveView -port N` or `dvhost --live-view N`, and an idle-pass
// hook that tells it what changed in the active view while a page is
// connected, at most 60 times a second and within a share of the main
// thread's time. The whole view is described only when nodes came, went or
// were named anew, the selection changed or nothing was described yet; other
// frames take the nodes the dirty walk reached since the frame before
// (scene/graph/DirtiedNodes.h) and describe only those. What reads the scene
// happens on the main thread and is handed over without waiting; keeping the
// whole picture and writing the messages happen on the server's thread.

#include <filesystem>
#include <string>

namespace dvhost::live {

class Server;

// Starts serving on `port` (0: a free one), prints the URL and returns it.
// Throws std::runtime_error when one is already running or it cannot listen.
std::string startLiveView(int port);
// Stops it (nothing when none runs); pages are dropped, the thread joined.
void stopLiveView();
// Runs the event loop until a page is connected, at most `seconds` (Ctrl-C
// ends it too); true when one is. Throws std::runtime_error when not running.
bool waitForPage(double seconds);
// The URL, "" when not running.
std::string liveViewUrl();
// The running server, or null (tests and benchmarks).
Server* liveServer();

// The built page: DVHOST_LIVE_PAGE_DIR when set, else the build's folder.
std::filesystem::path livePageFolder();

} // namespace dvhost::live
