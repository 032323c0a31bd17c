// A size or thickness as it reads back after "%f": the machining searches have always compared the
// caller's value with six decimals, while the stored values are compared as they are.
#pragma once

#include <charconv>
#include <system_error>

namespace Weldment {

inline double SixDecimals(double value) {
  char text[400];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (written.ec != std::errc()) return value;
  double rounded = value;
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

}  // namespace Weldment
