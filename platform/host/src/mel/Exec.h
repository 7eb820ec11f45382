#pragma once
// Running MEL texts and files. Every route into the interpreter goes through
// here: dvhost's -c and files, the prompt, MGlobal::executeCommand, `eval`,
// `source`, the idle queue. Main thread only: called from another thread they
// report the refusal and return ok = false without running anything.

#include <string>
#include <string_view>

#include "mel/Value.h"

namespace dvhost::mel {

struct ExecOptions {
    std::string file;      // shown in error locations; empty: "line N" form
    int firstLine = 1;     // line number of the text's first line
    bool echo = false;     // print "// Result: ... //" for each top-level command with a result
    bool undo = true;      // undoable commands enter the undo queue (if the queue's state is on)
};

struct ExecResult {
    bool ok = true;        // false: an error was reported (already printed in the host's form)
    Value result;          // the value of the last top-level statement
};

// Runs the text in the global scope. Errors are printed on the error stream and end the text.
ExecResult execute(std::string_view text, const ExecOptions& options = {});
// Reads and runs a file; a missing or unreadable file is an error naming the path.
ExecResult sourceFile(const std::string& path, const ExecOptions& options = {});

// Whether undoable commands run now should be recorded (the innermost execution's
// undo option, and the undo queue's state).
bool recordingUndo();

} // namespace dvhost::mel
