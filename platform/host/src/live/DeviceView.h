#pragma once
// The controller as the live page shows it: the published outputs of the
// newest `dravelin` node, the device's last raw axes and the buttons it
// reported, whether 3D mode is on (the plug-in holds the device's mouse lock
// in it) and the translation filter. Made on the main
// thread with each frame (the outputs are plugs of the scene); the device's
// part comes from the device library's status, which any thread may read.

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace dvhost::live {

struct DeviceView {
    std::vector<std::pair<std::string, double>> outputs; // empty without a dravelin node
    std::array<double, 6> axes{};
    std::array<bool, 6> buttons{}; // down, as far as the reported presses and releases tell
    std::string mode;   // "3D" or "off"; "" without a device
    std::string filter; // "all" or "dominant"; "" without a device
    bool operator==(const DeviceView&) const = default;
};

// Main thread. `buttons` carries what earlier calls saw: the device reports
// only its last press or release, so the state is followed from call to call.
DeviceView describeDevice(const std::array<bool, 6>& buttons);

// {"type":"device",...,"applied":N}
std::string deviceMessage(const DeviceView& device, long long applied);

} // namespace dvhost::live
