#pragma once
// One step of the host's undo queue. Undoable built-in commands record one per
// invocation; plug-in commands are wrapped in one by the host.

#include <memory>
#include <string>

namespace dvhost {

struct Plugin;

class UndoEntry {
public:
    virtual ~UndoEntry() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // What `undo` / `redo` report ("// Undo: setAttr ... //").
    virtual std::string label() const = 0;
    // Whether the entry runs code of the plug-in or holds what its code made (a deleted
    // node of one of its types); unloading that plug-in flushes such entries first.
    virtual bool dependsOn(const Plugin& plugin) const
    {
        (void)plugin;
        return false;
    }
};

using UndoEntryPtr = std::unique_ptr<UndoEntry>;

} // namespace dvhost
