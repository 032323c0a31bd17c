// One value of a recorded SQL statement or an undo description: empty (SQL NULL, or a parameter that
// was never bound), a 32-bit integer, a double or a UTF-16 text.
#pragma once

#include <cstdint>
#include <variant>

#include "base/CString.h"

class SqlValue {
 public:
  enum Kind { Empty, Integer, Double, Text };

  SqlValue() = default;
  SqlValue(int32_t value) : m_value(value) {}
  SqlValue(double value) : m_value(value) {}
  SqlValue(const CString& value) : m_value(value) {}
  SqlValue(const char16_t* value) : m_value(CString(value)) {}

  Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
  bool IsEmpty() const { return m_value.index() == 0; }
  // Each getter answers the held value, or the neutral value when another kind is held.
  int32_t GetInt() const { return GetKind() == Integer ? std::get<int32_t>(m_value) : 0; }
  double GetDouble() const { return GetKind() == Double ? std::get<double>(m_value) : 0.0; }
  CString GetText() const { return GetKind() == Text ? std::get<CString>(m_value) : CString(); }

  friend bool operator==(const SqlValue& a, const SqlValue& b) { return a.m_value == b.m_value; }
  friend bool operator!=(const SqlValue& a, const SqlValue& b) { return !(a == b); }

 private:
  std::variant<std::monostate, int32_t, double, CString> m_value;
};
