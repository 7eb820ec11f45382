// Messages and the keyboard hook state.

#include <atomic>

#include "core/Log.h"
#include "quelmar.h"

namespace {

// Zero means not installed; a non-zero value is the scope of the latest install. It is atomic so
// that install, uninstall and the query can run on different threads without a lock.
std::atomic<int32_t> gKeyboardScope{0};

} // namespace

extern "C" {

QM_API int32_t qm_set_message_handler(qm_message_handler handler, void* user)
{
    quelmar::setMessageHandler(handler, user);
    return QM_OK;
}

QM_API const char* qm_last_error(void) { return quelmar::lastError(); }

QM_API int32_t qm_keyboard_win32_install(int32_t scope)
{
    gKeyboardScope.store(scope);
    return QM_OK;
}

QM_API int32_t qm_keyboard_win32_uninstall(void)
{
    // Reading and clearing in one step means that, of two uninstalls racing after one install,
    // just one gets the non-zero scope and succeeds.
    if (gKeyboardScope.exchange(0) == 0)
        return quelmar::fail(QM_ERR_STATE, "qm_keyboard_win32_uninstall: the keyboard hook is not installed");
    return QM_OK;
}

QM_API int32_t qm_keyboard_win32_installed(void) { return gKeyboardScope.load(); }

} // extern "C"
