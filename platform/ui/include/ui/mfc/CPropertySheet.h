// A property sheet: a dialog holding pages, with OK, Cancel, Apply (unless PSH_NOAPPLYNOW) and Help (with
// PSH_HASHELP) buttons when the button control class is registered; commands route by id either way.
//
// A tab strip carries each page's title (its caption string, else its layout's caption); a click on a tab,
// Ctrl+Tab or Ctrl+Shift+Tab activates that page through SetActivePage, so a page whose OnKillActive refuses
// keeps its tab.
// Page windows are made when a page is first activated (the start page while the sheet is created), as on
// Windows; pages never shown keep no window and get no apply or reset. OK: the active page's OnKillActive,
// then OnApply of every page that has a window, in page order; any FALSE keeps the sheet open on that page.
// Cancel: OnReset of those pages, then IDCANCEL.
//
// With PSH_USECALLBACK, the callback gets PSCB_PRECREATE with lParam pointing at the sheet's own
// mrv::res::DialogLayout (CDialogTemplate edits it, e.g. its font) before the window exists, and
// PSCB_INITIALIZED with the sheet window afterwards. (Departure: the sheet derives from CDialog here.)
#pragma once

#include <vector>

#include "ui/mfc/CDialogTemplate.h"
#include "ui/mfc/CPropertyPage.h"

typedef int (*PFNPROPSHEETCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam);

struct PROPSHEETHEADERW {
  DWORD dwSize = sizeof(PROPSHEETHEADERW);
  DWORD dwFlags = 0;  // PSH_...
  HWND hwndParent = nullptr;
  HINSTANCE hInstance = nullptr;
  LPCWSTR pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
  PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

class PLATFORM_API CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive; }
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  void SetTitle(LPCWSTR lpszText) { m_strCaption = lpszText; }

  INT_PTR DoModal() override;
  using CDialog::Create;
  // Modeless.
  BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
  BOOL OnInitDialog() override;
  // Fills m_psh from the pages before the sheet is made.
  virtual void BuildPropPageArray();
  // Presses a button by its command id (IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP).
  BOOL PressButton(int nButton);
  // The tab strip over the page area (made with the sheet's window).
  HWND GetTabControl() const { return m_hWndTab; }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  static constexpr int kTabControlId = 0x3020;

  PROPSHEETHEADERW m_psh;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL Apply();
  static CString TabTextOf(CPropertyPage* page);
  void InsertTab(int nPage);

  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  CString m_strCaption;
  RECT m_rcPage{};
  HWND m_hWndTab = nullptr;
};
