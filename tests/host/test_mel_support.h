#pragma once
// Running MEL in tests: the text, what it printed on each stream, its outcome.

#include <string>

#include <gtest/gtest.h>

#include "core/Messages.h"
#include "mel/Exec.h"

namespace meltest {

struct Outcome {
    bool ok = false;
    std::string out;
    std::string err;
    dvhost::mel::Value result;
};

inline Outcome run(const std::string& text, const dvhost::mel::ExecOptions& options = {})
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text, options);
    return {r.ok, capture.out(), capture.err(), r.result};
}

// A script and what it must print. Names of globals and procedures in scripts are
// unique per case: the interpreter's global scope lasts for the whole process.
struct ScriptCase {
    const char* name;
    const char* script;
    const char* out;
    const char* err = "";
};

// Test names of a table of cases: each case's `name`.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace meltest
