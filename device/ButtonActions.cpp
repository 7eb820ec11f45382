/*
 * Carries out a button's action by its id. Toggles work out the new value from the current flag,
 * store it and then queue the text that brings the script globals and the menu into line. The lock
 * cycle sets no gain itself: the dravelin_lock calls it queues do that once they run. User actions
 * only queue the text the table holds for them.
 */
#include "ButtonActions.h"

#include <string>

#include "plugin/ActionTable.h"
#include "plugin/PluginState.h"
#include "plugin/TraceSink.h"

namespace {

// The dravelin_ON call in this text sets the flag and mouse lock again to the value toggle3DMode
// has already given them, so running it later changes nothing unless the mode was switched in
// between.
std::string mode3DText(int on)
{
    std::string v = std::to_string(on);
    return "$g_dravelin_3DMODE = " + v +
           ";dravelin_ON $g_dravelin_3DMODE;menuItem -e -cb $g_dravelin_3DMODE dravelin_3DMODE;";
}

// Unlike the other two texts this one runs no plug-in command; the flag is already set, and only
// the global and the menu item follow.
std::string compensationText(int on)
{
    std::string v = std::to_string(on);
    return "$g_dravelin_VPC = " + v + ";menuItem -e -cb " + v + " dravelin_VPC;";
}

// For "TX" and 0 this gives "$g_dravelin_lockTX = 0;dravelin_lock TX $g_dravelin_lockTX;menuItem
// -e -cb $g_dravelin_lockTX dravelin_TX;".
std::string axisText(const char* axis, int free)
{
    std::string a = axis;
    std::string var = "$g_dravelin_lock" + a;
    return var + " = " + std::to_string(free) + ";dravelin_lock " + a + " " + var + ";menuItem -e -cb " + var +
           " dravelin_" + a + ";";
}

void toggle3DMode()
{
    int on = pluginState.mode3D.load() == 0 ? 1 : 0;
    pluginState.mode3D = on;
    qm_quelmar_mouselock(&pluginState.device, on);
    pluginState.melQueue.push(mode3DText(on));
}

void toggleCompensation()
{
    int on = pluginState.viewportCompensation.load() == 0 ? 1 : 0;
    pluginState.viewportCompensation = on;
    pluginState.melQueue.push(compensationText(on));
}

// 0: all six axes free; 1: translation locked (rotation only); 2: rotation locked (translation only).
void cycleLocks()
{
    int& cycle = pluginState.lockCycle;
    // From 2 the next press gives 3 % 3 = 0, which frees all axes again.
    cycle = (cycle + 1) % 3;
    int translationFree = cycle == 1 ? 0 : 1;
    int rotationFree = cycle == 2 ? 0 : 1;
    for (const char* axis : {"TX", "TY", "TZ"}) pluginState.melQueue.push(axisText(axis, translationFree));
    for (const char* axis : {"RX", "RY", "RZ"}) pluginState.melQueue.push(axisText(axis, rotationFree));
}

void toggleTranslationFilter(qm_device* device)
{
    // The mode is asked from the device each time, so no copy can go stale; whatever is not all
    // axes switches back to all axes.
    int mode = qm_quelmar_filter_translation_mode_get(device) == QM_FILTER_ALL_AXES ? QM_FILTER_DOMINANT
                                                                                     : QM_FILTER_ALL_AXES;
    qm_quelmar_filter_translation_mode_set(device, mode);
}

void setHeldMode(std::atomic<bool>& mode, bool on, const char* trace)
{
    mode = on;
    qm_quelmar_mouselock(&pluginState.device, on ? 1 : 0);
    TraceSink(trace);
}

void queueUserText(int actionId, bool press)
{
    // When the table has no text for this id and side, nothing is queued.
    if (auto text = userActions.text(actionId, press)) pluginState.melQueue.push(std::move(*text));
}

} // namespace

void pressAction(qm_device* device, int actionId)
{
    switch (actionId) {
    case kActionCamera: setHeldMode(pluginState.cameraMode, true, "enter camera mode\n"); break;
    case kActionVssMode: setHeldMode(pluginState.vssMode, true, "enter VSS mode\n"); break;
    case kActionVpToggle: toggleTranslationFilter(device); break;
    case kAction3DMode: toggle3DMode(); break;
    case kActionLock: cycleLocks(); break;
    case kActionComp3D: toggleCompensation(); break;
    default:
        // An id below the first user id that matches no case is ignored.
        if (actionId >= kFirstUserActionId) queueUserText(actionId, true);
        break;
    }
}

void releaseAction(int actionId)
{
    switch (actionId) {
    case kActionCamera: setHeldMode(pluginState.cameraMode, false, "leave camera mode\n"); break;
    case kActionVssMode: setHeldMode(pluginState.vssMode, false, "leave VSS mode\n"); break;
    // The second toggle undoes the one made by the press: a mode that was on goes 1, 0, 1 and is
    // off while the button is held.
    case kAction3DMode: toggle3DMode(); break;
    case kActionComp3D: toggleCompensation(); break;
    default:
        // LOCK and VPTOGGLE act on the press only.
        if (actionId >= kFirstUserActionId) queueUserText(actionId, false);
        break;
    }
}
