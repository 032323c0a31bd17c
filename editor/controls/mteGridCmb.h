// The drop-down list cell every combo column of the editor's pages uses. A page fills the list for the
// row being edited when the combo raises its change event (before the list opens), and a combo that
// depends on the column to its left (material class, then material, then thickness, ...) opens only
// after that column holds a real choice.
#pragma once

#include "costingDelegateDefine.h"
#include "grid/CGXComboBoxWnd.h"
#include "ui/draw/CBrush.h"

namespace Weldment {

class mteGridCmb : public CGXComboBoxWnd {
  DECLARE_DYNAMIC(mteGridCmb)

 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ChangeEvent;

  // notifyOnOpen 1: the change event is raised before the list of a combo without a left combo opens.
  mteGridCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int notifyOnOpen);
  ~mteGridCmb() override;

  ChangeEvent& GetChangeEvent() { return m_changeEvent; }
  // The placeholder the page puts at the top of the list; a left cell showing it counts as not chosen.
  void SetKeyText(const CString& text) { m_keyText = text; }
  const CString& GetKeyText() const { return m_keyText; }
  // The combo of the column immediately to the left this one depends on (null: none).
  void SetUserData(mteGridCmb* pLeftCombo) { m_pLeftCombo = pLeftCombo; }
  mteGridCmb* GetUserData() const { return m_pLeftCombo; }
  int GetNotifyOnOpen() const { return m_notifyOnOpen; }
  HINSTANCE GetLanguageResources() const { return m_hLanguageResources; }
  HINSTANCE GetLibraryResources() const { return m_hLibraryResources; }

  // Selects the item equal to the cell's value (exact text); FALSE leaves the selection as it was.
  BOOL SelectCellValue();
  // Raises the change event with this combo; derived combo cells replace it.
  virtual BOOL NotifySelectionChanged();

  void Init(ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) override;
  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;
  BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnGridSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // Whether the list may open on a click; moves the current cell to an unchosen left cell instead.
  BOOL CanOpenList();
  // More than one cell selected (rows counted with any selected cell).
  BOOL IsMultiCellSelection() const;

  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnDropDown();
  DECLARE_MESSAGE_MAP()

 private:
  ChangeEvent m_changeEvent;
  HINSTANCE m_hLanguageResources;
  HINSTANCE m_hLibraryResources;
  CBrush m_listBrush;
  CString m_keyText;
  mteGridCmb* m_pLeftCombo = nullptr;
  int m_notifyOnOpen;
};

// Sets the dropped width of a combo to its widest item (text extent plus the font's average character
// width) plus two edges and a scroll bar. Nothing changes without a window DC or a font.
void mteSizeDroppedWidth(CComboBox& combo);

}  // namespace Weldment
