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
// Copies are cheap: they share the items until one of them is edited, so taking
// the active selection and walking it costs nothing per item before the walk.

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
        MObject node;      // the DAG node (last node of the path) or the dependency node; null: a hole
        MObject component; // null: the whole object
        bool operator==(const Item& other) const;
    };
    static constexpr unsigned kNoSlot = ~0u;
    // What an item is found by besides its node: kWhole, or 1 + its component's
    // kind (a shape has at most one item of each).
    static constexpr unsigned kWhole = 0;
    static constexpr unsigned kKinds = 5;
    // Items in order. Taking one out leaves a hole, so a removal far from the
    // end costs what it removes; the holes are closed (one pass) once they are
    // half the slots. An index is found past the holes by a binary search.
    // Where each node's items are, so adding a node not on the list and finding
    // one of its items need no search: `index` is an open-addressing table of
    // item slots keyed by (node, kind), at most half full, kNoSlot where empty.
    // It holds plain numbers, so a copy of a body copies it in one block.
    struct Body {
        std::vector<Item> items;
        std::vector<unsigned> holes; // slots of holes, ascending
        std::vector<unsigned> index; // a power of two long, or empty
    };
    // The body, or an empty one.
    const Body& body() const;
    // The body for an edit: the list's own, cloned first when copies share it.
    Body& own();
    // The slot of the node's item of that kind, or kNoSlot.
    unsigned find(const MObject& node, unsigned kind) const;
    // True when the list holds the node, whole or by components.
    bool holds(const MObject& node) const;
    // The slot of the node's component item of the component's kind, or kNoSlot.
    unsigned componentSlot(const MObject& node, const MObject& component) const;
    // Enters the item now in `slot` into the index, or takes it out (before it goes).
    static void enter(Body& body, unsigned slot);
    static void leave(Body& body, unsigned slot);
    // Builds the index afresh for the items there are.
    static void reindex(Body& body);
    // The index entries of the items now in slots [from, to), which were each one slot off (`moved`: -1 or +1).
    static void reslot(Body& body, unsigned from, unsigned to, int moved);
    void mergeItem(const Item& item, MergeStrategy strategy);
    void append(const Item& item);
    // Puts the item in at `index` (at the end past it), moving the items between
    // there and the nearest hole, or the end, by one slot.
    void insertAt(unsigned index, const Item& item);
    void erase(unsigned slot);
    void closeHoles();
    // The slot of the item at index `index`.
    unsigned slotOf(unsigned index) const;
    // The index the item in `slot` has (for a hole: the index an item put there would have).
    unsigned indexOf(unsigned slot) const;
    // What getDagPath, getDependNode and getSelectionStrings give for the item in a slot.
    MStatus dagPathAt(unsigned slot, MDagPath& path, MObject& component) const;
    MStatus dependNodeAt(unsigned slot, MObject& node) const;
    MStatus stringsAt(unsigned slot, MStringArray& strings) const;

    // Shared by copies (null when empty). No call changes a shared body (the
    // first edit of a list clones it), so any list that shares it may read it,
    // and its count is atomic, should a copy cross threads.
    std::shared_ptr<Body> m_body;
};
