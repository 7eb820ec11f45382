/*
 * Takes a snapshot of the controller from two independent sources, plugs in the scene and the
 * device library's status, and turns such a snapshot into one JSON message. describeDevice starts
 * from the button states handed in and overwrites what the sources can tell, so a missing node or
 * device leaves its fields as they started. Nothing is kept here between calls: the caller has to
 * pass the returned buttons back in.
 */
#include "live/DeviceView.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <quelmar_status.h>

#include "live/JsonText.h"
#include "scene/Scene.h"
#include "scene/nodes/Node.h"

namespace dvhost::live {
namespace {

// What the page's gauges show: the node's float outputs (not their compounds).
const char* const kOutputs[] = {"TranslateX",     "TranslateY",     "TranslateZ",     "RotateX",
                                "RotateY",        "RotateZ",        "TranslateX_0_1", "TranslateY_0_1",
                                "TranslateZ_0_1", "RotateX_0_1",    "RotateY_0_1",    "RotateZ_0_1",
                                "RotateqX",       "RotateqY",       "RotateqZ",       "RotateqT"};

void readOutputs(DeviceView& view)
{
    const std::vector<scene::Node*> nodes = scene::Scene::instance().nodesOfType("dravelin");
    if (nodes.empty()) return;
    MFnDependencyNode node(nodes.back()->object());
    for (const char* name : kOutputs) {
        MStatus status;
        const MPlug plug = node.findPlug(name, true, &status);
        // A name without a plug on the node is left out, so the list can be shorter than kOutputs.
        if (status) view.outputs.emplace_back(name, plug.asDouble());
    }
}

} // namespace

DeviceView describeDevice(const std::array<bool, 6>& buttons)
{
    DeviceView view;
    view.buttons = buttons;
    readOutputs(view);
    qm_device_status status{};
    // Reads the last device in the library's numbering; testing the count first keeps the index
    // from becoming -1.
    if (qm_device_count() > 0 && qm_device_status_get(qm_device_count() - 1, &status) == QM_OK) {
        for (size_t i = 0; i < 6; ++i) view.axes[i] = status.axes[i];
        // Buttons count from 1: a release of button 3 clears index 2 and leaves the others as
        // passed in. Numbers outside 1 to 6 change nothing.
        if (status.last_button >= 1 && status.last_button <= 6)
            view.buttons[static_cast<size_t>(status.last_button - 1)] = status.last_button_down != 0;
        view.filter = status.filter_mode == QM_FILTER_DOMINANT ? "dominant" : "all";
        // The plug-in's 3D mode holds the device's mouse lock.
        view.mode = status.mouse_lock ? "3D" : "off";
    }
    return view;
}

std::string deviceMessage(const DeviceView& device, long long applied)
{
    JsonText out;
    out.open('{');
    out.key("type").string("device");
    out.key("outputs").open('{');
    // key() puts the commas between members itself, while the array loops below must call comma()
    // per element.
    for (const auto& [name, value] : device.outputs) out.key(name).number(value);
    out.close('}');
    out.key("axes").open('[');
    for (double a : device.axes) out.comma().number(a);
    out.close(']');
    out.key("buttons").open('[');
    for (bool b : device.buttons) out.comma().boolean(b);
    out.close(']');
    out.key("mode").string(device.mode);
    out.key("filter").string(device.filter);
    out.key("applied").number(static_cast<double>(applied));
    out.close('}');
    return out.take();
}

} // namespace dvhost::live
