#include "ActionTable.h"

#include <utility>

ActionEntry ActionTable[kActionTableRows] = {
    {"3DMODE", kAction3DMode, 1},
    {"LOCK", kActionLock, 1},
    {"COMP3D", kActionComp3D, 1},
    {"VPTOGGLE", kActionVpToggle, 1},
    {"CAMERA", kActionCamera, 1},
    {"VSSMode", kActionVssMode, 1},
};

UserActions userActions;

namespace {

// The index of the user action `name`, or -1. Main thread.
int userActionIndex(const std::string& name)
{
    for (int i = 0; i < userActions.userActionCount; ++i)
        if (userActions.names[i] == name) return i;
    return -1;
}

// Removes user action `index`, moving the later ones down. Caller holds the mutex.
void removeAt(int index)
{
    UserActions& u = userActions;
    for (int k = index; k + 1 < u.userActionCount; ++k) {
        u.names[k] = std::move(u.names[k + 1]);
        u.slots[k] = std::move(u.slots[k + 1]);
    }
    --u.userActionCount;
    u.names[u.userActionCount].clear();
    u.slots[u.userActionCount] = UserCommandSlot{};
}

// Rewrites the user rows from the names: moving a name may move its text, and
// every row after the last user action must be empty for the reader to stop.
void publishUserRows()
{
    for (int k = 0; k < kMaxUserActions; ++k) {
        ActionEntry& row = ActionTable[kFirstUserActionRow + k];
        if (k < userActions.userActionCount)
            row = ActionEntry{userActions.names[k].c_str(), kFirstUserActionId + k, 1};
        else
            row = ActionEntry{nullptr, 0, 0};
    }
    ActionTable[kActionTableRows - 1] = ActionEntry{nullptr, 0, 0};
}

} // namespace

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

bool addUserAction(const std::string& name, std::string press, std::string release)
{
    UserActions& u = userActions;
    int existing = userActionIndex(name);
    if (existing < 0 && u.userActionCount == kMaxUserActions) return false;
    {
        std::lock_guard<std::mutex> lock(u.mutex);
        if (existing >= 0) removeAt(existing);
        int n = u.userActionCount;
        u.names[n] = name;
        u.slots[n] = UserCommandSlot{std::move(press), std::move(release)};
        ++u.userActionCount;
    }
    publishUserRows();
    return true;
}

bool removeUserAction(const std::string& name)
{
    int index = userActionIndex(name);
    if (index < 0) return false;
    {
        std::lock_guard<std::mutex> lock(userActions.mutex);
        removeAt(index);
    }
    publishUserRows();
    return true;
}

void clearUserActions()
{
    {
        std::lock_guard<std::mutex> lock(userActions.mutex);
        while (userActions.userActionCount > 0) removeAt(userActions.userActionCount - 1);
    }
    publishUserRows();
}
