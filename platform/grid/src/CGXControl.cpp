// The cell control base: binding to a cell, its text against the stored value, and the default drawing;
// the kit's static and header controls; the check-box and radio-button cells.
#include "grid/CGXControl.h"

#include <algorithm>
#include <cstring>

#include "GridSupport.h"
#include "grid/CGXCheckBoxEx.h"
#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/CDC.h"

// Gives cells their control objects: a run-time class chain, the binding to one row and column,
// and the text being edited beside the text last stored. Init loads both texts from the grid,
// Store writes the current one back, and GetModify is simply their difference. The check-box and
// radio cells add no text entry: a click works out the new value and goes through the same Store.
// Drawing works from the style handed in, not from the bound cell.
bool CGXControlClass::IsDerivedFrom(const CGXControlClass* base) const {
  if (!base) return false;
  for (const CGXControlClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
    if (c == base || std::strcmp(c->m_lpszClassName, base->m_lpszClassName) == 0) return true;
  return false;
}

const CGXControlClass* CGXControl::GetThisControlClass() {
  static const CGXControlClass record{"CGXControl", nullptr};
  return &record;
}
const CGXControlClass* CGXControl::GetControlClass() const { return GetThisControlClass(); }

CGXControl::CGXControl(CGXGridCore* pGrid) : m_pGrid(pGrid) {}
CGXControl::~CGXControl() {
  if (m_hCellFont) ::DeleteObject(m_hCellFont);
}

void CGXControl::ApplyCellFont(HWND window) {
  if (!window || !m_pGrid || m_nRow == GX_INVALID) return;
  CGXStyle style;
  m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, &style);
  HFONT font = mrv::grid::CreateCellFont(style.GetFont());
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The old font goes only after the window has the new one: WM_SETFONT does not hand over
  // ownership, and the window would otherwise draw with a deleted handle.
  if (m_hCellFont) ::DeleteObject(m_hCellFont);
  m_hCellFont = font;
}

void CGXControl::Init(ROWCOL nRow, ROWCOL nCol) {
  m_nRow = nRow;
  m_nCol = nCol;
  m_stored = m_pGrid ? m_pGrid->GetValueRowCol(nRow, nCol) : CString();
  SetCurrentText(m_stored);
}

void CGXControl::SetActive(BOOL bActive) { m_bActive = bActive; }
void CGXControl::Refresh() {
  // A control that was not bound yet has no cell to read; for a bound one this drops unsaved text,
  // as Init sets both texts anew.
  if (m_nRow != GX_INVALID) Init(m_nRow, m_nCol);
}
void CGXControl::Hide() {}

BOOL CGXControl::Store() {
  if (!m_pGrid || m_nRow == GX_INVALID) return FALSE;
  const CString text = GetCurrentText();
  if (!m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text)) return FALSE;
  // Moved forward only once the grid has accepted the write, so a refused store leaves the control
  // modified and Reset can still bring back the old text.
  m_stored = text;
  return TRUE;
}

void CGXControl::Reset() { SetCurrentText(m_stored); }

BOOL CGXControl::GetCurrentText(CString& text) const {
  text = m_text;
  return TRUE;
}
void CGXControl::SetCurrentText(const CString& text) { m_text = text; }

BOOL CGXControl::GetModify() const { return GetCurrentText() != m_stored; }
void CGXControl::SetModify(BOOL bModified) {
  // There is no flag to set: clearing means taking the current text as the stored one, and a call
  // with TRUE changes nothing.
  if (!bModified) m_stored = GetCurrentText();
}

BOOL CGXControl::OnLeftCell(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXControl::LButtonDown(UINT, CPoint, UINT) { return FALSE; }
BOOL CGXControl::LButtonUp(UINT, CPoint, UINT) { return FALSE; }
BOOL CGXControl::OnGridChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnGridSysKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXControl::OnCommand(WPARAM, LPARAM) { return FALSE; }

void CGXControl::Draw(CDC* pDC, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  if (!pDC || !pDC->m_hDC || !m_pGrid) return;
  mrv::grid::GridFonts fonts;
  // The text leaves its font selected: it goes out of the DC before the fonts are deleted.
  const int saved = ::SaveDC(pDC->m_hDC);
  m_pGrid->DrawCellText(pDC->m_hDC, rect, style, style.GetValue(), &fonts);
  ::RestoreDC(pDC->m_hDC, saved);
}

CRect CGXControl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem, const CGXStyle*) {
  CRect r = m_pGrid ? m_pGrid->CalcRectFromRowCol(nRow, nCol) : CRect();
  if (!r.IsRectEmpty()) {
    // The cell's last pixel column and row stay outside, so a window placed by this rectangle does
    // not cover them. An empty rectangle is left alone, as callers test for it.
    r.right -= 1;
    r.bottom -= 1;
  }
  if (rectItem) *rectItem = r;
  return r;
}

IMPLEMENT_GX_CONTROL(CGXStatic, CGXControl)

// --- Button cells ---

IMPLEMENT_GX_CONTROL(CGXCheckBoxEx, CGXControl)
IMPLEMENT_GX_CONTROL(CGXRadioButtonEx, CGXCheckBoxEx)

CGXCheckBoxEx::CGXCheckBoxEx(CGXGridCore* pGrid, UINT) : CGXControl(pGrid) {}
CGXRadioButtonEx::CGXRadioButtonEx(CGXGridCore* pGrid, UINT nID) : CGXCheckBoxEx(pGrid, nID) {}

CString CGXCheckBoxEx::ClickedValue(const CString& value) const { return IsChecked(value) ? u"0" : u"1"; }
BOOL CGXCheckBoxEx::IsChecked(const CString& value) const { return value.CompareNoCase(u"1") == 0; }
// A radio cell is set by a single blank and a click gives that blank whatever the value was, so
// clicking a set button does not clear it.
CString CGXRadioButtonEx::ClickedValue(const CString&) const { return u" "; }
BOOL CGXRadioButtonEx::IsChecked(const CString& value) const { return value == u" "; }

BOOL CGXCheckBoxEx::LButtonUp(UINT, CPoint, UINT) {
  if (!m_pGrid || m_nRow == GX_INVALID) return FALSE;
  CGXStyle style;
  m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, &style);
  // TRUE means the click is used up, here without a change to the cell.
  if (style.GetReadOnly() || !style.GetEnabled()) return TRUE;
  const ROWCOL row = m_nRow, col = m_nCol;
  if (!m_pGrid->OnClickedButtonRowCol(row, col)) return TRUE;
  // The handler may have moved the current cell or rewritten the cell: read it again.
  if (!m_pGrid->IsCurrentCell(row, col) || m_nRow != row || m_nCol != col) return TRUE;
  // ClickedValue works from the value as the handler left it, not from the one read when the cell
  // was bound.
  m_stored = m_pGrid->GetValueRowCol(row, col);
  SetCurrentText(ClickedValue(m_stored));
  Store();
  return TRUE;
}

namespace {

// A 13-pixel (96 DPI) square centred in the cell.
CRect ButtonBox(const CRect& rect) {
  // MulDiv rounds to the nearest: at 144 DPI 13 * 144 / 96 is 19.5 and gives 20 pixels, at 120 DPI
  // 16.25 gives 16.
  const int size = MulDiv(13, mrv::ui::WindowSystem::Dpi(), 96);
  const int x = rect.left + (rect.Width() - size) / 2, y = rect.top + (rect.Height() - size) / 2;
  return CRect(x, y, x + size, y + size);
}

void Fill(HDC dc, const CRect& r, COLORREF color) {
  // ETO_OPAQUE with no text paints the rectangle in the background colour, so no brush has to be
  // made and deleted.
  const COLORREF old = ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  ::SetBkColor(dc, old);
}

}  // namespace

void CGXCheckBoxEx::Draw(CDC* pDC, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  if (!pDC || !pDC->m_hDC) return;
  HDC dc = pDC->m_hDC;
  const CRect box = ButtonBox(rect);
  Fill(dc, box, RGB(51, 51, 51));
  CRect inner = box;
  // One pixel less on each side leaves the dark square showing as the box's border.
  inner.DeflateRect(1, 1);
  Fill(dc, inner, RGB(255, 255, 255));
  if (!IsChecked(style.GetValue())) return;
  // A tick laid out on a 13 x 13 grid, scaled to the box: down-right, then up-right.
  const int size = box.Width();
  auto cell = [&](int x, int y) {
    // The right edge of a grid cell is computed like the left edge of the next, so scaled cells
    // meet without gaps. With a box of 20, column 3 spans pixels 5 to 6 and column 4 spans 6 to 8.
    return CRect(box.left + MulDiv(x, size, 13), box.top + MulDiv(y, size, 13), box.left + MulDiv(x + 1, size, 13),
                 box.top + MulDiv(y + 1, size, 13));
  };
  const int tick[][2] = {{3, 6}, {3, 7}, {4, 7}, {4, 8}, {5, 8}, {5, 9}, {6, 8},  {6, 7},
                         {7, 7}, {7, 6}, {8, 6}, {8, 5}, {9, 5}, {9, 4}, {10, 4}, {10, 3}};
  for (const auto& p : tick) Fill(dc, cell(p[0], p[1]), RGB(0, 0, 0));
}

void CGXRadioButtonEx::Draw(CDC* pDC, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  if (!pDC || !pDC->m_hDC) return;
  HDC dc = pDC->m_hDC;
  const CRect box = ButtonBox(rect);
  const int saved = ::SaveDC(dc);
  ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
  ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (IsChecked(style.GetValue())) {
    CRect dot = box;
    // A quarter of the box is taken off each side: a 13-pixel box loses 3 and leaves a dot 7 wide.
    const int d = box.Width() / 4;
    dot.DeflateRect(d, d);
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ::Ellipse(dc, dot.left, dot.top, dot.right, dot.bottom);
  }
  ::RestoreDC(dc, saved);
}
