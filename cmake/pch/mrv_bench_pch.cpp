// Compiles the benchmarks' precompiled header once; see BuildCost.cmake.
#include "mrv_bench_pch.h"
