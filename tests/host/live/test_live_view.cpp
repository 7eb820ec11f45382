// The live view in the host: `liveView`, the frames the idle passes make from
// the scene, and the page's controller input reaching the plug-in.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

using dvhost::live::pageSessionFolder;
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
    EXPECT_EQ(melValue("liveView -waitForPage 0").asInt(), 0); // no page: the time is up at once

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
        {"liveView", "liveView: give one of -port N, -stop, -waitForPage SECONDS or -q"},
        {"liveView -port 0 -stop", "liveView: give one of -port N, -stop, -waitForPage SECONDS or -q"},
        {"liveView -waitForPage 1", "liveView: -waitForPage: not serving (liveView -port N first)"},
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
    settings.onMessage = [](std::string_view) { return dvhost::live::PageReply{}; };
    dvhost::live::Server holder(std::move(settings));
    const dvtest::MelRun r = runMel("liveView -port " + std::to_string(port));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("liveView: cannot listen on 127.0.0.1 port " + std::to_string(port)), std::string::npos)
        << r.err;
    EXPECT_EQ(dvhost::live::liveViewUrl(), "");
}

// A parent moved by (1, 2, 3) and a child turned a quarter about y and moved
// by (4, 0, 0). The parent (no shape of its own) is drawn as its axes with
// world T(1,2,3): only its translation row changed, so that row is sent
// alone; the child's shape with world = R * T(4,0,0) * T(1,2,3), rows
// (0 0 -1 0) (0 1 0 0) (1 0 0 0) (5 2 3 1), whole. Nothing else is sent.
// Then the parent alone moves on by (0, 0, 1), twice, a frame each: both go
// on by that much (the last row only), though the walk of the parent's edit
// no longer reaches the child once its place was read for a frame.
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

    // id -> the member it comes in and its numbers.
    using Sent = std::map<std::string, std::pair<std::string, std::vector<double>>>;
    const struct {
        const char* mel;
        Sent expected;
    } steps[] = {
        {"xform -t 1 2 3 rig; xform -ro 0 90 0 -t 4 0 0 box",
         {{"|rig", {"t", {1, 2, 3}}}, {id, {"world", {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 2, 3, 1}}}}},
        {"move -r 0 0 1 rig", {{"|rig", {"t", {1, 2, 4}}}, {id, {"t", {5, 2, 4}}}}},
        {"move -r 0 0 1 rig", {{"|rig", {"t", {1, 2, 5}}}, {id, {"t", {5, 2, 5}}}}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(runMel(step.mel).ok) << step.mel;
        const std::optional<json> delta =
            passUntil(page, "delta", [](const json& d) { return !d["transforms"].empty(); });
        ASSERT_TRUE(delta) << step.mel;
        ASSERT_EQ((*delta)["transforms"].size(), step.expected.size()) << delta->dump();
        for (const json& moved : (*delta)["transforms"]) {
            const auto it = step.expected.find(moved["id"].get<std::string>());
            ASSERT_NE(it, step.expected.end()) << moved.dump();
            const auto& [member, numbers] = it->second;
            EXPECT_EQ(moved.size(), 2u) << moved.dump(); // the id and one of "t" or "world"
            ASSERT_TRUE(moved.contains(member)) << step.mel << ": " << moved.dump();
            ASSERT_EQ(moved[member].size(), numbers.size()) << moved.dump();
            for (size_t i = 0; i < numbers.size(); ++i)
                EXPECT_NEAR(moved[member][i].get<double>(), numbers[i], 1e-12)
                    << step.mel << ": " << it->first << " element " << i;
        }
        EXPECT_TRUE((*delta)["points"].empty());
        EXPECT_TRUE((*delta)["added"].empty());
        EXPECT_TRUE((*delta)["removed"].empty());
    }
}

// Three cubes at the origin; the page has the first picture. Each edit below
// reaches one node, and the delta names that node alone.
class LiveViewThreeCubes : public LiveView {
protected:
    void SetUp() override
    {
        LiveView::SetUp();
        ASSERT_TRUE(runMel("polyCube -n a; polyCube -n b; polyCube -n c; select -cl").ok);
        const uint16_t port = start();
        ASSERT_TRUE(page.open(port, wsTarget())) << page.error();
        const std::optional<json> first = passUntil(page, "scene");
        ASSERT_TRUE(first);
        scene = *first;
    }
    const json* objectOf(const json& picture, const std::string& id) const
    {
        for (const json& o : picture["objects"])
            if (o["id"] == id) return &o;
        return nullptr;
    }
    // The next delta, which must follow the frame the page has.
    std::optional<json> nextDelta()
    {
        std::optional<json> delta = passUntil(page, "delta");
        if (delta) {
            EXPECT_EQ((*delta)["base"], frame) << delta->dump();
            frame = (*delta)["frame"].get<int>();
        }
        return delta;
    }
    PageClient page;
    json scene;
    int frame = 0;
};

TEST_F(LiveViewThreeCubes, AMovedTransformSendsOnlyItsShapesTranslation)
{
    frame = scene["frame"].get<int>();
    ASSERT_TRUE(runMel("move -r 1 2 3 b").ok);
    const std::optional<json> delta = nextDelta();
    ASSERT_TRUE(delta);
    ASSERT_EQ((*delta)["transforms"].size(), 1u) << delta->dump();
    EXPECT_EQ((*delta)["transforms"][0], json::parse(R"({"id":"|b|bShape","t":[1,2,3]})")) << delta->dump();
    for (const char* none : {"added", "removed", "points"}) EXPECT_TRUE((*delta)[none].empty()) << none;
    EXPECT_FALSE(delta->contains("selection"));
}

// Grouping is a new layout (the objects have new paths); moving the group
// then moves what is below it: the group's axes and the two shapes, each now
// at T(0, 5, 0) (sent as that translation), and nothing of a.
TEST_F(LiveViewThreeCubes, AMovedGroupSendsTheMatricesOfWhatIsBelowIt)
{
    frame = scene["frame"].get<int>();
    ASSERT_TRUE(runMel("group -n pair b c; select -cl").ok);
    const std::optional<json> grouped = nextDelta();
    ASSERT_TRUE(grouped);
    EXPECT_EQ((*grouped)["removed"], json::array({"|b|bShape", "|c|cShape"})) << grouped->dump();
    ASSERT_TRUE(runMel("move -r 0 5 0 pair").ok);
    const std::optional<json> delta = nextDelta();
    ASSERT_TRUE(delta);
    std::set<std::string> moved;
    for (const json& m : (*delta)["transforms"]) {
        moved.insert(m["id"].get<std::string>());
        EXPECT_EQ(m, json({{"id", m["id"]}, {"t", {0, 5, 0}}})) << m.dump();
    }
    EXPECT_EQ(moved, (std::set<std::string>{"|pair", "|pair|b|bShape", "|pair|c|cShape"})) << delta->dump();
    for (const char* none : {"added", "removed", "points"}) EXPECT_TRUE((*delta)[none].empty()) << none;
}

TEST_F(LiveViewThreeCubes, AMovedVertexSendsOnlyItsShapesPoints)
{
    frame = scene["frame"].get<int>();
    const json* before = objectOf(scene, "|c|cShape");
    ASSERT_TRUE(before);
    ASSERT_TRUE(runMel("move -r 0 1 0 c.vtx[0]").ok);
    const std::optional<json> delta = nextDelta();
    ASSERT_TRUE(delta);
    ASSERT_EQ((*delta)["points"].size(), 1u) << delta->dump();
    const json& reshaped = (*delta)["points"][0];
    EXPECT_EQ(reshaped["id"], "|c|cShape");
    ASSERT_EQ(reshaped["points"].size(), (*before)["points"].size());
    // Vertex 0 one unit up, in object space (the cube is not moved); the others as they were.
    for (size_t i = 0; i < reshaped["points"].size(); ++i)
        EXPECT_EQ(reshaped["points"][i].get<double>(), (*before)["points"][i].get<double>() + (i == 1 ? 1.0 : 0.0))
            << "coordinate " << i;
    for (const char* none : {"added", "removed", "transforms"}) EXPECT_TRUE((*delta)[none].empty()) << none;
}

TEST_F(LiveViewThreeCubes, ADeletedNodeIsRemovedAndANewPageGetsTheSceneAsItIsNow)
{
    frame = scene["frame"].get<int>();
    ASSERT_TRUE(runMel("move -r 1 2 3 b").ok);
    ASSERT_TRUE(nextDelta());
    ASSERT_TRUE(runMel("delete a").ok);
    const std::optional<json> delta = nextDelta();
    ASSERT_TRUE(delta);
    EXPECT_EQ((*delta)["removed"], json::array({"|a|aShape"})) << delta->dump();
    for (const char* none : {"added", "transforms", "points"}) EXPECT_TRUE((*delta)[none].empty()) << none;

    PageClient later;
    ASSERT_TRUE(later.open(dvhost::live::liveServer()->port(), wsTarget())) << later.error();
    const std::optional<json> now = passUntil(later, "scene");
    ASSERT_TRUE(now);
    EXPECT_EQ((*now)["frame"], frame);
    EXPECT_EQ((*now)["objects"].size(), 2u) << now->dump();
    EXPECT_FALSE(objectOf(*now, "|a|aShape"));
    const json* b = objectOf(*now, "|b|bShape");
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)["world"][12], 1.0);
    EXPECT_EQ((*b)["world"][13], 2.0);
    EXPECT_EQ((*b)["world"][14], 3.0);
    EXPECT_TRUE(objectOf(*now, "|c|cShape"));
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
        {R"({"type":"teleport"})", "unknown message type \"teleport\" (axes, button, record, replay or sessions)"},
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
        const dvhost::live::PageReply handled = dvhost::live::handlePageMessage(c.message);
        EXPECT_FALSE(handled.applied) << c.message;
        const json reply = json::parse(handled.text);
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
constexpr const char* kPush = R"({"type":"axes","axes":[120,0,0,0,0,0],"period":0.05})";
constexpr double kPushMoves = 3.0;

class LiveViewController : public LiveView {
protected:
    void SetUp() override
    {
        LiveView::SetUp();
        ::setenv("XDG_DATA_HOME", folder.data().c_str(), 1);
        ASSERT_TRUE(runMel("loadPlugin dravelinNode; createNode dravelin; dravelin_ON 1; xform -t 0 0 0 persp;"
                           "createNode transform -n subject; xform -t 10 0 0 subject; select subject")
                        .ok);
        const uint16_t port = start();
        ASSERT_TRUE(page.open(port, wsTarget())) << page.error();
        ASSERT_TRUE(passUntil(page, "scene"));
    }
    void TearDown() override
    {
        LiveView::TearDown();
        ::unsetenv("XDG_DATA_HOME");
    }

    // Idle passes until the subject is at x (and the device has nothing left), at most 10 s.
    double passUntilSubjectAt(double x)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        double now = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            dvhost::idle::runPass();
            now = melValue("xform -q -ws -t subject").asFloatArray()[0];
            if (std::abs(now - x) < 1e-9 && qm_inject_pending() == 0) break;
            dvhost::idle::waitForInput(-1, 1);
        }
        return now;
    }

    json ask(const std::string& message, const std::string& answerType)
    {
        EXPECT_TRUE(page.write(message)) << message;
        const std::optional<json> answer = passUntil(page, answerType);
        return answer ? *answer : json();
    }

    PageClient page;
};

TEST_F(LiveViewController, AxesFromThePageMoveTheSelectedTransform)
{
    ASSERT_TRUE(page.write(kPush));
    // The page hears at once that its message went to the device library.
    ASSERT_TRUE(passUntil(page, "device", [](const json& d) { return d["applied"] == 1; }));
    EXPECT_NEAR(passUntilSubjectAt(10 + kPushMoves), 10 + kPushMoves, 1e-9);
    const std::vector<double> t = melValue("xform -q -ws -t subject").asFloatArray();
    EXPECT_NEAR(t[1], 0.0, 1e-12);
    EXPECT_NEAR(t[2], 0.0, 1e-12);
    qm_device_status status{};
    qm_device_status_get(0, &status);
    EXPECT_EQ(status.axes_reports, 1);

    // The frames after it show the device's raw axes and the mode.
    const std::optional<json> device = passUntil(page, "device", [](const json& d) { return d["axes"][0] == 120.0; });
    ASSERT_TRUE(device);
    EXPECT_EQ((*device)["mode"], "3D");
    EXPECT_EQ((*device)["filter"], "all");
    // In 3D mode the motion moves the selection; the outputs keep their rest values.
    const json& outputs = (*device)["outputs"];
    EXPECT_EQ(outputs.size(), 16u) << device->dump();
    EXPECT_EQ(outputs["TranslateX"], 0.0);
    EXPECT_EQ(outputs["RotateqT"], 1.0);
    EXPECT_FALSE(page.closed());
}

// A push recorded from the page is a session file of the session folder, and
// replaying it pushes the subject again: the same 0.3 of report, now 13 units
// from the camera, so by 3.9.
TEST_F(LiveViewController, ThePageRecordsItsControllerAndReplaysIt)
{
    EXPECT_EQ(ask(R"({"type":"sessions"})", "sessions")["files"], json::array());
    const json recording = ask(R"({"type":"record","on":true})", "recording");
    ASSERT_EQ(recording["on"], true) << recording.dump();
    const std::string name = recording["file"].get<std::string>();
    ASSERT_TRUE(page.write(kPush));
    EXPECT_NEAR(passUntilSubjectAt(10 + kPushMoves), 10 + kPushMoves, 1e-9);
    EXPECT_EQ(ask(R"({"type":"record","on":false})", "recording")["file"], name);
    EXPECT_EQ(ask(R"({"type":"sessions"})", "sessions")["files"], json::array({name}));
    std::ifstream file(pageSessionFolder() / name);
    std::string line, events;
    while (std::getline(file, line))
        if (!line.empty() && line[0] != '#') events += line.substr(line.find(' ') + 1) + "\n";
    EXPECT_EQ(events, "axes 120 0 0 0 0 0 0.05\n");

    EXPECT_EQ(ask(R"({"type":"replay","file":")" + name + R"("})", "replaying")["file"], name);
    const double replayed = 10 + kPushMoves + 0.3 * (10 + kPushMoves);
    EXPECT_NEAR(passUntilSubjectAt(replayed), replayed, 1e-9);

    struct Case {
        const char* message;
        const char* error;
    };
    const Case refused[] = {
        {R"({"type":"replay","file":"../page.qms"})", "replay: \"file\" must name a session of the session folder"},
        {R"({"type":"replay","file":"/etc/passwd"})", "replay: \"file\" must name a session of the session folder"},
        {R"({"type":"replay","file":".hidden.qms"})", "replay: \"file\" must name a session of the session folder"},
        {R"({"type":"replay","file":"notes.txt"})", "replay: \"file\" must name a session of the session folder"},
        {R"({"type":"replay","file":"none.qms"})", "replay: no session none.qms in "},
        {R"({"type":"record","on":false})", "record: the page is not recording"},
        {R"({"type":"record"})", "record: \"on\" must be true or false"},
    };
    for (const Case& c : refused) {
        const json answer = ask(c.message, "error");
        EXPECT_NE(answer["message"].get<std::string>().find(c.error), std::string::npos) << c.message << answer.dump();
    }
    EXPECT_NEAR(melValue("xform -q -ws -t subject").asFloatArray()[0], replayed, 1e-9);
}

} // namespace
