#pragma once
// Calls into plug-in code. No exception crosses the API, so whatever a
// plug-in's function throws stops here and becomes a failure the host reports
// in its own words, like a failing MStatus.

#include <exception>
#include <string>

#include <maya/MStatus.h>

namespace dvhost::plugins {

// Runs `call` (plug-in code returning MStatus); "" when it succeeded, otherwise
// what went wrong: the status's text, or what it threw.
template <class Call>
std::string failureOf(Call&& call)
{
    try {
        const MStatus status = call();
        return status ? std::string() : std::string(status.errorString().asChar());
    } catch (const std::exception& e) {
        return std::string("it threw: ") + e.what();
    } catch (...) {
        return "it threw an exception";
    }
}

} // namespace dvhost::plugins
