// The class layer's wrapper of the "ComboBox" control. Owner-drawn items come back to it as DrawItem and
// MeasureItem.
#pragma once

#include "ui/ctl/ComboBoxControl.h"
#include "ui/mfc/CWnd.h"

// Presents a combo box as a CWnd with typed members for its list, its drop-down part and its edit
// field. Items are addressed by zero-based index, and an index is good only until an insert,
// delete or sorted add moves the items. Owner-draw requests that the parent receives are reflected
// through OnChildNotify to the two virtuals, which a derived class overrides.
class PLATFORM_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int AddString(LPCWSTR lpszString);
  int InsertString(int nIndex, LPCWSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  // The raw buffer carries no size, so it must hold GetLBTextLen(nIndex) + 1 characters; the
  // CString overload spares the caller this.
  int GetLBText(int nIndex, LPWSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  // Reads the same per-item value as GetItemData, so an item can hold a number or a pointer, not
  // both.
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  int FindString(int nStartAfter, LPCWSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCWSTR lpszString);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  void GetDroppedControlRect(LPRECT lprect) const;
  int SetDroppedWidth(UINT nWidth);
  int GetDroppedWidth() const;
  BOOL SetMinVisibleItems(int iMinVisible);
  int GetMinVisible() const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int SetExtendedUI(BOOL bExtended = TRUE);
  BOOL GetExtendedUI() const;
  DWORD GetEditSel() const;
  BOOL SetEditSel(int nStartChar, int nEndChar);
  BOOL LimitText(int nMaxChars);
  BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
