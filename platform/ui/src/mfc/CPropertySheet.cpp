// CPropertySheet: the sheet's own layout, page activation on demand, and OK/Cancel/Apply over the pages.
#include "ui/mfc/CPropertySheet.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption ? pszCaption : u"";
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  m_pages.push_back(pPage);
  // A page added to a sheet that is up is made when it is first activated, like the others.
}

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
  if (page->m_hWnd) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + nPage);
  if (m_nActive == nPage) {
    m_nActive = -1;
    if (m_hWnd && !m_pages.empty()) SetActivePage(std::min(nPage, GetPageCount() - 1));
  } else if (m_nActive > nPage) {
    --m_nActive;
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nActive); }

void CPropertySheet::BuildPropPageArray() {
  m_psh.nPages = static_cast<UINT>(m_pages.size());
  if (!m_strCaption.IsEmpty()) m_psh.pszCaption = m_strCaption.GetString();
}

namespace {
bool ClassExists(LPCWSTR name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  return ::GetClassInfoExW(nullptr, name, &wc) != FALSE;
}
}  // namespace

std::optional<mrv::res::DialogLayout> CPropertySheet::LoadLayout() const {
  if (m_layoutInCode) return m_layoutInCode;
  // The sheet is as large as its largest page plus the button row.
  short cx = 212, cy = 188;
  for (CPropertyPage* page : m_pages) {
    if (std::optional<mrv::res::DialogLayout> l = page->LoadLayout()) {
      cx = std::max<short>(cx, static_cast<short>(l->cx + 14));
      cy = std::max<short>(cy, static_cast<short>(l->cy + 44));
    }
  }
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  layout.font.pointSize = 8;
  layout.font.face = u"MS Shell Dlg";
  layout.caption = m_psh.pszCaption ? CString(m_psh.pszCaption) : m_strCaption;
  layout.cx = cx;
  layout.cy = cy;
  if (ClassExists(u"Button")) {
    std::vector<std::pair<int, const char16_t*>> buttons = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply"});
    if (m_psh.dwFlags & PSH_HASHELP) buttons.push_back({IDHELP, u"Help"});
    short x = static_cast<short>(cx - 7 - 54 * static_cast<short>(buttons.size()));
    for (auto& [id, text] : buttons) {
      mrv::res::DialogItem item;
      item.classOrdinal = mrv::res::kClassButton;
      item.className = u"Button";
      item.id = static_cast<DWORD>(id);
      item.title = text;
      item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == IDOK ? 0x1u : 0u);  // BS_DEFPUSHBUTTON
      item.x = x;
      item.y = static_cast<short>(cy - 21);
      item.cx = 50;
      item.cy = 14;
      x = static_cast<short>(x + 54);
      layout.items.push_back(item);
    }
  }
  return layout;
}

INT_PTR CPropertySheet::DoModal() {
  BuildPropPageArray();
  std::optional<mrv::res::DialogLayout> layout = LoadLayout();
  if (layout && (m_psh.dwFlags & PSH_USECALLBACK) && m_psh.pfnCallback)
    m_psh.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&*layout));
  if (!layout) return -1;
  m_layoutInCode = *layout;
  INT_PTR result = CDialog::DoModal();
  m_layoutInCode.reset();
  // The page windows went with the sheet.
  m_nActive = -1;
  return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  BuildPropPageArray();
  std::optional<mrv::res::DialogLayout> layout = LoadLayout();
  if (!layout) return FALSE;
  if (dwStyle != static_cast<DWORD>(-1)) layout->style = dwStyle | DS_SETFONT;
  else layout->style |= WS_VISIBLE;
  layout->exStyle |= dwExStyle;
  if ((m_psh.dwFlags & PSH_USECALLBACK) && m_psh.pfnCallback)
    m_psh.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&*layout));
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateFromLayout(*layout, SafeHandleOf(m_pParentWnd), false);
}

BOOL CPropertySheet::OnInitDialog() {
  ::GetClientRect(m_hWnd, &m_rcPage);
  RECT margin{7, 7, 7, 28};
  ::MapDialogRect(m_hWnd, &margin);
  m_rcPage.left += margin.left;
  m_rcPage.top += margin.top;
  m_rcPage.right -= margin.right;
  m_rcPage.bottom -= margin.bottom;
  if ((m_psh.dwFlags & PSH_USECALLBACK) && m_psh.pfnCallback) m_psh.pfnCallback(m_hWnd, PSCB_INITIALIZED, 0);
  if (!m_pages.empty()) {
    int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
    SetActivePage(start);
  }
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  if (!next) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  if (nPage == m_nActive) return TRUE;
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
  if (!next->m_hWnd) {
    std::optional<mrv::res::DialogLayout> layout = next->LoadLayout();
    if (!layout) return FALSE;
    layout->style = (layout->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
    if (!next->CreateFromLayout(*layout, m_hWnd, false)) return FALSE;
    if (next->m_strCaption.IsEmpty()) next->m_strCaption = layout->caption;
    ::SetWindowPos(next->m_hWnd, nullptr, m_rcPage.left, m_rcPage.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!next->OnSetActive()) return FALSE;
  if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  next->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::Apply() {
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[static_cast<size_t>(i)];
    if (!page->m_hWnd) continue;
    if (!page->OnApply()) {
      SetActivePage(i);
      return FALSE;
    }
    page->SetModified(FALSE);
  }
  return TRUE;
}

BOOL CPropertySheet::PressButton(int nButton) {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, nButton))) == 0);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The sheet's own buttons first; the rest is routed as for any window.
  switch (LOWORD(wParam)) {
    case IDOK:
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (Apply()) EndDialog(IDOK);
      return TRUE;
    case IDCANCEL:
      if (HIWORD(wParam) != BN_CLICKED) break;
      for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->OnReset();
      EndDialog(IDCANCEL);
      return TRUE;
    case ID_APPLY_NOW:
      if (HIWORD(wParam) != BN_CLICKED) break;
      Apply();
      return TRUE;
    default:
      break;
  }
  return CDialog::OnCommand(wParam, lParam);
}
