// The class layer's wrapper of the tab control.
#pragma once

#include "ui/ctl/TabControl.h"
#include "ui/mfc/CWnd.h"

class CImageList;

class PLATFORM_API CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  LONG InsertItem(int nItem, TCITEMW* pTabCtrlItem);
  LONG InsertItem(int nItem, LPCWSTR lpszItem);
  LONG InsertItem(int nItem, LPCWSTR lpszItem, int nImage);
  LONG InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, int nImage, LPARAM lParam);
  BOOL GetItem(int nItem, TCITEMW* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEMW* pTabCtrlItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int nItem);
  int GetCurFocus() const;
  void SetCurFocus(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  int HitTest(TCHITTESTINFO* pHitTestInfo) const;
  CSize SetItemSize(CSize size);
  int SetMinTabWidth(int cx);
  void SetPadding(CSize size);
  int GetRowCount() const;
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
  // The class library hands back a wrapper of the previous list; this layer has none, so it is a handle.
  HIMAGELIST SetImageList(CImageList* pImageList);
  HIMAGELIST GetImageList() const;
};
