#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace quelmar {
namespace {

struct Sink {
    std::recursive_mutex mutex; // recursive: a handler may ask for the last error
    qm_message_handler handler = nullptr;
    void* user = nullptr;
    std::string lastError;
};

Sink& sink()
{
    // Never destroyed: threads may still report while the process exits.
    static Sink* instance = new Sink;
    return *instance;
}

void printDefault(int32_t level, const char* text)
{
    const char* prefix = level == QM_MESSAGE_WARNING ? "quelmar: warning: " : "quelmar: ";
    std::fprintf(stderr, "%s%s\n", prefix, text);
}

void emit(int32_t level, const std::string& text)
{
    Sink& s = sink();
    // One message at a time, so lines of two threads never interleave and the
    // handler never sees two calls at once.
    std::lock_guard lock(s.mutex);
    if (level == QM_MESSAGE_ERROR)
        s.lastError = text;
    if (s.handler)
        s.handler(level, text.c_str(), s.user);
    else
        printDefault(level, text.c_str());
}

} // namespace

void setMessageHandler(qm_message_handler handler, void* user)
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.handler = handler;
    s.user = user;
}

void info(const std::string& text) { emit(QM_MESSAGE_INFO, text); }
void warning(const std::string& text) { emit(QM_MESSAGE_WARNING, text); }
void error(const std::string& text) { emit(QM_MESSAGE_ERROR, text); }

int32_t fail(int32_t code, const std::string& text)
{
    error(text);
    return code;
}

int32_t failAgain(int32_t code, const std::string& text)
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.lastError = text;
    return code;
}

const char* lastError()
{
    thread_local std::string copy;
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    copy = s.lastError;
    return copy.c_str();
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace quelmar
