// The editor's combo cell: list opening rules, the change event and the swallowed keys and wheel.
#include "controls/mteGridCmb.h"

#include <algorithm>

#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// A combo cell whose list is filled on demand. A click passes through LButtonUp, which refuses
// multi-cell selections and asks CanOpenList; that may raise the change event, so the page can
// fill the list, before the base class handles the click. Where a combo depends on its left
// neighbour, an unchosen neighbour receives the current cell instead. Typed characters are
// swallowed, as are wheel turns over a closed list.
IMPLEMENT_DYNAMIC(mteGridCmb, CGXComboBoxWnd)

BEGIN_MESSAGE_MAP(mteGridCmb, CGXComboBoxWnd)
ON_WM_CTLCOLOR()
ON_WM_MOUSEWHEEL()
ON_WM_CHAR()
ON_CONTROL_REFLECT(CBN_DROPDOWN, &mteGridCmb::OnDropDown)
END_MESSAGE_MAP()

mteGridCmb::mteGridCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                       int notifyOnOpen)
    : CGXComboBoxWnd(pGrid),
      m_hLanguageResources(hLanguageResources),
      m_hLibraryResources(hLibraryResources),
      m_listBrush(RGB(253, 253, 253)),
      m_notifyOnOpen(notifyOnOpen) {}

mteGridCmb::~mteGridCmb() = default;

BOOL mteGridCmb::SelectCellValue() {
  // Without a window there are no items to search, and without a grid no cell value to look for.
  if (!m_hWnd || !m_pGrid) return FALSE;
  const CString value = m_pGrid->GetValueRowCol(m_nRow, m_nCol);
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString item;
    GetLBText(i, item);
    if (item == value) {
      SetCurSel(i);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL mteGridCmb::NotifySelectionChanged() {
  m_changeEvent(this);
  return TRUE;
}

void mteGridCmb::Init(ROWCOL nRow, ROWCOL nCol) {
  // The kit's own binding is all the stand-in needs; its combo has no further settings to adjust.
  CGXComboBoxWnd::Init(nRow, nCol);
}

BOOL mteGridCmb::OnLeftCell(ROWCOL, ROWCOL) { return TRUE; }

BOOL mteGridCmb::IsMultiCellSelection() const {
  if (!m_pGrid) return FALSE;
  CRowColArray rows, cols;
  m_pGrid->GetRowsWithSelectedCells(rows);
  m_pGrid->GetSelectedCols(cols, FALSE, FALSE);
  // Two rows count as multiple whatever the columns; a single row does so only with more than one
  // selected column.
  return rows.GetSize() > 1 || (rows.GetSize() == 1 && cols.GetSize() > 1);
}

// Uses the grid without testing it when there is a left combo, so callers must check the pointer
// first, as LButtonUp does.
BOOL mteGridCmb::CanOpenList() {
  if (m_pLeftCombo) {
    const ROWCOL leftCol = m_nCol - 1;
    const CString left = m_pGrid->GetValueRowCol(m_nRow, leftCol);
    // An empty left cell and one showing the placeholder, in any letter case, both count as not
    // chosen.
    if (left.IsEmpty() || left.CompareNoCase(m_pLeftCombo->GetKeyText().GetString()) == 0) {
      m_pGrid->SetCurrentCell(m_nRow, leftCol, GX_SCROLLINVIEW | GX_SMART);
      return FALSE;
    }
    // A dependent combo raises the event on each permitted opening, whatever notifyOnOpen says,
    // because its entries hang on the left cell's present value.
    NotifySelectionChanged();
    return TRUE;
  }
  if (m_notifyOnOpen == 1) NotifySelectionChanged();
  return TRUE;
}

BOOL mteGridCmb::LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) {
  if (!m_pGrid || IsMultiCellSelection()) return FALSE;
  if (!CanOpenList()) return FALSE;
  return CGXComboBoxWnd::LButtonUp(nFlags, pt, nHitState);
}

// Lists can only be picked from, never typed into.
BOOL mteGridCmb::OnGridChar(UINT, UINT, UINT) { return TRUE; }

BOOL mteGridCmb::OnGridSysKeyDown(UINT, UINT, UINT) { return FALSE; }

BOOL mteGridCmb::OnCommand(WPARAM wParam, LPARAM lParam) { return CGXComboBoxWnd::OnCommand(wParam, lParam); }

HBRUSH mteGridCmb::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    // With a transparent background mode the item text is drawn straight onto the list brush,
    // without boxes in another colour behind it.
    if (pDC) pDC->SetBkMode(TRANSPARENT);
    // The brush stays owned by this object; the system only borrows the handle, so it must live as
    // long as the list can be painted.
    return static_cast<HBRUSH>(m_listBrush.GetSafeHandle());
  }
  return CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

// A wheel turn over a closed list would change the pick without the user seeing it.
BOOL mteGridCmb::OnMouseWheel(UINT, short, CPoint) {
  if (GetDroppedState()) return static_cast<BOOL>(Default());
  return TRUE;
}

void mteGridCmb::OnChar(UINT, UINT, UINT) {}

void mteGridCmb::OnDropDown() { mteSizeDroppedWidth(*this); }

void mteSizeDroppedWidth(CComboBox& combo) {
  if (!combo.m_hWnd) return;
  CFont* font = combo.GetFont();
  HDC hdc = ::GetDC(combo.m_hWnd);
  if (!hdc) return;
  if (!font) {
    ::ReleaseDC(combo.m_hWnd, hdc);
    return;
  }
  CDC* dc = CDC::FromHandle(hdc);
  CFont* old = dc->SelectObject(font);
  TEXTMETRICW metrics{};
  dc->GetTextMetrics(&metrics);
  int widest = 0;
  const int count = combo.GetCount();
  for (int i = 0; i < count; ++i) {
    CString item;
    combo.GetLBText(i, item);
    widest = std::max(widest, static_cast<int>(dc->GetTextExtent(item).cx + metrics.tmAveCharWidth));
  }
  // The old font goes back before the DC is released, so the combo's font is no longer selected in
  // it.
  dc->SelectObject(old);
  ::ReleaseDC(combo.m_hWnd, hdc);
  // With a widest item of 100, edges of 2 and a scroll bar of 17, the width is 100 + 4 + 17 = 121.
  // An empty list leaves just the edges and the scroll bar.
  combo.SetDroppedWidth(static_cast<UINT>(widest + 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXVSCROLL)));
}

}  // namespace Weldment
