// The text cell: while active a real child "Edit" window over the cell takes the typed keys. Enter, Tab,
// the up and down arrows and Escape go to the grid (Escape puts the stored value back); every key message
// is first offered to the grid's ProcessKeys. A text beyond the limit is cut at the limit (a surrogate
// pair counts as two units and is never split).
#pragma once

#include "grid/CGXControl.h"
#include "ui/ctl/CEdit.h"

class PLATFORM_API CGXEditControl : public CEdit, public CGXControl {
  DECLARE_DYNAMIC(CGXEditControl)
  DECLARE_GX_CONTROL(CGXEditControl)

 public:
  CGXEditControl(CGXGridCore* pGrid, UINT nID);
  ~CGXEditControl() override;

  void SetActive(BOOL bActive) override;
  void Hide() override;
  using CGXControl::GetCurrentText;
  BOOL GetCurrentText(CString& text) const override;
  void SetCurrentText(const CString& text) override;
  BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL CanStartEditing() const override { return TRUE; }
  HWND GetControlWindow() const override { return m_hWnd; }

  // Longest text in UTF-16 units (default 32,767).
  void SetMaxLength(int units);
  void FollowCell() override;
  int GetMaxLength() const { return m_maxLength; }

 protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  UINT OnGetDlgCode();
  void OnDestroy();
  void OnKillFocus(CWnd* newWnd);

  DECLARE_MESSAGE_MAP()

 private:
  CString Cut(const CString& text) const;
  UINT m_nID;
  int m_maxLength = 32767;
};
