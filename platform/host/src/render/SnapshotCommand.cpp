// snapshotView -f FILE.png [-w W] [-h H] [-camera CAM]: the view drawn to a PNG.
#include "core/Init.h"
#include "render/ViewImage.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::render {
namespace {

// Draws one frame and saves it within the call, keeping no state between calls.
void snapshotViewCommand(mel::CommandCall& call)
{
    scene::guarded(call, [&] {
        if (!call.has("file")) throw scene::SceneError("-file is needed: the PNG to write");
        const std::string path = call.flag("file")[0].asString();
        // The shot is worked out first because it supplies the picture's size as well as what to
        // draw.
        const ViewShot shot = viewShotOf(call);
        Picture picture(shot.width, shot.height);
        drawShot(shot, picture);
        picture.save(path);
        // Set last, so the path is returned only once the file has been written; a failed save
        // throws before this.
        call.result = path;
    });
}

// Constructing this constant hands the lambda to the Commands init stage, and the lambda adds the
// command to the table. The handler looks flags up by their long names, such as "file".
const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "snapshotView",
                                       .usage = "snapshotView -f FILE.png [-w WIDTH] [-h HEIGHT] [-camera CAMERA]",
                                       .flags = {{"f", "file", {mel::ArgType::String}},
                                                 {"w", "width", {mel::ArgType::Int}},
                                                 {"h", "height", {mel::ArgType::Int}},
                                                 {"cam", "camera", {mel::ArgType::String}}},
                                       .maxArgs = 0,
                                       .handler = snapshotViewCommand});
});

} // namespace
} // namespace dvhost::render
