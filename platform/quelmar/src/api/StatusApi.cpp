// qm_device_count / qm_device_status_get: what each device is doing.

#include <climits>

#include "core/Log.h"
#include "core/Registry.h"
#include "quelmar_status.h"

using namespace quelmar;

extern "C" {

QM_API int32_t qm_device_count(void)
{
    // Capped before narrowing, so a huge size cannot wrap to a negative count.
    return static_cast<int32_t>(std::min<size_t>(Registry::instance().devices().size(), INT32_MAX));
}

QM_API int32_t qm_device_status_get(int32_t index, qm_device_status* status)
{
    constexpr const char* api = "qm_device_status_get";
    if (!status)
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": no status record");
    // The range check and the access use this one local list, whose shared pointers keep the
    // devices alive. The list may have changed since qm_device_count was called, so an index that
    // was valid then can still fail here.
    const std::vector<std::shared_ptr<Device>> devices = Registry::instance().devices();
    if (index < 0 || static_cast<size_t>(index) >= devices.size())
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": no device " + std::to_string(index) + " (there are " +
                                         std::to_string(devices.size()) + ")");
    *status = devices[static_cast<size_t>(index)]->status();
    return QM_OK;
}

} // extern "C"
