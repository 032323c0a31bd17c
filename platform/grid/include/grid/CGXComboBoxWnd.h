// The drop-down list cell: a real child "ComboBox" window made by Create(style, id) (the editor passes
// 0x200103: WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST) that the grid shows over the current cell. A click
// on the current cell opens the list (LButtonUp); the combo's notifications reach the grid's OnCommand
// with the combo's window as lParam, and a CBN_CLOSEUP ends the edit of the cell: the grid's OnCommand
// first, then validation, end of editing and the store of the picked text.
#pragma once

#include "grid/CGXControl.h"
#include "ui/ctl/CComboBox.h"

class PLATFORM_API CGXComboBoxWnd : public CComboBox, public CGXControl {
  DECLARE_DYNAMIC(CGXComboBoxWnd)
  DECLARE_GX_CONTROL(CGXComboBoxWnd)

 public:
  explicit CGXComboBoxWnd(CGXGridCore* pGrid);
  ~CGXComboBoxWnd() override;

  // A hidden child of the grid's window; FALSE when the grid has no window yet.
  BOOL Create(DWORD dwStyle, UINT nID);

  void Init(ROWCOL nRow, ROWCOL nCol) override;
  void SetActive(BOOL bActive) override;
  void Hide() override;
  void FollowCell() override;
  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;
  BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HWND GetControlWindow() const override { return m_hWnd; }

 protected:
  void OnDestroy();
  void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()
};
