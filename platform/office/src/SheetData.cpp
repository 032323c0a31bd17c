// Cell addresses and the General display of numbers, shared by the spreadsheet reader, writer and ranges.
#include "SheetData.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace mrv::office::detail {

bool ParseCellRef(const char* text, int& row, int& column) {
  const char* p = text;
  if (*p == '$') ++p;
  long col = 0;
  int letters = 0;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    const int letter = (*p >= 'a' ? *p - 'a' : *p - 'A') + 1;
    col = col * 26 + letter;
    if (++letters > 3) return false;
    ++p;
  }
  if (*p == '$') ++p;
  long r = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    r = r * 10 + (*p - '0');
    if (++digits > 7) return false;
    ++p;
  }
  if (*p != '\0' || letters == 0 || digits == 0) return false;
  if (col < 1 || col > kMaxColumns || r < 1 || r > kMaxRows) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(col);
  return true;
}

std::string ColumnLetters(int column) {
  std::string letters;
  if (column > 26) letters += static_cast<char>('A' + (column - 1) / 26 - 1);
  letters += static_cast<char>('A' + (column - 1) % 26);
  return letters;
}

std::string DisplayNumber(double value) {
  if (std::isnan(value)) return "#NUM!";
  if (std::isinf(value)) return "#NUM!";
  if (value == 0) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // to_chars writes "1e+20"; the spreadsheet's General format writes "1E+20".
  const size_t e = text.find('e');
  if (e != std::string::npos) text[e] = 'E';
  return text;
}

}  // namespace mrv::office::detail
