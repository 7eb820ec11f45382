// The live view in the host: `liveView`, the frames the idle passes make from
// the scene, and the page's controller input reaching the plug-in.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <quelmar_inject.h>
#include <quelmar_status.h>

#include "../plugin_test_support.h"
#include "LiveFixture.h"
#include "PageClient.h"
#include "core/Idle.h"
#include "live/LiveView.h"
#include "live/PageInput.h"
#include "live/Server.h"

namespace {

using dvtest::melValue;
using dvtest::runMel;
using livetest::PageClient;
using nlohmann::json;
using namespace std::chrono_literals;

class LiveView : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("DVHOST_LIVE_PAGE_DIR", folder.page().c_str(), 1);
        for (const char* name : {"QUELMAR_CONFIG_PATH", "QUELMAR_SOURCE", "QUELMAR_RECORD", "QUELMAR_REPLAY_PACE"})
            ::unsetenv(name);
        ASSERT_TRUE(runMel("file -f -new").ok);
    }
    void TearDown() override
    {
        runMel("liveView -stop");
        runMel("if (`pluginInfo -q -loaded dravelinNode`) unloadPlugin dravelinNode");
        runMel("file -f -new");
        ::unsetenv("DVHOST_LIVE_PAGE_DIR");
    }

    uint16_t start()
    {
        const dvtest::MelRun started = runMel("liveView -port 0");
        EXPECT_TRUE(started.ok) << started.err;
        return dvhost::live::liveServer() ? dvhost::live::liveServer()->port() : 0;
    }
    std::string wsTarget() const { return "/" + dvhost::live::liveServer()->token() + "/ws"; }

    // Runs idle passes until a message of `type` arrives (the host makes the
    // frames in its passes); nothing after 10 s.
    std::optional<json> passUntil(PageClient& page, const std::string& type,
                                  const std::function<bool(const json&)>& wanted = [](const json&) { return true; })
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline && !page.closed()) {
            dvhost::idle::runPass();
            if (std::optional<std::string> text = page.read(5ms)) {
                json message = json::parse(*text);
                if (message["type"] == type && wanted(message)) return message;
            }
        }
        return std::nullopt;
    }

    livetest::PageFolder folder;
};

TEST_F(LiveView, CommandStartsQueriesAndStops)
{
    EXPECT_EQ(melValue("liveView -q").asString(), "");
    const dvtest::MelRun started = runMel("liveView -port 0");
    ASSERT_TRUE(started.ok) << started.err;
    const std::string url = started.result.asString();
    EXPECT_EQ(url, dvhost::live::liveViewUrl());
    EXPECT_EQ(started.out, "Live view: " + url + "\n");
    EXPECT_EQ(melValue("liveView -q").asString(), url);

    const dvtest::MelRun again = runMel("liveView -port 0");
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.err.find("liveView: already serving at " + url), std::string::npos) << again.err;
    EXPECT_EQ(melValue("liveView -q").asString(), url);

    ASSERT_TRUE(runMel("liveView -stop").ok);
    EXPECT_EQ(melValue("liveView -q").asString(), "");
    EXPECT_EQ(livetest::get(static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1))), "/").status, 0);
}

TEST_F(LiveView, CommandRefusesBadCalls)
{
    struct Case {
        const char* mel;
        const char* error;
    };
    const Case cases[] = {
        {"liveView", "liveView: give one of -port N, -stop or -q"},
        {"liveView -port 0 -stop", "liveView: give one of -port N, -stop or -q"},
        {"liveView -port -1", "liveView: the port must be 0 (a free one) to 65535, not -1"},
        {"liveView -port 65536", "liveView: the port must be 0 (a free one) to 65535, not 65536"},
    };
    for (const Case& c : cases) {
        const dvtest::MelRun r = runMel(c.mel);
        EXPECT_FALSE(r.ok) << c.mel;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.mel << ": " << r.err;
        EXPECT_EQ(dvhost::live::liveViewUrl(), "") << c.mel;
    }
}

TEST_F(LiveView, APortInUseIsAnErrorAndNothingRuns)
{
    const uint16_t port = start();
    const std::string url = dvhost::live::liveViewUrl();
    ASSERT_TRUE(runMel("liveView -stop").ok);
    livetest::PageFolder other;
    // Something else holds the port: a second server on it.
    dvhost::live::ServerSettings settings;
    settings.port = port;
    settings.pageFolder = other.page();
    settings.onMessage = [](std::string_view) { return std::string(); };
    dvhost::live::Server holder(std::move(settings));
    const dvtest::MelRun r = runMel("liveView -port " + std::to_string(port));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("liveView: cannot listen on 127.0.0.1 port " + std::to_string(port)), std::string::npos)
        << r.err;
    EXPECT_EQ(dvhost::live::liveViewUrl(), "");
}

// A parent moved by (1, 2, 3) and a child turned a quarter about y and moved
// by (4, 0, 0). The parent (no shape of its own) is drawn as its axes with
// world T(1,2,3); the child's shape with world = R * T(4,0,0) * T(1,2,3), rows
// (0 0 -1 0) (0 1 0 0) (1 0 0 0) (5 2 3 1). Only those matrices are sent.
TEST_F(LiveView, ADeltaCarriesMovedTransformsWorldMatrices)
{
    ASSERT_TRUE(runMel("createNode transform -n rig; polyCube -n box; parent box rig").ok);
    const uint16_t port = start();
    PageClient page;
    ASSERT_TRUE(page.open(port, wsTarget())) << page.error();
    const std::optional<json> scene = passUntil(page, "scene");
    ASSERT_TRUE(scene);
    const std::string id = "|rig|box|boxShape";
    bool found = false;
    for (const json& o : (*scene)["objects"]) {
        if (o["id"] != id) continue;
        found = true;
        EXPECT_EQ(o["kind"], "mesh");
        EXPECT_EQ(o["points"].size(), 8u * 3u); // the cube's corners, object space
        EXPECT_EQ(o["points"][0], -0.5);
    }
    EXPECT_TRUE(found) << scene->dump();

    ASSERT_TRUE(runMel("xform -t 1 2 3 rig; xform -ro 0 90 0 -t 4 0 0 box").ok);
    const std::optional<json> delta = passUntil(page, "delta", [](const json& d) { return !d["transforms"].empty(); });
    ASSERT_TRUE(delta);
    const std::map<std::string, std::array<double, 16>> expected = {
        {"|rig", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {id, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 2, 3, 1}},
    };
    ASSERT_EQ((*delta)["transforms"].size(), expected.size()) << delta->dump();
    for (const json& moved : (*delta)["transforms"]) {
        const auto it = expected.find(moved["id"].get<std::string>());
        ASSERT_NE(it, expected.end()) << moved.dump();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(moved["world"][i].get<double>(), it->second[i], 1e-12) << it->first << " element " << i;
    }
    EXPECT_TRUE((*delta)["points"].empty());
    EXPECT_TRUE((*delta)["added"].empty());
    EXPECT_TRUE((*delta)["removed"].empty());
}

// Page messages that are not what the page may send: each answered with an
// error, the controller untouched.
TEST_F(LiveView, BadPageMessagesAreAnsweredAndChangeNothing)
{
    struct Case {
        const char* message;
        const char* error;
    };
    const Case cases[] = {
        {"not json", "a message must be a JSON object"},
        {"[1,2]", "a message must be a JSON object"},
        {R"({"axes":[0,0,0,0,0,0]})", "a message needs a \"type\" text"},
        {R"({"type":"teleport"})", "unknown message type \"teleport\" (axes or button)"},
        {R"({"type":"axes","axes":[1,2,3,4,5]})", "axes: \"axes\" must be an array of 6 numbers"},
        {R"({"type":"axes","axes":[1,2,"3",4,5,6]})", "axes: axis 3 must be a number within +-1000000"},
        {R"({"type":"axes","axes":[1,2e6,3,4,5,6]})", "axes: axis 2 must be a number within +-1000000"},
        {R"({"type":"axes","axes":[1,2,3,4,5,6],"period":-1})", "axes: \"period\" must be a number of seconds"},
        {R"({"type":"axes","axes":[1,2,3,4,5,6],"period":11})", "axes: \"period\" must be a number of seconds"},
        {R"({"type":"button","button":0,"pressed":true})", "button: \"button\" must be a whole number from 1 to 6"},
        {R"({"type":"button","button":7,"pressed":true})", "button: \"button\" must be a whole number from 1 to 6"},
        {R"({"type":"button","button":1.5,"pressed":true})", "button: \"button\" must be a whole number from 1 to 6"},
        {R"({"type":"button","button":1})", "button: \"pressed\" must be true or false"},
        // Well formed, but nothing takes injected events yet (the plug-in is not loaded).
        {R"({"type":"axes","axes":[1,2,3,4,5,6]})", "no controller takes the page's input"},
    };
    for (const Case& c : cases) {
        const json reply = json::parse(dvhost::live::handlePageMessage(c.message));
        EXPECT_EQ(reply["type"], "error") << c.message;
        EXPECT_NE(reply["message"].get<std::string>().find(c.error), std::string::npos)
            << c.message << ": " << reply.dump();
    }
    EXPECT_EQ(qm_inject_pending(), 0);
}

// The virtual controller takes the real path: an axes message becomes an
// injected report, the plug-in moves the selected transform in 3D mode. The
// default device scales 120 device units over 0.05 s to 120 * 0.05 * 0.05 =
// 0.3 units of report, and a transform 10 units from the camera moves 0.3 * 10.
TEST_F(LiveView, AxesFromThePageMoveTheSelectedTransform)
{
    ASSERT_TRUE(runMel("loadPlugin dravelinNode; dravelin_ON 1; xform -t 0 0 0 persp;"
                       "createNode transform -n subject; xform -t 10 0 0 subject; select subject")
                    .ok);
    const uint16_t port = start();
    PageClient page;
    ASSERT_TRUE(page.open(port, wsTarget())) << page.error();
    ASSERT_TRUE(passUntil(page, "scene"));
    ASSERT_TRUE(page.write(R"({"type":"axes","axes":[120,0,0,0,0,0],"period":0.05})"));
    // Every pass until the report has been handled and applied.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    qm_device_status status{};
    while (std::chrono::steady_clock::now() < deadline) {
        dvhost::idle::runPass();
        qm_device_status_get(0, &status);
        if (status.axes_reports > 0 && qm_inject_pending() == 0) break;
        dvhost::idle::waitForInput(-1, 1);
    }
    dvhost::idle::runPass();
    ASSERT_EQ(status.axes_reports, 1);
    EXPECT_EQ(status.axes[0], 120.0);
    const std::vector<double> t = melValue("xform -q -ws -t subject").asFloatArray();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], 13.0, 1e-9);
    EXPECT_NEAR(t[1], 0.0, 1e-12);
    EXPECT_NEAR(t[2], 0.0, 1e-12);
    EXPECT_FALSE(page.closed());
}

} // namespace
