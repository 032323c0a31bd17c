// Heading strip of the rule pages: painted through a memory DC in one transfer, the heading drawn bold on
// the panel's grey.
#include "mteRuleHeadingDialog.h"

#include "mvuTextHelpers.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CPen.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Paints a heading strip and colours its one text control. CreateStrip loads the template, which
// leads to OnInitDialog making the panel brush and giving the heading its bold font. From then on
// OnPaint draws the bordered panel, while OnCtlColor hands the same grey brush to the dialog and
// the heading so that no seam shows between them. SetHeadingKind works only once the strip exists,
// because it needs the heading's window.
IMPLEMENT_DYNAMIC(mteRuleHeadingDialog, CDialog)

BEGIN_MESSAGE_MAP(mteRuleHeadingDialog, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

mteRuleHeadingDialog::mteRuleHeadingDialog(CWnd* pOwnerPage, HINSTANCE hLanguageResources, HINSTANCE secondModule)
    : CDialog(kDialogId, pOwnerPage),
      m_pOwnerPage(pOwnerPage),
      m_hLanguageResources(hLanguageResources),
      m_secondModule(secondModule) {}

mteRuleHeadingDialog::~mteRuleHeadingDialog() {
  // The window goes while the brush, font and heading members it uses still exist.
  if (m_hWnd) DestroyWindow();
}

BOOL mteRuleHeadingDialog::CreateStrip() {
  // The scope object lives until the return, so it covers the template look-up inside Create.
  mvuResourceScope scope(m_hLanguageResources);
  return Create(kDialogId, m_pOwnerPage);
}

void mteRuleHeadingDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kHeadingId, m_heading);
}

BOOL mteRuleHeadingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_panelBrush.CreateSolidBrush(kPanelColor);
  if (m_heading.m_hWnd) {
    // The static draws in its own font, so the bold copy is also its font.
    if (CFont* bold = BoldFont()) m_heading.SetFont(bold);
    m_heading.ShowWindow(SW_SHOW);
  }
  return TRUE;
}

// Made on first use, by OnInitDialog or OnCtlColor. Gives null when the dialog has no font or the
// copy can't be created, so callers must test the result.
CFont* mteRuleHeadingDialog::BoldFont() {
  if (!m_boldFont.GetSafeHandle()) {
    LOGFONTW font{};
    CFont* dialogFont = GetFont();
    if (!dialogFont) return nullptr;
    dialogFont->GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&font);
  }
  return m_boldFont.GetSafeHandle() ? &m_boldFont : nullptr;
}

void mteRuleHeadingDialog::SetHeadingKind(int kind) {
  UINT text = 0;
  if (kind == 0) text = kUpperHeadingText;
  if (kind == 1) text = kLowerHeadingText;
  if (text == 0 || !m_heading.m_hWnd) return;
  m_heading.SetWindowText(mvuLoadString(m_hLanguageResources, text));
}

void mteRuleHeadingDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  CDC* target = &dc;
  CBitmap* old = nullptr;
  // If either the memory DC or the bitmap fails, the panel is drawn straight to the paint DC
  // instead.
  const bool buffered =
      memory.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  if (buffered) {
    old = memory.SelectObject(&bitmap);
    target = &memory;
  }
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush brush(kPanelColor);
  CPen* oldPen = target->SelectObject(&pen);
  CBrush* oldBrush = target->SelectObject(&brush);
  target->Rectangle(&client);
  // The old pen and brush go back before the local ones are destroyed, since GDI objects must not
  // be deleted while selected.
  target->SelectObject(oldPen);
  target->SelectObject(oldBrush);
  if (buffered) {
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
}

HBRUSH mteRuleHeadingDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_panelBrush.GetSafeHandle());
  if (nCtlColor != CTLCOLOR_STATIC) return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  if (pDC) pDC->SetBkMode(TRANSPARENT);
  if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kHeadingId)) {
    if (CFont* bold = BoldFont(); pDC && bold) pDC->SelectObject(bold);
    return static_cast<HBRUSH>(m_panelBrush.GetSafeHandle());
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

}  // namespace Weldment
