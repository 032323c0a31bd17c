// The time editor: Enter commits, Escape cancels, losing the focus commits unless the pointer is over the
// control. Its spin buttons are hidden: times are typed.
#include "mvcTreeViewEditTime.h"

#include "ui/WinUser.h"
#include "ui/ctl/DateTimeControl.h"
#include "ui/mfc/MessageBoxes.h"

// Runs one in-place edit of a row's time, from start to commit or cancel. SetTimeText parses the
// text into the picker, Begin stores the row and mode and takes the focus, and Enter or a focus
// loss leads to Commit, which sends the row to the parent window. m_held decides whether a focus
// loss commits; m_invalid makes a rejected text read as no time.
BEGIN_MESSAGE_MAP(mvcTreeViewEditTime, CDateTimeCtrl)
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_NCHITTEST()
  ON_WM_MOUSELEAVE()
  ON_WM_SHOWWINDOW()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void mvcTreeViewEditTime::Begin(HTREEITEM item, int mode) {
  m_item = item;
  m_mode = mode;
  // Commit leaves the flag set, so without this reset the next edit would ignore its focus loss.
  m_held = false;
  SetFocus();
}

UINT mvcTreeViewEditTime::OnGetDlgCode() { return CDateTimeCtrl::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void mvcTreeViewEditTime::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    Commit();
    return;
  }
  if (nChar == VK_ESCAPE) {
    // Cleared before hiding: hiding moves the focus away, and that focus loss must commit nothing.
    m_mode = -1;
    m_item = nullptr;
    ShowWindow(SW_HIDE);
    return;
  }
  // Enter returns before this point, so pressing it straight after a rejected text still finds no
  // valid time and Commit refuses.
  m_invalid = false;
  CDateTimeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void mvcTreeViewEditTime::OnKillFocus(CWnd* pNewWnd) {
  CDateTimeCtrl::OnKillFocus(pNewWnd);
  if (!m_held) Commit();
}

LRESULT mvcTreeViewEditTime::OnNcHitTest(CPoint point) {
  m_held = true;
  return CDateTimeCtrl::OnNcHitTest(point);
}

void mvcTreeViewEditTime::OnMouseLeave() {
  m_held = false;
  CDateTimeCtrl::OnMouseLeave();
}

namespace {

BOOL CALLBACK HideFirstSpin(HWND child, LPARAM) {
  WCHAR name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (CString(name).CompareNoCase(u"msctls_updown32") == 0) {
    ::ShowWindow(child, SW_HIDE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void mvcTreeViewEditTime::OnShowWindow(BOOL bShow, UINT nStatus) {
  if (bShow) ::EnumChildWindows(m_hWnd, &HideFirstSpin, 0);
  CDateTimeCtrl::OnShowWindow(bShow, nStatus);
}

int mvcTreeViewEditTime::GetTimeSeconds() const {
  SYSTEMTIME time{};
  if (m_invalid || GetTime(&time) != GDT_VALID) return -1;
  // 1:30:05 gives (1 x 60 + 30) x 60 + 5 = 5405.
  return (time.wHour * 60 + time.wMinute) * 60 + time.wSecond;
}

bool mvcTreeViewEditTime::SetTimeText(const CString& text) {
  int hours = -1, minutes = -1, seconds = -1;
  const std::u16string_view view(text.GetString(), static_cast<size_t>(text.GetLength()));
  // h:mm:ss, each part digits only.
  int parts[3] = {-1, -1, -1};
  int index = 0, digits = 0, value = 0;
  bool valid = !view.empty();
  for (char16_t c : view) {
    if (c >= u'0' && c <= u'9') {
      value = value * 10 + (c - u'0');
      if (++digits > 2) valid = false;
    } else if (c == u':' && digits > 0 && index < 2) {
      parts[index++] = value;
      value = digits = 0;
    } else {
      valid = false;
    }
  }
  // The last part has no colon after it, so it is stored here. "1:05:30" arrives with index 2 and
  // value 30; "1:05" arrives with index 1, leaves the seconds at -1 and fails the range check.
  if (valid && digits > 0 && index == 2) parts[2] = value;
  hours = parts[0];
  minutes = parts[1];
  seconds = parts[2];
  valid = valid && hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60;
  SYSTEMTIME time{};
  // The picker takes a full date and time, and a zero month or day is no valid date; only the time
  // part is read back.
  time.wYear = 2000;
  time.wMonth = 1;
  time.wDay = 1;
  if (valid) {
    time.wHour = static_cast<WORD>(hours);
    time.wMinute = static_cast<WORD>(minutes);
    time.wSecond = static_cast<WORD>(seconds);
    SetTime(&time);
  }
  m_invalid = !valid;
  return valid;
}

void mvcTreeViewEditTime::Commit() {
  CWnd* parent = GetParent();
  if (!parent) {
    m_held = true;
    return;
  }
  if (m_mode == 2 && GetTimeSeconds() < 0) {
    // Committing would hand the node a negative time: the edit stays open for a valid one.
    ::MessageBeep(MB_ICONWARNING);
    return;
  }
  // Set before the message and the hiding, since either can move the focus and OnKillFocus would
  // then commit a second time.
  m_held = true;
  if (m_mode == 2) parent->SendMessage(kTreeTimeCommitMessage, reinterpret_cast<WPARAM>(m_item), 0);
  ShowWindow(SW_HIDE);
}
