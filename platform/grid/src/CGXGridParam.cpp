// The grid's colour properties.
#include "grid/CGXGridParam.h"

namespace {
constexpr COLORREF kDefaultGridLines = 0xC0C0C0;
}

CGXProperties& CGXProperties::SetColor(int index, COLORREF color) {
  m_colors[index] = color;
  return *this;
}

COLORREF CGXProperties::GetColor(int index) const {
  auto it = m_colors.find(index);
  if (it != m_colors.end()) return it->second;
  // A colour never set falls back here: GridLines gives the grey 0xC0C0C0, any other index gives
  // 0, which is black.
  return index == GridLines ? kDefaultGridLines : 0;
}
