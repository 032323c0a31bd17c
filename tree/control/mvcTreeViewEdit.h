// The in-place editor of a row's value (mode 0) or name (mode 1). It knows nothing of nodes: it remembers
// the tree item and the mode it was started with and, on commit, sends its parent (the tree control) one
// message with that item.
#pragma once

#include "ui/ctl/CEdit.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/mfc/MessageMap.h"

// Messages from the editors to the tree control: wParam the tree item, lParam 0.
constexpr UINT kTreeValueCommitMessage = WM_USER + 101;
constexpr UINT kTreeNameCommitMessage = WM_USER + 102;
constexpr UINT kTreeTimeCommitMessage = WM_USER + 103;

class mvcTreeViewEdit : public CEdit {
 public:
  mvcTreeViewEdit() = default;

  // Stores the item and the mode, clears the committed flag and takes the keyboard focus.
  void Begin(HTREEITEM item, int mode);
  void Commit();

  HTREEITEM GetItem() const { return m_item; }
  int GetMode() const { return m_mode; }
  bool IsCommitted() const { return m_committed; }

 protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  UINT OnGetDlgCode();

 private:
  HTREEITEM m_item = nullptr;
  int m_mode = -1;
  bool m_committed = false;

  DECLARE_MESSAGE_MAP()
};
