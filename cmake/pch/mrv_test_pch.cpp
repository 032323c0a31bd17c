// Compiles the test programs' precompiled header once; see BuildCost.cmake.
#include "mrv_test_pch.h"
