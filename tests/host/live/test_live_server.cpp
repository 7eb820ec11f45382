// The server on its own, with frames made by hand: who gets an answer, what
// closes a page's connection, and what a connected page is sent.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FrameObjects.h"
#include "LiveFixture.h"
#include "PageClient.h"
#include "live/Server.h"

namespace {

using dvhost::live::FrameChange;
using dvhost::live::FrameObject;
using dvhost::live::Server;
using dvhost::live::ServerSettings;
using livetest::PageClient;
using livetest::PageFolder;
using namespace std::chrono_literals;

// Each test calls start itself, so that it can choose limits first. The server is declared last
// and therefore destroyed first, while the folder it serves and the counter its handler uses still
// exist.
class LiveServer : public testing::Test {
protected:
    void start(dvhost::live::ServerLimits limits = {})
    {
        ServerSettings settings;
        settings.pageFolder = folder.page();
        settings.limits = limits;
        // Counts every message that reaches the handler, so a test can prove that a refused one
        // did not. Only "ping" has a reply text; the tests rely on the empty reply to other
        // messages not arriving as a message. The counter is atomic because the handler need not
        // run on the test's thread.
        settings.onMessage = [this](std::string_view message) {
            handled.fetch_add(1);
            return dvhost::live::PageReply{message == "ping" ? "pong" : ""};
        };
        server = std::make_unique<Server>(std::move(settings));
    }
    uint16_t port() const { return server->port(); }
    // Ends in a slash, so a test appends a relative name: base() + "ws" is the WebSocket's path.
    std::string base() const { return "/" + server->token() + "/"; }

    PageFolder folder;
    std::atomic<int> handled{0};
    std::unique_ptr<Server> server;
};

TEST_F(LiveServer, TokensAreHexOfThirtyTwoAndNewPerStart)
{
    start();
    const std::string first = server->token();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(server->url(), "http://127.0.0.1:" + std::to_string(port()) + base());
    // The first server is gone before the second starts, so the two tokens come from separate runs
    // over the same folder.
    server.reset();
    start();
    EXPECT_NE(server->token(), first);
}

TEST_F(LiveServer, ServesThePageFilesUnderTheToken)
{
    start();
    const livetest::HttpReply index = livetest::get(port(), base());
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, PageFolder::kIndex);
    EXPECT_NE(index.headers.find("Content-Type: text/html"), std::string::npos);
    // The query is not part of the file name: this must find assets/app.js.
    const livetest::HttpReply script = livetest::get(port(), base() + "assets/app.js?v=1");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.body, PageFolder::kScript);
    EXPECT_NE(script.headers.find("Content-Type: text/javascript"), std::string::npos);
}

// Every one of these gets a bare 404: no token, a wrong one, a path that
// leaves the page folder (plainly, escaped, absolute, through a link), a
// folder, a Host that is not this server.
TEST_F(LiveServer, RefusesRequestsWithoutTheTokenOrOutsideThePage)
{
    start();
    const std::string token = server->token();
    std::string wrong = token;
    // Changes one character and keeps the length and the hex alphabet, so only a comparison of the
    // whole token can refuse it.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n";
    struct Case {
        const char* what;
        std::string request;
    };
    // Takes the Host line whole, line end included, so that a case can name another host or pass
    // "" to leave it out.
    auto getOf = [&](const std::string& target, const std::string& hostLine) {
        return "GET " + target + " HTTP/1.1\r\n" + hostLine + "Connection: close\r\n\r\n";
    };
    const std::vector<Case> cases = {
        {"no token", getOf("/", host)},
        {"no token, a file", getOf("/index.html", host)},
        {"a wrong token", getOf("/" + wrong + "/", host)},
        {"the token with more after it", getOf("/" + token + "x/", host)},
        {"part of the token", getOf("/" + token.substr(0, 31) + "/", host)},
        {"the token without its slash", getOf("/" + token, host)},
        {"the token in a query", getOf("/?token=" + token, host)},
        {"a parent folder", getOf(base() + "../secret.txt", host)},
        {"a parent folder further in", getOf(base() + "assets/../../secret.txt", host)},
        {"an escaped parent folder", getOf(base() + "%2e%2e/secret.txt", host)},
        {"an absolute path", getOf(base() + "/etc/passwd", host)},
        {"a link out of the folder", getOf(base() + "link.txt", host)},
        {"a folder", getOf(base() + "assets", host)},
        {"a file that is not there", getOf(base() + "missing.js", host)},
        {"another host", getOf(base(), "Host: example.com:" + std::to_string(port()) + "\r\n")},
        {"no host", getOf(base(), "")},
        {"a WebSocket path without an upgrade", getOf(base() + "ws", host)},
    };
    for (const Case& c : cases) {
        // Sent raw, because the dots, escapes and double slashes must reach the server exactly as
        // written.
        const livetest::HttpReply reply = livetest::rawRequest(port(), c.request);
        EXPECT_EQ(reply.status, 404) << c.what;
        // The empty body matters as much as the status: a reply must not tell which of the checks
        // refused it.
        EXPECT_EQ(reply.body, "") << c.what;
    }
    EXPECT_EQ(handled.load(), 0);
}

// The origin must match in scheme, host and port together. Each refused origin below differs from
// an accepted one in at least one of them, or is "null" or absent.
TEST_F(LiveServer, WebSocketNeedsTheServersOwnOrigin)
{
    start();
    const std::string p = std::to_string(port());
    for (const std::string& origin : {"http://127.0.0.1:" + p, "http://localhost:" + p, "http://[::1]:" + p}) {
        PageClient page;
        ASSERT_TRUE(page.open(port(), base() + "ws", origin)) << origin << ": " << page.error();
        // The greeting comes before anything is published, so the other tests read it off first or
        // skip it with readType.
        EXPECT_EQ(page.read(), R"({"type":"hello","version":1})") << origin;
    }
    // A neighbouring port, with 65535 wrapped to 1 to stay in range.
    const std::string other = std::to_string(port() == 65535 ? 1 : port() + 1);
    for (const std::string& origin : {std::string("http://evil.example"), "http://evil.example:" + p,
                                     "http://127.0.0.1:" + other, "https://127.0.0.1:" + p, std::string("null"),
                                     "http://127.0.0.1:" + p + ".evil.example", std::string("")}) {
        PageClient page;
        EXPECT_FALSE(page.open(port(), base() + "ws", origin)) << "origin \"" << origin << "\"";
        EXPECT_EQ(page.status(), 403) << "origin \"" << origin << "\"";
    }
    PageClient wrongToken;
    // This open sends the server's own origin, so the 404 is the answer to the token; a bad origin
    // under the right token gets 403.
    EXPECT_FALSE(wrongToken.open(port(), "/" + std::string(32, '0') + "/ws"));
    EXPECT_EQ(wrongToken.status(), 404);
    EXPECT_EQ(handled.load(), 0);
}

TEST_F(LiveServer, AMessageOverTheLimitClosesThePageUnread)
{
    start();
    PageClient page;
    ASSERT_TRUE(page.open(port(), base() + "ws")) << page.error();
    // Takes the greeting out of the way, so the next message read is the answer to "ping".
    ASSERT_TRUE(page.read());
    // At the limit a message is read and answered; one byte more is not read.
    const size_t limit = dvhost::live::ServerLimits{}.maxMessageBytes;
    ASSERT_TRUE(page.write(std::string(limit, 'x')));
    ASSERT_TRUE(page.write("ping"));
    EXPECT_EQ(page.read(), "pong");
    // Both messages were handled before "pong" was sent, so the count is settled here and the
    // later check can compare with it.
    EXPECT_EQ(handled.load(), 2);
    // The write succeeds because the client only hands over the bytes; the refusal shows in the
    // next read.
    ASSERT_TRUE(page.write(std::string(limit + 1, 'x')));
    EXPECT_EQ(page.read(), std::nullopt);
    EXPECT_TRUE(page.closed());
    EXPECT_EQ(page.closeCode(), 1009); // message too big
    EXPECT_EQ(handled.load(), 2);
}

TEST_F(LiveServer, TooManyMessagesInAWindowCloseThePage)
{
    // A window longer than the test: the count cannot start again mid-way.
    dvhost::live::ServerLimits limits;
    limits.rateWindow = std::chrono::hours(1);
    start(limits);
    PageClient page;
    ASSERT_TRUE(page.open(port(), base() + "ws")) << page.error();
    ASSERT_TRUE(page.read());
    // Uses up the window exactly. These messages have no reply, so nothing is queued that the read
    // below could pick up.
    for (int i = 0; i < limits.maxMessagesPerWindow; ++i) ASSERT_TRUE(page.write("{}")) << i;
    // One message over the limit: were it handled, "pong" would arrive and the count would be one
    // higher.
    ASSERT_TRUE(page.write("ping"));
    EXPECT_EQ(page.read(), std::nullopt);
    EXPECT_TRUE(page.closed());
    EXPECT_EQ(page.closeCode(), 1008); // policy
    EXPECT_EQ(handled.load(), limits.maxMessagesPerWindow);
}

FrameObject box(unsigned long node, const std::string& id, double x)
{
    return livetest::twoPointObject(node, id, x, "mesh");
}

// With whole set, objects is the complete picture: an object of an earlier frame that is not
// listed counts as removed.
FrameChange wholeOf(std::vector<FrameObject> objects)
{
    FrameChange change;
    change.whole = true;
    change.objects = std::move(objects);
    return change;
}

// A page that just connected gets the whole frame; then only what changed.
TEST_F(LiveServer, APageGetsTheWholeFrameThenDeltas)
{
    start();
    const FrameChange first = wholeOf({box(1, "|a|aShape", 1), box(2, "|b|bShape", 2)});
    // publish takes a function that makes the change, not the change itself. Capturing a copy
    // keeps it valid whenever the server calls it.
    server->publish([first] { return first; });
    PageClient page;
    ASSERT_TRUE(page.open(port(), base() + "ws")) << page.error();
    // readType passes over the greeting.
    const std::optional<std::string> scene = page.readType("scene");
    ASSERT_TRUE(scene);
    const auto whole = nlohmann::json::parse(*scene);
    ASSERT_EQ(whole["objects"].size(), 2u);
    EXPECT_EQ(whole["objects"][1]["id"], "|b|bShape");
    // The matrix is sent row by row, so element 12 is row 3, column 0 (3 * 4 + 0), where box puts
    // x.
    EXPECT_EQ(whole["objects"][1]["world"][12], 2.0);

    FrameChange second = first;
    // This change is still marked whole and lists both objects, yet the page must get only the
    // difference: object a is unchanged, and b goes from x = 2 to x = 5.
    second.objects[1].world(3, 0) = 5;
    server->publish([second] { return second; });
    const std::optional<std::string> delta = page.readType("delta");
    ASSERT_TRUE(delta);
    const auto changes = nlohmann::json::parse(*delta);
    ASSERT_EQ(changes["transforms"].size(), 1u);
    EXPECT_EQ(changes["transforms"][0]["id"], "|b|bShape");
    EXPECT_EQ(changes["transforms"][0]["t"], nlohmann::json::array({5, 0, 0})); // moved along x alone
    EXPECT_TRUE(changes["added"].empty());
    EXPECT_TRUE(changes["removed"].empty());
    EXPECT_TRUE(changes["points"].empty());
}

// A page that does not read falls behind and is dropped; publishing never waits for it.
TEST_F(LiveServer, APageThatDoesNotReadIsDropped)
{
    dvhost::live::ServerLimits limits;
    // A low limit, so that the page is dropped after few frames.
    limits.maxFramesBehind = 4;
    start(limits);
    PageClient page;
    ASSERT_TRUE(page.open(port(), base() + "ws")) << page.error();
    // The last read of this page. From here on its io_context is not run, so only the system's
    // socket buffers take what the server sends.
    ASSERT_TRUE(page.read());
    // Frames of about a megabyte each, every one different from the last.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Ends as soon as the server has dropped the page; the deadline turns a server that keeps it
    // into a failure instead of an endless loop.
    for (int i = 0; server->clients() > 0 && std::chrono::steady_clock::now() < deadline; ++i) {
        FrameObject big = box(1, "|big|bigShape", 0);
        // The long fraction makes each number take many characters, and i makes every frame
        // differ, so there is always something new to send.
        big.points.assign(3 * 40000, static_cast<double>(i) + 0.123456789);
        const FrameChange frame = wholeOf({std::move(big)});
        server->publish([frame] { return frame; });
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(server->clients(), 0);
}

// Waits (at most 10 s) until the server has made frame `number`.
bool madeFrame(const Server& server, uint64_t number)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.frame() < number && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // At least, not exactly: the server may have gone past the number between two looks.
    return server.frame() >= number;
}

// A page that connects after changes gets the picture they made, from the
// server's own copy: nothing is published after it connects.
TEST_F(LiveServer, APageThatConnectsLaterGetsTheWholePictureFromTheServer)
{
    start();
    server->publish([] { return wholeOf({box(1, "|a|aShape", 1), box(2, "|b|bShape", 2), box(3, "|c|cShape", 3)}); });
    // Waiting after each publish gives every change a frame of its own, which is what makes frame
    // 3 below exact.
    ASSERT_TRUE(madeFrame(*server, 1));
    FrameChange moved;
    // A change can carry just a node number and its new matrix. The box is built only for that
    // matrix, x = 7, so its id stays empty.
    moved.placed = {{2, box(2, "", 7).world}};
    server->publish([moved] { return moved; });
    ASSERT_TRUE(madeFrame(*server, 2));
    // b keeps its place; a is gone.
    server->publish([] { return wholeOf({box(2, "|b|bShape", 7), box(3, "|c|cShape", 3)}); });
    ASSERT_TRUE(madeFrame(*server, 3));
    PageClient page;
    ASSERT_TRUE(page.open(port(), base() + "ws")) << page.error();
    const std::optional<std::string> scene = page.readType("scene");
    ASSERT_TRUE(scene);
    const auto whole = nlohmann::json::parse(*scene);
    EXPECT_EQ(whole["frame"], 3);
    ASSERT_EQ(whole["objects"].size(), 2u) << *scene;
    EXPECT_EQ(whole["objects"][0]["id"], "|b|bShape");
    // The 7 was first set by the placed matrix and repeated in the last whole picture, so it must
    // hold after both.
    EXPECT_EQ(whole["objects"][0]["world"][12], 7.0);
    EXPECT_EQ(whole["objects"][1]["id"], "|c|cShape");
}

// A page that reads nothing while thirty frames of a megabyte are made falls
// behind: it gets no delta that does not follow the frame it has, catches up
// with the whole picture, and ends on the last frame.
TEST_F(LiveServer, APageThatFallsBehindCatchesUpWithTheWholePicture)
{
    start();
    // The value of i can be read back from any coordinate, which tells the test which picture the
    // page ended on.
    auto bigAt = [](int i) {
        FrameObject big = box(1, "|big|bigShape", 0);
        big.points.assign(3 * 40000, static_cast<double>(i) + 0.123456789);
        return big;
    };
    PageClient page;
    // With little room on the page's side, the server's writes stall early and the page falls
    // behind within thirty frames.
    page.setReceiveBuffer(4096);
    ASSERT_TRUE(page.open(port(), base() + "ws")) << page.error();
    ASSERT_TRUE(page.read());
    server->publish([bigAt] { return wholeOf({bigAt(0)}); });
    constexpr int kFrames = 30;
    for (int i = 1; i <= kFrames; ++i) {
        // Frame 1 holds bigAt(0), so round i waits for frame i and then publishes bigAt(i) as
        // frame i + 1. The last is frame 31, with coordinates of 30.123456789.
        ASSERT_TRUE(madeFrame(*server, static_cast<uint64_t>(i)));
        FrameChange change;
        change.objects = {bigAt(i)};
        server->publish([change] { return change; });
    }
    ASSERT_TRUE(madeFrame(*server, kFrames + 1));

    // No frame yet: starting at -1 makes a delta that arrives before the first whole picture fail
    // the base check.
    int frame = -1, wholes = 0;
    double value = -1;
    while (frame < kFrames + 1) {
        const std::optional<std::string> text = page.read();
        ASSERT_TRUE(text) << "no frame after " << frame;
        const auto message = nlohmann::json::parse(*text);
        if (message["type"] == "scene") {
            ++wholes;
            frame = message["frame"].get<int>();
            value = message["objects"][0]["points"][0].get<double>();
        } else if (message["type"] == "delta") {
            // A delta only makes sense on top of the frame it was made from. A page on frame 4 may
            // take one with base 4, whatever its own number, but none with base 6; after a gap it
            // needs a whole picture.
            ASSERT_EQ(message["base"], frame) << "a delta that does not follow the page's frame";
            frame = message["frame"].get<int>();
            // A delta without points leaves the shape as it was, so the last value stays.
            if (!message["points"].empty()) value = message["points"][0]["points"][0].get<double>();
        }
    }
    // Points are sent with a float's digits: the page reads the float of the last frame.
    EXPECT_EQ(static_cast<float>(value), static_cast<float>(kFrames + 0.123456789));
    // The first whole picture is the one any page gets; a second one appears only when the page
    // had to catch up.
    EXPECT_GE(wholes, 2) << "the page never fell behind: the test did not test it";
    EXPECT_FALSE(page.closed());
}

} // namespace
