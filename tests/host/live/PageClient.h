#pragma once
// A page as the live-view tests play it: raw HTTP requests over a socket (so
// a test can send exactly the bytes it means), and a WebSocket client whose
// every wait has a deadline, run on the test's own thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace livetest {

using namespace std::chrono_literals;

struct HttpReply {
    int status = 0; // 0: no reply
    std::string headers;
    std::string body;
};

// Sends `request` as it stands to 127.0.0.1:port and reads the reply until
// the server closes (the request should say "Connection: close").
HttpReply rawRequest(uint16_t port, const std::string& request);
// A GET of `target` with the Host header the server expects.
HttpReply get(uint16_t port, const std::string& target);

class PageClient {
public:
    PageClient() = default;
    // Connects to 127.0.0.1:port and asks for the WebSocket at `target` with
    // this Origin ("" sends none). False, with the reason in error(), when the
    // handshake is refused; status() is then the HTTP answer.
    bool open(uint16_t port, const std::string& target, const std::string& origin);
    bool open(uint16_t port, const std::string& target);
    // Before open(): a small receive buffer makes a page that does not read
    // hold the server's writes back soon (0: the system's own).
    void setReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }

    // The next message, or nothing when none came within `wait` or the
    // connection closed (closed() then says so). A read that timed out stays
    // pending and delivers on the next call.
    std::optional<std::string> read(std::chrono::milliseconds wait = 5000ms);
    // Reads until a message of this "type" arrives; nothing on timeout or close.
    std::optional<std::string> readType(const std::string& type, std::chrono::milliseconds wait = 5000ms);
    bool write(const std::string& text);

    bool closed() const { return m_closed; }
    // The close code the server sent (0: none).
    int closeCode() const;
    int status() const { return m_status; }
    const std::string& error() const { return m_error; }

private:
    bool runUntil(const bool& done, std::chrono::milliseconds wait);

    boost::asio::io_context m_io;
    boost::beast::websocket::stream<boost::beast::tcp_stream> m_ws{m_io};
    boost::beast::flat_buffer m_buffer;
    bool m_reading = false;
    bool m_readDone = false;
    boost::system::error_code m_readError;
    bool m_closed = false;
    int m_receiveBuffer = 0;
    int m_status = 0;
    std::string m_error;
};

} // namespace livetest
