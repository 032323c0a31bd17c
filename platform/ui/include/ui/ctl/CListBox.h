// The class layer's wrapper of the "ListBox" control. Owner-drawn items come back to it as DrawItem and
// MeasureItem.
#pragma once

#include "ui/ctl/ListBoxControl.h"
#include "ui/mfc/CWnd.h"

// Presents a list box as a CWnd with typed members for items, selection, scrolling and
// measurements. Single-selection boxes use the CurSel pair, while multiple-selection boxes use
// SetSel, SelItemRange and GetSelItems, with the caret and anchor kept apart from the selection.
// Owner-draw requests come in through OnChildNotify and go on to the two virtuals.
class PLATFORM_API CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  // Fills at most nMaxItems indexes and returns how many it stored, so size the array from
  // GetSelCount first.
  int GetSelItems(int nMaxItems, int* rgIndex) const;
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
  int GetAnchorIndex() const;
  void SetAnchorIndex(int nIndex);
  int AddString(LPCWSTR lpszItem);
  int InsertString(int nIndex, LPCWSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  // Nothing here tells the control how big the buffer is; it needs GetTextLen(nIndex) + 1
  // characters.
  int GetText(int nIndex, LPWSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  // The search begins at the item after nStartAfter and wraps round to the top; -1 searches the
  // whole list from item 0.
  int FindString(int nStartAfter, LPCWSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCWSTR lpszItem);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT ItemFromPoint(POINT pt, BOOL& bOutside) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  int GetHorizontalExtent() const;
  void SetHorizontalExtent(int cxExtent);
  void SetColumnWidth(int cxWidth);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
