// A three-dimensional vector stored with costing data (directions, extents), with the tolerant
// comparison and the two parallel tests the costing code uses.
#pragma once

#include "mvuSerializableInterface.h"

class mvuVec3d : public mvuSerializableInterface {
 public:
  mvuVec3d() = default;
  mvuVec3d(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
  mvuVec3d(const mvuVec3d& other) = default;
  mvuVec3d& operator=(const mvuVec3d& other) = default;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  double& X() { return m_x; }
  double& Y() { return m_y; }
  double& Z() { return m_z; }
  double X() const { return m_x; }
  double Y() const { return m_y; }
  double Z() const { return m_z; }

  // Each component within 1e-5.
  bool operator==(const mvuVec3d& other) const;
  bool operator!=(const mvuVec3d& other) const { return !(*this == other); }

  // Scales to unit length and answers the former length; a vector shorter than 1e-8 becomes zero and 0
  // is answered.
  double Normalize();
  // Parallel by the angle between the vectors (same or opposite direction).
  bool IsParallel(const mvuVec3d& other) const;
  // Parallel by the dot product of the normalised vectors; a zero vector is never parallel.
  bool IsParallelTo(const mvuVec3d& other) const;
  void Reset() { m_x = m_y = m_z = 0.0; }

 private:
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
};
