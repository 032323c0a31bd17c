// A filter combo of a filter bar: a plain drop-down list above one grid column. Entry 0 is "no filter"
// (item data 0); the combo remembers the item data of the user's last pick so that a refill of its list
// can select the same value again, and it tells its bar on every close-up.
#pragma once

#include "costingDelegateDefine.h"
#include "ui/ctl/CComboBox.h"

namespace Weldment {

class mteFilterCombobox : public CComboBox {
  DECLARE_DYNAMIC(mteFilterCombobox)

 public:
  typedef costingDelegateDefine::delegate<void(mteFilterCombobox*)> ChangeEvent;
  static constexpr int kMinVisibleItems = 30;

  mteFilterCombobox(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int filterId);
  ~mteFilterCombobox() override;

  ChangeEvent& GetChangeEvent() { return m_changeEvent; }
  int GetFilterId() const { return m_filterId; }
  void SetFilterId(int id) { m_filterId = id; }
  void SetRememberedData(DWORD_PTR data) { m_currentData = data; }
  DWORD_PTR GetRememberedData() const { return m_currentData; }
  // Selects the first item carrying the remembered data (TRUE); else item 0 (FALSE).
  BOOL SelectRememberedData();
  // The data before the last pick, so a bar can skip filtering again with the same value.
  DWORD_PTR GetAppliedData() const { return m_previousData; }
  virtual void ResetContent();
  HINSTANCE GetLanguageResources() const { return m_hLanguageResources; }
  HINSTANCE GetLibraryResources() const { return m_hLibraryResources; }

 protected:
  void OnDropDown();
  void OnCloseUp();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  ChangeEvent m_changeEvent;
  HINSTANCE m_hLanguageResources;
  HINSTANCE m_hLibraryResources;
  DWORD_PTR m_currentData = 0;
  DWORD_PTR m_previousData = 0;
  int m_minVisible = kMinVisibleItems;
  int m_filterId;
};

}  // namespace Weldment
