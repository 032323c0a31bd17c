// What the pane's boxes share.
#include "PaneControls.h"

#include <cstdlib>

#include "PaneServices.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcDrawItemInterface.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/CDC.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

CString PaneText(HINSTANCE module, UINT id) { return mvuLoadString(module, id); }

HWND CommittedEdit(WPARAM wParam, LPARAM lParam) {
  if (!lParam) return nullptr;
  if (wParam) return reinterpret_cast<CWnd*>(lParam)->GetSafeHwnd();
  return reinterpret_cast<HWND>(lParam);
}

CString FormatNumber(int kind, double value, int decimals) {
  if (const auto units = GetUnitSystem()) return units->Format(kind, value, decimals);
  return mvuFormatDouble(value, decimals, false, -1e15, 1e15);
}

double ParseNumber(const CString& text) {
  if (const auto units = GetUnitSystem()) return units->ParseNumber(text);
  CString number = text;
  number.Replace(u",", u".");
  return std::strtod(number.ToUtf8().c_str(), nullptr);
}

CString UnitSymbol(int kind) {
  const auto units = GetUnitSystem();
  return units ? units->GetUnitSymbol(kind) : CString();
}

CString LengthTipText(double value) {
  CString tip;
  tip.Format(u"%.9f", value);
  return tip + u" " + UnitSymbol(0);
}

CString WithoutPercent(const CString& text) {
  CString plain = text;
  plain.Remove(u'%');
  return plain;
}

void ShowRefusedBalloon(HWND edit, HINSTANCE module, UINT textId) {
  if (!edit || !::IsWindow(edit)) return;
  const CString text = PaneText(module, textId);
  EDITBALLOONTIP tip{};
  tip.cbStruct = sizeof(tip);
  tip.pszTitle = u"";
  tip.pszText = text.GetString();
  tip.ttiIcon = TTI_NONE;
  ::SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

COLORREF HostBackColour() {
  const auto draw = GetDrawItem();
  return draw ? mvcColorRefFromArgb(draw->GetHostColor3()) : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF HostTextColour() {
  const auto draw = GetDrawItem();
  return draw ? mvcColorRefFromArgb(draw->GetHostColor1()) : ::GetSysColor(COLOR_WINDOWTEXT);
}

CSize MeasureText(const CWnd* wnd, const CString& text) {
  CSize size(0, 0);
  const HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  if (!hwnd) return size;
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  if (!font) return size;
  HDC screen = ::GetDC(hwnd);
  if (!screen) return size;
  const HGDIOBJ old = ::SelectObject(screen, font);
  SIZE extent{0, 0};
  ::GetTextExtentPoint32W(screen, text.GetString(), text.GetLength(), &extent);
  ::SelectObject(screen, old);
  ::ReleaseDC(hwnd, screen);
  size.cx = extent.cx;
  size.cy = extent.cy;
  return size;
}

int TextWidthOf(const CWnd* wnd) {
  if (const auto* label = dynamic_cast<const mvcStatic*>(wnd)) return label->GetTextWidth();
  return MeasureWindowText(wnd).cx;
}

CSize MeasureWindowText(const CWnd* wnd) {
  if (!wnd || !wnd->GetSafeHwnd()) return CSize(0, 0);
  CString text;
  wnd->GetWindowText(text);
  return MeasureText(wnd, text);
}

void ShowPaneNotification(POINT screen, const CString& text, const CString& second) {
  if (const auto engine = GetWeldmentPrj()) engine->ShowNotification(screen.x, screen.y, text, second, 2, 0, CString());
}

POINT ScreenTopLeft(const CWnd* wnd) {
  POINT point{0, 0};
  if (!wnd || !wnd->GetSafeHwnd()) return point;
  RECT r{};
  ::GetWindowRect(wnd->GetSafeHwnd(), &r);
  point.x = r.left;
  point.y = r.top;
  return point;
}

void PlaceItem(const CWnd* parent, int id, int x, int y, int cx, int cy) {
  CWnd* item = parent ? parent->GetDlgItem(id) : nullptr;
  if (item) item->SetWindowPos(nullptr, x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

CRect ItemRect(const CWnd* parent, int id) {
  CRect r(0, 0, 0, 0);
  CWnd* item = parent ? parent->GetDlgItem(id) : nullptr;
  if (!item) return r;
  item->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

void ShowItem(const CWnd* parent, int id, bool shown) {
  if (CWnd* item = parent ? parent->GetDlgItem(id) : nullptr) item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void EnableItem(const CWnd* parent, int id, bool enabled) {
  if (CWnd* item = parent ? parent->GetDlgItem(id) : nullptr) item->EnableWindow(enabled ? TRUE : FALSE);
}

BOOL CreateBoxFromModule(mvcGroupBox& box, HINSTANCE resources, UINT templateId, CWnd* parent) {
  mvuResourceScope scope(resources);
  return box.Create(templateId, parent);
}

// ---- PanePage ----

IMPLEMENT_DYNAMIC(PanePage, CDialog)

BEGIN_MESSAGE_MAP(PanePage, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL PanePage::CreatePage(UINT templateId, CWnd* parent) {
  mvuResourceScope scope(m_hResources);
  return CDialog::Create(templateId, parent);
}

void PanePage::SetBackgroundColor(COLORREF colour) {
  m_crBack = colour;
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(colour);
  if (m_hWnd) Invalidate();
}

BOOL PanePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Enter and Escape in a page's edit must not close it.
  if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

HBRUSH PanePage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Without the host's colours the page keeps the colour its box gave it.
  if (GetDrawItem()) m_crBack = HostBackColour();
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(m_crBack);
  if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(HostTextColour());
  }
  return static_cast<HBRUSH>(m_brush.m_hObject);
}

void PanePage::Balloon(LPARAM edit, UINT textId) const {
  ShowRefusedBalloon(reinterpret_cast<HWND>(edit), m_hResources, textId);
}

}  // namespace Weldment
