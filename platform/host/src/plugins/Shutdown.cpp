// Host shutdown: recordings still running are finished while the scene they
// draw is there; then the scene goes, so plug-in nodes are destroyed while
// their code is still loaded (and are not kept as placeholders of a forced
// unload); then the undo queue, whose entries may name those nodes; then the
// plug-ins (their threads and callbacks with them) and the idle queue.
#include "core/IdleQueue.h"
#include "core/Init.h"
#include "plugins/PluginRegistry.h"
#include "render/Recordings.h"
#include "scene/Scene.h"
#include "undo/UndoQueue.h"

namespace dvhost {

void shutdown()
{
    render::finishRecordings();
    scene::Scene::instance().clear();
    undo::UndoQueue::instance().flush();
    plugins::unloadAll();
    undo::UndoQueue::instance().flush();
    idle::clearQueuedCommands();
}

} // namespace dvhost
