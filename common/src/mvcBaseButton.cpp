// The pane's push and check button: full caption kept, shortened copy shown, guarded clicks.
#include "mvcBaseButton.h"
#include "mvuWindowTextMeasure.h"

#include "ControlSupport.h"
#include "mvcGuard.h"
#include "mvuTextFitting.h"
#include "ui/WinUser.h"
#include "ui/ctl/ToolTipControl.h"
#include "ui/draw/WinGdi.h"

// Keeps the full caption in m_strText while the window text holds a copy shortened to the present
// width. SetText and size changes refit that copy, mouse presses pass only when the guard permits
// input, and mouse moves are relayed to the tooltip.
IMPLEMENT_DYNAMIC(mvcBaseButton, CButton)

BEGIN_MESSAGE_MAP(mvcBaseButton, CButton)
ON_MESSAGE(WM_LBUTTONDOWN, &mvcBaseButton::OnGuardedButton)
ON_MESSAGE(WM_LBUTTONDBLCLK, &mvcBaseButton::OnGuardedButton)
ON_MESSAGE(WM_MOUSEMOVE, &mvcBaseButton::OnMouseMoveMsg)
ON_MESSAGE(WM_SIZE, &mvcBaseButton::OnSizeMsg)
END_MESSAGE_MAP()

mvcBaseButton::mvcBaseButton()
    : m_iEllipsisMargin(10), m_pToolTip(nullptr), m_bTipOnlyWhenShortened(0) {}

void mvcBaseButton::SetText(const CString& text) {
  m_strText = text;
  // Without a window the caption is only stored; a later size message fits it.
  if (!m_hWnd) return;
  SetWindowText(m_strText);
  iFitText();
}

// Fits from the full caption, so a widened button regains its text. A caption set past SetText is
// overwritten here.
void mvcBaseButton::iFitText() {
  if (!m_hWnd) return;
  mvuWindowTextMeasure measure(m_hWnd);
  CString shown = mvuFitTextWithEllipsis(&measure, m_strText, m_iEllipsisMargin, nullptr);
  CString current;
  GetWindowText(current);
  // Skips setting an unchanged text, which would only repaint the button.
  if (current != shown) SetWindowText(shown);
}

LRESULT mvcBaseButton::OnGuardedButton(WPARAM, LPARAM) {
  if (!mvcGuardPermitsInput()) return 0;
  return Default();
}

void mvcBaseButton::RelayToToolTip(CWnd* pToolTip, LPARAM lParam) {
  RelayMouseMoveToToolTip(pToolTip, m_hWnd, lParam);
}

LRESULT mvcBaseButton::OnMouseMoveMsg(WPARAM, LPARAM lParam) {
  LRESULT result = Default();
  if (m_bTipOnlyWhenShortened == 1) {
    CString shown;
    GetWindowText(shown);
    // The dots in the shown text are the sign of shortening, so a caption that itself contains
    // them also gets the tip.
    if (shown.Find(u"...") < 0) return result;
  }
  RelayToToolTip(m_pToolTip, lParam);
  return result;
}

LRESULT mvcBaseButton::OnSizeMsg(WPARAM, LPARAM) {
  LRESULT result = Default();
  iFitText();
  return result;
}
