#pragma once
// The named device actions and the MEL of user actions.
//
// ActionTable is handed to the device library's binding-map reader: the
// library reads rows until the first one with a null name, so the row after
// the last used one stays all zero. Rows 0-5 are the built-in actions (ids
// 1-6); rows 6-15 hold up to ten user actions, user action k in row 6 + k with
// id k + 7; row 16 is always empty. The table is read and written on the main
// thread only.
//
// The user actions' MEL texts are written on the main thread and read by the
// device event handler on the pump thread, so they live behind a mutex; a
// change of the user actions is made whole under it, so a press meets either
// the texts from before the change or those from after it.

#include <mutex>
#include <optional>
#include <string>

#include <quelmar.h>

using ActionEntry = qm_action;

constexpr int kActionTableRows = 17;
constexpr int kMaxUserActions = 10;

// Action ids of the built-in actions, as the device reports them in button events.
enum BuiltInAction : int {
    kAction3DMode = 1,
    kActionLock = 2,
    kActionComp3D = 3,
    kActionVpToggle = 4,
    kActionCamera = 5,
    kActionVssMode = 6,
};
// The id of user action 0; user action k reports kFirstUserActionId + k.
constexpr int kFirstUserActionId = 7;
// The table row of user action 0.
constexpr int kFirstUserActionRow = 6;

extern ActionEntry ActionTable[kActionTableRows];

// The press and release MEL of one user action; an empty text runs nothing.
struct UserCommandSlot {
    std::string press;
    std::string release;
};

struct UserActions {
    std::mutex mutex; // guards slots and userActionCount
    UserCommandSlot slots[kMaxUserActions];
    int userActionCount = 0;
    // The names the table's user rows point to. Main thread only.
    std::string names[kMaxUserActions];

    // The press or release text of the user action with that id, or nothing
    // for an id that names no user action or a slot without that text.
    std::optional<std::string> text(int actionId, bool press);
};

extern UserActions userActions;

// Adds the user action `name` at the end, under the id of its new place; a
// user action of that name is removed first, so adding again replaces it.
// Names compare exactly (case matters) and only with other user actions. False,
// changing nothing, when ten user actions exist and the name is none of them.
// Main thread.
bool addUserAction(const std::string& name, std::string press, std::string release);

// Removes the user action `name`; the ones after it move down one place and
// take the ids of their new places. False when there is none of that name.
// Main thread.
bool removeUserAction(const std::string& name);

// Removes every user action. Main thread.
void clearUserActions();
