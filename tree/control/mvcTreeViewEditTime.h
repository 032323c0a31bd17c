// The in-place time editor (mode 2): a date-time picker showing "HH:mm:ss", edited by typing only. On
// commit it sends its parent (the tree control) the item it was started with.
#pragma once

#include "mvcTreeViewEdit.h"

#include "ui/ctl/CDateTimeCtrl.h"

class mvcTreeViewEditTime : public CDateTimeCtrl {
 public:
  mvcTreeViewEditTime() = default;

  void Begin(HTREEITEM item, int mode);
  // Commits a valid time; an invalid one is refused with a beep and the editor stays open.
  void Commit();
  // (hour x 60 + minute) x 60 + second of the shown time; -1 when the control holds no valid time.
  int GetTimeSeconds() const;
  // Shows "h:mm:ss" (hours below 24); false, and no valid time shown, when the text is no such time.
  bool SetTimeText(const CString& text);

  HTREEITEM GetItem() const { return m_item; }
  int GetMode() const { return m_mode; }
  bool IsHeld() const { return m_held; }

 protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  LRESULT OnNcHitTest(CPoint point);
  void OnMouseLeave();
  void OnShowWindow(BOOL bShow, UINT nStatus);
  UINT OnGetDlgCode();

 private:
  HTREEITEM m_item = nullptr;
  int m_mode = -1;
  bool m_held = false;
  // The text the editor was started on was no time: the control keeps its last value, which is not shown
  // as valid until the user types.
  bool m_invalid = false;

  DECLARE_MESSAGE_MAP()
};
