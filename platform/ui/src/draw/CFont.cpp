// MFC's CFont: point sizes converted at the DC's DPI.
#include "ui/draw/CFont.h"

#include <cstdlib>

#include "ui/WindowSystem.h"
#include "ui/draw/CDC.h"

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR face, CDC* dc) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = pointSize;
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONTW lf = *font;
  int dpi = dc && dc->m_hAttribDC ? ::GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSY) : mrv::ui::WindowSystem::Dpi();
  // Tenths of a point to pixels of character height.
  lf.lfHeight = -std::abs(::MulDiv(dpi, font->lfHeight, 720));
  return CreateFontIndirect(&lf);
}
