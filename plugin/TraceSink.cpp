#include "TraceSink.h"

void TraceSink(const char* text)
{
    static_cast<void>(text);
}
