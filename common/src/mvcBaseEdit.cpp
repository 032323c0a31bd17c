// The numeric edit. Characters are checked after the control has applied them, so the check sees the
// text exactly as the user would; a refused character puts the previous text back.
#include "mvcBaseEdit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Threads.h"
#include "mvcGuard.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"

namespace {

constexpr UINT kMsgValueCommitted = WM_USER + 100;
constexpr UINT kMsgRestoreText = WM_USER + 101;
constexpr UINT kMsgCharRejected = WM_USER + 104;

// Every living edit of the library, and the one hook that turns Escape into a restore for them.
std::vector<mvcBaseEdit*>* g_pEdits = nullptr;
HHOOK g_hKeyboardHook = nullptr;

// Number texts are ASCII; anything else only has to stop the conversion.
std::string Narrow(const CString& text) {
  std::string narrow;
  for (char16_t ch : text.view()) narrow += ch < 0x80 ? static_cast<char>(ch) : '?';
  return narrow;
}

}  // namespace

IMPLEMENT_DYNAMIC(mvcBaseEdit, CEdit)

BEGIN_MESSAGE_MAP(mvcBaseEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_USER + 101, &mvcBaseEdit::OnRestoreText)
END_MESSAGE_MAP()

mvcBaseEdit::mvcBaseEdit()
    : m_bRealMode(0),
      m_bIntegerMode(0),
      m_bPercent(0),
      m_bValidate(0),
      m_bPositiveOnly(0),
      m_bNonZero(0),
      m_pToolTip(nullptr) {
  if (!g_pEdits) g_pEdits = new std::vector<mvcBaseEdit*>;
  if (g_pEdits->empty())
    g_hKeyboardHook = ::SetWindowsHookExW(WH_GETMESSAGE, &mvcBaseEdit::iKeyboardHook, nullptr, ::GetCurrentThreadId());
  g_pEdits->push_back(this);
}

mvcBaseEdit::~mvcBaseEdit() {
  if (!g_pEdits) return;
  std::erase(*g_pEdits, this);
  if (g_pEdits->empty()) {
    if (g_hKeyboardHook) ::UnhookWindowsHookEx(g_hKeyboardHook);
    g_hKeyboardHook = nullptr;
    delete g_pEdits;
    g_pEdits = nullptr;
  }
}

void mvcBaseEdit::SetNumberMode(bool bReal, bool bPositiveOnly) {
  m_bRealMode = bReal;
  m_bPositiveOnly = bPositiveOnly;
}

void mvcBaseEdit::SetIntegerMode(bool bInteger, bool bNonZero) {
  m_bIntegerMode = bInteger;
  m_bNonZero = bNonZero;
}

void mvcBaseEdit::SetPercent(bool bPercent) { m_bPercent = bPercent; }

void mvcBaseEdit::SetValidate(bool bValidate) { m_bValidate = bValidate; }

void mvcBaseEdit::SetToolTip(CWnd* pToolTip) { m_pToolTip = pToolTip; }

void mvcBaseEdit::OnChar(UINT nChar, UINT, UINT) {
  CString oldText;
  GetWindowText(oldText);
  Default();
  m_strLastValid = oldText;
  if (!m_bValidate) return;
  CString newText;
  GetWindowText(newText);
  // Enter, Tab, Escape and the control keys type nothing: they are no refused characters. One that changed
  // the text (a paste) still has to leave a number.
  if (nChar < 0x20 && nChar != 8 && newText == oldText) return;
  if (iIsAccepted(nChar, newText)) {
    m_strLastValid = newText;
    return;
  }
  SetWindowText(oldText);
  iSelectAll();
  iNotifyParent(kMsgCharRejected);
  // The rest of a paste or of fast typing would be checked against a text the user no longer sees.
  MSG pending;
  while (::PeekMessageW(&pending, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

bool mvcBaseEdit::iIsAccepted(UINT nChar, const CString& newText) const {
  if (nChar == 8) return true;
  CString text = newText;
  if (m_bPercent) text.Remove(u'%');
  int blank = text.ReverseFind(u' ');
  if (blank >= 0) text = text.Left(blank);
  if (!text.IsEmpty() && text[0] == u'.') text = u"0" + text;
  if ((nChar == u',' || nChar == u'.') && text.Find(u'.') >= 0) text += u"0";

  const bool isDigit = nChar >= u'0' && nChar <= u'9';
  const bool isPercentSign = m_bPercent && nChar == u'%';  // percent signs are ignored, so they may be typed
  const bool isControl = nChar < 0x20;
  if (!isControl && !isDigit && !isPercentSign && nChar != u',' && nChar != u'.' && nChar != u'-') return false;

  const bool startsWithMinus = !text.IsEmpty() && text[0] == u'-';
  bool matches = false;
  if (m_bRealMode && !m_bIntegerMode) {
    matches = mvuIsNumber(text) && !(m_bPositiveOnly && startsWithMinus);
  } else if (m_bIntegerMode && !m_bRealMode) {
    matches = mvuIsInteger(text) && !(m_bNonZero && std::strtol(Narrow(text).c_str(), nullptr, 10) == 0);
  } else {
    matches = mvuIsNumber(text) || mvuIsInteger(text);
  }
  if (!matches) return false;

  if (m_bPercent && std::strtod(Narrow(startsWithMinus ? text.Mid(1) : text).c_str(), nullptr) > 100.0) return false;
  return true;
}

void mvcBaseEdit::iSelectAll() {
  SendMessage(EM_SETSEL, 0, -1);
  SendMessage(EM_SCROLLCARET);
}

void mvcBaseEdit::iNotifyParent(UINT message) {
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, message, 0, reinterpret_cast<LPARAM>(m_hWnd));
}

void mvcBaseEdit::OnKeyUp(UINT nChar, UINT, UINT) {
  if (!mvcGuardPermitsInput()) return;
  Default();
  if (nChar == VK_RETURN) iNotifyParent(kMsgValueCommitted);
}

void mvcBaseEdit::OnLButtonDown(UINT, CPoint) {
  if (!mvcGuardPermitsInput()) return;
  Default();
}

void mvcBaseEdit::OnLButtonDblClk(UINT, CPoint) {
  if (!mvcGuardPermitsInput()) return;
  SetFocus();
  iSelectAll();
}

void mvcBaseEdit::OnSetFocus(CWnd*) {
  GetWindowText(m_strOnFocus);
  Default();
}

void mvcBaseEdit::OnMouseMove(UINT nFlags, CPoint point) {
  Default();
  if (!m_pToolTip || !m_pToolTip->m_hWnd) return;
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = WM_MOUSEMOVE;
  msg.wParam = nFlags;
  msg.lParam = MAKELPARAM(point.x, point.y);
  msg.time = ::GetMessageTime();
  msg.pt = point;
  ClientToScreen(&msg.pt);
  m_pToolTip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

LRESULT mvcBaseEdit::OnRestoreText(WPARAM, LPARAM) {
  SetWindowText(m_strOnFocus);
  return 0;
}

LRESULT CALLBACK mvcBaseEdit::iKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && wParam == PM_REMOVE && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && g_pEdits) {
    for (mvcBaseEdit* edit : *g_pEdits) {
      if (edit->m_hWnd && edit->m_hWnd == msg->hwnd && ::IsWindow(msg->hwnd)) {
        ::SendMessageW(msg->hwnd, kMsgRestoreText, 0, 0);
        break;
      }
    }
  }
  return ::CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
}
