// Stored form and geometry of the costing vector.
#include "mvuVec3d.h"

#include <cmath>

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace {
// Equality allows this much difference on each axis separately, so it does not chain: x values of
// 0, 0.8e-5 and 1.6e-5 match their neighbours, but the first does not match the last.
constexpr double kTolerance = 1e-5;
constexpr double kTiny = 1e-8;
constexpr double kPi = 3.141592653589793;
}  // namespace

mvuStreamWriter& mvuVec3d::Write(mvuStreamWriter& writer) { return writer << m_x << m_y << m_z; }

mvuStreamReader& mvuVec3d::Read(mvuStreamReader& reader) { return reader >> m_x >> m_y >> m_z; }

bool mvuVec3d::operator==(const mvuVec3d& other) const {
  return std::fabs(m_x - other.m_x) < kTolerance && std::fabs(m_y - other.m_y) < kTolerance &&
         std::fabs(m_z - other.m_z) < kTolerance;
}

// Returns the length from before the division. A vector of length 1e-8 or less is not divided but
// reset, and the answer is 0.
double mvuVec3d::Normalize() {
  const double length = std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z);
  if (length > kTiny) {
    m_x /= length;
    m_y /= length;
    m_z /= length;
    return length;
  }
  Reset();
  return 0.0;
}

bool mvuVec3d::IsParallel(const mvuVec3d& other) const {
  const double a = std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z);
  const double b = std::sqrt(other.m_x * other.m_x + other.m_y * other.m_y + other.m_z * other.m_z);
  const double dot = m_x * other.m_x + m_y * other.m_y + m_z * other.m_z;
  double cosine = 0.0;
  // With a vector of almost no length the cosine stays 0, the angle is a right angle and the
  // answer is false.
  if (a * b > kTiny) cosine = dot / (a * b);
  // Rounding can push the cosine of parallel vectors just past 1, where acos has no value.
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  const double angle = std::acos(cosine);
  return std::fabs(angle) < kTiny || std::fabs(angle - kPi) < kTiny;
}

// Works on normalised copies, so neither operand changes. Opposite directions count as parallel
// through the absolute dot product.
bool mvuVec3d::IsParallelTo(const mvuVec3d& other) const {
  mvuVec3d a(*this);
  mvuVec3d b(other);
  a.Normalize();
  b.Normalize();
  const double dot = a.m_x * b.m_x + a.m_y * b.m_y + a.m_z * b.m_z;
  return std::fabs(std::fabs(dot) - 1.0) < kTiny;
}
