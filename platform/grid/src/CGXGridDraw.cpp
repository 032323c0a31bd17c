// Painting the grid: headers, grid lines, interiors, texts in their colours, fonts and alignments (long
// texts cut with an ellipsis where the cell asks for it), the selection and the current-cell frame. The
// whole grid area is painted through a memory DC when the parameter asks for it, then copied once.
#include "GridSupport.h"
#include "grid/CGXControl.h"
#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"

namespace {

COLORREF BlendForSelection(COLORREF base, COLORREF tint) {
  auto mix = [](int a, int b) { return (a * 7 + b * 3) / 10; };
  return RGB(mix(GetRValue(base), GetRValue(tint)), mix(GetGValue(base), GetGValue(tint)),
             mix(GetBValue(base), GetBValue(tint)));
}

// A solid fill the way a DC fills an opaque text background: no brush to make and delete per cell.
void FillArea(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
  if (cx <= 0 || cy <= 0) return;
  const RECT r{x, y, x + cx, y + cy};
  const COLORREF old = ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  ::SetBkColor(dc, old);
}

}  // namespace

void CGXGridCore::OnGridDraw(CDC* pDC) {
  HWND hwnd = Hwnd();
  if (!pDC || !pDC->m_hDC || !hwnd) return;
  const CRect area = GetGridRect();
  if (m_param.IsDrawingThroughMemoryDC() && area.Width() > 0 && area.Height() > 0) {
    HDC memory = ::CreateCompatibleDC(pDC->m_hDC);
    HBITMAP bitmap = ::CreateCompatibleBitmap(pDC->m_hDC, area.Width(), area.Height());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    DrawGrid(memory, area);
    ::BitBlt(pDC->m_hDC, area.left, area.top, area.Width(), area.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
  } else {
    DrawGrid(pDC->m_hDC, area);
  }
  // The corner between two scroll bars.
  if (m_vBar && m_hBar && ::IsWindowVisible(m_vBar) && ::IsWindowVisible(m_hBar)) {
    CRect client;
    ::GetClientRect(hwnd, &client);
    FillArea(pDC->m_hDC, area.right, area.bottom, client.right - area.right, client.bottom - area.bottom,
             ::GetSysColor(COLOR_BTNFACE));
  }
}

void CGXGridCore::DrawGrid(HDC dc, const CRect& area) const {
  FillArea(dc, 0, 0, area.Width(), area.Height(), mrv::grid::kOutsideCells);
  mrv::grid::GridFonts fonts;
  const int saved = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  std::vector<ROWCOL> rows{0}, cols{0};
  int y = GetRowHeight(0);
  for (ROWCOL r = m_topRow; r <= GetRowCount() && y < area.bottom; ++r) {
    if (m_rows[r].hidden) continue;
    rows.push_back(r);
    y += GetRowHeight(r);
  }
  int x = GetColWidth(0);
  for (ROWCOL c = m_leftCol; c <= GetColCount() && x < area.right; ++c) {
    cols.push_back(c);
    x += GetColWidth(c);
  }
  y = 0;
  for (ROWCOL r : rows) {
    const int h = GetRowHeight(r);
    int left = 0;
    for (ROWCOL c : cols) {
      const int w = GetColWidth(c);
      if (w > 0 && h > 0) DrawOneCell(dc, r, c, CRect(left, y, left + w, y + h), &fonts);
      left += w;
    }
    y += h;
  }
  if (m_curRow != GX_INVALID) {
    const CRect cell = CalcRectFromRowCol(m_curRow, m_curCol);
    if (!cell.IsRectEmpty()) {
      const int l = cell.left, t = cell.top, w = cell.Width() - 1, h = cell.Height() - 1;
      const COLORREF frame = mrv::grid::kCurrentCellFrame;
      FillArea(dc, l, t, w, 2, frame);
      FillArea(dc, l, t + h - 2, w, 2, frame);
      FillArea(dc, l, t, 2, h, frame);
      FillArea(dc, l + w - 2, t, 2, h, frame);
    }
  }
  ::RestoreDC(dc, saved);
}

void CGXGridCore::DrawOneCell(HDC dc, ROWCOL row, ROWCOL col, const CRect& rect, void* fontCache) const {
  CGXStyle style;
  ComposeStyleRowCol(row, col, &style);
  const bool header = row == 0 || col == 0;
  COLORREF interior = style.GetInterior();
  if (!header && !IsCurrentCell(row, col) && IsCellSelected(row, col))
    interior = BlendForSelection(interior, mrv::grid::kSelectionTint);
  CRect inner(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  FillArea(dc, inner.left, inner.top, inner.Width(), inner.Height(), interior);
  const COLORREF lines = header ? mrv::grid::kHeaderLines : m_param.GetProperties()->GetColor(CGXProperties::GridLines);
  FillArea(dc, rect.right - 1, rect.top, 1, rect.Height(), lines);
  FillArea(dc, rect.left, rect.bottom - 1, rect.Width(), 1, lines);

  // Cells of a control of their own draw through it (the kit's static, header and edit cells draw text).
  if (!header) {
    CGXControl* control = const_cast<CGXGridCore*>(this)->GetControl(row, col);
    const bool kitText = control == m_kitEdit.get() || control == m_kitStatic.get() || control == m_kitHeader.get();
    if (control && !kitText) {
      CDC cdc;
      cdc.Attach(dc);
      const int saved = ::SaveDC(dc);
      ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
      control->Draw(&cdc, inner, row, col, style, &m_standard);
      ::RestoreDC(dc, saved);
      cdc.Detach();
      return;
    }
  }
  DrawCellText(dc, inner, style, DisplayText(row, col, style), fontCache);
}

void CGXGridCore::DrawCellText(HDC dc, const CRect& inner, const CGXStyle& style, const CString& text,
                               void* fontCache) const {
  auto& fonts = *static_cast<mrv::grid::GridFonts*>(fontCache);
  if (text.IsEmpty()) return;
  CRect textRect = inner;
  const int margin = mrv::grid::CellMargin();
  textRect.DeflateRect(margin, 0);
  UINT format = DT_NOPREFIX;
  switch (style.GetHorizontalAlignment()) {
    case DT_RIGHT: format |= DT_RIGHT; break;
    case DT_CENTER: format |= DT_CENTER; break;
    default: format |= DT_LEFT; break;
  }
  format |= style.GetWrapText() ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  const CGXUserAttributeMap* attributes = style.GetUserAttributeMap();
  const CGXAbstractUserAttribute* ellipsis = attributes ? attributes->GetAttribute(GX_IDS_UA_ELLIPSISTYPE) : nullptr;
  if (ellipsis && ellipsis->GetLongValue() == 1) format |= DT_END_ELLIPSIS;
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  ::SelectObject(dc, fonts.Get(style.GetFont()));
  ::SetTextColor(dc, style.GetTextColor());
  ::DrawTextW(dc, text.GetString(), text.GetLength(), &textRect, format);
  ::RestoreDC(dc, saved);
}
