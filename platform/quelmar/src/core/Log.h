#pragma once
// Messages of the library: one handler (stderr by default) and the process's
// last error text. Texts carry the place when there is one: "<file>:<line>: ...".

#include <cstdint>
#include <string>

#include "quelmar.h"

namespace quelmar {

void setMessageHandler(qm_message_handler handler, void* user);

void info(const std::string& text);
void warning(const std::string& text);
// Reports the error, remembers it as the last error and returns `code`, so
// that a C entry point can `return fail(QM_ERR_..., "...")`.
int32_t fail(int32_t code, const std::string& text);
// Remembers the error as the last error without reporting it, and returns
// `code`: for a call refused because of a failure reported when it happened
// (a device whose configuration could not be used), so the user reads the
// cause once, not once per call.
int32_t failAgain(int32_t code, const std::string& text);
void error(const std::string& text);

// Copy of the last error for the calling thread (valid until its next call).
const char* lastError();

// "text" with its quotes, as names appear in messages.
std::string quoted(const std::string& text);

} // namespace quelmar
