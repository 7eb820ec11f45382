#pragma once
// The device library's messages, shown in the host's forms
// ("// Warning: quelmar: ... //", "// Error: quelmar: ... //").

namespace dvhost::scenario {

// While alive, messages raised by device-library calls made on this thread are
// not printed: the caller reports the failure itself (qmInject turns it into
// its own MEL error), so the text does not appear twice. Messages of the
// library's own threads still print.
class DeviceMessagesReportedByCaller {
public:
    DeviceMessagesReportedByCaller();
    ~DeviceMessagesReportedByCaller();
    DeviceMessagesReportedByCaller(const DeviceMessagesReportedByCaller&) = delete;
    DeviceMessagesReportedByCaller& operator=(const DeviceMessagesReportedByCaller&) = delete;
};

} // namespace dvhost::scenario
