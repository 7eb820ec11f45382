#pragma once
// The live view's server: HTTP for the page's files and a WebSocket for scene
// updates and controller input, on a thread of its own.
//
// It listens on the loopback addresses only (127.0.0.1 and ::1) and answers
// only requests whose path starts with the token of this start: anything else
// gets a bare 404, as does a file outside the page folder. The WebSocket
// (/TOKEN/ws) also needs an Origin of the server itself, and a Host header
// naming a loopback address (a rebound DNS name gets nothing either).
//
// The server never touches the scene. The main thread hands it changes with
// publish(), which never waits for the server; the server keeps the whole
// picture (SceneModel), brings it up to date with each change, in order, and
// sends each connected page what changed since the frame before. A page that
// connects gets the whole picture from that model. A page that falls behind
// (frames still unwritten when the next is made) is sent no deltas until its
// frames are written, then the whole picture as it is by then: it never sees
// a delta that does not follow the frame it has. A change is handed over as
// the work that makes it from what the main thread copied out of the scene,
// so that work, too, is the server's. A page that sends too much, too often,
// or falls too far behind is dropped; nothing waits for a page.
//
// Messages from a page go to the handler given at start, on the server's
// thread; its reply (when not empty) is sent back to that page, and each
// message it applied is counted in the page's next device message, sent at
// once.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "live/Frame.h"

namespace dvhost::live {

struct ServerLimits {
    size_t maxMessageBytes = 64 * 1024;  // a bigger message from a page closes it
    int maxMessagesPerWindow = 240;      // more within one window closes it
    std::chrono::milliseconds rateWindow{1000};
    size_t maxQueuedMessages = 120;      // messages waiting to be written to a page
    size_t maxQueuedBytes = 64 * 1024 * 1024;
    size_t maxFramesQueued = 2;          // frames waiting for a page before it skips to a whole picture
    int maxFramesBehind = 120;           // frames skipped in a row (about two seconds) before it is dropped
    size_t maxRequestHeaderBytes = 8 * 1024;
    std::chrono::milliseconds requestTimeout{10000}; // for an HTTP request to arrive whole
    std::chrono::milliseconds idleTimeout{30000};    // a page silent this long (pings unanswered) is gone
};

struct PageReply {
    std::string text;     // sent back to the page when not empty
    bool applied = false; // the message was handed on (counted in the page's device messages)
};
using PageMessageHandler = std::function<PageReply(std::string_view message)>;

struct ServerSettings {
    uint16_t port = 0; // 0: a free port
    std::filesystem::path pageFolder;
    PageMessageHandler onMessage;
    std::function<void()> onConnect; // a page connected (server thread)
    ServerLimits limits;
};

class Server {
public:
    // Listens and starts the thread. Throws std::runtime_error saying what
    // failed (the port is taken, no loopback address, no random token).
    explicit Server(ServerSettings settings);
    // Drops every connection and joins the thread.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    uint16_t port() const;
    const std::string& token() const;
    // http://127.0.0.1:PORT/TOKEN/
    std::string url() const;

    // Any thread; never waits for the server thread. `makeChange` runs on the
    // server's thread; changes published before the server takes them are
    // applied together, in the order published, and make one frame.
    using ChangeMaker = std::function<FrameChange()>;
    void publish(ChangeMaker makeChange);
    // A published change the server has not started on yet: the main thread
    // may wait and hand over the next change together with what comes by then.
    bool frameWaiting() const;
    // The number of the newest frame made (0: none yet), for tests.
    uint64_t frame() const;
    // Pages connected over the WebSocket.
    int clients() const;
    // Frames sent (a delta or a whole frame counts once per page), for tests and benchmarks.
    uint64_t framesSent() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace dvhost::live
