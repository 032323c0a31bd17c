// CDialog: creating a dialog and its controls from a layout, the modal loop under the modal runner, and
// the default OK/Cancel handling.
#include "ui/mfc/CDialog.h"

#include <chrono>

#include "ui/WindowSystem.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CWinThread.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

// Builds a dialog window and its controls from a layout, which comes from code or from a template
// resource, and runs it modally or modeless. Both ways meet in CreateFromLayout, which sends
// WM_INITDIALOG once all controls exist. DoModal disables the owner around this and pumps messages
// in RunModalLoop, where either a script or a person answers. OK, Cancel and the loop's own exits
// only record a result and clear m_bContinueModal; the window is destroyed back in DoModal.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
  // Only a numeric template can serve as the help ID; a named one leaves it as it was.
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
}

// Only a window still attached to this object is destroyed. It is detached first, so that messages
// sent during destruction do not reach an object whose derived parts are already gone. The font
// goes last, as the controls may use it until then.
CDialog::~CDialog() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND hWnd = UnsubclassWindow();
    if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
  }
  if (m_hDialogFont) ::DeleteObject(m_hDialogFont);
}

// A layout given in code wins over the template name. An empty result means there is nothing to
// build, which Create reports as FALSE and DoModal as -1.
std::optional<mrv::res::DialogLayout> CDialog::LoadLayout() const {
  if (m_layoutInCode) return m_layoutInCode;
  if (!m_lpszTemplateName) return std::nullopt;
  HINSTANCE module = ::AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  return mrv::res::GetDialogLayout(module, m_lpszTemplateName);
}

// Only keeps a copy of the layout; the window is made later by DoModal, which finds the copy
// through LoadLayout.
BOOL CDialog::InitModalIndirect(const mrv::res::DialogLayout& layout, CWnd* pParentWnd) {
  m_layoutInCode = layout;
  m_pParentWnd = pParentWnd;
  return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  // A layout left from InitModalIndirect would hide the template named here, because LoadLayout
  // prefers it.
  m_layoutInCode.reset();
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  std::optional<mrv::res::DialogLayout> layout = LoadLayout();
  if (!layout) return FALSE;
  return CreateFromLayout(*layout, SafeHandleOf(m_pParentWnd), false);
}

// The layout is used for this creation only and is not stored, so a later LoadLayout does not see
// it.
BOOL CDialog::CreateIndirect(const mrv::res::DialogLayout& layout, CWnd* pParentWnd) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateFromLayout(layout, SafeHandleOf(m_pParentWnd), false);
}

namespace {

// An explicit class name wins over the ordinal; an unknown ordinal gives an empty name.
LPCWSTR ClassOfItem(const mrv::res::DialogItem& item) {
  if (!item.className.IsEmpty()) return item.className.GetString();
  switch (item.classOrdinal) {
    case mrv::res::kClassButton: return u"Button";
    case mrv::res::kClassEdit: return u"Edit";
    case mrv::res::kClassStatic: return u"Static";
    case mrv::res::kClassListBox: return u"ListBox";
    case mrv::res::kClassScrollBar: return u"ScrollBar";
    case mrv::res::kClassComboBox: return u"ComboBox";
    default: return u"";
  }
}

// The font's dialog base units, as the dialog manager measures them: the average width of the 52 Latin
// letters (rounded) and the font height.
void MeasureBaseUnits(HFONT font, int& baseX, int& baseY) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  TEXTMETRICW tm{};
  if (::GetTextExtentPoint32W(dc, letters, 52, &size) && ::GetTextMetricsW(dc, &tm) && tm.tmHeight > 0) {
    // Two letters of each pair make 26 pairs, so the division gives twice the average and the +1
    // rounds it. A text width of 338 gives 13, then 14 / 2 = 7 for an average of 6.5. If measuring
    // fails, the caller's units stay.
    baseX = (size.cx / 26 + 1) / 2;
    baseY = tm.tmHeight;
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

RECT ToPixels(short x, short y, short cx, short cy, int baseX, int baseY) {
  RECT r{x, y, x + cx, y + cy};
  // Rounds to the nearest pixel, halves away from zero: with base 6 and divisor 4, 7 units are 42
  // / 4 = 10.5 and become 11, and -7 becomes -11. Edges are converted rather than sizes, so two
  // items that touch in dialog units also touch in pixels.
  auto mul = [](long v, int base, int div) { return static_cast<LONG>((v * base + (v >= 0 ? div / 2 : -div / 2)) / div); };
  r.left = mul(r.left, baseX, 4);
  r.right = mul(r.right, baseX, 4);
  r.top = mul(r.top, baseY, 8);
  r.bottom = mul(r.bottom, baseY, 8);
  return r;
}

}  // namespace

BOOL CDialog::CreateFromLayout(const mrv::res::DialogLayout& layout, HWND hWndParent, bool bModal) {
  // One object holds one window, so a second creation is refused while the first is up.
  if (m_hWnd) return FALSE;
  int baseX = LOWORD(GetDialogBaseUnits()), baseY = HIWORD(GetDialogBaseUnits());
  if (m_hDialogFont) {
    ::DeleteObject(m_hDialogFont);
    m_hDialogFont = nullptr;
  }
  if (layout.HasFont()) {
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // A negative height asks for the character height without internal leading. At 96 dpi, 8
    // points give -(8 * 96 / 72), rounded to -11.
    int height = -::MulDiv(layout.font.pointSize, dpi > 0 ? dpi : 96, 72);
    m_hDialogFont = ::CreateFontW(height, 0, 0, 0, layout.font.weight ? layout.font.weight : FW_NORMAL,
                                  layout.font.italic, 0, 0, layout.font.charset, 0, 0, 0, 0,
                                  layout.font.face.GetString());
    // The units must come from the font the controls will use, or their text would not fit the
    // converted rectangles. Without a font the system units read above apply.
    if (m_hDialogFont) MeasureBaseUnits(m_hDialogFont, baseX, baseY);
  }

  // The window is created hidden and shown only after WM_INITDIALOG, so its controls are not seen
  // being built and filled.
  DWORD style = layout.style & ~WS_VISIBLE;
  DWORD exStyle = layout.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  // A dialog used as part of another one has no title bar of its own, and WS_EX_CONTROLPARENT lets
  // Tab navigation go into its controls.
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  RECT client = ToPixels(layout.x, layout.y, layout.cx, layout.cy, baseX, baseY);
  // The layout gives the client size, so the frame has to be added to get the window size.
  RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
  ::AdjustWindowRectEx(&frame, style, layout.hasMenu, exStyle);
  int x = client.left, y = client.top;
  if (!(style & WS_CHILD) && ((style & DS_CENTER) || bModal)) {
    // Centred on the owner, else on the work area.
    RECT area{};
    if (hWndParent) ::GetWindowRect(hWndParent, &area);
    else area = mrv::ui::WindowSystem::WorkArea();
    x = (area.left + area.right - (frame.right - frame.left)) / 2;
    y = (area.top + area.bottom - (frame.bottom - frame.top)) / 2;
  } else if (!(style & WS_CHILD) && hWndParent) {
    // A popup's template position is relative to the owner's client area, but top-level windows
    // are placed in screen coordinates. A child skips this, as its position is already relative to
    // the parent.
    POINT origin{0, 0};
    ::ClientToScreen(hWndParent, &origin);
    x += origin.x;
    y += origin.y;
  }
  if (!CreateEx(exStyle, mrv::mfc::DialogClassName(), layout.caption.GetString(), style, x, y,
                frame.right - frame.left, frame.bottom - frame.top, hWndParent, nullptr, nullptr)) {
    return FALSE;
  }
  // The handle is kept in a local because handlers that run below may destroy the window, and the
  // IsWindow tests need the original value.
  HWND hDlg = m_hWnd;
  // Set before controls are made and WM_INITDIALOG is sent, so that code running then finds the
  // units this layout was scaled with.
  mrv::mfc::SetDialogBaseUnits(hDlg, baseX, baseY);
  if (m_hDialogFont) ::SendMessageW(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(m_hDialogFont), FALSE);

  for (const mrv::res::DialogItem& item : layout.items) {
    RECT r = ToPixels(item.x, item.y, item.cx, item.cy, baseX, baseY);
    LPCWSTR title = item.titleIsOrdinal ? u"" : item.title.GetString();
    HWND hCtrl = ::CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, ClassOfItem(item), title, item.style | WS_CHILD,
                                   r.left, r.top, r.right - r.left, r.bottom - r.top, hDlg,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr,
                                   item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
    if (!hCtrl) {
      // A control that cannot be made fails the whole dialog, as on Windows.
      ::DestroyWindow(hDlg);
      return FALSE;
    }
    if (m_hDialogFont) ::SendMessageW(hCtrl, WM_SETFONT, reinterpret_cast<WPARAM>(m_hDialogFont), FALSE);
  }
  // Creating controls sends messages to the dialog, and a handler may have closed it.
  if (!::IsWindow(hDlg)) return FALSE;

  // Looks for the first enabled child with WS_TABSTOP. None may exist, and then a null handle goes
  // out with WM_INITDIALOG.
  HWND first = nullptr;
  for (HWND c = ::GetWindow(hDlg, GW_CHILD); c && !first; c = ::GetWindow(c, GW_HWNDNEXT))
    if ((::GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowEnabled(c)) first = c;
  LRESULT setFocus = ::SendMessageW(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
  if (!::IsWindow(hDlg)) return FALSE;
  // A nonzero answer asks for the default focus; zero means the handler has set it. In a dialog
  // that is not active the choice is only recorded, so creating it does not take the focus from
  // another window.
  if (setFocus) {
    mrv::mfc::SetDialogFocusControl(hDlg, first);
    if (::GetActiveWindow() == hDlg && first) ::SetFocus(first);
  }
  // A modal dialog is shown by DoModal instead, which first checks whether it was ended during
  // initialisation.
  if ((layout.style & WS_VISIBLE) && !bModal) ::ShowWindow(hDlg, SW_SHOWNORMAL);
  return TRUE;
}

// The return value of OnInitDialog becomes the message result, which CreateFromLayout reads to
// decide about the focus.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  // Controls get their values before the dialog shows; a failed exchange still shows the dialog.
  UpdateData(FALSE);
  return TRUE;
}

// A failed exchange has already told the user, so the dialog just stays open with its entries.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Does not destroy the window in either mode, so it may be called from a handler of the dialog or
// one of its controls.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_bModal) {
    EndModalLoop(nResult);
  } else if (m_hWnd) {
    // A modeless dialog is only hidden; its owner destroys it.
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}

BOOL CDialog::ContinueModal() { return m_bContinueModal; }
// Only sets the flag. The loop sees it after the current message has been handled, so code after
// this call in a handler still runs with a live window.
void CDialog::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  m_bContinueModal = false;
}

HWND CDialog::PreModal() {
  HWND owner = SafeHandleOf(m_pParentWnd);
  // A child window cannot own a popup, and disabling only the child would leave the rest of its
  // window usable, so the top-level ancestor is taken.
  if (owner) owner = ::GetAncestor(owner, GA_ROOT);
  if (!owner) {
    CWnd* pMain = AfxGetMainWnd();
    owner = pMain && ::IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : nullptr;
  }
  return owner;
}

INT_PTR CDialog::DoModal() {
  std::optional<mrv::res::DialogLayout> layout = LoadLayout();
  if (!layout) return -1;
  HWND owner = PreModal();
  HWND focusBefore = ::GetFocus();
  // In nested dialogs the owner may already be disabled by an outer one. It must then stay
  // disabled, so it is enabled again only if this call disabled it.
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);

  // The result and both flags are set before creation because OnInitDialog may already call
  // EndDialog. The loop is then skipped, the dialog is never shown, and the result given there is
  // returned.
  m_nModalResult = -1;
  m_bModal = true;
  m_bContinueModal = true;
  if (CreateFromLayout(*layout, owner, true)) {
    if (m_bContinueModal) {
      ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
      RunModalLoop();
    }
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    m_nModalResult = -1;
  }
  // The owner is enabled before the dialog is destroyed; with the owner still disabled, the system
  // would activate some other window.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner) && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  m_bModal = false;
  m_bContinueModal = false;
  // The focus goes back where it was, when that window can still take it.
  if (focusBefore && ::IsWindow(focusBefore) && ::IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore))
    ::SetFocus(focusBefore);
  return m_nModalResult;
}

INT_PTR CDialog::RunModalLoop() {
  mrv::mfc::ModalRecord record;
  record.kind = mrv::mfc::ModalKind::Dialog;
  // The record identifies the dialog by number or by name; one built from a layout in code has
  // neither.
  if (IS_INTRESOURCE(m_lpszTemplateName) && !m_layoutInCode) record.templateId = LOWORD(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
  else if (m_lpszTemplateName && !m_layoutInCode) record.templateName = m_lpszTemplateName;
  record.hwnd = m_hWnd;
  record.owner = ::GetWindow(m_hWnd, GW_OWNER);
  GetWindowText(record.caption);
  mrv::mfc::ModalContext context(record, this);
  // A live form does not ask for a script. Otherwise, with neither a script nor a person to
  // answer, the dialog ends at once with -1 instead of waiting for ever.
  if (m_bLiveForm) record.live = true;
  else if (!mrv::mfc::ModalRunner::RunScript(record, context) && !record.live) EndModalLoop(-1);

  using Clock = std::chrono::steady_clock;
  // The quiet time starts after the script has run and again after every message, so only a dialog
  // with nothing left to do reaches the limit.
  auto quietSince = Clock::now();
  // Both tests are needed: a handler may end the loop while the window lives, or destroy the
  // window without ending the loop.
  while (ContinueModal() && ::IsWindow(m_hWnd)) {
    MSG msg;
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit is for the loop outside; it ends this one too.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        EndModalLoop(-1);
        break;
      }
      AfxPumpOne(msg);
      quietSince = Clock::now();
      continue;
    }
    if (record.live) {
      // A person takes as long as they take.
      ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quietSince).count();
    // With a limit of 5000 ms and 1200 ms already quiet, the wait below lasts at most 3800 ms. At
    // the limit the failure is reported and the dialog closed, so a script that forgot to answer
    // does not hang the program.
    DWORD limit = mrv::mfc::ModalRunner::LeftOpenLimit();
    if (quiet >= static_cast<long long>(limit)) {
      CString message;
      message.Format(u"the script left the dialog \"%s\" open", record.caption.GetString());
      mrv::mfc::ModalRunner::ReportFailure(message);
      EndModalLoop(-1);
      break;
    }
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(limit - quiet), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  // A window destroyed without EndDialog gave no answer, so this counts as -1.
  if (!::IsWindow(m_hWnd) && m_bContinueModal) EndModalLoop(-1);
  record.result = m_nModalResult;
  if (!m_bLiveForm) mrv::mfc::ModalRunner::Finish(record);
  return m_nModalResult;
}

// Only keyboard and mouse messages go to the dialog navigation; others return FALSE and are
// dispatched as usual.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
               (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  return input && ::IsDialogMessageW(m_hWnd, pMsg);
}

// With a zero LPARAM, WPARAM gives the direction: 0 for next, 1 for previous. GotoDlgCtrl passes 1
// there, which makes WPARAM a control handle.
void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(SafeHandleOf(pWndCtrl)), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
