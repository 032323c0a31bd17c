// The one case fold of the system: simple Unicode case mappings of single UTF-16 units, fixed and
// independent of the process locale, so that "ignoring case" gives the same answer on every machine.
// Units outside the tables (including surrogate halves) map to themselves.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/Platform.h"

class PLATFORM_API CaseFold {
 public:
  // Simple case folding (mostly to lower case: "Ä" -> "ä", "ſ" -> "s", "ς" -> "σ"); "ß" stays "ß".
  static char16_t Fold(char16_t ch);
  static char16_t ToLower(char16_t ch);
  // ToLower of every unit of `units` in place, ASCII without a call a unit: names are lower-cased by the
  // thousand before they are sorted.
  static void ToLower(char16_t* units, size_t count);
  static char16_t ToUpper(char16_t ch);

  // <0, 0, >0 comparing folded units in code-unit order.
  static int Compare(std::u16string_view a, std::u16string_view b);
  static bool Equal(std::u16string_view a, std::u16string_view b);
};
