// The pane's notice panel.
#include "MessageDialog.h"

#include <algorithm>
#include <string>

#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace {

// Shows a message in a collapsible box that sets its own height to the wrapped text. Mode 0 is
// yellow with text only, mode 1 is green with a button below, and other modes show no text.
// Changes of mode, message or size end in iLayout, which either resizes the box or places the
// children. A resize comes back through OnSize, so the children are placed on that second pass.
constexpr UINT kButtonId = 666;
// A COLORREF is 0x00BBGGRR, so this is full red and green without blue.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kGreen = 0x00FF00;
// In unscaled pixels; the 18 taken off the width in iMessageHeight is two of these.
constexpr int kMargin = 9;

// The box keeps its back colour as ARGB; the red and blue bytes sit the other way round in a COLORREF.
COLORREF ArgbToColor(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

BEGIN_MESSAGE_MAP(MessageDialog, mvcGroupBox)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

MessageDialog::MessageDialog() : m_iButtonHeight(mvcScaleX(20)), m_brushNote(kYellow), m_iMode(0) {}

BOOL MessageDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  const BOOL created = mvcGroupBox::Create(nIDTemplate, pParentWnd);
  if (created) {
    m_text.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0xFFFF);
    AddControl(&m_text);
    m_text.SetFont(GetFont());
    // Made without WS_VISIBLE because the box starts in mode 0, which has no button; SetMode or
    // OnExpandChanged shows it in mode 1.
    m_button.Create(u"", WS_CHILD, CRect(0, 0, 0, 0), this, kButtonId);
    m_button.SetFont(GetFont());
    SetBackgroundColor(kYellow);
  }
  // A box that failed to be made has no window to fit.
  if (GetSafeHwnd()) FitToChildren();
  return created;
}

void MessageDialog::OnExpandChanged() {
  if (!m_button.GetSafeHwnd()) return;
  if (!IsExpanded())
    m_button.ShowWindow(SW_HIDE);
  else if (m_iMode == 1)
    m_button.ShowWindow(SW_SHOW);
}

void MessageDialog::SetMode(int mode) {
  // Stored before iLayout runs, since both the measured height and the room for the button depend
  // on it.
  m_iMode = mode;
  if (mode == 0) {
    if (m_button.GetSafeHwnd()) m_button.ShowWindow(SW_HIDE);
    SetBackgroundColor(kYellow);
  } else if (mode == 1) {
    if (m_button.GetSafeHwnd()) m_button.ShowWindow(SW_SHOW);
    SetBackgroundColor(kGreen);
  }
  iLayout();
}

void MessageDialog::SetMessage(const CString& message) {
  m_strMessage = message;
  if (m_text.GetSafeHwnd()) m_text.SetWindowText(m_strMessage.GetString());
  iLayout();
}

void MessageDialog::SetButtonText(const CString& text) { m_button.SetText(text); }

void MessageDialog::EnableButton(bool enable) {
  if (m_button.GetSafeHwnd()) m_button.EnableWindow(enable ? TRUE : FALSE);
}

BOOL MessageDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kButtonId) {
    ButtonClicked();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

void MessageDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  iLayout();
}

HBRUSH MessageDialog::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  const HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
  const COLORREF back = ArgbToColor(m_argbBack);
  if (dc) {
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN) {
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(0, 0, 0));
    }
    ::SetBkColor(dc, back);
  }
  // The old brush is freed before the member takes a new one. It has to be a member because
  // Windows paints with the returned handle after this call ends.
  m_brushBack.DeleteObject();
  m_brushBack.CreateSolidBrush(back);
  return m_brushBack;
}

// Estimates the wrapped height by filling lines word by word with reduced widths. In mode 0 with
// width 218 the limit is 200: three words of 100 pixels add up to 73, 146 and 219, so the third
// opens line two, whose sum restarts at its full 100.
int MessageDialog::iMessageHeight(int width) {
  const HWND hwnd = m_text.GetSafeHwnd();
  const HDC dc = ::GetDC(hwnd);
  SIZE whole{};
  ::GetTextExtentPoint32W(dc, m_strMessage.GetString(), m_strMessage.GetLength(), &whole);
  const double factor = m_iMode == 1 ? 0.79 : 0.73;
  int lines = 1;
  int sum = 0;
  const std::u16string text(m_strMessage.GetString(), static_cast<size_t>(m_strMessage.GetLength()));
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = text.find_first_not_of(u' ', pos);
    if (start == std::u16string::npos) break;
    size_t end = text.find(u' ', start);
    if (end == std::u16string::npos) end = text.size();
    // The added space counts the gap to the next word, and runs of spaces in the message count as
    // one.
    const std::u16string word = text.substr(start, end - start) + u" ";
    SIZE size{};
    ::GetTextExtentPoint32W(dc, word.c_str(), static_cast<int>(word.size()), &size);
    sum += static_cast<int>(size.cx * factor);
    if (sum > width - 18) {
      ++lines;
      sum = size.cx;
    }
    pos = end;
  }
  ::ReleaseDC(hwnd, dc);
  return lines * whole.cy;
}

void MessageDialog::iLayout() {
  if (!m_text.GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  const int width = rc.Width();
  const int height = rc.Height();
  const int header = GetHeaderHeight();
  const int h = mvcScaleX(iMessageHeight(width));
  // With the button the text needs a margin above, one between it and the button and one below: the
  // written two margins left the text 9 pixels short and cut its last line.
  const int wanted = m_iMode == 1 ? h + m_iButtonHeight + 3 * kMargin : h + 2 * kMargin;
  // The client height is compared but the window height is set, so the children get placed only if
  // the box has no frame that takes up height.
  if (IsExpanded() && (m_iMode == 0 || m_iMode == 1) && height - header != wanted) {
    CRect box;
    GetWindowRect(&box);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&box);
    MoveWindow(box.left, box.top, box.Width(), header + wanted);
    // The box's neighbours have to move to suit its new height. The return follows because rc
    // still holds the old size.
    if (m_pLayoutManager) m_pLayoutManager->Arrange();
    return;
  }
  if (m_iMode == 0 || m_iMode == 1) {
    const int buttonTop = height - m_iButtonHeight - kMargin;
    // With height 100, header 24 and a button of 20 in mode 1, the button starts at 71 and the
    // text runs from 33 to 62, leaving 29 for it.
    const int textBottom = m_iMode == 0 ? height - kMargin : buttonTop - kMargin;
    m_text.MoveWindow(kMargin, header + kMargin, width - 2 * kMargin,
                     std::max(0, textBottom - (header + kMargin)));
    m_button.MoveWindow(kMargin, buttonTop, width - 2 * kMargin, m_iButtonHeight);
  } else {
    m_text.MoveWindow(0, 0, 0, 0);
  }
}
