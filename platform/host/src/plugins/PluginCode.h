#pragma once
// Calls into plug-in code. No exception crosses the API, so whatever a
// plug-in's function throws stops here and becomes a failure the host reports
// in its own words, like a failing MStatus.

#include <exception>
#include <string>

#include <maya/MStatus.h>

namespace dvhost::plugins {

// Runs `call` (plug-in code whose answer the caller keeps itself); "" when it
// returned, otherwise what it threw.
template <class Call>
std::string thrownBy(Call&& call)
{
    try {
        call();
        return std::string();
    } catch (const std::exception& e) {
        return std::string("it threw: ") + e.what();
    } catch (...) {
        return "it threw an exception";
    }
}

// Runs `call` (plug-in code returning MStatus); "" when it succeeded, otherwise
// what went wrong: the status's text, or what it threw.
template <class Call>
std::string failureOf(Call&& call)
{
    MStatus status;
    std::string thrown = thrownBy([&] { status = call(); });
    if (!thrown.empty()) return thrown;
    return status ? std::string() : std::string(status.errorString().asChar());
}

} // namespace dvhost::plugins
