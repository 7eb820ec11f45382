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
    // The plug-in whose code the entry runs, or null for the host's own commands;
    // unloading that plug-in flushes its entries first.
    virtual const Plugin* owner() const { return nullptr; }
};

using UndoEntryPtr = std::unique_ptr<UndoEntry>;

} // namespace dvhost
