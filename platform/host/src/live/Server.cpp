/*
 * Serves the page's files and a WebSocket on the loopback addresses, with one thread running all
 * the network handlers. A connection starts as an HttpSession, which checks token and host on each
 * request and either sends a file or hands its socket to a WsSession. Changes arrive through
 * publish, wait under a mutex and are applied to the model by takeFrame, which gives every
 * connected page the same delta text. A page that falls behind skips deltas and gets the whole
 * picture later. Sessions are kept alive by the handlers they wait for, so they vanish once
 * nothing is pending.
 */
#include "live/Server.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "live/PagePath.h"
#include "live/SceneModel.h"

namespace dvhost::live {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using ErrorCode = boost::system::error_code;

constexpr int kTokenBytes = 16;
constexpr int kPortTries = 8; // a free IPv4 port may be taken on ::1: pick another
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// The secret part of the URL: 16 random bytes written as 32 hex digits.
std::string newToken()
{
    unsigned char bytes[kTokenBytes];
    size_t got = 0;
    // getrandom may be interrupted by a signal or give fewer bytes than asked for, so it is called
    // until the array is full.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("cannot make a token: getrandom: ") + std::strerror(errno));
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3f becomes "3f".
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

// Compares in time independent of where the texts differ.
bool sameSecret(std::string_view given, std::string_view secret)
{
    // Only the length is given away early, and that is the same 32 for every token.
    if (given.size() != secret.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < secret.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return difference == 0;
}

// Takes the exact text of host and port as a browser sends it: for port 8080 "localhost:8080"
// matches, "localhost" alone does not. Another host name is refused even if it resolves to the
// loopback address.
bool isLoopbackAuthority(std::string_view authority, uint16_t port)
{
    const std::string suffix = ":" + std::to_string(port);
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"})
        if (authority == host + suffix) return true;
    return false;
}

// Picks by the extension, in lower case as listed. The type has to be right because the answers
// also carry "nosniff", with which browsers refuse a script of the wrong type.
const char* contentType(const std::filesystem::path& file)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"}, {".map", "application/json"}, {".svg", "image/svg+xml"},
        {".png", "image/png"}, {".ico", "image/x-icon"}, {".wasm", "application/wasm"},
        {".txt", "text/plain; charset=utf-8"}};
    const std::string extension = file.extension().string();
    for (const auto& [ext, type] : kTypes)
        if (extension == ext) return type;
    return "application/octet-stream";
}

// Turns Boost's view into the standard one; it points at the same characters, so the request must
// outlive it.
std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

// Declared ahead because Impl keeps weak pointers to the sessions, while a session needs the
// complete Impl.
struct WsSession;

} // namespace

// What the handlers share. The atomics may be read from any thread and the pending list is guarded
// by its mutex; the model, the whole message and the sessions have no lock and belong to the
// server's thread.
struct Server::Impl {
    explicit Impl(ServerSettings s) : settings(std::move(s)), token(newToken()) {}

    void listen();
    void accept(tcp::acceptor& acceptor);
    void takeFrame();
    void stop();

    ServerSettings settings;
    const std::string token;
    // Written by listen before the thread starts and left alone afterwards, so it needs no lock.
    uint16_t port = 0;
    std::atomic<int> clients{0};
    std::atomic<uint64_t> sent{0};

    // Handed over by publish(): the changes the server has not taken, in order.
    std::mutex pendingMutex;
    std::vector<Server::ChangeMaker> pending;
    // True while a takeFrame is queued, so that many publishes in a row post one handler.
    std::atomic<bool> takePosted{false};
    std::atomic<uint64_t> frame{0};

    // Server thread only.
    SceneModel model;
    // The whole picture of the current frame, made once for every page that needs it.
    std::shared_ptr<const std::string> wholeMessage;
    std::shared_ptr<const std::string> whole();
    // Weak, so that the list keeps no closed page alive; takeFrame clears out the expired ones.
    std::vector<std::weak_ptr<WsSession>> sessions;

    // Declared after what the sessions use: handlers still queued at the end
    // are destroyed with it, and their sessions reach back into the above.
    net::io_context io{1};
    // Held by pointer because accept keeps a reference to the acceptor across handlers, and
    // growing the vector must not move it.
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::thread thread;
};

namespace {

using Impl = Server::Impl;

// One page's WebSocket, after the HTTP upgrade.
struct WsSession : std::enable_shared_from_this<WsSession> {
    WsSession(Impl& s, tcp::socket socket) : server(s), ws(std::move(socket)) {}
    ~WsSession()
    {
        // A session whose handshake failed was not counted, so it must not lower the number.
        if (counted) server.clients.fetch_sub(1);
    }

    void accept(http::request<http::empty_body> request)
    {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = server.settings.limits.requestTimeout;
        timeouts.idle_timeout = server.settings.limits.idleTimeout;
        // A quiet page is pinged and its answer counts as activity; one that no longer answers
        // runs into the idle timeout, which reaches onRead as an error.
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        ws.read_message_max(server.settings.limits.maxMessageBytes);
        ws.async_accept(request, [self = shared_from_this()](ErrorCode ec) { self->onAccept(ec); });
    }

    void onAccept(ErrorCode ec)
    {
        if (ec) return;
        // Must come before the first send, which does nothing on a session that is not open.
        open = true;
        counted = true;
        server.clients.fetch_add(1);
        server.sessions.push_back(weak_from_this());
        send(std::make_shared<const std::string>(R"({"type":"hello","version":1})"));
        // Joining the list and getting the picture happen in one handler, so no frame can slip in
        // between. With no picture yet, synced stays false and the first frameMade sends it.
        if (server.model.hasPicture()) sendWhole();
        if (server.settings.onConnect) server.settings.onConnect();
        read();
    }

    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](ErrorCode ec, size_t) { self->onRead(ec); });
    }

    void onRead(ErrorCode ec)
    {
        // A message over the limit has already been answered with a close
        // (1009) by the stream; any error ends the page's session.
        if (ec) {
            drop();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // Windows do not slide: one opens with the first message after the last has run out. A
        // page can therefore send up to twice the limit in a short time, half at the end of one
        // window and half at the start of the next.
        if (now - windowStart >= server.settings.limits.rateWindow) {
            windowStart = now;
            windowCount = 0;
        }
        if (++windowCount > server.settings.limits.maxMessagesPerWindow) {
            closeWith(websocket::close_code::policy_error, "too many messages");
            return;
        }
        std::string text = beast::buffers_to_string(buffer.data());
        // The stream appends to the buffer, so without this the next message would be read behind
        // the old one.
        buffer.consume(buffer.size());
        PageReply reply = ws.got_text() ? server.settings.onMessage(text)
                                        : PageReply{R"({"type":"error","message":"messages are JSON text"})"};
        if (!reply.text.empty()) send(std::make_shared<const std::string>(std::move(reply.text)));
        if (reply.applied) {
            // Counted before the device is sent, so the page sees its own message included in the
            // number that comes back.
            ++applied;
            sendDevice(server.model.device());
        }
        // The sends above may have dropped the session over a full queue; then no further read is
        // started.
        if (open) read();
    }

    void sendDevice(const DeviceView& device)
    {
        send(std::make_shared<const std::string>(deviceMessage(device, applied)));
    }

    // The whole picture as it is now, and the device with it; deltas follow.
    void sendWhole()
    {
        synced = true;
        behind = false;
        // The picture holds everything that was skipped, so the count starts anew.
        framesSkipped = 0;
        send(server.whole(), true);
        sendDevice(server.model.device());
    }

    // A new frame was made: its delta (null when nothing in the picture changed).
    void frameMade(const std::shared_ptr<const std::string>& delta, bool deviceChanged)
    {
        if (!open) return;
        // A page that connected before there was a picture starts here; the delta would have
        // nothing to apply to.
        if (!synced) return sendWhole();
        if (behind || framesQueued >= server.settings.limits.maxFramesQueued) {
            // Its frames are still being written: it catches up with the whole
            // picture once they are (onWrite), not with a gap in its deltas.
            behind = true;
            // Example with maxFramesQueued 2: while two frames wait, the third sets behind and
            // counts 1, and later ones count on until both are written. A frame without a delta
            // counts too. Past maxFramesBehind the page is dropped.
            if (++framesSkipped > server.settings.limits.maxFramesBehind) drop();
            return;
        }
        if (delta) send(delta, true);
        if (deviceChanged) sendDevice(server.model.device());
    }

    // Queues a message and starts writing if nothing is being written. The text is shared, so one
    // delta for ten pages exists once in memory.
    void send(std::shared_ptr<const std::string> message, bool frame = false)
    {
        if (!open) return;
        const ServerLimits& limits = server.settings.limits;
        // Both limits include the message being written, which stays in the queue until it is
        // done.
        if (queue.size() >= limits.maxQueuedMessages || queuedBytes + message->size() > limits.maxQueuedBytes) {
            drop(); // it reads too slowly: nothing waits for it
            return;
        }
        queuedBytes += message->size();
        if (frame) ++framesQueued;
        queue.push_back({std::move(message), frame});
        if (!writing) writeNext();
    }

    void writeNext()
    {
        // A Beast stream takes one write at a time; the flag makes the other messages wait in the
        // queue until onWrite goes on.
        writing = true;
        ws.text(true);
        ws.async_write(net::buffer(*queue.front().text), [self = shared_from_this()](ErrorCode ec, size_t) {
            self->onWrite(ec);
        });
    }

    void onWrite(ErrorCode ec)
    {
        writing = false;
        // Comes before any use of the queue: drop has emptied it by the time an aborted write
        // reports here, and front() on an empty queue is undefined.
        if (ec || !open) {
            drop();
            return;
        }
        queuedBytes -= queue.front().text->size();
        if (queue.front().frame) --framesQueued;
        queue.pop_front();
        server.sent.fetch_add(1);
        // The last queued frame is out, so the page catches up. writing is already false here, so
        // sendWhole may start the next write itself; that is why the line below asks again.
        if (behind && framesQueued == 0) sendWhole();
        if (!queue.empty() && !writing) writeNext();
    }

    // Ends the session with a reason the page can read. open turns false first, so nothing more is
    // queued; the socket is closed at the latest when the closing handshake ends or fails.
    void closeWith(websocket::close_code code, const char* reason)
    {
        if (!open) return;
        open = false;
        ws.async_close(websocket::close_reason(code, reason), [self = shared_from_this()](ErrorCode) { self->drop(); });
    }

    // Ends the session at once; its pending operations finish aborted.
    void drop()
    {
        // May run more than once for a session. The counters are reset together with the queue
        // they describe, and the object itself lives until its aborted handlers have let go of it.
        open = false;
        queue.clear();
        queuedBytes = 0;
        framesQueued = 0;
        ErrorCode ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    Impl& server;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    struct Queued {
        std::shared_ptr<const std::string> text;
        bool frame; // a whole picture or a delta
    };
    std::deque<Queued> queue;
    // The sizes of all texts in the queue added up; send, onWrite and drop keep it in step.
    size_t queuedBytes = 0;
    size_t framesQueued = 0;
    bool writing = false;
    bool open = false;
    bool counted = false;
    bool synced = false; // has been sent a whole picture: deltas follow
    bool behind = false; // skips frames until its queued ones are written
    int framesSkipped = 0;
    long long applied = 0; // its messages the handler applied
    std::chrono::steady_clock::time_point windowStart{};
    int windowCount = 0;
};

// One HTTP connection: requests for the page's files, or the upgrade to the WebSocket.
struct HttpSession : std::enable_shared_from_this<HttpSession> {
    HttpSession(Impl& s, tcp::socket socket) : server(s), stream(std::move(socket)) {}

    void read()
    {
        // A parser reads one message, so each request on a kept connection gets a new one. The
        // buffer stays, since it may already hold the start of the next request. A request that
        // carries a body ends in an error, as the body type is empty.
        parser.emplace();
        parser->header_limit(static_cast<uint32_t>(server.settings.limits.maxRequestHeaderBytes));
        // Set once per request, so the same deadline also covers writing the answer.
        stream.expires_after(server.settings.limits.requestTimeout);
        http::async_read(stream, buffer, *parser, [self = shared_from_this()](ErrorCode ec, size_t) {
            self->onRead(ec);
        });
    }

    void onRead(ErrorCode ec)
    {
        if (ec) {
            close();
            return;
        }
        handle(parser->release());
    }

    // Token and host are checked before anything else, and a failure looks like a missing file:
    // 404 either way.
    void handle(http::request<http::empty_body> request)
    {
        const std::string_view target = view(request.target());
        // "/TOKEN/REST": the token is the whole first segment.
        const size_t slash = target.size() > 1 ? target.find('/', 1) : std::string_view::npos;
        // For "/abc/ws" the second slash is at 4, the token is the 3 characters from 1 and the
        // rest is "ws". "/abc" has no second slash and is refused before substr could use npos.
        const bool authorised = target.starts_with('/') && slash != std::string_view::npos &&
                                sameSecret(target.substr(1, slash - 1), server.token) &&
                                isLoopbackAuthority(view(request[http::field::host]), server.port);
        if (!authorised) return respond(request, emptyResponse(request, http::status::not_found));
        const std::string_view rest = target.substr(slash + 1);

        if (rest == "ws") {
            if (!websocket::is_upgrade(request)) return respond(request, emptyResponse(request, http::status::not_found));
            // Browsers let a page of any site open a WebSocket to any host but name that site in
            // Origin, so it is compared here. A request without the field is refused as well.
            if (!isOriginOfServer(view(request[http::field::origin])))
                return respond(request, emptyResponse(request, http::status::forbidden));
            // The request's deadline ends here; WsSession::accept sets the timeouts of the
            // WebSocket.
            stream.expires_never();
            std::make_shared<WsSession>(server, stream.release_socket())->accept(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return respond(request, emptyResponse(request, http::status::method_not_allowed));
        const std::optional<std::filesystem::path> file = resolvePagePath(server.settings.pageFolder, rest);
        if (!file) return respond(request, emptyResponse(request, http::status::not_found));
        serveFile(request, *file);
    }

    bool isOriginOfServer(std::string_view origin) const
    {
        constexpr std::string_view kScheme = "http://";
        return origin.starts_with(kScheme) && isLoopbackAuthority(origin.substr(kScheme.size()), server.port);
    }

    void serveFile(const http::request<http::empty_body>& request, const std::filesystem::path& file)
    {
        http::file_body::value_type body;
        ErrorCode ec;
        body.open(file.c_str(), beast::file_mode::scan, ec);
        if (ec) return respond(request, emptyResponse(request, http::status::not_found));
        // Read now, because the body is moved into the response below.
        const uint64_t size = body.size();
        // HEAD gets the headers and the length GET would give, with no content.
        if (request.method() == http::verb::head) {
            http::response<http::empty_body> response{http::status::ok, request.version()};
            headers(response, contentType(file));
            response.content_length(size);
            return respond(request, std::move(response));
        }
        // The response takes over the open file, which is read piece by piece while it is written
        // rather than loaded first.
        http::response<http::file_body> response{std::piecewise_construct, std::make_tuple(std::move(body)),
                                                 std::make_tuple(http::status::ok, request.version())};
        headers(response, contentType(file));
        response.content_length(size);
        respond(request, std::move(response));
    }

    template <class Response>
    static void headers(Response& response, const char* type)
    {
        response.set(http::field::content_type, type);
        // The token is in every URL: keep it out of caches and other sites' logs.
        response.set(http::field::cache_control, "no-store");
        response.set("Referrer-Policy", "no-referrer");
        response.set("X-Content-Type-Options", "nosniff");
    }

    static http::response<http::string_body> emptyResponse(const http::request<http::empty_body>& request,
                                                           http::status status)
    {
        http::response<http::string_body> response{status, request.version()};
        headers(response, "text/plain; charset=utf-8");
        // Sets the length to 0, so the client knows that no body follows.
        response.prepare_payload();
        return response;
    }

    template <class Response>
    void respond(const http::request<http::empty_body>& request, Response&& response)
    {
        using Stored = std::decay_t<Response>;
        // The write uses the response after this method has returned; the handler's copy of the
        // pointer keeps it alive until then.
        auto stored = std::make_shared<Stored>(std::forward<Response>(response));
        // Any answer but 200 closes the connection, even if the client asked to keep it.
        stored->keep_alive(request.keep_alive() && stored->result() == http::status::ok);
        http::async_write(stream, *stored, [self = shared_from_this(), stored](ErrorCode ec, size_t) {
            if (ec || !stored->keep_alive()) return self->close();
            self->read();
        });
    }

    void close()
    {
        ErrorCode ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.close();
    }

    Impl& server;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::empty_body>> parser;
};

// Opens, binds and listens on one address, with the result in ec. On success server.port is the
// port really bound, which tells the caller what a request for port 0 was given.
void listenOn(Impl& server, tcp::acceptor& acceptor, const tcp::endpoint& endpoint, ErrorCode& ec)
{
    acceptor.open(endpoint.protocol(), ec);
    if (ec) return;
    acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (endpoint.address().is_v6()) acceptor.set_option(net::ip::v6_only(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (!ec) server.port = acceptor.local_endpoint().port();
}

} // namespace

void Server::Impl::listen()
{
    const auto v4 = net::ip::make_address_v4("127.0.0.1");
    const auto v6 = net::ip::make_address_v6("::1");
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        // Releases the port of the attempt before.
        acceptors.clear();
        ErrorCode ec;
        auto first = std::make_unique<tcp::acceptor>(io);
        listenOn(*this, *first, {v4, settings.port}, ec);
        if (ec)
            throw std::runtime_error("cannot listen on 127.0.0.1 port " + std::to_string(settings.port) + ": " +
                                     ec.message());
        acceptors.push_back(std::move(first));
        auto second = std::make_unique<tcp::acceptor>(io);
        listenOn(*this, *second, {v6, port}, ec);
        // A machine without IPv6 on its loopback is served on 127.0.0.1 alone.
        if (ec == net::error::address_family_not_supported || ec == boost::system::errc::address_not_available) return;
        if (!ec) {
            acceptors.push_back(std::move(second));
            return;
        }
        // A port the caller chose would only fail again, so another attempt is made just for port
        // 0.
        if (ec != net::error::address_in_use || settings.port != 0)
            throw std::runtime_error("cannot listen on ::1 port " + std::to_string(port) + ": " + ec.message());
    }
    throw std::runtime_error("cannot find a port free on both 127.0.0.1 and ::1");
}

// Keeps one accept waiting per acceptor: each connection taken starts the next wait.
void Server::Impl::accept(tcp::acceptor& acceptor)
{
    acceptor.async_accept([this, &acceptor](ErrorCode ec, tcp::socket socket) {
        // Ends the loop once stop has closed the acceptor.
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            std::make_shared<HttpSession>(*this, std::move(socket))->read();
            accept(acceptor);
            return;
        }
        // Out of descriptors, say: try again shortly instead of spinning.
        auto timer = std::make_shared<net::steady_timer>(io, kAcceptRetry);
        // The handler holds the timer, which would otherwise be destroyed on return and cancel the
        // wait.
        timer->async_wait([this, &acceptor, timer](ErrorCode waited) {
            if (!waited) accept(acceptor);
        });
    });
}

std::shared_ptr<const std::string> Server::Impl::whole()
{
    // takeFrame applies changes and takes their delta within one handler, so no change is waiting
    // here, as sceneMessage requires.
    if (!wholeMessage) wholeMessage = std::make_shared<const std::string>(model.sceneMessage());
    return wholeMessage;
}

void Server::Impl::takeFrame()
{
    // Cleared before the list is taken: a change added after the swap then posts another
    // takeFrame. Cleared afterwards, such a change could be left lying until the next publish. A
    // run that finds nothing returns below.
    takePosted.store(false);
    std::vector<Server::ChangeMaker> changes;
    {
        std::lock_guard lock(pendingMutex);
        changes.swap(pending);
    }
    if (changes.empty()) return;
    const DeviceView deviceBefore = model.device();
    const bool hadPicture = model.hasPicture();
    // The makers run here without the lock, in the order published, so publish does not wait for
    // them. Several changes become one delta and one frame.
    for (Server::ChangeMaker& make : changes) model.apply(make());
    std::shared_ptr<const std::string> delta;
    if (std::string text = model.takeDelta(); !text.empty()) {
        delta = std::make_shared<const std::string>(std::move(text));
        // The kept text shows an older frame now; whole() makes it again when a page needs it.
        wholeMessage.reset();
    }
    frame.store(model.frame());
    if (!model.hasPicture()) return;
    // The first picture goes to every page whole: there was nothing to follow.
    const bool deviceChanged = !hadPicture || !(deviceBefore == model.device());
    std::erase_if(sessions, [](const std::weak_ptr<WsSession>& s) { return s.expired(); });
    for (const std::weak_ptr<WsSession>& weak : sessions)
        if (const std::shared_ptr<WsSession> session = weak.lock()) session->frameMade(delta, deviceChanged);
}

// Runs on the server's thread, where the sessions may be touched. io.stop makes run return even
// though aborted handlers are still queued.
void Server::Impl::stop()
{
    for (auto& acceptor : acceptors) {
        ErrorCode ignored;
        acceptor->close(ignored);
    }
    for (const std::weak_ptr<WsSession>& weak : sessions)
        if (const std::shared_ptr<WsSession> session = weak.lock()) session->drop();
    io.stop();
}

Server::Server(ServerSettings settings) : m_impl(std::make_unique<Impl>(std::move(settings)))
{
    Impl& impl = *m_impl;
    // Throws before the thread exists, so a port that cannot be used leaves nothing to join.
    impl.listen();
    for (auto& acceptor : impl.acceptors) impl.accept(*acceptor);
    impl.thread = std::thread([&impl] {
        // Handlers report through error codes; anything thrown past one (out
        // of memory) loses that connection, not the server.
        for (;;) {
            try {
                impl.io.run();
                return;
            } catch (const std::exception&) {
            }
        }
    });
}

// Stopping is posted because the sessions belong to the other thread, and joining comes before the
// members are destroyed. It must not run on the server's own thread, as from a settings callback,
// since a thread cannot join itself.
Server::~Server()
{
    Impl& impl = *m_impl;
    net::post(impl.io, [&impl] { impl.stop(); });
    impl.thread.join();
}

uint16_t Server::port() const { return m_impl->port; }
const std::string& Server::token() const { return m_impl->token; }
std::string Server::url() const { return "http://127.0.0.1:" + std::to_string(port()) + "/" + token() + "/"; }

// Hands over a function, not a finished change: it is called later on the server's thread, so what
// it captures must still be valid then.
void Server::publish(ChangeMaker makeChange)
{
    {
        std::lock_guard lock(m_impl->pendingMutex);
        m_impl->pending.push_back(std::move(makeChange));
    }
    // exchange returns the old value, so only the call that turns it from false to true posts a
    // handler.
    if (!m_impl->takePosted.exchange(true)) net::post(m_impl->io, [impl = m_impl.get()] { impl->takeFrame(); });
}

// True from publish until takeFrame starts, not until the pages have the frame.
bool Server::frameWaiting() const { return m_impl->takePosted.load(); }
uint64_t Server::frame() const { return m_impl->frame.load(); }
int Server::clients() const { return m_impl->clients.load(); }
// Counts every message written to any page, the hello and device messages included.
uint64_t Server::framesSent() const { return m_impl->sent.load(); }

} // namespace dvhost::live
