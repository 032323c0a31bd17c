// What the pane's boxes share.
#include "PaneControls.h"

#include <cstdlib>

#include "CostingAppBridgeInterface.h"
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

// Turns the text of the pane's edits into checked numbers, shows numbers back to the user, and
// colours, measures and places the pane's windows. A typed text passes through ReadBoxText, which
// strips the percent sign and unit before the range check; on a refusal TellRefusedNumber names
// the field through FieldNameOf and notifies at the edit's corner. The unit system, bridge, draw
// item and engine are fetched anew at each call, and each use allows for a null one.
CString PaneText(HINSTANCE module, UINT id) { return mvuLoadString(module, id); }

// A non-zero wParam marks lParam as a CWnd pointer, a zero one as a bare window handle. Senders
// must keep to this, since a handle taken for a CWnd would be dereferenced.
HWND CommittedEdit(WPARAM wParam, LPARAM lParam) {
  if (!lParam) return nullptr;
  if (wParam) return reinterpret_cast<CWnd*>(lParam)->GetSafeHwnd();
  return reinterpret_cast<HWND>(lParam);
}

CString FormatNumber(int kind, double value, int decimals) {
  if (const auto units = GetUnitSystem()) return units->Format(kind, value, decimals);
  return mvuFormatDouble(value, decimals, false, -1e15, 1e15);
}

// Nothing is range-checked here. Without a unit system "12,5" becomes "12.5" before strtod, and a
// text with no leading number gives 0.0, the same as a typed zero.
double ParseNumber(const CString& text) {
  if (const auto units = GetUnitSystem()) return units->ParseNumber(text);
  CString number = text;
  number.Replace(u",", u".");
  return std::strtod(number.ToUtf8().c_str(), nullptr);
}

namespace {

constexpr UINT kRefusedNumberText = 3470;
constexpr UINT kRefusedWholeNumberText = 3475;

}  // namespace

// Finds the unit by formatting zero without decimals and cutting the digit: "0 mm" gives " mm",
// its blank included. A text that is just "0", or starts otherwise, gives an empty unit.
CString ShownUnitOf(int kind) {
  const CString zero = FormatNumber(kind, 0.0, 0);
  return zero.GetLength() > 1 && zero[0] == u'0' ? zero.Mid(1) : CString();
}

namespace {

bool IsLabelWindow(HWND window) {
  char16_t kind[16] = {};
  if (!::IsWindowVisible(window) || ::GetClassNameW(window, kind, 16) <= 0) return false;
  // A label, or the option button an edit belongs to ("Cost of the operations").
  return CString(kind).CompareNoCase(u"Static") == 0 || CString(kind).CompareNoCase(u"Button") == 0;
}

}  // namespace

CString FieldNameOf(const CWnd* edit) {
  if (!IsMade(edit)) return CString();
  // Where the user reads the field's name: the nearest label on the edit's row to its left, else the
  // nearest one above it and overlapping it across.
  RECT own{};
  ::GetWindowRect(edit->GetSafeHwnd(), &own);
  HWND best = nullptr;
  long bestDistance = 0;
  bool bestBeside = false;
  for (HWND other = ::GetWindow(::GetParent(edit->GetSafeHwnd()), GW_CHILD); other;
       other = ::GetWindow(other, GW_HWNDNEXT)) {
    if (other == edit->GetSafeHwnd() || !IsLabelWindow(other) || ::GetWindowTextLengthW(other) == 0) continue;
    RECT r{};
    ::GetWindowRect(other, &r);
    // Two pixels of overlap are allowed: with the edit's left side at 100, a label ending at 102
    // still counts as beside it. The vertical test asks only that the rows overlap.
    const bool beside = r.right <= own.left + 2 && r.bottom > own.top && r.top < own.bottom;
    const bool above = r.bottom <= own.top + 2 && r.right > own.left && r.left < own.right;
    if (!beside && !above) continue;
    const long distance = beside ? own.left - r.right : own.top - r.bottom;
    // A label beside the edit beats one above it whatever the distance: 40 pixels to the left wins
    // over 3 pixels above. Within the same kind the nearer wins, and on a tie the first one found
    // stays.
    if (!best || (beside && !bestBeside) || (beside == bestBeside && distance < bestDistance)) {
      best = other;
      bestDistance = distance;
      bestBeside = beside;
    }
  }
  CString name;
  if (best) CWnd::FromHandle(best)->GetWindowText(name);
  // With no label text found, climbs the parent windows until one has a caption; the name stays
  // empty if none has.
  for (HWND holder = ::GetParent(edit->GetSafeHwnd()); name.IsEmpty() && holder; holder = ::GetParent(holder))
    CWnd::FromHandle(holder)->GetWindowText(name);
  name.Remove(u'&');
  // Trimming comes before the colon is cut, so that "Cost: " also loses its colon.
  name.Trim();
  name.TrimRight(u':');
  return name;
}

namespace {

// The text without "%" and without the unit the box writes after its numbers, read once and checked.
mvuTypedNumber ReadBoxText(const CString& text, const mvuNumberRange& range, const CString& unit) {
  CString number = WithoutPercent(text);
  number.Trim();
  CString suffix = unit;
  suffix.Trim();
  // The number must be longer than the unit, so a text holding nothing but "mm" is passed on
  // whole. The comparison ignores case: "25.4 MM" with unit " mm" leaves "25.4 ".
  if (!suffix.IsEmpty() && number.GetLength() > suffix.GetLength() &&
      number.Right(suffix.GetLength()).CompareNoCase(suffix) == 0)
    number = number.Left(number.GetLength() - suffix.GetLength());
  return mvuReadTypedNumber(number, range);
}

}  // namespace

// On a refusal value keeps what the caller put there, so only the result tells whether it was set.
bool ReadsAsBoxNumber(const CString& text, const mvuNumberRange& range, const CString& unit, double& value) {
  const mvuTypedNumber read = ReadBoxText(text, range, unit);
  if (read) value = read.value;
  return static_cast<bool>(read);
}

// The refused value should lie outside the range if the caller must tell the two apart: under
// kMarkupPercentRange the default -1.0 is also a valid entry of -1 %.
double ReadBoxNumberText(const CString& text, const CWnd* edit, const mvuNumberRange& range, const CString& unit,
                         double refused) {
  const mvuTypedNumber read = ReadBoxText(text, range, unit);
  if (read) return read.value;
  TellRefusedNumber(edit, range);
  return refused;
}

void TellRefusedNumber(const CWnd* edit, const mvuNumberRange& range) {
  const auto units = GetUnitSystem();
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  const CString format = PaneText(bridge ? bridge->GetTaskpaneResourceModule() : nullptr, kRefusedNumberText);
  ShowPaneNotification(ScreenTopLeft(edit),
                       mvuTypedNumberMessage(format, FieldNameOf(edit), units && units->UsesDecimalComma(), range),
                       CString());
}

void TellRefusedWholeNumber(const CWnd* edit, const mvuNumberRange& range) {
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  const CString format = PaneText(bridge ? bridge->GetTaskpaneResourceModule() : nullptr, kRefusedWholeNumberText);
  ShowPaneNotification(ScreenTopLeft(edit), mvuTypedWholeNumberMessage(format, FieldNameOf(edit), range), CString());
}

double ReadBoxNumber(const CWnd* edit, const mvuNumberRange& range, const CString& unit, double refused) {
  CString text;
  // An edit without a window is read as an empty text.
  if (IsMade(edit)) edit->GetWindowText(text);
  return ReadBoxNumberText(text, edit, range, unit, refused);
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
  // The tip holds just a pointer to this text. SendMessageW returns after the edit has handled the
  // message, so the local lives long enough.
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
  // WM_GETFONT answers null for a control that uses the system font; such a window measures as (0,
  // 0).
  if (!font) return size;
  HDC screen = ::GetDC(hwnd);
  if (!screen) return size;
  // A fresh DC does not carry the window's font, so it is selected for measuring; the old one goes
  // back before the DC is released.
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
  // The cast of a null pointer gives null, and MeasureWindowText then answers a width of 0.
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
  // Negative sizes become 0, so a caller may subtract margins from a narrow parent: 50 - 60 gives
  // width 0. SWP_NOZORDER keeps the z-order, and with it the tab order.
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
  // The scope needs a name: an unnamed temporary would end before Create runs.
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
  // The old brush is deleted first, because the CBrush can own just one handle.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(colour);
  if (m_hWnd) Invalidate();
}

BOOL PanePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Enter and Escape in a page's edit must not close it.
  if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return TRUE;
  // A real button with one of these ids sends its handle in lParam, so its click still arrives
  // here.
  return CDialog::OnCommand(wParam, lParam);
}

HBRUSH PanePage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Without the host's colours the page keeps the colour its box gave it.
  if (GetDrawItem()) m_crBack = HostBackColour();
  // The brush is rebuilt at each colour message, so a changed host colour shows at the next
  // painting.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(m_crBack);
  // Read-only and disabled edits ask with CTLCOLOR_STATIC, so they miss this branch and are
  // coloured like labels.
  if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(HostTextColour());
  }
  // The page keeps ownership of the returned brush; Windows does not delete it.
  return static_cast<HBRUSH>(m_brush.m_hObject);
}

void PanePage::Balloon(LPARAM edit, UINT textId) const {
  ShowRefusedBalloon(reinterpret_cast<HWND>(edit), m_hResources, textId);
}

}  // namespace Weldment
