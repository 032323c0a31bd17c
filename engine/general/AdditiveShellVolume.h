// The volume of a printed part's solid wall: the part of the body within the wall thickness of its
// surface, measured with the host's modeller. Host user-interface thread only; every host object made
// here is released before returning.
#pragma once

#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

// The body less its inward offset by the wall thickness; 0 when the host offers no offset.
double ComputeShellVolumeByOffset(Morvhost::IMorvApp* app, Morvhost::IBody* body, double wallThickness);
// Each face thickened inward on its own, less what neighbouring faces' slabs share; 0 when nothing thickens.
double ComputeShellVolumeByThickening(Morvhost::IMorvApp* app, Morvhost::IBody* body, double wallThickness);
// The offset first, the thickening only when the offset gives nothing; 0 for a wall below 1e-8 m.
double ComputeShellVolume(Morvhost::IMorvApp* app, Morvhost::IBody* body, double wallThickness);

}  // namespace Weldment
