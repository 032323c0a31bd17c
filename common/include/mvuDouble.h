// A double with the tolerant comparisons the template editor's grids use when they exchange value lists.
#pragma once

class mvuDouble {
 public:
  mvuDouble(double value = 0.0) : m_value(value) {}
  operator double() const { return m_value; }

  // Equal when they differ by less than 1e-8.
  bool operator==(const mvuDouble& other) const;
  bool operator!=(const mvuDouble& other) const { return !(*this == other); }
  // Greater by more than 1e-8 relative to the larger magnitude.
  bool operator>(const mvuDouble& other) const;

 private:
  double m_value;
};
