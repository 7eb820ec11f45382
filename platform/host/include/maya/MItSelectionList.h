#pragma once
// Walks a selection list in order, each item once. The iterator works on a copy
// of the list made at construction (or reset with a new list), so changing the
// list meanwhile does not disturb the walk.
//
// Filter: MFn::kInvalid visits every item. Any other type visits the items whose
// node answers to it (MObject::hasFn: kTransform, kDagNode, kMesh...) or whose
// component does (kCurveCVComponent, kMeshVertComponent, kComponent...).
// Main-thread only.

#include <vector>

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>

class DV_API MItSelectionList {
public:
    enum selItemType { kUnknownItem = -1, kDagSelectionItem = 0, kAnimSelectionItem, kDNselectionItem, kPlugSelectionItem };

    explicit MItSelectionList(const MSelectionList& list, MFn::Type filter = MFn::kInvalid, MStatus* status = nullptr);

    // Inline: a walk asks once per item.
    bool isDone(MStatus* status = nullptr) const
    {
        dvSetStatus(status, MStatus::kSuccess);
        return m_slot >= m_count;
    }
    MStatus next();
    MStatus reset();
    MStatus setFilter(MFn::Type filter);

    // The item's path and component (null for a whole object); fails with an empty
    // path on a dependency node.
    MStatus getDagPath(MDagPath& path, MObject& component) const;
    MStatus getDagPath(MDagPath& path) const;
    // The item's node (the shape for a component item).
    MStatus getDependNode(MObject& node) const;
    MStatus getStrings(MStringArray& strings) const;
    selItemType itemType(MStatus* status = nullptr) const;
    bool hasComponents(MStatus* status = nullptr) const;

private:
    // To the first item from the current one on that passes the filter. Inline,
    // so next() steps without a call within a run.
    void skipToMatch()
    {
        for (;;) {
            for (; m_slot < m_count; ++m_slot) {
                const MSelectionList::Item& item = m_items[m_slot];
                if (m_filter == MFn::kInvalid || item.node.hasFn(m_filter) || item.component.hasFn(m_filter)) return;
            }
            if (!nextRun()) return;
        }
    }
    // To the first item of the next run; false (and still done) past the last.
    bool nextRun();
    // To the first item of the list.
    void start();

    MSelectionList m_list;
    // The items of the current run of m_list: no call edits the iterator's copy,
    // so they stay where they are for the iterator's life.
    const MSelectionList::Item* m_items = nullptr;
    size_t m_count = 0; // items in the current run
    MFn::Type m_filter;
    size_t m_slot = 0; // in the current run
    size_t m_run = 0;
};
