// The server's whole picture and the deltas it writes from the changes the
// main thread hands over: only what differs is sent, and a delta says which
// frame it follows.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FrameObjects.h"
#include "live/JsonText.h"
#include "live/SceneModel.h"

namespace {

using dvhost::live::FrameChange;
using dvhost::live::FrameObject;
using dvhost::live::FramePlacement;
using dvhost::live::SceneModel;
using nlohmann::json;

// A two-point line at x; the node ids are 1, 2, 3 for a, b, c.
FrameObject line(unsigned long node, const std::string& id, double x)
{
    return livetest::twoPointObject(node, id, x);
}

std::vector<FrameObject> threeLines()
{
    return {line(1, "|a|aShape", 1), line(2, "|b|bShape", 2), line(3, "|c|cShape", 3)};
}

FrameChange whole(std::vector<FrameObject> objects)
{
    FrameChange change;
    change.whole = true;
    change.objects = std::move(objects);
    return change;
}

MMatrix movedTo(double x)
{
    MMatrix m;
    m(3, 0) = x;
    return m;
}

std::vector<std::string> idsOf(const json& list)
{
    std::vector<std::string> ids;
    for (const json& entry : list) ids.push_back(entry.is_string() ? entry.get<std::string>() : entry["id"].get<std::string>());
    return ids;
}

using Ids = std::vector<std::string>;

TEST(LiveSceneModel, ADeltaCarriesWhatDiffersAndNothingElse)
{
    struct Case {
        const char* what;
        std::function<std::vector<FrameChange>()> changes;
        Ids added, removed, transforms, points;
    };
    const Case cases[] = {
        {"one object placed elsewhere",
         [] {
             FrameChange c;
             c.placed = {{2, movedTo(5)}};
             return std::vector{c};
         },
         {}, {}, {"|b|bShape"}, {}},
        {"two changes before the server takes them: one delta",
         [] {
             FrameChange first, second;
             first.placed = {{2, movedTo(5)}};
             second.placed = {{2, movedTo(6)}, {3, movedTo(7)}};
             return std::vector{first, second};
         },
         {}, {}, {"|b|bShape", "|c|cShape"}, {}},
        {"other points on the same lines",
         [] {
             FrameChange c;
             c.objects = {line(3, "|c|cShape", 3)};
             c.objects[0].points[3] = 4;
             return std::vector{c};
         },
         {}, {}, {}, {"|c|cShape"}},
        {"other lines: drawn anew",
         [] {
             FrameChange c;
             c.objects = {line(1, "|a|aShape", 1)};
             c.objects[0].lines = {{1, 0}};
             return std::vector{c};
         },
         {"|a|aShape"}, {}, {}, {}},
        {"a whole picture without an object",
         [] {
             std::vector<FrameObject> left = threeLines();
             left.erase(left.begin() + 1);
             return std::vector{whole(left)};
         },
         {}, {"|b|bShape"}, {}, {}},
        {"a whole picture with an object named anew",
         [] {
             std::vector<FrameObject> objects = threeLines();
             objects[1].id = "|d|bShape";
             return std::vector{whole(objects)};
         },
         {"|d|bShape"}, {"|b|bShape"}, {}, {}},
        {"moved, then the whole picture: the move is still owed",
         [] {
             FrameChange c;
             c.placed = {{3, movedTo(8)}};
             std::vector<FrameObject> objects = threeLines();
             objects[2].world = movedTo(8);
             return std::vector{c, whole(objects)};
         },
         {}, {}, {"|c|cShape"}, {}},
    };
    for (const Case& c : cases) {
        SceneModel model;
        model.apply(whole(threeLines()));
        ASSERT_FALSE(model.takeDelta().empty());
        ASSERT_EQ(model.frame(), 1u);
        for (FrameChange& change : c.changes()) model.apply(std::move(change));
        const std::string text = model.takeDelta();
        ASSERT_FALSE(text.empty()) << c.what;
        const json delta = json::parse(text);
        EXPECT_EQ(delta["frame"], 2) << c.what;
        EXPECT_EQ(delta["base"], 1) << c.what;
        EXPECT_EQ(idsOf(delta["added"]), c.added) << c.what;
        EXPECT_EQ(idsOf(delta["removed"]), c.removed) << c.what;
        EXPECT_EQ(idsOf(delta["transforms"]), c.transforms) << c.what;
        EXPECT_EQ(idsOf(delta["points"]), c.points) << c.what;
        EXPECT_FALSE(delta.contains("camera")) << c.what;
        EXPECT_FALSE(delta.contains("selection")) << c.what;
        EXPECT_EQ(model.frame(), 2u) << c.what;
        // Taken: nothing is owed any more.
        EXPECT_EQ(model.takeDelta(), "") << c.what;
    }
}

// A matrix whose translation row alone changed since the frame before is sent
// as that row's x, y, z; any other change, in any of the changes taken into
// the frame, sends the whole matrix. b is at x = 2 before each case.
TEST(LiveSceneModel, AMoveAloneSendsTheTranslationAndAnyOtherChangeTheMatrix)
{
    MMatrix turned = movedTo(5); // a quarter turn about y, at x = 5
    turned(0, 0) = 0;
    turned(0, 2) = -1;
    turned(2, 0) = 1;
    turned(2, 2) = 0;
    MMatrix turnedFurther = turned;
    turnedFurther(3, 0) = 6;
    MMatrix moved3 = movedTo(5);
    moved3(3, 1) = 6;
    moved3(3, 2) = 7;
    MMatrix projective = movedTo(2);
    projective(3, 3) = 2; // the last row, but not its translation
    auto placed = [](std::vector<MMatrix> worlds) {
        std::vector<FrameChange> changes;
        for (const MMatrix& world : worlds) changes.emplace_back().placed = {{2, world}};
        return changes;
    };
    std::vector<FrameObject> elsewhere = threeLines();
    elsewhere[1].world = movedTo(9);
    struct Case {
        const char* what;
        std::vector<FrameChange> changes;
        const char* expected;
    };
    const Case cases[] = {
        {"moved along x", placed({movedTo(5)}), R"({"id":"|b|bShape","t":[5,0,0]})"},
        {"moved along three axes", placed({moved3}), R"({"id":"|b|bShape","t":[5,6,7]})"},
        // Drawn in floats on the page: 0.30000000000000004 goes as the float nearest it.
        {"moved to a sum", placed({movedTo(0.1 + 0.2)}), R"({"id":"|b|bShape","t":[0.3,0,0]})"},
        {"turned", placed({turned}), R"({"id":"|b|bShape","world":[0,0,-1,0,0,1,0,0,1,0,0,0,5,0,0,1]})"},
        {"turned, then moved on", placed({turned, turnedFurther}),
         R"({"id":"|b|bShape","world":[0,0,-1,0,0,1,0,0,1,0,0,0,6,0,0,1]})"},
        {"moved, then turned", placed({movedTo(5), turned}),
         R"({"id":"|b|bShape","world":[0,0,-1,0,0,1,0,0,1,0,0,0,5,0,0,1]})"},
        {"the last row's w", placed({projective}), R"({"id":"|b|bShape","world":[1,0,0,0,0,1,0,0,0,0,1,0,2,0,0,2]})"},
        {"a whole picture with it elsewhere", {whole(elsewhere)}, R"({"id":"|b|bShape","t":[9,0,0]})"},
    };
    for (const Case& c : cases) {
        SceneModel model;
        model.apply(whole(threeLines()));
        model.takeDelta();
        for (FrameChange change : c.changes) model.apply(std::move(change));
        const json delta = json::parse(model.takeDelta());
        EXPECT_EQ(delta["transforms"], json::array({json::parse(c.expected)})) << c.what;
        // The whole picture (what a page that connects now is sent) has the same place.
        const json world = json::parse(model.sceneMessage())["objects"][1]["world"];
        const json& sent = delta["transforms"][0];
        if (sent.contains("t"))
            EXPECT_EQ(json::array({world[12], world[13], world[14]}), sent["t"]) << c.what;
        else
            EXPECT_EQ(world, sent["world"]) << c.what;
    }
}

TEST(LiveSceneModel, WhatChangesNothingMakesNoDelta)
{
    struct Case {
        const char* what;
        FrameChange change;
    };
    FrameChange samePlace, sameObject, notDrawn;
    samePlace.placed = {{2, movedTo(2)}};
    sameObject.objects = {line(1, "|a|aShape", 1)};
    notDrawn.placed = {{99, movedTo(5)}}; // a transform with shapes, a camera
    const Case cases[] = {
        {"placed where it is", samePlace},
        {"described again as it was", sameObject},
        {"a node the picture does not draw", notDrawn},
        {"the same whole picture", whole(threeLines())},
    };
    for (const Case& c : cases) {
        SceneModel model;
        model.apply(whole(threeLines()));
        model.takeDelta();
        model.apply(c.change);
        EXPECT_EQ(model.takeDelta(), "") << c.what;
        EXPECT_EQ(model.frame(), 1u) << c.what;
    }
}

// The whole picture written after changes is the changed picture, numbered
// as the frame whose delta was taken last.
TEST(LiveSceneModel, TheWholePictureIsTheLatestFrame)
{
    SceneModel model;
    model.apply(whole(threeLines()));
    model.takeDelta();
    FrameChange change;
    change.placed = {{2, movedTo(5)}};
    change.camera.name = "persp";
    change.camera.aperture[0] = 1.5;
    change.camera.aperture[1] = 1.0;
    model.apply(change);
    const json delta = json::parse(model.takeDelta());
    EXPECT_EQ(delta["camera"]["name"], "persp");
    EXPECT_EQ(delta["camera"]["aspect"], 1.5);
    const json scene = json::parse(model.sceneMessage());
    EXPECT_EQ(scene["frame"], 2);
    ASSERT_EQ(scene["objects"].size(), 3u);
    EXPECT_EQ(scene["objects"][1]["id"], "|b|bShape");
    EXPECT_EQ(scene["objects"][1]["world"][12], 5.0);
    EXPECT_EQ(scene["objects"][2]["world"][12], 3.0);
    EXPECT_EQ(scene["camera"]["name"], "persp");
}

// The page reads back the very doubles the host holds: whole numbers written
// as integers, the rest in their shortest exact form, -0 with its sign.
TEST(LiveJsonText, NumbersReadBackAsTheSameDoubles)
{
    const double values[] = {0.0, 1.0, -1.0, 0.5, 0.1 + 0.2, -3.75, 1e15, 123456789012345.0,
                             9007199254740991.0, 9007199254740992.0, 9007199254740994.0, -9007199254740994.0,
                             1e300, 5e-324};
    for (double value : values) {
        dvhost::live::JsonText out;
        out.open('[').comma().number(value).close(']');
        const double back = json::parse(out.text())[0].get<double>();
        EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value)) << out.text();
    }
    // The page's JSON.parse reads "-0" as -0 (this test's parser reads it as the integer 0).
    dvhost::live::JsonText minusZero;
    minusZero.number(-0.0);
    EXPECT_EQ(minusZero.text(), "-0");
}

// What the page only draws is written with a float's digits: the shortest
// text that reads back as the nearest float. Whole numbers stay exact
// integers, and a value beyond a float's range is written exactly.
TEST(LiveJsonText, DrawnNumbersAreWrittenWithAFloatsDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},            // 0.30000000000000004 as a double
        {1.0 / 3.0, "0.33333334"},     // the float nearest a third, 0.3333333432674408
        {0.9870000000000008, "0.987"}, // a sum of many 0.001 steps
        {-2.5, "-2.5"},
        {16777217.0, "16777217"},      // whole: exact, though no float holds it
        {-0.0, "-0"},
        {1e300, "1e+300"},             // no float holds it
        {3.4028234663852886e38, "3.4028235e+38"}, // the largest float
    };
    for (const auto& c : cases) {
        dvhost::live::JsonText out;
        out.number(c.value, dvhost::live::Digits::Float);
        EXPECT_EQ(out.text(), c.text) << c.value;
    }
}

// Names go into the messages escaped as JSON needs: quotes, backslashes and
// control characters, wherever they stand; everything else as it is.
TEST(LiveJsonText, StringsAreEscapedWhereTheyMustBe)
{
    const struct {
        std::string text;
        const char* written;
    } cases[] = {
        {"", R"("")"},
        {"|pCube1|pCubeShape1", R"("|pCube1|pCubeShape1")"},
        {"\"", R"("\"")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nnext\x01", R"("line\u000anext\u0001")"},
        {"\x1f\x20", R"("\u001f ")"},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""}, // UTF-8 bytes pass as they are
    };
    for (const auto& c : cases) {
        dvhost::live::JsonText out;
        out.string(c.text);
        EXPECT_EQ(out.text(), c.written) << c.text;
        EXPECT_EQ(json::parse(out.text()).get<std::string>(), c.text) << out.text();
    }
}

} // namespace
