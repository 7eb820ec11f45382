#pragma once
// A list of selected items. An item is a DAG node (its path) with an optional
// component (a null component means the whole object), or a plain dependency
// node. getDagPath fails on a dependency node and leaves an empty path.
//
// Adding never duplicates an item: a whole object already on the list is not
// added again, and components of a shape already on the list are merged into its
// item, so a shape has at most one component item (the mergeWithExisting flags are
// accepted and have no further effect). A whole object and components of it are
// separate items. Components given with a transform's path belong to its shape.
// Merge strategies: kMergeNormal adds, kXORWithList toggles (components element by
// element; an item left without elements goes), kRemoveFromList takes away.
//
// Names (add(MString)): "pCube1", "|group1|pCube1", patterns with * and ?
// ("pCube*": every matching node, in creation order), and components such as
// "curve1.cv[0:3]", "surface1.cv[1][2]", "surface1.cv[*][0]", "mesh1.vtx[5]",
// "lattice1.pt[0][1][0]"; the object of a component may be the shape or its
// transform. A name that matches nothing, a malformed name or an index out of
// range fails with kInvalidParameter and leaves the list as it was.
//
// getSelectionStrings gives the names back: whole DAG objects by partial path
// name, components as "curve1.cv[0:3]" (the transform's name when the shape is
// the only one below it), runs of indices folded into ranges.
// Calls that read the scene are main-thread only.
//
// Copies are cheap: they share the items, so taking the active selection and
// walking it costs nothing per item before the walk, and an edit of a list
// while a copy is held copies only the few items it touches.

#include <memory>
#include <vector>

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace dvhost { struct SelectionListAccess; }

class DV_API MSelectionList {
public:
    enum MergeStrategy { kMergeNormal = 0, kXORWithList, kRemoveFromList };

    MSelectionList() = default;

    MStatus clear();
    bool isEmpty(MStatus* status = nullptr) const;
    unsigned int length(MStatus* status = nullptr) const;

    MStatus add(const MString& matchString, bool searchChildNamespacesToo = false);
    MStatus add(const MObject& object, bool mergeWithExisting = false);
    MStatus add(const MDagPath& path, const MObject& component = MObject::kNullObj, bool mergeWithExisting = false);
    MStatus remove(unsigned int index);

    MStatus getDependNode(unsigned int index, MObject& node) const;
    MStatus getDagPath(unsigned int index, MDagPath& path) const;
    MStatus getDagPath(unsigned int index, MDagPath& path, MObject& component) const;

    MStatus merge(const MSelectionList& other, MergeStrategy strategy = kMergeNormal);
    MStatus merge(const MDagPath& path, const MObject& component, MergeStrategy strategy = kMergeNormal);
    MStatus toggle(const MDagPath& path, const MObject& component);

    bool hasItem(const MObject& item, MStatus* status = nullptr) const;
    bool hasItem(const MDagPath& path, const MObject& component = MObject::kNullObj, MStatus* status = nullptr) const;
    // True when the list holds the object or any of the component's elements.
    bool hasItemPartly(const MDagPath& path, const MObject& component, MStatus* status = nullptr) const;

    MStatus getSelectionStrings(MStringArray& strings) const;
    MStatus getSelectionStrings(unsigned int index, MStringArray& strings) const;

    // Same items (and components) in the same order.
    bool operator==(const MSelectionList& other) const;
    bool operator!=(const MSelectionList& other) const { return !(*this == other); }

private:
    friend class MItSelectionList;
    friend struct dvhost::SelectionListAccess;
    struct Item {
        MObject node;      // the DAG node (last node of the path) or the dependency node
        MObject component; // null: the whole object
        bool operator==(const Item& other) const;
    };
    // The items, in runs of at most kRunLength that copies share; where each
    // node's items are (host side: api/selection/SelectionBody.h).
    struct Run;
    struct Body;
    static constexpr unsigned kRunLength = 128;
    static constexpr unsigned kNoSlot = ~0u;
    // What an item is found by besides its node: kWhole, or 1 + its component's
    // kind (a shape has at most one item of each).
    static constexpr unsigned kWhole = 0;
    static constexpr unsigned kKinds = 5;
    // Where an item is: its run's place among the runs and its own in the run.
    struct Place {
        unsigned run = kNoSlot; // kNoSlot: nowhere
        unsigned at = 0;
        bool found() const { return run != kNoSlot; }
    };
    // The body, or an empty one.
    const Body& body() const;
    // The body for an edit: the list's own, cloned first when copies share it.
    Body& own();
    // The run at `place` for an edit, cloned first when copies share it.
    static Run& ownRun(Body& body, size_t place);
    // A new empty run at `place`.
    static void addRun(Body& body, size_t place);
    // The places of the runs from `from` on, after runs came or went before them.
    static void renumber(Body& body, size_t from);
    // Moves the second half of the full run at `place` into a new run after it.
    static void split(Body& body, size_t place);
    // Packs the items into full runs afresh and builds the index for them.
    static void repack(Body& body);
    const Item& itemAt(Place place) const;
    // The place of the item at `index` (below length()).
    Place locate(unsigned index) const;
    unsigned indexOf(Place place) const;
    // The node's item of that kind, if the list holds one.
    Place find(const MObject& node, unsigned kind) const;
    // True when the list holds the node, whole or by components.
    bool holds(const MObject& node) const;
    // The node's component item of the component's kind, if the list holds one.
    Place componentPlace(const MObject& node, const MObject& component) const;
    // The component of the item there (null for a whole object, or nowhere).
    const MObject& componentAt(Place place) const;
    void mergeItem(const Item& item, MergeStrategy strategy);
    void append(const Item& item);
    // Puts the item in at `index` (at the end past it), moving the items after it in its run.
    void insertAt(unsigned index, const Item& item);
    void erase(Place place);
    // What getSelectionStrings gives for an item.
    static MStatus stringsOf(const Item& item, MStringArray& strings);

    // Shared by copies (null when empty). No call changes a shared body, run or
    // index page (an edit clones what it touches first), so any list that shares
    // them may read them, and their counts are atomic, should a copy cross threads.
    std::shared_ptr<Body> m_body;
};
