// The precompiled header of test programs: that of every target, and GoogleTest.
#pragma once

#include "mrv_pch.h"

#include <gtest/gtest.h>
