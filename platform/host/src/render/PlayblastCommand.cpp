// playblast: the view recorded as numbered PNG frames while a session plays,
// and one MP4 of them at the end when ffmpeg is on the PATH.
//
//   playblast -f PREFIX [-every N] [-w W] [-h H] [-camera CAM] [-fps RATE]
//       starts: writes PREFIX.0001.png at once, then one more frame every N idle
//       passes (default 1) until
//   playblast -finish
//       which stops and, when ffmpeg is found, writes PREFIX.mp4 (RATE frames a
//       second, default 24); it says so when ffmpeg is not there. Returns the
//       film's path, or the number of frames without one.
//   playblast -q
//       the prefix being recorded to, "" when none is.
// A frame that cannot be written stops the recording with an error; the
// frames written before it stay.
#include <cstdio>
#include <memory>
#include <optional>

#include "core/Init.h"
#include "core/Messages.h"
#include "render/Film.h"
#include "render/PassHook.h"
#include "render/Recordings.h"
#include "render/ViewImage.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::render {
namespace {

constexpr int kDefaultFramesPerSecond = 24;
constexpr int kMaxEvery = 1000000;
constexpr int kMaxFrames = 9999; // the frame number's four digits

struct Playblast {
    std::string prefix;
    ViewShot shot;
    std::weak_ptr<scene::Node> camera;
    int every = 1;
    int framesPerSecond = kDefaultFramesPerSecond;
    int frames = 0;
    int passes = 0;
    std::unique_ptr<PassHook> hook;
};

std::optional<Playblast> g_playblast;

std::string framePath(const std::string& prefix, int frame)
{
    char number[32];
    std::snprintf(number, sizeof number, ".%04d.png", frame);
    return prefix + number;
}

// Throws SceneError when the frame cannot be drawn or written.
void writeFrame(Playblast& p)
{
    scene::NodePtr camera = p.camera.lock();
    if (!camera || !camera->alive()) throw scene::SceneError("the camera has been deleted");
    if (p.frames == kMaxFrames) throw scene::SceneError("a playblast holds at most " + std::to_string(kMaxFrames) + " frames");
    p.shot.camera = camera.get();
    Picture picture(p.shot.width, p.shot.height);
    drawShot(p.shot, picture);
    picture.save(framePath(p.prefix, p.frames + 1));
    ++p.frames;
}

void onPass()
{
    Playblast& p = *g_playblast;
    if (++p.passes % p.every != 0) return;
    try {
        writeFrame(p);
    } catch (const scene::SceneError& e) {
        messages::error("playblast: " + std::string(e.what()) + "; stopped after " + std::to_string(p.frames) +
                        " frames (" + p.prefix + ".*.png)");
        g_playblast.reset();
    }
}

int positiveFlag(const mel::CommandCall& call, const char* name, int fallback, int maximum)
{
    if (!call.has(name)) return fallback;
    const int value = call.flag(name)[0].asInt();
    if (value < 1 || value > maximum)
        throw scene::SceneError("-" + std::string(name) + " must be from 1 to " + std::to_string(maximum) + ", not " +
                                std::to_string(value));
    return value;
}

void start(mel::CommandCall& call)
{
    if (g_playblast)
        throw scene::SceneError("already recording to " + g_playblast->prefix + "; end it with \"playblast -finish\"");
    Playblast p;
    p.prefix = call.flag("file")[0].asString();
    if (p.prefix.empty()) throw scene::SceneError("-file needs the frames' prefix");
    p.every = positiveFlag(call, "every", 1, kMaxEvery);
    p.framesPerSecond = positiveFlag(call, "framesPerSecond", kDefaultFramesPerSecond, 240);
    p.shot = viewShotOf(call);
    p.camera = scene::Scene::instance().shared(*p.shot.camera);
    writeFrame(p); // the first frame now, so a bad path is this command's error
    g_playblast = std::move(p);
    g_playblast->hook = std::make_unique<PassHook>(onPass);
    call.result = framePath(g_playblast->prefix, 1);
}

// Stops the recording and makes the film; returns its path, or the number of
// frames when there is no ffmpeg.
mel::Value finish()
{
    if (!g_playblast) throw scene::SceneError("nothing is being recorded; start with \"playblast -f PREFIX\"");
    Playblast p = std::move(*g_playblast);
    g_playblast.reset();
    p.hook.reset();
    const std::string frames = framePath(p.prefix, 1) + " to " + framePath(p.prefix, p.frames);
    const std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        messages::info("playblast: ffmpeg is not on the PATH, so no MP4 was made; the frames are " + frames);
        return mel::Value(p.frames);
    }
    const std::string film = p.prefix + ".mp4";
    encodeFilm(ffmpeg, p.prefix, p.frames, p.framesPerSecond, film);
    messages::info("playblast: " + std::to_string(p.frames) + " frames (" + frames + ") made " + film);
    return mel::Value(film);
}

void playblastCommand(mel::CommandCall& call)
{
    scene::guarded(call, [&] {
        if (call.query()) {
            call.result = g_playblast ? g_playblast->prefix : std::string();
            return;
        }
        if (call.has("finish")) {
            if (call.has("file")) throw scene::SceneError("-finish and -file do not go together");
            call.result = finish();
            return;
        }
        if (!call.has("file")) throw scene::SceneError("give -file PREFIX to start, or -finish to end");
        start(call);
    });
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add(
        {.name = "playblast",
         .usage = "playblast -f PREFIX [-every N] [-w WIDTH] [-h HEIGHT] [-camera CAMERA] [-fps RATE] | playblast -finish "
                  "| playblast -q",
         .flags = {{"f", "file", {mel::ArgType::String}},
                   {"ev", "every", {mel::ArgType::Int}},
                   {"w", "width", {mel::ArgType::Int}},
                   {"h", "height", {mel::ArgType::Int}},
                   {"cam", "camera", {mel::ArgType::String}},
                   {"fps", "framesPerSecond", {mel::ArgType::Int}},
                   {"fin", "finish", {}},
                   {"q", "query", {}}},
         .maxArgs = 0,
         .handler = playblastCommand});
});

} // namespace

void finishPlayblastAtExit()
{
    if (!g_playblast) return;
    try {
        finish();
    } catch (const scene::SceneError& e) {
        messages::error("playblast: " + std::string(e.what()));
    }
}

} // namespace dvhost::render
