// Benchmark main for binaries that use the host: the host is initialised on the
// main thread before any benchmark runs, as dvhost's main does.
#include <benchmark/benchmark.h>

#include "core/Init.h"

int main(int argc, char** argv)
{
    dvhost::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
