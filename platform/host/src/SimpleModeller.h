// The host's simple modeller on plain body descriptions: boxes and cylinders with their faces, edges and
// vertices, and Booleans whose volumes stay consistent. It is not a geometry kernel: a body is judged by
// its bounding box and the share of that box it fills; two boxes combine exactly, anything else by that
// share.
#pragma once

#include <string>
#include <vector>

#include "host/ModelGeometry.h"

namespace host {

struct BooleanOutcome {
  long error = 0;                 // the host error code; 0 = none
  std::vector<GeomBody> results;  // empty: no result
};

// A box from base centre, axis (height direction), width, length, height; false when an extent < 1e-6.
bool MakeBoxBody(const double values[9], GeomBody& body);
// An axis-aligned box between two corners, with its six faces, twelve edges and eight vertices.
GeomBody MakeAlignedBox(const Vec3& min, const Vec3& max, const std::string& name);
// A cylinder from base centre, axis, radius, height; false when radius or height < 1e-6.
bool MakeCylinderBody(const double values[8], GeomBody& body);

// A sheet of one planar rectangle (four line edges, one outer loop): corner `low`, side `a` along axis
// `i` and side `b` along axis `j` (0 x, 1 y, 2 z), its face's normal `normal`.
GeomBody MakeRectangleSheet(const Vec3& low, int i, int j, double a, double b, const Vec3& normal);

// A fresh identity for a solid the modeller makes ("~<n>", see GeomBody::solid).
std::string NewSolidIdentity();
// The identity a document body's copies take: "<body>#".
std::string DocumentSolidIdentity(const GeomBody& body);

// True when the body fills its bounding box (an aligned box).
bool IsExactBox(const GeomBody& body);

// `operation` 15901 intersect, 15902 cut (target minus tool), 15903 add. A fault on the target or the
// tool (booleanFault) is reported instead, with a result only for error 4 when faultGivesResult.
BooleanOutcome CombineBodies(const GeomBody& target, const GeomBody& tool, long operation);

}  // namespace host
