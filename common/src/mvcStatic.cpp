// The themed label. The window text is always the shortened display text; the full text and suffix are
// kept apart so that every resize can fit them anew.
#include "mvcStatic.h"

#include "GetUiFaceName.h"
#include "mvcDrawItem.h"
#include "mvuTextFitting.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace {

// Measures in the label's current font, as the text is drawn.
class LabelTextMeasure : public mvuTextMeasureInterface {
 public:
  explicit LabelTextMeasure(HWND hwnd) : m_hwnd(hwnd) {}
  bool HasDeviceContext() const override { return m_hwnd != nullptr; }
  int GetTextWidth(const CString& text) const override { return Extent(text).cx; }
  CRect GetWindowRect() const override {
    RECT rect{0, 0, 0, 0};
    ::GetWindowRect(m_hwnd, &rect);
    return CRect(rect);
  }
  SIZE Extent(const CString& text) const {
    SIZE size{0, 0};
    HDC screen = ::GetDC(m_hwnd);
    if (!screen) return size;
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    if (old) ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(m_hwnd, screen);
    return size;
  }

 private:
  HWND m_hwnd;
};

}  // namespace

IMPLEMENT_DYNAMIC(mvcStatic, CStatic)

BEGIN_MESSAGE_MAP(mvcStatic, CStatic)
ON_WM_SIZE()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

mvcStatic::mvcStatic() : m_iFontSize(8), m_pUserData(nullptr) {}

void mvcStatic::SetText(const CString& text) {
  m_strText = text;
  iRefit();
}

void mvcStatic::SetSuffix(const CString& suffix) {
  m_strSuffix = suffix;
  iRefit();
}

void mvcStatic::SetUserData(void* pUserData) { m_pUserData = pUserData; }

void mvcStatic::SetBoldFont(int height) {
  m_iFontSize = height;
  CFont font;
  font.CreateFont(height, 6, 0, 90, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0, GetUiFaceName());
  iUseFont(font);
}

void mvcStatic::SetPointFont(int points) {
  m_iFontSize = points;
  CFont font;
  font.CreatePointFont(points * 10, GetUiFaceName());
  iUseFont(font);
}

void mvcStatic::iUseFont(CFont& font) {
  if (!font.m_hObject) return;
  if (m_hWnd) SetFont(&font, TRUE);
  m_font.DeleteObject();
  m_font.Attach(font.Detach());
}

SIZE mvcStatic::iMeasureFullText() const { return LabelTextMeasure(m_hWnd).Extent(m_strText + m_strSuffix); }

int mvcStatic::GetTextWidth() const { return iMeasureFullText().cx; }

int mvcStatic::GetTextHeight() const { return iMeasureFullText().cy; }

void mvcStatic::OnSize(UINT, int, int) {
  Default();
  iRefit();
}

void mvcStatic::iRefit() {
  if (!m_hWnd) return;
  LabelTextMeasure measure(m_hWnd);
  SetWindowText(mvuFitTextWithEllipsis(&measure, m_strText + m_strSuffix, 0, nullptr));
}

HBRUSH mvcStatic::CtlColor(CDC* pDC, UINT) {
  // Without the host's colours the label takes the system's text on the dialog face: black on black (the
  // two host colours read as 0) left it unreadable.
  COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  COLORREF back = ::GetSysColor(COLOR_BTNFACE);
  if (std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem()) {
    text = mvcColorRefFromArgb(drawItem->GetHostColor1());
    back = mvcColorRefFromArgb(drawItem->GetHostColor3());
  }
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(text);
  m_brushBack.DeleteObject();
  m_brushBack.CreateSolidBrush(back);
  return static_cast<HBRUSH>(m_brushBack.m_hObject);
}
