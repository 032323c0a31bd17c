// CToolTipCtrl: the tooltip messages, with the class library's way of naming a tool (window and id).
#include "ui/ctl/CToolTipCtrl.h"

#include "ui/res/ModuleState.h"

// Manages the tools of a tooltip control, where a tool is a window or an area within it that has a
// tip. ToolFor turns a window and id into the structure that identifies a tool, and the calls that
// take such a pair go through it. A tool must therefore be named later by the same window and id
// it was added with, or the control will not find it. Texts, delays and colours are held by the
// control.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CWnd::CreateEx(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, SafeHandleOf(pParentWnd), nullptr);
}

// A tool id of 0 means the window itself, as the class library has it.
TTTOOLINFOW CToolTipCtrl::ToolFor(CWnd* pWnd, UINT_PTR nIDTool) const {
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  HWND window = SafeHandleOf(pWnd);
  if (nIDTool == 0) {
    // A window without a parent stands in as its own container, so hwnd is filled for top-level
    // windows too.
    ti.hwnd = ::GetParent(window) ? ::GetParent(window) : window;
    ti.uId = reinterpret_cast<UINT_PTR>(window);
    // Tells the control that uId is a window handle and not a number; the tool then covers that
    // whole window.
    ti.uFlags = TTF_IDISHWND;
  } else {
    ti.hwnd = window;
    ti.uId = nIDTool;
  }
  return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  // Without a window there is nothing to attach the tool to, so this fails before any message is
  // sent.
  if (!SafeHandleOf(pWnd)) return FALSE;
  TTTOOLINFOW ti = ToolFor(pWnd, nIDTool);
  // Makes the control watch the window's mouse messages itself, so tools added here do not depend
  // on RelayEvent.
  ti.uFlags |= TTF_SUBCLASS;
  if (lpRectTool) ti.rect = *lpRectTool;
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!SafeHandleOf(pWnd)) return FALSE;
  TTTOOLINFOW ti = ToolFor(pWnd, nIDTool);
  ti.uFlags |= TTF_SUBCLASS;
  if (lpRectTool) ti.rect = *lpRectTool;
  // With hinst set, the control takes lpszText as a string resource id in that module, not as a
  // pointer.
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(nIDText));
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TTTOOLINFOW ti = ToolFor(pWnd, nIDTool);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TTTOOLINFOW ti = ToolFor(pWnd, nIDTool);
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  TTTOOLINFOW ti = ToolFor(pWnd, nIDTool);
  // The buffer is zeroed, so str comes out empty if the control writes nothing.
  std::u16string buffer(1024, u'\0');
  ti.lpszText = buffer.data();
  SendMessage(TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&ti));
  str = CString(buffer.c_str());
}
BOOL CToolTipCtrl::GetToolInfo(TTTOOLINFOW& toolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
  // Whatever the caller had in toolInfo is overwritten. lpszText starts as null, so the tip text
  // is not fetched; GetText does that.
  toolInfo = ToolFor(pWnd, nIDTool);
  return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&toolInfo)));
}
void CToolTipCtrl::SetToolInfo(TTTOOLINFOW* pToolInfo) { SendMessage(TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(pToolInfo)); }
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TTTOOLINFOW ti = ToolFor(pWnd, nIDTool);
  // With a null lpRect the zeroed rectangle from ToolFor is sent, leaving the tool an empty area.
  if (lpRect) ti.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
int CToolTipCtrl::GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
void CToolTipCtrl::SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
COLORREF CToolTipCtrl::GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
COLORREF CToolTipCtrl::GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
BOOL CToolTipCtrl::SetTitle(UINT uIcon, LPCWSTR lpstrTitle) {
  return static_cast<BOOL>(SendMessage(TTM_SETTITLEW, uIcon, reinterpret_cast<LPARAM>(lpstrTitle)));
}
// TTDT_AUTOMATIC makes the control derive the initial, reshow and display times from this one
// value.
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
  // The time travels in the low word alone, so it has to fit in 16 bits.
  SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(iTime), 0));
}
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Popup() { SendMessage(TTM_POPUP); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }
