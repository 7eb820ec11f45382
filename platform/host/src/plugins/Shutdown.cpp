// Host shutdown: plug-ins go first (their threads and callbacks with them), then
// what is left of the host's own queues.
#include "core/IdleQueue.h"
#include "core/Init.h"
#include "plugins/Registry.h"
#include "undo/UndoQueue.h"

namespace dvhost {

void shutdown()
{
    plugins::unloadAll();
    undo::UndoQueue::instance().flush();
    idle::clearQueuedCommands();
}

} // namespace dvhost
