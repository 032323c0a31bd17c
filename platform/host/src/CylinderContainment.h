// Whether a cylinder made by the modeller holds a body whole: the test that lets an intersection with a
// trial cylinder answer the body's own volume, as a solid kernel would, when the body's edges and vertices
// all lie inside it.
#pragma once

#include "host/ModelGeometry.h"

namespace host {

// True when `cylinder` is an exact modeller cylinder (two circular rims, the volume of its radius and
// height) and every vertex and edge of `body` lies within it. A body without edges and vertices (known
// only by its measures) is never judged held.
bool CylinderHoldsBody(const GeomBody& cylinder, const GeomBody& body);

// True when `body` is an exact modeller cylinder.
bool IsModellerCylinder(const GeomBody& body);

}  // namespace host
