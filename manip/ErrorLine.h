#pragma once
// Direct manipulation reports its failures on the standard error stream, one
// line each, flushed at once so the line is there even if the host dies next.

#include <cstdio>

inline void writeErrorLine(const char* text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
