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
// The server never touches the scene. The main thread hands it frames with
// publish(), which never waits for the server: the newest frame replaces one
// the server has not taken yet, and the server sends each connected page what
// changed since the frame it sent before (a page that just connected gets the
// whole frame). A frame is handed over as the work that makes it from what the
// main thread copied out of the scene, so that work, too, is the server's. A page that sends too much, too often, or reads too slowly is
// dropped; nothing waits for a page.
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
    size_t maxQueuedMessages = 120;      // about two seconds of frames waiting for a slow page
    size_t maxQueuedBytes = 64 * 1024 * 1024;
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

    // Any thread; never waits for the server thread. `makeFrame` runs on the
    // server's thread, and not at all when a newer frame replaces it first.
    using FrameMaker = std::function<Frame()>;
    void publish(FrameMaker makeFrame);
    // A published frame the server has not started on yet: a newer one would
    // only replace it, so the main thread need not describe the scene again.
    bool frameWaiting() const;
    // Pages connected over the WebSocket.
    int clients() const;
    // Frames sent (a delta or a whole frame counts once per page), for tests and benchmarks.
    uint64_t framesSent() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace dvhost::live
