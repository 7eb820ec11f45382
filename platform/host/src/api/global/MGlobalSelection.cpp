// The active-selection entries of MGlobal (the rest of MGlobal is the MEL side's).
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "core/MainThread.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/selection/SelectionNames.h"

MStatus MGlobal::getActiveSelectionList(MSelectionList& list, bool)
{
    DV_MAIN_THREAD_ONLY("MGlobal::getActiveSelectionList", MStatus::kFailure);
    // Assigns, so whatever the caller's list held is replaced. The unnamed bool has no effect.
    list = dvhost::scene::activeSelection();
    return MStatus::kSuccess;
}

MStatus MGlobal::setActiveSelectionList(const MSelectionList& list, ListAdjustment mode)
{
    DV_MAIN_THREAD_ONLY("MGlobal::setActiveSelectionList", MStatus::kFailure);
    // Relies on the modes being consecutive enumerators from kReplaceList to kAddToHeadOfList; it
    // stops an integer cast to the enum from outside that range.
    if (mode < kReplaceList || mode > kAddToHeadOfList) return MStatus::kInvalidParameter;
    // True means the mode was carried out on the existing selection. False leaves the list to be
    // installed as the whole new selection.
    if (dvhost::scene::editSelectionInPlace(list, mode)) return MStatus::kSuccess;
    dvhost::scene::setActiveSelection(list); // replaced
    return MStatus::kSuccess;
}

MStatus MGlobal::selectByName(const MString& name, ListAdjustment mode)
{
    DV_MAIN_THREAD_ONLY("MGlobal::selectByName", MStatus::kFailure);
    MSelectionList named;
    std::string error;
    // Names are resolved into a separate list first, so one that fails leaves the active selection
    // as it was.
    if (!dvhost::scene::addByName(named, name.str(), error)) return MStatus::kInvalidParameter;
    return setActiveSelectionList(named, mode);
}

MStatus MGlobal::clearSelectionList()
{
    DV_MAIN_THREAD_ONLY("MGlobal::clearSelectionList", MStatus::kFailure);
    dvhost::scene::setActiveSelection(MSelectionList());
    return MStatus::kSuccess;
}
