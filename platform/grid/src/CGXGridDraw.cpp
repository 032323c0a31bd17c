// Painting the grid: headers, grid lines, interiors, texts in their colours, fonts and alignments (long
// texts cut with an ellipsis where the cell asks for it), the selection and the current-cell frame. The
// whole grid area is painted through a memory DC when the parameter asks for it, then copied once.
#include <algorithm>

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

// The same inside a drawing pass: the pass keeps the fill until it draws something else (or ends).
void FillArea(int x, int y, int cx, int cy, COLORREF color, mrv::grid::GridFonts& pass) {
  if (cx <= 0 || cy <= 0) return;
  pass.AddFill(x, y, cx, cy, color);
}

}  // namespace

void CGXGridCore::OnGridDraw(CDC* pDC) { OnGridDraw(pDC, nullptr); }

void CGXGridCore::OnGridDraw(CDC* pDC, const CRect* dirty, HRGN update) {
  HWND hwnd = Hwnd();
  if (!pDC || !pDC->m_hDC || !hwnd) return;
  const CRect area = GetGridRect();
  // Only the cells the paint has to renew are drawn: a moved current cell or a typed value paints two
  // cells, not the grid.
  CRect part = area;
  if (dirty && !part.IntersectRect(area, *dirty)) part.SetRectEmpty();
  if (!part.IsRectEmpty()) {
    if (m_param.IsDrawingThroughMemoryDC()) {
      // One memory DC and bitmap serve every paint; most paints (a key, a typed value) are a row or two.
      auto* self = const_cast<CGXGridCore*>(this);
      if (!m_drawDC) self->m_drawDC = ::CreateCompatibleDC(pDC->m_hDC);
      if (part.Width() > m_drawSize.cx || part.Height() > m_drawSize.cy) {
        const CSize size(std::max<int>(part.Width(), m_drawSize.cx), std::max<int>(part.Height(), m_drawSize.cy));
        HBITMAP bitmap = ::CreateCompatibleBitmap(pDC->m_hDC, size.cx, size.cy);
        HGDIOBJ old = ::SelectObject(m_drawDC, bitmap);
        if (m_drawBitmap)
          ::DeleteObject(m_drawBitmap);
        else
          self->m_drawDefaultBitmap = static_cast<HBITMAP>(old);
        self->m_drawBitmap = bitmap;
        self->m_drawSize = size;
      }
      DrawGrid(m_drawDC, area, part, CPoint(part.left, part.top), update);
      ::BitBlt(pDC->m_hDC, part.left, part.top, part.Width(), part.Height(), m_drawDC, 0, 0, SRCCOPY);
    } else {
      DrawGrid(pDC->m_hDC, area, part, CPoint(0, 0), update);
    }
  }
  // The corner between two scroll bars, when the paint reaches it (a key's paint is a row or two, and the
  // DC draws nothing outside what the paint renews).
  if (m_vBar && m_hBar && ::IsWindowVisible(m_vBar) && ::IsWindowVisible(m_hBar)) {
    CRect client;
    ::GetClientRect(hwnd, &client);
    const CRect corner(area.right, area.bottom, client.right, client.bottom);
    CRect reached;
    if (!dirty || reached.IntersectRect(corner, *dirty))
      FillArea(pDC->m_hDC, corner.left, corner.top, corner.Width(), corner.Height(), ::GetSysColor(COLOR_BTNFACE));
  }
}

void CGXGridCore::DrawGrid(HDC dc, const CRect& area, const CRect& part, CPoint origin, HRGN update) const {
  mrv::grid::GridFonts fonts;
  const int saved = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  FillArea(part.left - origin.x, part.top - origin.y, part.Width(), part.Height(), mrv::grid::kOutsideCells, fonts);
  // The rows and columns shown, each with its place; those outside the part are left out.
  std::vector<std::pair<ROWCOL, int>> rows, cols;
  int y = 0;
  auto addRow = [&](ROWCOL r) {
    const int h = GetRowHeight(r);
    if (y < part.bottom && y + h > part.top) rows.emplace_back(r, y);
    y += h;
  };
  addRow(0);
  for (ROWCOL r = m_topRow; r <= GetRowCount() && y < area.bottom && y < part.bottom; ++r)
    if (!m_rows[r].hidden) addRow(r);
  int x = 0;
  auto addCol = [&](ROWCOL c) {
    const int w = GetColWidth(c);
    if (x < part.right && x + w > part.left) cols.emplace_back(c, x);
    x += w;
  };
  addCol(0);
  for (ROWCOL c = m_leftCol; c <= GetColCount() && x < area.right && x < part.right; ++c) addCol(c);
  for (const auto& [r, top] : rows) {
    const int h = GetRowHeight(r);
    for (const auto& [c, left] : cols) {
      const int w = GetColWidth(c);
      if (w <= 0 || h <= 0) continue;
      // A cell inside the box but outside the region (a scroll's new row and a moved current cell above
      // it) keeps its pixels on the screen.
      const RECT place{left, top, left + w, top + h};
      if (update && !::RectInRegion(update, &place)) continue;
      const int l = left - origin.x, t = top - origin.y;
      DrawOneCell(dc, r, c, CRect(l, t, l + w, t + h), &fonts);
    }
  }
  if (m_curRow != GX_INVALID) {
    CRect cell = CalcRectWithin(m_curRow, m_curCol, area);
    CRect shown;
    if (!cell.IsRectEmpty() && shown.IntersectRect(cell, part)) {
      cell.OffsetRect(-origin.x, -origin.y);
      const int l = cell.left, t = cell.top, w = cell.Width() - 1, h = cell.Height() - 1;
      const COLORREF frame = mrv::grid::kCurrentCellFrame;
      FillArea(l, t, w, 2, frame, fonts);
      FillArea(l, t + h - 2, w, 2, frame, fonts);
      FillArea(l, t, 2, h, frame, fonts);
      FillArea(l + w - 2, t, 2, h, frame, fonts);
    }
  }
  fonts.FlushFills(dc);
  ::RestoreDC(dc, saved);
}

void CGXGridCore::DrawOneCell(HDC dc, ROWCOL row, ROWCOL col, const CRect& rect, void* fontCache) const {
  CGXStyle style;
  ComposeStyleRowCol(row, col, &style);
  const bool header = row == 0 || col == 0;
  COLORREF interior = style.GetInterior();
  if (!header && !IsCurrentCell(row, col) && IsCellSelected(row, col))
    interior = BlendForSelection(interior, mrv::grid::kSelectionTint);
  auto& pass = *static_cast<mrv::grid::GridFonts*>(fontCache);
  CRect inner(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  FillArea(inner.left, inner.top, inner.Width(), inner.Height(), interior, pass);
  const COLORREF lines = header ? mrv::grid::kHeaderLines : m_param.GetProperties()->GetColor(CGXProperties::GridLines);
  FillArea(rect.right - 1, rect.top, 1, rect.Height(), lines, pass);
  FillArea(rect.left, rect.bottom - 1, rect.Width(), 1, lines, pass);

  // Cells of a control of their own draw through it (the kit's static, header and edit cells draw text).
  if (!header) {
    CGXControl* control = const_cast<CGXGridCore*>(this)->GetControl(row, col);
    const bool kitText = control == m_kitEdit.get() || control == m_kitStatic.get() || control == m_kitHeader.get();
    if (control && !kitText) {
      pass.FlushFills(dc);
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
  fonts.FlushFills(dc);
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
  // DrawText clips to its rectangle, which lies within the cell, unless the margins leave it inside out.
  const bool ownClip = textRect.left > textRect.right;
  const int saved = ownClip ? ::SaveDC(dc) : 0;
  if (ownClip) {
    ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    fonts.Forget();
  }
  // The font and colour stay selected for the next cell: the pass restores the DC at its end.
  HFONT font = fonts.Get(style.GetFont());
  if (fonts.selectedFont != font) {
    ::SelectObject(dc, font);
    fonts.selectedFont = font;
  }
  if (fonts.textColor != style.GetTextColor()) {
    ::SetTextColor(dc, style.GetTextColor());
    fonts.textColor = style.GetTextColor();
  }
  ::DrawTextW(dc, text.GetString(), text.GetLength(), &textRect, format);
  if (ownClip) {
    ::RestoreDC(dc, saved);
    fonts.Forget();
  }
}
