// The pane's combo box: list on white, its edit field behaving as the pane's other edits, Enter passed on
// to its own parent, clicks through the input guard.
#pragma once

#include "mvcBaseEdit.h"
#include "ui/ctl/CComboBox.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CDC.h"
#include "ui/mfc/MessageMap.h"

class mvcBaseComboBox : public CComboBox {
  DECLARE_DYNAMIC(mvcBaseComboBox)

 public:
  mvcBaseComboBox();

  // The edit field, once the combo box has subclassed it (on its first colouring).
  bool IsEditAttached() const { return m_edit.m_hWnd != nullptr; }

 protected:
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnDestroy();
  LRESULT OnGuardedButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditCommitted(WPARAM wParam, LPARAM lParam);

 private:
  CBrush m_brushList;
  mvcBaseEdit m_edit;

  DECLARE_MESSAGE_MAP()
};
