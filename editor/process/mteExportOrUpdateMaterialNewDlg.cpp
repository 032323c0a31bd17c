// The material pages' command strip: captions, layout, legend colours and painting.
#include "mteExportOrUpdateMaterialNewDlg.h"

#include "controls/mtePanelPaint.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CPen.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Runs a strip of two buttons, a title and a colour legend along the top of a page. The
// constructor only stores its arguments; CreateStrip makes the window, and OnInitDialog then
// prepares the brushes and bold font that OnCtlColor hands out on later paints. Clicks leave
// through the two button delegates, so the page does the real work. Each resize goes through
// LayOut, which places the controls from the right edge leftwards.
BEGIN_MESSAGE_MAP(mteExportOrUpdateMaterialNewDlg, CDialog)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

mteExportOrUpdateMaterialNewDlg::mteExportOrUpdateMaterialNewDlg(CWnd*, HINSTANCE resourceModule, void*, int mode)
    : m_resourceModule(resourceModule), m_mode(mode) {}

BOOL mteExportOrUpdateMaterialNewDlg::CreateStrip(CWnd* page) {
  // The scope has to outlive the Create call, because the dialog template is looked up while
  // Create runs.
  mvuResourceScope scope(m_resourceModule);
  return Create(kDialogId, page);
}

BOOL mteExportOrUpdateMaterialNewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_greenBrush.CreateSolidBrush(kGreenColor);
  // A COLORREF is laid out as 0x00BBGGRR, so kBlueColor 0xFACE87 means red 0x87, green 0xCE and
  // blue 0xFA.
  m_blueBrush.CreateSolidBrush(kBlueColor);
  m_panelBrush.CreateSolidBrush(kPanelColor);
  // The swatches only show a colour, so they are disabled to keep them from taking focus or input.
  for (UINT swatch : {kGreenSwatch, kBlueSwatch})
    if (CWnd* item = GetDlgItem(swatch)) item->EnableWindow(FALSE);
  if (CWnd* title = GetDlgItem(kTitle)) {
    LOGFONTW font{};
    // The bold font starts from the dialog's own font, so face and size match. It is a member
    // because a window keeps only the font handle it is given, and the font must live as long as
    // the title uses it.
    if (CFont* dialogFont = GetFont()) dialogFont->GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    if (m_boldFont.CreateFontIndirect(&font)) title->SetFont(&m_boldFont);
    title->ShowWindow(SW_SHOW);
  }
  return TRUE;
}

void mteExportOrUpdateMaterialNewDlg::SetFirstButtonCaption(int type) {
  static constexpr UINT kCaptions[] = {33040, 33041, 33039};
  // Guards the index into the three-entry table: 2 reads the last caption, while -1 or 3 returns
  // before the lookup.
  if (type < 0 || type > 2) return;
  if (CWnd* button = GetDlgItem(kFirstButton)) button->SetWindowText(mvuLoadString(m_resourceModule, kCaptions[type]));
}

void mteExportOrUpdateMaterialNewDlg::EnableSecondButton(BOOL enable) {
  if (CWnd* button = GetDlgItem(kSecondButton)) button->EnableWindow(enable);
}

BOOL mteExportOrUpdateMaterialNewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kFirstButton || LOWORD(wParam) == kSecondButton)) {
    if (LOWORD(wParam) == kFirstButton) {
      FirstButtonClicked();
    } else {
      SecondButtonClicked();
    }
    // The page's handler runs inside the click and may destroy this window, so the handle is
    // tested again before repainting. The test reads a member, so a handler must not delete the
    // object itself.
    if (m_hWnd) {
      Invalidate();
      UpdateWindow();
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

HBRUSH mteExportOrUpdateMaterialNewDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The brushes returned here stay owned by the members; Windows only borrows them for the paint,
  // so they must not be deleted or made afresh per call.
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_panelBrush.GetSafeHandle());
  if (nCtlColor != CTLCOLOR_STATIC) return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  if (pDC) pDC->SetBkMode(TRANSPARENT);
  switch (pWnd ? pWnd->GetDlgCtrlID() : 0) {
    case kGreenSwatch:
      if (pDC) pDC->SetBkColor(kGreenColor);
      return static_cast<HBRUSH>(m_greenBrush.GetSafeHandle());
    case kBlueSwatch:
      if (pDC) pDC->SetBkColor(kBlueColor);
      return static_cast<HBRUSH>(m_blueBrush.GetSafeHandle());
    case kTitle:
      if (pDC && m_boldFont.GetSafeHandle()) pDC->SelectObject(&m_boldFont);
      return static_cast<HBRUSH>(m_panelBrush.GetSafeHandle());
    case kGreenCaption:
    case kBlueCaption:
      if (pDC) pDC->SetTextColor(kCaptionTextColor);
      return static_cast<HBRUSH>(m_panelBrush.GetSafeHandle());
    default:
      // Default passes the current message on to the standard handling, whose result for a colour
      // message is a brush handle, hence the cast.
      return reinterpret_cast<HBRUSH>(Default());
  }
}

void mteExportOrUpdateMaterialNewDlg::OnPaint() { mtePaintFramedPanel(*this, kPanelColor); }

void mteExportOrUpdateMaterialNewDlg::OnSize(UINT, int cx, int cy) {
  Default();
  // A size message can arrive before the controls exist, and LayOut uses the first button without
  // a null test.
  if (!GetDlgItem(kFirstButton)) return;
  LayOut(cx, cy);
  Invalidate();
  UpdateWindow();
}

// Each position derives from the one to its right. At 96 DPI with w = 600 the first button starts
// at 520, the second at 442, the green caption at 339 and its swatch at 321, the blue caption at
// 218 and its swatch at 200. Changing one offset moves everything left of it.
void mteExportOrUpdateMaterialNewDlg::LayOut(int w, int h) {
  auto rectOf = [this](CWnd* item) {
    CRect rect;
    item->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
  };
  if (CWnd* title = GetDlgItem(kTitle)) {
    CString text;
    title->GetWindowText(text);
    int width = rectOf(title).Width();
    // The title is made as wide as its text, measured in its own font. Without a device context it
    // keeps its present width. The old font goes back in before the context is released.
    if (HDC hdc = ::GetDC(title->m_hWnd)) {
      CDC* dc = CDC::FromHandle(hdc);
      CFont* font = title->GetFont();
      CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
      width = dc->GetTextExtent(text).cx;
      if (oldFont) dc->SelectObject(oldFont);
      ::ReleaseDC(title->m_hWnd, hdc);
    }
    title->MoveWindow(mvcScaleX(5), mvcScaleX(5), width, rectOf(title).Height());
  }
  // Pixel offsets of the 96-DPI layout, scaled to the DPI.
  const int top = mvcScaleX(3), legendTop = mvcScaleX(7), buttonWidth = mvcScaleX(75);
  const int firstX = w - mvcScaleX(80);
  GetDlgItem(kFirstButton)->MoveWindow(firstX, top, buttonWidth, h - 2 * top);
  const int secondX = firstX - mvcScaleX(78);
  if (CWnd* second = GetDlgItem(kSecondButton)) second->MoveWindow(secondX, top, buttonWidth, h - 2 * top);
  const int greenCaptionX = secondX - mvcScaleX(103);
  // Both swatches take their height from the green caption. If that caption is missing this stays
  // 0 and they are only mvcScaleX(2) high.
  int captionHeight = 0;
  if (CWnd* caption = GetDlgItem(kGreenCaption)) {
    captionHeight = rectOf(caption).Height();
    caption->MoveWindow(greenCaptionX, legendTop, mvcScaleX(100), captionHeight);
  }
  const int greenSwatchX = greenCaptionX - mvcScaleX(18);
  if (CWnd* swatch = GetDlgItem(kGreenSwatch))
    swatch->MoveWindow(greenSwatchX, legendTop, mvcScaleX(15), captionHeight + mvcScaleX(2));
  const int blueCaptionX = greenSwatchX - mvcScaleX(103);
  if (CWnd* caption = GetDlgItem(kBlueCaption))
    caption->MoveWindow(blueCaptionX, legendTop, mvcScaleX(100), rectOf(caption).Height());
  if (CWnd* swatch = GetDlgItem(kBlueSwatch))
    swatch->MoveWindow(blueCaptionX - mvcScaleX(18), legendTop, mvcScaleX(15), captionHeight + mvcScaleX(2));
}

}  // namespace Weldment
