// Fonts and scaled sizes of the grid kit.
#include "GridSupport.h"

#include <charconv>

#include "ui/WindowSystem.h"

namespace mrv::grid {

// Prints whole numbers, scales 96-DPI sizes to the current DPI, and creates, caches and measures
// with the grid's GDI fonts. Get hands out fonts that GridFonts owns until its destructor, while
// CreateCellFont makes a new one on every call. FlushFills sends the waiting fills to the DC
// together and empties the list.
CString DecimalText(long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  char16_t text[24];
  const int length = static_cast<int>(end - digits);
  for (int i = 0; i < length; ++i) text[i] = static_cast<char16_t>(digits[i]);
  return CString(text, length);
}

int CellMargin() { return MulDiv(kCellMargin96, mrv::ui::WindowSystem::Dpi(), 96); }
int TrackEdge() { return MulDiv(kTrackEdge96, mrv::ui::WindowSystem::Dpi(), 96); }

GridFonts::GridFonts() = default;

GridFonts::~GridFonts() {
  for (auto& entry : m_fonts) ::DeleteObject(entry.second);
  if (m_measure) ::DeleteDC(m_measure);
}

void GridFonts::FlushFills(HDC dc) {
  if (m_fills.empty()) return;
  mrv::ui::draw::FillSolidRects(dc, m_fills.data(), m_fills.size());
  // The DC's background ends in the last fill's colour, as filling one at a time left it.
  if (fillColor != m_fills.back().color) {
    fillColor = m_fills.back().color;
    ::SetBkColor(dc, fillColor);
  }
  m_fills.clear();
}

HFONT GridFonts::Get(const CGXFont& font) {
  // Sizes are points (tenths kept) at the window system's DPI.
  const int tenths = static_cast<int>(font.GetSize() * 10 + 0.5);
  // Sizes that round to the same tenth share one font: 9.96 and 10 points both give 100.
  auto key = std::make_tuple(font.GetFaceName(), tenths, font.GetWeight(), font.GetItalic() ? 1 : 0);
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second;
  HFONT f = CreateCellFont(font);
  m_fonts.emplace(key, f);
  return f;
}

HFONT CreateCellFont(const CGXFont& font) {
  const int tenths = static_cast<int>(font.GetSize() * 10 + 0.5);
  // Tenths of a point are 1/720 inch: 10 points at 96 DPI give MulDiv(100, 96, 720) = 13. The
  // minus sign asks GDI for character height, not cell height.
  const int height = -MulDiv(tenths, mrv::ui::WindowSystem::Dpi(), 720);
  return ::CreateFontW(height, 0, 0, 0, font.GetWeight(), font.GetItalic() ? TRUE : FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, font.GetFaceName().GetString());
}

int GridFonts::TextWidth(const CGXFont& font, const CString& text) {
  if (!m_measure) m_measure = ::CreateCompatibleDC(nullptr);
  // The former font goes back in below, so no cached font stays selected when the destructor
  // deletes the fonts ahead of the DC.
  HGDIOBJ old = ::SelectObject(m_measure, Get(font));
  SIZE size{};
  ::GetTextExtentPoint32W(m_measure, text.GetString(), text.GetLength(), &size);
  ::SelectObject(m_measure, old);
  return size.cx;
}

}  // namespace mrv::grid
