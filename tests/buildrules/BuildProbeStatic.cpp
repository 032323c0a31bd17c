// Built twice, as two shared libraries; each exports its own increment under its own name.
#include "BuildProbeError.h"

int& BuildProbeCounter();

extern "C" MRV_EXPORT int BUILD_PROBE_INCREMENT() { return ++BuildProbeCounter(); }
