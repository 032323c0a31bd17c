// The precompiled header of the benchmarks: that of the test programs (several benchmarks reuse the tests'
// support), and the benchmark library.
#pragma once

#include "mrv_test_pch.h"

#include <benchmark/benchmark.h>
