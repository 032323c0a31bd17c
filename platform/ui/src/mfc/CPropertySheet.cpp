// CPropertySheet: the sheet's own layout, page activation on demand, and OK/Cancel/Apply over the pages.
#include "ui/mfc/CPropertySheet.h"

#include <algorithm>

#include "ui/ctl/TabControl.h"

// Shows several pages in one dialog under a tab strip. The sheet computes its own layout from the
// page sizes, OnInitDialog adds the strip, and a page window is created only when the page is
// first activated. SetActivePage is the one way to switch pages, used by the tabs, the keyboard,
// page removal and failed applies; m_nActive holds the index of the page shown, or -1. The OK,
// Cancel and Apply buttons act only on pages that have a window.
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

// The pointer is stored as given, so the page object must live as long as it is in the list.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  m_pages.push_back(pPage);
  if (m_hWnd && m_hWndTab) InsertTab(GetPageCount() - 1);
  // A page added to a sheet that is up is made when it is first activated, like the others.
}

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
  if (page->m_hWnd) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + nPage);
  if (m_hWnd && m_hWndTab) ::SendMessageW(m_hWndTab, TCM_DELETEITEM, static_cast<WPARAM>(nPage), 0);
  // The active index is cleared before a neighbour is activated; otherwise SetActivePage could
  // take the new page for the one already shown, or ask it for leave to go. Removing the last of
  // three pages while active selects index min(2, 1) = 1.
  if (m_nActive == nPage) {
    m_nActive = -1;
    if (m_hWnd && !m_pages.empty()) SetActivePage(std::min(nPage, GetPageCount() - 1));
  } else if (m_nActive > nPage) {
    // Pages behind the removed one move down: with page 2 active, removing page 0 makes it page 1.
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

// pszCaption points into m_strCaption, so the caption must not change while the header is in use.
// An empty caption leaves a pointer set by the caller.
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
  // The sheet is as large as its largest page plus the tab strip's frame and row and the button row.
  short cx = 212, cy = 188;
  for (CPropertyPage* page : m_pages) {
    if (std::optional<mrv::res::DialogLayout> l = page->LoadLayout()) {
      cx = std::max<short>(cx, static_cast<short>(l->cx + 14 + 6));
      cy = std::max<short>(cy, static_cast<short>(l->cy + 44 + 20));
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
    // The row is set from the right, 54 units per button: 50 for the button and 4 for the gap. At
    // width 270 with three buttons the first starts at 270 - 7 - 162 = 101, the others at 155 and
    // 209.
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
  // CDialog::DoModal calls LoadLayout again, and storing the layout here makes it use the one the
  // callback may have changed.
  m_layoutInCode = *layout;
  INT_PTR result = CDialog::DoModal();
  // Dropped after the run, so that the next one computes the size and buttons from the pages and
  // flags it has then.
  m_layoutInCode.reset();
  // The page windows and the tab strip went with the sheet.
  m_nActive = -1;
  m_hWndTab = nullptr;
  return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  BuildPropPageArray();
  std::optional<mrv::res::DialogLayout> layout = LoadLayout();
  if (!layout) return FALSE;
  // A style of -1 asks for the default one, made visible. A caller's style replaces the computed
  // one, but DS_SETFONT is added because the layout still carries a font.
  if (dwStyle != static_cast<DWORD>(-1)) layout->style = dwStyle | DS_SETFONT;
  else layout->style |= WS_VISIBLE;
  layout->exStyle |= dwExStyle;
  if ((m_psh.dwFlags & PSH_USECALLBACK) && m_psh.pfnCallback)
    m_psh.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&*layout));
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateFromLayout(*layout, SafeHandleOf(m_pParentWnd), false);
}

// The page's own caption comes first, then the title in its header, and last the caption of its
// template, which needs the layout loaded.
CString CPropertySheet::TabTextOf(CPropertyPage* page) {
  if (!page->m_strCaption.IsEmpty()) return page->m_strCaption;
  if (page->m_psp.pszTitle) return page->m_psp.pszTitle;
  std::optional<mrv::res::DialogLayout> layout = page->LoadLayout();
  return layout ? layout->caption : CString();
}

void CPropertySheet::InsertTab(int nPage) {
  // The string is held in a local because the item only points to its text, which must last until
  // the message returns.
  CString text = TabTextOf(m_pages[static_cast<size_t>(nPage)]);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(text.GetString());
  ::SendMessageW(m_hWndTab, TCM_INSERTITEMW, static_cast<WPARAM>(nPage), reinterpret_cast<LPARAM>(&item));
}

BOOL CPropertySheet::OnInitDialog() {
  // The tab strip covers the area above the buttons; the pages sit in its display area.
  RECT strip;
  ::GetClientRect(m_hWnd, &strip);
  // Margins in dialog units, converted to pixels below. The bottom 28 covers the button row, which
  // starts 21 units above the edge, and a gap of 7.
  RECT margin{7, 7, 7, 28};
  ::MapDialogRect(m_hWnd, &margin);
  strip.left += margin.left;
  strip.top += margin.top;
  strip.right -= margin.right;
  strip.bottom -= margin.bottom;
  // If the strip cannot be created, the pages use its whole area.
  m_rcPage = strip;
  m_hWndTab = ::CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                                strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabControlId)), nullptr, nullptr);
  if (m_hWndTab) {
    ::SendMessageW(m_hWndTab, WM_SETFONT, ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    // The tabs go in before the display area is asked for, since the height of the tab row depends
    // on them.
    for (int i = 0; i < GetPageCount(); ++i) InsertTab(i);
    ::SendMessageW(m_hWndTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&m_rcPage));  // in the sheet's coordinates, as the strip
  }
  if ((m_psh.dwFlags & PSH_USECALLBACK) && m_psh.pfnCallback) m_psh.pfnCallback(m_hWnd, PSCB_INITIALIZED, 0);
  if (!m_pages.empty()) {
    // A start page beyond the last falls back to the first: 5 with three pages gives 0.
    int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
    SetActivePage(start);
  }
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  if (!next) return FALSE;
  if (!m_hWnd) {
    // Before the window exists the choice is only remembered, and OnInitDialog acts on it.
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  if (nPage == m_nActive) return TRUE;
  CPropertyPage* current = GetActivePage();
  // The page shown is asked first and can refuse, for example because its entries fail validation;
  // nothing has changed by then.
  if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
  if (!next->m_hWnd) {
    std::optional<mrv::res::DialogLayout> layout = next->LoadLayout();
    if (!layout) return FALSE;
    // A page template may describe a free-standing dialog. Its popup, caption and frame styles are
    // removed so that it can be a child, and it stays hidden until the switch is certain.
    layout->style = (layout->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
    if (!next->CreateFromLayout(*layout, m_hWnd, false)) return FALSE;
    if (next->m_strCaption.IsEmpty()) next->m_strCaption = layout->caption;
    // Above the tab strip, which clips itself to leave the page alone.
    ::SetWindowPos(next->m_hWnd, HWND_TOP, m_rcPage.left, m_rcPage.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The last point of refusal: the old page is still visible and m_nActive unchanged.
  if (!next->OnSetActive()) return FALSE;
  // The focus follows the page it was in.
  HWND focus = ::GetFocus();
  // Must be worked out before the old page is hidden, because hiding a window can move the focus
  // out of it.
  const bool focusInPage = current && current->m_hWnd && focus && ::IsChild(current->m_hWnd, focus);
  if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not come back through OnNotify.
  if (m_hWndTab) ::SendMessageW(m_hWndTab, TCM_SETCURSEL, static_cast<WPARAM>(nPage), 0);
  next->ShowWindow(SW_SHOW);
  if (focusInPage)
    if (CWnd* first = next->GetNextDlgTabItem(nullptr)) first->SetFocus();
  return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (nm && m_hWndTab && nm->hwndFrom == m_hWndTab) {
    if (nm->code == TCN_SELCHANGE) {
      // The strip has already moved its selection when this notification arrives, which is why a
      // refused switch has to set it back.
      int chosen = static_cast<int>(::SendMessageW(m_hWndTab, TCM_GETCURSEL, 0, 0));
      // A page that will not be left (or one that will not come up) keeps the strip on the page shown.
      if (!SetActivePage(chosen) && m_nActive >= 0)
        ::SendMessageW(m_hWndTab, TCM_SETCURSEL, static_cast<WPARAM>(m_nActive), 0);
    }
    *pResult = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Ctrl+Tab and Ctrl+Shift+Tab go round the pages, wherever the focus is in the sheet.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) < 0 && GetPageCount() > 1) {
    const int n = GetPageCount();
    // Going back is done by adding n - 1, which avoids a negative remainder: with three pages,
    // from page 0, (0 + 2) % 3 = 2.
    const int step = ::GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1;
    SetActivePage((std::max(m_nActive, 0) + step) % n);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPropertySheet::Apply() {
  CPropertyPage* current = GetActivePage();
  // The page shown has to pass its own validation before any page applies, although it is not
  // being left.
  if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[static_cast<size_t>(i)];
    // A page that was never activated has no window and so no entries to apply.
    if (!page->m_hWnd) continue;
    if (!page->OnApply()) {
      // The page that refused is brought up for the user. Pages before it have already applied and
      // are not undone.
      SetActivePage(i);
      return FALSE;
    }
    page->SetModified(FALSE);
  }
  return TRUE;
}

// Sends the same message a real click would, so OnCommand treats both alike.
BOOL CPropertySheet::PressButton(int nButton) {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, nButton))) == 0);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The sheet's own buttons first; the rest is routed as for any window.
  switch (LOWORD(wParam)) {
    case IDOK:
      if (HIWORD(wParam) != BN_CLICKED) break;
      // If a page refuses, the sheet stays open.
      if (Apply()) EndDialog(IDOK);
      return TRUE;
    case IDCANCEL:
      if (HIWORD(wParam) != BN_CLICKED) break;
      // Only pages with a window can hold entries to discard.
      for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->OnReset();
      EndDialog(IDCANCEL);
      return TRUE;
    case ID_APPLY_NOW:
      if (HIWORD(wParam) != BN_CLICKED) break;
      // The result is not needed here, as the sheet stays open either way.
      Apply();
      return TRUE;
    default:
      break;
  }
  return CDialog::OnCommand(wParam, lParam);
}
