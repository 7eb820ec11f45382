/*
 * Plays a page against a server on this machine in two separate ways. rawRequest and get push
 * bytes through a plain socket and split what comes back into status, headers and body. PageClient
 * holds one WebSocket whose asynchronous operations advance only while runUntil runs m_io on the
 * calling thread. A successful open comes first, then reads and writes in any order. The read's
 * flags and buffer are members, because a read may outlast the call that started it.
 */
#include "PageClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

namespace livetest {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Failure to connect, a short send and a reply without a complete HTTP/1.1 header all come back as
// status 0.
HttpReply rawRequest(uint16_t port, const std::string& request)
{
    HttpReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return reply;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        char buffer[4096];
        // Polling in slices of 100 ms brings the loop back to the deadline check, so a silent
        // server cannot hold the test.
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero bytes means the server closed, which is the only normal end of a reply:
            // Content-Length is not looked at.
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    const size_t end = received.find("\r\n\r\n");
    if (received.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return reply;
    // The prefix "HTTP/1.1 " is nine characters long, so "HTTP/1.1 404 Not Found" gives "404"
    // here.
    reply.status = std::stoi(received.substr(9, 3));
    reply.headers = received.substr(0, end);
    reply.body = received.substr(end + 4);
    return reply;
}

HttpReply get(uint16_t port, const std::string& target)
{
    return rawRequest(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n");
}

// The handlers that set done run inside run_one_for, so the flag changes under the loop. A handler
// that leaves it unset, such as a connect that goes on to the handshake, just costs another round.
bool PageClient::runUntil(const bool& done, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // An io_context that ran out of work stays stopped, and run_one_for would return at once
    // without this.
    m_io.restart();
    while (!done && std::chrono::steady_clock::now() < deadline)
        m_io.run_one_for(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    return done;
}

bool PageClient::open(uint16_t port, const std::string& target)
{
    return open(port, target, "http://127.0.0.1:" + std::to_string(port));
}

bool PageClient::open(uint16_t port, const std::string& target, const std::string& origin)
{
    bool done = false;
    boost::system::error_code result;
    http::response<http::string_body> answer;
    // The socket is opened by hand because the buffer size must be set before connecting to shape
    // the TCP window that is negotiated.
    if (m_receiveBuffer > 0) {
        tcp::socket& socket = beast::get_lowest_layer(m_ws).socket();
        socket.open(tcp::v4());
        socket.set_option(net::socket_base::receive_buffer_size(m_receiveBuffer));
    }
    beast::get_lowest_layer(m_ws).async_connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port),
                                                 [&](boost::system::error_code ec) {
                                                     if (ec) {
                                                         result = ec;
                                                         done = true;
                                                         return;
                                                     }
                                                     // Set before the handshake, so that the Origin is
                                                     // part of the upgrade request itself.
                                                     m_ws.set_option(websocket::stream_base::decorator(
                                                         [origin](websocket::request_type& request) {
                                                             if (!origin.empty())
                                                                 request.set(http::field::origin, origin);
                                                         }));
                                                     m_ws.async_handshake(answer, "127.0.0.1:" + std::to_string(port),
                                                                          target, [&](boost::system::error_code hec) {
                                                                              result = hec;
                                                                              done = true;
                                                                          });
                                                 });
    if (!runUntil(done, 5000ms)) {
        m_error = "no handshake within 5 s";
        return false;
    }
    // Taken before the error check: a refused upgrade fills in the answer too, which is how a test
    // sees 403.
    m_status = static_cast<int>(answer.result_int());
    if (result) {
        m_error = result.message();
        m_closed = true;
        return false;
    }
    m_ws.read_message_max(0); // whole frames of a big scene
    return true;
}

std::optional<std::string> PageClient::read(std::chrono::milliseconds wait)
{
    if (m_closed) return std::nullopt;
    // A stream allows one read at a time. After a timeout m_reading stays true, so the next call
    // waits for the same read instead of starting a second.
    if (!m_reading) {
        m_reading = true;
        m_readDone = false;
        m_ws.async_read(m_buffer, [this](boost::system::error_code ec, size_t) {
            m_readError = ec;
            m_readDone = true;
        });
    }
    if (!runUntil(m_readDone, wait)) return std::nullopt;
    m_reading = false;
    if (m_readError) {
        m_closed = true;
        return std::nullopt;
    }
    std::string text = beast::buffers_to_string(m_buffer.data());
    // A read appends to the buffer, so a message left in it would stand in front of the next one.
    m_buffer.consume(m_buffer.size());
    return text;
}

std::optional<std::string> PageClient::readType(const std::string& type, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Matches only text that begins with the type, such as {"type":"scene", with no spaces.
    // Messages of other types are read and dropped, and all the reads share one deadline.
    const std::string marker = "{\"type\":\"" + type + "\"";
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<std::string> message = read(left);
        if (!message) return std::nullopt;
        if (message->rfind(marker, 0) == 0) return message;
    }
    return std::nullopt;
}

bool PageClient::write(const std::string& text)
{
    if (m_closed) return false;
    bool done = false;
    boost::system::error_code result;
    m_ws.text(true);
    m_ws.async_write(net::buffer(text), [&](boost::system::error_code ec, size_t) {
        result = ec;
        done = true;
    });
    // A pending read can finish while this runs; its message then waits in m_buffer for the next
    // read. A failed write leaves m_closed as it was.
    if (!runUntil(done, 5000ms) || result) return false;
    return true;
}

// The close reason is known only after a read has met the close, hence the check of m_closed.
int PageClient::closeCode() const { return m_closed ? static_cast<int>(m_ws.reason().code) : 0; }

} // namespace livetest
