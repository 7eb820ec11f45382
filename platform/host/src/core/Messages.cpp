/*
 * Writes the host's messages to two streams that can be swapped at run time. The message functions
 * add their form and pass through one locked writer, while Capture redirects both streams into its
 * own buffers and puts the previous pair back when destroyed.
 */
#include "core/Messages.h"

#include <iostream>
#include <mutex>
#include <sstream>

namespace dvhost::messages {
namespace {

// Off-main-thread refusals are reported from other threads too, so the streams are guarded.
std::mutex g_mutex;
Streams g_streams;

std::ostream& outStream() { return g_streams.out ? *g_streams.out : std::cout; }
std::ostream& errStream() { return g_streams.err ? *g_streams.err : std::cerr; }

void writeLine(std::ostream& stream, std::string_view prefix, std::string_view text, std::string_view suffix)
{
    // Held over the whole line, so lines from two threads do not mix; error("x") comes out as "//
    // Error: x //".
    std::lock_guard lock(g_mutex);
    stream << prefix << text << suffix << '\n';
    stream.flush();
}

} // namespace

void info(std::string_view text) { writeLine(outStream(), "", text, ""); }
void warning(std::string_view text) { writeLine(errStream(), "// Warning: ", text, " //"); }
void error(std::string_view text) { writeLine(errStream(), "// Error: ", text, " //"); }
void result(std::string_view text) { writeLine(outStream(), "// Result: ", text, " //"); }
void errorLine(std::string_view text) { writeLine(errStream(), "", text, ""); }

void print(std::string_view text)
{
    std::lock_guard lock(g_mutex);
    outStream() << text;
    outStream().flush();
}

Streams redirect(Streams streams)
{
    std::lock_guard lock(g_mutex);
    Streams previous = g_streams;
    g_streams = streams;
    return previous;
}

struct Capture::Buffers {
    std::ostringstream out;
    std::ostringstream err;
};

Capture::Capture() : m_buffers(new Buffers)
{
    m_previous = redirect({&m_buffers->out, &m_buffers->err});
}

Capture::~Capture()
{
    // Restores the pair found at construction, so nested captures must end in reverse order. This
    // comes before the delete, as g_streams still points into the buffers.
    redirect(m_previous);
    delete m_buffers;
}

std::string Capture::out() const
{
    std::lock_guard lock(g_mutex);
    return m_buffers->out.str();
}

std::string Capture::err() const
{
    std::lock_guard lock(g_mutex);
    return m_buffers->err.str();
}

} // namespace dvhost::messages
