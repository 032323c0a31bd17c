// A page of a property sheet: a child dialog from its own layout. Used alone it is a plain child dialog
// (Create(templateId, parent)); inside a sheet its window is made when the page is first activated.
#pragma once

#include "ui/mfc/CDialog.h"

struct PROPSHEETPAGEW {
  DWORD dwSize = sizeof(PROPSHEETPAGEW);
  DWORD dwFlags = 0;  // PSP_...
  HINSTANCE hInstance = nullptr;
  LPCWSTR pszTemplate = nullptr;
  LPCWSTR pszTitle = nullptr;
  LPARAM lParam = 0;
};

class CPropertySheet;

class PLATFORM_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGEW));

  // Sheet notifications: activation may be refused (FALSE); leaving validates (UpdateData(TRUE)).
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  // Apply: the default runs OnOK and accepts; FALSE keeps the sheet open on this page.
  virtual BOOL OnApply();
  virtual void OnReset();
  // Pages do not end anything themselves: the sheet does.
  void OnOK() override;
  void OnCancel() override;
  void SetModified(BOOL bChanged = TRUE) { m_bModified = bChanged; }
  BOOL IsModified() const { return m_bModified; }
  // The page's title: the caption string, else the layout's caption.
  CString GetTitle() const { return m_strCaption; }

  PROPSHEETPAGEW m_psp;

 protected:
  friend class CPropertySheet;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  CString m_strCaption;
  BOOL m_bModified = FALSE;
};
