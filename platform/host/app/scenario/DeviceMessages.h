#pragma once
// The device library's messages, shown in the host's forms
// ("// Warning: quelmar: ... //", "// Error: quelmar: ... //").

#include <string>

namespace dvhost::scenario {

// While alive, messages raised by device-library calls made on this thread are
// held back and shown when it goes, in order, except those the caller reports
// itself (qmInject turns a failure's reason into its own MEL error, so the text
// does not appear twice). Messages of the library's own threads print at once.
class DeviceMessagesReportedByCaller {
public:
    DeviceMessagesReportedByCaller();
    ~DeviceMessagesReportedByCaller();
    DeviceMessagesReportedByCaller(const DeviceMessagesReportedByCaller&) = delete;
    DeviceMessagesReportedByCaller& operator=(const DeviceMessagesReportedByCaller&) = delete;

    // Drops the held error message with this text: the caller shows it.
    void drop(const std::string& text);
};

} // namespace dvhost::scenario
