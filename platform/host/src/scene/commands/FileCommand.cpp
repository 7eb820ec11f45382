// The file command: new scene, open, save (with -rename and -type), and queries.
#include "core/Init.h"
#include "mel/Command.h"
#include "scene/events/Events.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/files/SceneFile.h"
#include "undo/UndoQueue.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;

// Throws when the scene has changes and -f was not given, so it must run before a caller touches
// the scene or the undo queue. The action only fills in the hint: with "-new" the message suggests
// "file -f -new".
void refuseUnsaved(const CommandCall& call, const char* action)
{
    if (Scene::instance().modified() && !call.has("force"))
        throw SceneError(std::string("the scene has unsaved changes; use \"file -f ") + action + "\" to discard them");
}

// file -new [-f] | file -open [-f] PATH | file [-rename PATH] -save [-type "mayaAscii"]
// | file -rename PATH | file -q (-sceneName | -modified)
void fileCommand(CommandCall& call)
{
    guarded(call, [&] {
        Scene& scene = Scene::instance();
        // A query is answered first and returns, so action flags given along with -q do nothing.
        // With both -sn and -mf, the name wins.
        if (call.query()) {
            if (call.has("sceneName")) call.result = scene.fileName();
            else if (call.has("modified")) call.result = scene.modified();
            else throw SceneError("-query needs -sceneName or -modified");
            return;
        }
        // Checked ahead of every action, so a refused type leaves the scene and its file name as
        // they were.
        if (call.has("type") && call.flag("type")[0].asString() != "mayaAscii")
            throw SceneError("files of type \"" + call.flag("type")[0].asString() +
                             "\" are not supported; use -type \"mayaAscii\"");
        // Each flag adds 0 or 1, so -new with -save gives 2 and is refused. -rename stays out of
        // the sum because it may go together with -save, or stand alone when the sum is 0.
        int actions = call.has("new") + call.has("open") + call.has("save");
        if (actions > 1) throw SceneError("give one of -new, -open and -save");
        if (actions == 0 && !call.has("rename")) throw SceneError("give -new, -open, -save or -rename");
        // Only -open takes a path as a plain argument: the limit is 1 with it and 0 without, so
        // "file -save a.ma" is refused. A save gets its name through -rename.
        std::vector<std::string> paths = call.stringArgs();
        if (paths.size() > (call.has("open") ? 1u : 0u)) throw SceneError("too many file names given");

        if (call.has("new")) {
            refuseUnsaved(call, "-new");
            // Undo entries refer to nodes of the scene about to be discarded, so they go before it
            // does, and only after the unsaved check has passed.
            undo::UndoQueue::instance().flush();
            scene.newScene();
            // Fired last, so that listeners find the new scene in place.
            events::fire("NewSceneOpened");
            return;
        }
        if (call.has("open")) {
            // The count check above only caps the number of paths; this catches none at all.
            if (paths.empty()) throw SceneError("-open needs the file to open");
            refuseUnsaved(call, "-open");
            files::openScene(paths.front());
            call.result = paths.front();
            events::fire("SceneOpened");
            return;
        }
        // Handled before -save, so "file -rename a.ma -save" writes to a.ma. Without -save only
        // the scene's name changes and no file is written.
        if (call.has("rename")) {
            std::string path = call.flag("rename")[0].asString();
            if (path.empty()) throw SceneError("-rename needs a file name");
            scene.setFileName(path);
            call.result = path;
        }
        if (call.has("save")) {
            if (scene.fileName().empty()) throw SceneError("the scene has no file name; give one with -rename");
            files::saveScene(scene.fileName());
            call.result = scene.fileName();
            events::fire("SceneSaved");
        }
    });
}

// The row is added from an init hook at the Commands stage. maxArgs must allow the path of -open;
// the handler narrows it to none for the other forms.
const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "file",
                                       .usage = "file (-new | -open PATH | [-rename PATH] -save [-type TYPE] | -rename PATH | -q -sn) [-f]",
                                       .flags = {{"n", "new", {}},
                                                 {"o", "open", {}},
                                                 {"s", "save", {}},
                                                 {"rn", "rename", {ArgType::String}},
                                                 {"typ", "type", {ArgType::String}},
                                                 {"f", "force", {}},
                                                 {"q", "query", {}},
                                                 {"sn", "sceneName", {}},
                                                 {"mf", "modified", {}}},
                                       .maxArgs = 1,
                                       .handler = fileCommand});
});

} // namespace
} // namespace dvhost::scene
