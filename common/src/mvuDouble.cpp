// Tolerant comparisons of grid values.
#include "mvuDouble.h"

#include <algorithm>
#include <cmath>

// Equality compares the difference with a fixed 1e-8, while ordering scales that tolerance by the
// larger magnitude of both operands.
bool mvuDouble::operator==(const mvuDouble& other) const { return std::fabs(m_value - other.m_value) < 1e-8; }

bool mvuDouble::operator>(const mvuDouble& other) const {
  return m_value - other.m_value > 1e-8 * std::max(std::fabs(m_value), std::fabs(other.m_value));
}
