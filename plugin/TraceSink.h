#pragma once
// Where the plug-in's debug texts go: each is taken and dropped. Kept as one
// function so a developer can route them somewhere while debugging.
// Callable from either thread.

void TraceSink(const char* text);
