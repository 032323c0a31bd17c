// A project that answers every operation with a neutral value; tests override what they need. The bridge's
// tests keep the same neutral project for their fake engine.
#pragma once

#include "NeutralEngine.h"

using StubProject = NeutralEngine;
