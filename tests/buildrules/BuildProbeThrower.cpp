/*
 * Throws the probe exception with the caller's code across a library boundary.
 */
#include "BuildProbeError.h"

void BuildProbe_Throw(int code) { throw BuildProbeError("probe", code); }
