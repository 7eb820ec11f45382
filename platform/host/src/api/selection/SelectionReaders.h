#pragma once
// What getDagPath and getDependNode give for a selection item, read the same way
// by the list's calls by index and by the iterator's walk. Templates, so the
// list's private item type need not be named here; inline, as a walk reads
// every item.

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"

namespace dvhost::selection {

// The item, or null off the main thread (refused, with its message naming `entry`).
template <class Item>
const Item* readable(const Item* item, const char* entry)
{
    if (item && !onMainThread()) [[unlikely]] {
        reportOffMainThread(entry);
        return nullptr;
    }
    return item;
}

// The item's path and component, assigned over what the caller's handles held
// with no call between; for none, a dependency node or a deleted one, an empty
// path and a failure.
template <class Item>
MStatus readDagPath(const Item* item, MDagPath& path, MObject& component)
{
    if (item && scene::dagNodeOf(item->node)) {
        tipOf(path) = item->node;
        component = item->component;
        return MStatus::kSuccess;
    }
    path = MDagPath();
    component = MObject();
    return MStatus::kFailure;
}

// The item's node; for none or a deleted one, the null object and a failure.
template <class Item>
MStatus readDependNode(const Item* item, MObject& node)
{
    if (item && scene::nodeOf(item->node)) {
        node = item->node;
        return MStatus::kSuccess;
    }
    node = MObject();
    return MStatus::kFailure;
}

} // namespace dvhost::selection
