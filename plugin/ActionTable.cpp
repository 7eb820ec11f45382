#include "ActionTable.h"

ActionEntry ActionTable[kActionTableRows] = {
    {"3DMODE", kAction3DMode, 1},
    {"LOCK", kActionLock, 1},
    {"COMP3D", kActionComp3D, 1},
    {"VPTOGGLE", kActionVpToggle, 1},
    {"CAMERA", kActionCamera, 1},
    {"VSSMode", kActionVssMode, 1},
};

UserActions userActions;

std::optional<std::string> UserActions::text(int actionId, bool press)
{
    int slot = actionId - kFirstUserActionId;
    // The device reports whatever id its map holds; one past the slots must not read beyond them.
    if (slot < 0 || slot >= kMaxUserActions) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string& mel = press ? slots[slot].press : slots[slot].release;
    if (mel.empty()) return std::nullopt;
    return mel;
}
