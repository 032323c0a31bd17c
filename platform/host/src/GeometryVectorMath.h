// Small vector sums on the description's points, shared by the modeller's curve and surface calls.
#pragma once

#include <cmath>

#include "host/ModelGeometry.h"

namespace host::vecmath {

inline Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Times(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline bool Near(const Vec3& a, const Vec3& b, double tolerance) { return Norm(Minus(a, b)) <= tolerance; }
inline Vec3 FromArray(const double* v) { return {v[0], v[1], v[2]}; }

}  // namespace host::vecmath
