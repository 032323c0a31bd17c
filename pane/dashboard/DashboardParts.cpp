// The dashboard's parts.
#include "dashboard/DashboardParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PaneServices.h"
#include "dashboard/DashboardDialog.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"

namespace Weldment {

namespace {

// Amounts closer to zero than this count as zero, so rounding left over from sums neither divides
// nor colours a bar.
constexpr double kEpsilon = 1e-8;
// COLORREF keeps red in the lowest byte: this one is red C1, green CC, blue D9, and 0x0000C8 below
// is a red.
constexpr COLORREF kDiagramBack = 0xD9CCC1;
constexpr COLORREF kRed = 0x0000C8;
constexpr COLORREF kGreen = 0x00A000;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGrey = 0x909090;
constexpr int kDiagramHeight = 32;
// The design sizes at the DPI in use.
int DiagramHeight() { return mvcScaleX(kDiagramHeight); }
int Banner() { return mvcScaleX(DashboardHeader::kBannerHeight); }
int Icon() { return mvcScaleX(DashboardHeader::kIconSize); }

// Part rows: caption, amount, percent.
constexpr int kConfigRow[3] = {3380, 3383, 3386};
constexpr int kMaterialRow[3] = {3032, 3035, 3038};
constexpr int kManufacturingRow[3] = {3033, 3036, 3039};
constexpr int kToolingRow[3] = {3041, 3042, 3043};
constexpr int kMarkupRow[3] = {3034, 3037, 3040};
constexpr int kFirstRow[3] = {3392, 3393, 3394};
constexpr int kSecondRow[3] = {3381, 3384, 3387};
constexpr int kThirdRow[3] = {3382, 3385, 3388};
constexpr int kFourthRow[3] = {3425, 3426, 3427};
// Markup is in neither list because parts and assemblies share its row; each setter shows or hides
// it on its own.
constexpr const int* kPartRows[] = {kConfigRow, kMaterialRow, kManufacturingRow, kToolingRow};
constexpr const int* kAssemblyRows[] = {kFirstRow, kSecondRow, kThirdRow, kFourthRow};
// The order from top to bottom for both kinds. Layout skips hidden rows, so one list serves parts
// and assemblies, and markup closes either.
constexpr const int* kDisplayOrder[] = {kConfigRow, kFirstRow, kSecondRow, kMaterialRow, kManufacturingRow,
                                         kToolingRow, kThirdRow, kFourthRow, kMarkupRow};

// Takes a corner and a size, not two corners. An empty band returns before a brush is made;
// otherwise the brush is deleted here, so callers own nothing.
void FillBand(HDC dc, int x, int y, int cx, int cy, COLORREF colour) {
  if (cx <= 0 || cy <= 0) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  RECT r{x, y, x + cx, y + cy};
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// A control the template lacks is passed over, so callers need not test for it.
void SetText(CWnd* parent, int id, const CString& text) {
  if (CWnd* item = parent->GetDlgItem(id)) item->SetWindowText(text);
}

CString NumberText(double value) { return FormatNumber(3, value, 2); }

}  // namespace

// Whole percents below 100000 in magnitude, one digit with an exponent from there on, which keeps
// the text short enough for its column. A small negative such as -0.3 prints as "-0" and is turned
// into "0%".
CString PercentText(double percent) {
  char buffer[64];
  if (std::fabs(percent) >= 100000.0)
    std::snprintf(buffer, sizeof buffer, "%.0e", percent);
  else
    std::snprintf(buffer, sizeof buffer, "%.0f", percent);
  CString text = CString::FromUtf8(buffer);
  // Exponents without leading zeros ("1e+06", not "1e+006").
  text.Replace(u"e+0", u"e+");
  text.Replace(u"e-0", u"e-");
  if (text == CString(u"-0")) text = u"0";
  return text + u"%";
}

BreakdownTexts BreakdownRowTexts(double amount, double total, bool signedRow) {
  BreakdownTexts texts;
  if (signedRow && std::fabs(amount) <= kEpsilon) return texts;
  texts.amount = u"[" + NumberText(signedRow ? std::fabs(amount) : amount) + u"]";
  // A total of zero gives 0 percent instead of a division by zero.
  double percent = std::fabs(total) < kEpsilon ? 0.0 : amount / total * 100.0;
  if (signedRow && std::fabs(percent) < 0.1) percent = 0.0;
  texts.percent = PercentText(percent);
  return texts;
}

// From 80 to 100 the change is 25 percent. Equal costs are answered first, so zero after zero is
// 0; any other cost after a last value that is not above kEpsilon counts as 100, since there is
// nothing to divide by.
double ChangePercent(double cost, double last) {
  if (cost - last == 0.0) return 0.0;
  if (last > kEpsilon) return (cost - last) / last * 100.0;
  return 100.0;
}

// The larger of the shown cost and the reference takes the full width and the other is scaled to
// it. During the animation the scale and the colour come from the target, so the lower bar stands
// still while the upper grows: width 200, reference 50, target 100 and current 25 give 50 above,
// 100 below, and red.
BarWidths ComputeBars(int width, double current, double reference, double target, bool animating) {
  BarWidths bars;
  const double shown = animating ? target : current;
  const double most = reference - shown > kEpsilon ? reference : shown;
  // Nothing to compare: no bars rather than a division by zero.
  if (std::fabs(most) <= kEpsilon) return bars;
  // Adding a half before floor rounds to the nearest pixel.
  bars.upper = static_cast<int>(std::floor(width * current / most + 0.5));
  bars.lower = static_cast<int>(std::floor(width * reference / most + 0.5));
  // Negative costs, or a last animation step that lands just past the target, would otherwise give
  // a bar outside the control.
  bars.upper = std::clamp(bars.upper, 0, width);
  bars.lower = std::clamp(bars.lower, 0, width);
  bars.upperRed = shown - reference > kEpsilon;
  return bars;
}

// ---- header ----

IMPLEMENT_DYNAMIC(DashboardHeader, PanePage)

BEGIN_MESSAGE_MAP(DashboardHeader, PanePage)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_MESSAGE(WM_PRINTCLIENT, &DashboardHeader::OnPrintMessage)
END_MESSAGE_MAP()

DashboardHeader::DashboardHeader(HINSTANCE resources, DashboardDialog* owner) : PanePage(resources), m_owner(owner) {}

BOOL DashboardHeader::CreateHeader(CWnd* parent) { return CreatePage(kTemplateId, parent); }

// The title is the bare text 3007 until SetTitle adds the kind.
BOOL DashboardHeader::OnInitDialog() {
  PanePage::OnInitDialog();
  m_title = Text(3007);
  SetBackgroundColor(kButtonBack);
  if (m_warning.SubclassDlgItem(3049, this)) {
    // COLORREF holds blue, green, red from the top byte down, but SetBackground gets alpha, red,
    // green, blue. The channels are taken apart and put back in that order with full alpha.
    m_warning.SetBackground(0xFF000000u | (GetRValue(kButtonBack) << 16) | (GetGValue(kButtonBack) << 8) |
                            GetBValue(kButtonBack));
    m_warning.SetPicture(GetResourceImage(u"WarningImage"));
  }
  Layout();
  return TRUE;
}

// The kind is kept because SetTotal writes it after the unit. The unit label is not rewritten
// here, so a new kind reaches it only with the next SetTotal.
void DashboardHeader::SetTitle(const CString& kindText) {
  m_kind = kindText;
  m_title = Text(3007) + u" " + kindText;
  if (m_hWnd) Invalidate();
}

// Without a window the total is dropped, not stored, so the header must be created first. The
// texts go in before Layout, which measures the total to place the unit behind it.
void DashboardHeader::SetTotal(double total) {
  if (!m_hWnd) return;
  SetText(this, 3014, FormatNumber(12, total, 2));
  SetText(this, 3015, UnitSymbol(7) + u"/" + m_kind);
  Layout();
  Invalidate();
}

// The unit is emptied too, as a unit beside words would make no sense. The next SetTotal writes
// both labels again.
void DashboardHeader::ShowNotCosted() {
  if (!m_hWnd) return;
  SetText(this, 3014, Text(kNotCostedText));
  SetText(this, 3015, CString());
  Layout();
  Invalidate();
}

// The tip is replaced on each call that shows the warning, even when it was already showing; the
// layout is redone only when the state changes.
void DashboardHeader::ShowWarning(bool show, const CString& tip) {
  const bool changed = m_bWarning != show;
  m_bWarning = show;
  if (show && m_warning.GetSafeHwnd()) m_warning.SetToolTipText(tip);
  ShowItem(this, 3049, show);
  // The total sits after the picture while it shows: it moves back when the warning leaves.
  if (changed && m_hWnd) {
    Layout();
    Invalidate();
  }
}

// The banner plus the taller of the total's text and the legend. A missing total counts as 14
// high.
int DashboardHeader::GetNeededHeight() const {
  CWnd* total = GetDlgItem(3014);
  const int text = total ? MeasureWindowText(total).cy : 14;
  return Banner() + std::max(text, mvcScaleX(kLegendHeight));
}

// The room ends at the expander with its margin of 5, less the 2 the text is set in from the left.
// Characters are dropped from the end until the rest fits together with the dots; in a very narrow
// pane only "..." is left.
CString DashboardHeader::GetFittedTitle() const {
  CRect client;
  GetClientRect(&client);
  const int room = client.Width() - Icon() - 5 - 2;
  CString title = m_title;
  if (MeasureText(this, title).cx <= room) return title;
  while (!title.IsEmpty() && MeasureText(this, title + u"...").cx > room) title = title.Left(title.GetLength() - 1);
  return title + u"...";
}

// Places the total, then the unit after the total's measured width, so it has to run whenever the
// text or the warning changes. With the warning showing and a text 30 high, the picture is 20 wide
// and the total starts at 35 instead of 10. The unit gets the remaining width, or 0 when none is
// left.
void DashboardHeader::Layout() {
  CWnd* total = GetDlgItem(3014);
  CWnd* unit = GetDlgItem(3015);
  if (!total || !unit) return;
  CRect client;
  GetClientRect(&client);
  const CSize size = MeasureWindowText(total);
  int x = 10;
  if (m_bWarning) {
    // The total keeps the dialog's font, whose height less 10 leaves a sliver: the picture is 16 wide at least.
    const int side = std::max(16, static_cast<int>(size.cy) - 10);
    PlaceItem(this, 3049, 10, Banner() + 5, side, 18);
    x = 10 + side + 5;
  }
  total->SetWindowPos(nullptr, x, Banner(), size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  const int unitX = x + size.cx + 5;
  unit->SetWindowPos(nullptr, unitX, Banner(), std::max(0, client.Width() - unitX), size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void DashboardHeader::OnSize(UINT nType, int cx, int cy) {
  PanePage::OnSize(nType, cx, cy);
  Layout();
}

// Drawing for both WM_PAINT and WM_PRINTCLIENT, so a printed image of the header matches the
// screen.
void DashboardHeader::iPaint(HDC dc) {
  CRect client;
  GetClientRect(&client);
  FillBand(dc, 0, 0, client.Width(), client.Height(), kButtonBack);
  FillBand(dc, 0, 0, client.Width(), Banner(), 0x6B4A2E);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0xFFFFFF);
  const CString title = GetFittedTitle();
  ::TextOutW(dc, 2, 2, title.GetString(), title.GetLength());
  // The expander: a triangle pointing down when expanded, right when collapsed.
  const int x = client.Width() - Icon() - 5, y = (Banner() - Icon()) / 2;
  HBRUSH white = ::CreateSolidBrush(0xFFFFFF);
  // The triangle is built from strips one pixel thick, each two pixels shorter than the one
  // before. An icon of 16 gives eight strips from 16 down to 2, as rows when expanded and as
  // columns when collapsed.
  for (int i = 0; i < Icon() / 2; ++i) {
    RECT r = m_collapsed ? RECT{x + i, y + i, x + i + 1, y + Icon() - i}
                         : RECT{x + i, y + 2 + i, x + Icon() - i, y + 3 + i};
    ::FillRect(dc, &r, white);
  }
  ::DeleteObject(white);
  FillBand(dc, 0, Banner(), client.Width(), 1, 0xC8C8C8);
}

void DashboardHeader::OnPaint() {
  CPaintDC dc(this);
  iPaint(dc.GetSafeHdc());
}

// The device context comes with the message and belongs to the sender, so it is not released here.
LRESULT DashboardHeader::OnPrintMessage(WPARAM wParam, LPARAM) {
  if (HDC dc = reinterpret_cast<HDC>(wParam)) iPaint(dc);
  return 0;
}

void DashboardHeader::OnLButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // Only the icon at the right end of the banner collapses.
  if (point.y < 0 || point.y >= Banner() || point.x < client.Width() - Icon() - 5) return;
  // The state changes before the repaint, so the triangle turns, and the owner is told last, when
  // the header is already consistent.
  m_collapsed = m_collapsed ? 0 : 1;
  Layout();
  Invalidate();
  if (m_owner) m_owner->SetCollapsed(m_collapsed != 0);
}

// ---- header toolbar ----

IMPLEMENT_DYNAMIC(HeaderToolbar, PanePage)

BEGIN_MESSAGE_MAP(HeaderToolbar, PanePage)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL HeaderToolbar::CreateToolbar(CWnd* parent) { return CreatePage(kTemplateId, parent); }

namespace {

// Each button's picture among the named images and the text of its tip.
struct HeaderCommand {
  int controlId;
  const char16_t* image;
  UINT tipText;
};
constexpr HeaderCommand kHeaderCommands[] = {
    {3021, u"headercancelnormal", 3043}, {3020, u"headerhelpnormal", 3044}, {3024, u"costingoptionsnormal", 3241}};

}  // namespace

// The tip control has to exist before the loop adds tools to it.
BOOL HeaderToolbar::OnInitDialog() {
  PanePage::OnInitDialog();
  SetBackgroundColor(kButtonBack);
  m_toolTip.Create(this);
  m_toolTip.Activate(TRUE);
  for (const HeaderCommand& command : kHeaderCommands) {
    // An id other than 3021 and 3020 falls through to m_options, so another entry in the table
    // needs its own branch here.
    mvcHeaderButton& button = command.controlId == 3021 ? m_cancel : command.controlId == 3020 ? m_help : m_options;
    if (!button.SubclassDlgItem(command.controlId, this)) continue;
    // The picture names the command; the name is its tip.
    button.SetImages(GetResourceImage(command.image), nullptr);
    m_toolTip.AddTool(&button, Text(command.tipText).GetString());
  }
  Layout();
  return TRUE;
}

// 3021 sits at the right edge with 3020 one pixel to its left, and 3024 is at the left edge. A
// client 200 wide with buttons of 24 puts them at 176, 151 and 0.
void HeaderToolbar::Layout() {
  CRect client;
  GetClientRect(&client);
  if (!GetDlgItem(3020)) return;
  // The buttons take their pictures' size, which fits the strip's height.
  const int w = mvcScaleX(kButtonImageSize), h = w;
  const int y = (client.Height() - h) / 2;
  PlaceItem(this, 3021, client.Width() - w, y, w, h);
  PlaceItem(this, 3020, client.Width() - 2 * w - 1, y, w, h);
  PlaceItem(this, 3024, 0, y, w, h);
}

void HeaderToolbar::OnSize(UINT nType, int cx, int cy) {
  PanePage::OnSize(nType, cx, cy);
  Layout();
}

// Cancel goes to the parent window as a message, and SendMessage returns only once the parent has
// handled it. The other two raise this page's delegates. Unknown ids go on to the base class.
BOOL HeaderToolbar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case 3021:
        if (CWnd* parent = GetParent()) parent->SendMessage(kMsgPaneCancel, 0, 0);
        return TRUE;
      case 3020: HelpClicked(); return TRUE;
      case 3024: OptionsClicked(); return TRUE;
      default: break;
    }
  }
  return PanePage::OnCommand(wParam, lParam);
}

// ---- breakdown ----

IMPLEMENT_DYNAMIC(DashboardBreakdownDialog, PanePage)

BEGIN_MESSAGE_MAP(DashboardBreakdownDialog, PanePage)
ON_MESSAGE(WM_PRINTCLIENT, &DashboardBreakdownDialog::OnPrintMessage)
END_MESSAGE_MAP()

BOOL DashboardBreakdownDialog::CreateBreakdown(CWnd* parent) { return CreatePage(kTemplateId, parent); }

// Captions that stay the same are set once here. Those of the first three assembly rows depend on
// nesting, so SetAssemblyRows writes them.
BOOL DashboardBreakdownDialog::OnInitDialog() {
  PanePage::OnInitDialog();
  SetBackgroundColor(kButtonBack);
  SetText(this, 3031, Text(3137));
  SetText(this, 3380, Text(3389));
  SetText(this, 3032, Text(3138));
  SetText(this, 3033, Text(3018));
  SetText(this, 3041, Text(3284));
  SetText(this, 3034, Text(3012));
  SetText(this, 3426, Text(3428));
  return TRUE;
}

void DashboardBreakdownDialog::iShowRow(const int* ids, bool shown) {
  for (int i = 0; i < 3; ++i) ShowItem(this, ids[i], shown);
}

// Writes the amount and the percent only. The caption and the row's visibility are left to the
// callers.
void DashboardBreakdownDialog::iFill(const int* ids, double amount, double total, bool signedRow) {
  const BreakdownTexts texts = BreakdownRowTexts(amount, total, signedRow);
  SetText(this, ids[1], texts.amount);
  SetText(this, ids[2], texts.percent);
}

// Switches the page to part rows: whole groups first, then the single rows that depend on the
// values, because the loop over kPartRows would show them again. A negative tooling cost means the
// row does not apply, while zero still shows it.
void DashboardBreakdownDialog::SetPartRows(double total, double material, double manufacturing, double markup,
                                           double tooling, double configuration, bool markupApplied, bool multibody,
                                           bool notCosted) {
  for (const int* row : kAssemblyRows) iShowRow(row, false);
  for (const int* row : kPartRows) iShowRow(row, true);
  m_mode = 0;
  iShowRow(kToolingRow, tooling >= 0.0);
  iShowRow(kConfigRow, multibody);
  iShowRow(kMarkupRow, markupApplied);
  iFill(kMaterialRow, material, total, false);
  iFill(kManufacturingRow, manufacturing, total, false);
  iFill(kMarkupRow, markup, total, true);
  // The markup amount is written without its sign, so the caption has to change with it: 3012
  // above zero, 3132 otherwise.
  SetText(this, kMarkupRow[0], Text(markup > 0.0 ? 3012 : 3132));
  if (tooling >= 0.0) iFill(kToolingRow, tooling, total, false);
  iFill(kConfigRow, configuration, total, false);
  // This must follow the fills above, which would write the figures back.
  if (notCosted)
    for (const int* row : {kMaterialRow, kManufacturingRow, kMarkupRow, kToolingRow, kConfigRow}) {
      SetText(this, row[1], CString());
      SetText(this, row[2], CString());
    }
  Layout();
}

// Switches the page to assembly rows. `nested` selects the other captions for the first three
// rows; the amounts are treated alike in both cases.
void DashboardBreakdownDialog::SetAssemblyRows(double total, double first, double second, double third,
                                               double markup, double fourth, bool markupApplied, bool nested) {
  for (const int* row : kPartRows) iShowRow(row, false);
  m_mode = 2;
  SetText(this, kSecondRow[0], Text(nested ? 3412 : 3390));
  SetText(this, kThirdRow[0], Text(nested ? 3414 : 3391));
  SetText(this, kFirstRow[0], Text(nested ? 3413 : 3395));
  for (const int* row : kAssemblyRows) iShowRow(row, true);
  iShowRow(kMarkupRow, markupApplied);
  // These two rows are hidden when they have nothing to show. The tests come after the loop, which
  // has just made all the assembly rows visible.
  iShowRow(kThirdRow, third >= kEpsilon);
  iShowRow(kFourthRow, fourth > 0.0);
  iFill(kFirstRow, first, total, false);
  iFill(kSecondRow, second, total, false);
  iFill(kFourthRow, fourth, total, true);
  SetText(this, kFourthRow[0], fourth > 0.0 ? Text(3428) : CString());
  iFill(kThirdRow, third, total, false);
  iFill(kMarkupRow, markup, total, true);
  SetText(this, kMarkupRow[0], Text(markup > 0.0 ? 3012 : 3132));
  Layout();
}

// Stacks the visible rows without gaps and then fits the window's height to them, so it must
// follow any change of visibility. The amount starts at 45 percent of the width and the percent at
// 80: in 200 pixels the amount is at 90 and 70 wide, the percent at 160 and 35 wide, with 5 left
// over.
void DashboardBreakdownDialog::Layout() {
  CRect client;
  GetClientRect(&client);
  const CRect title = ItemRect(this, 3031);
  int y = title.bottom + 2;
  // The material caption gives the height for all rows, even while it is hidden for an assembly.
  const int rowHeight = std::max(14, static_cast<int>(ItemRect(this, kMaterialRow[0]).Height()));
  const int w = client.Width();
  // The title keeps to the width the dashboard has, as the rows do.
  PlaceItem(this, 3031, title.left, title.top, std::max(0, w - static_cast<int>(title.left) - 5), title.Height());
  for (const int* row : kDisplayOrder) {
    CWnd* caption = GetDlgItem(row[0]);
    // The row's own state, so that rows laid out while the dashboard is hidden keep their places.
    if (!caption || !(caption->GetStyle() & WS_VISIBLE)) continue;
    PlaceItem(this, row[0], 5, y, w * 45 / 100, rowHeight);
    PlaceItem(this, row[1], w * 45 / 100, y, w * 35 / 100, rowHeight);
    PlaceItem(this, row[2], w * 80 / 100, y, w - w * 80 / 100 - 5, rowHeight);
    y += rowHeight;
  }
  // SWP_NOMOVE makes the zeros meaningless; the width stays and only the height follows the rows.
  SetWindowPos(nullptr, 0, 0, w, y + 5, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

LRESULT DashboardBreakdownDialog::OnPrintMessage(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (!dc) return 0;
  CRect client;
  GetClientRect(&client);
  FillBand(dc, 0, 0, client.Width(), client.Height(), kButtonBack);
  return 0;
}

// ---- diagram ----

IMPLEMENT_DYNAMIC(HorizontalDiagram, CWnd)

BEGIN_MESSAGE_MAP(HorizontalDiagram, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_PRINTCLIENT, &HorizontalDiagram::OnPrintMessage)
END_MESSAGE_MAP()

BOOL HorizontalDiagram::CreateDiagram(CWnd* parent, const CRect& rect) {
  // Static is a class Windows already has, so none needs registering. The message map above takes
  // over its painting.
  return CWnd::Create(u"Static", u"", WS_CHILD | WS_VISIBLE, rect, parent, 0xFFFE);
}

// Turning one mode on turns the other off, but turning one off does not bring the other back. With
// both off only the background is painted.
void HorizontalDiagram::SetBaselineMode(bool on, double baseline) {
  m_baselineMode = on;
  m_baseline = baseline;
  if (on) m_changeMode = false;
}

// A negative previous cost means "keep the one already stored".
void HorizontalDiagram::SetChangeMode(bool on, double previous) {
  m_changeMode = on;
  if (previous >= 0.0) m_previous = previous;
  if (on) m_baselineMode = false;
}

// During an animation m_current is only a point on the way, so the cost being replaced is the
// target. If 100 is still growing and stands at 40 when 120 arrives, the previous cost is 100.
// This must be read before m_current is overwritten.
void HorizontalDiagram::SetCost(double cost) {
  m_previous = m_animating ? m_target : m_current;
  m_current = cost;
  StartAnimation();
}

// A text set here takes the place of the number on the upper bar until an empty one is set.
void HorizontalDiagram::SetCurrentText(const CString& text) {
  m_currentText = text;
  if (m_hWnd) Invalidate();
}

// Lets the upper bar grow from zero to the cost in about thirty ticks, 5 at a time for a cost of
// 150. A cost of zero has nothing to grow, so the timer is stopped and the control repainted at
// once.
void HorizontalDiagram::StartAnimation() {
  if (std::fabs(m_current) > kEpsilon) {
    m_target = m_current;
    m_current = 0.0;
    m_animating = true;
    m_step = m_target / 30.0;
    if (m_hWnd) SetTimer(kDiagramTimer, kDiagramPeriodMs, nullptr);
  } else {
    m_animating = false;
    if (m_hWnd) {
      KillTimer(kDiagramTimer);
      Invalidate();
      UpdateWindow();
    }
  }
}

// The timer is stopped on each tick and set again only while the bar is short of the target.
void HorizontalDiagram::OnTimer(UINT_PTR id) {
  if (id != kDiagramTimer) return;
  KillTimer(kDiagramTimer);
  if (m_target - m_current > kEpsilon) {
    m_current += m_step;
    Invalidate();
    SetTimer(kDiagramTimer, kDiagramPeriodMs, nullptr);
  } else {
    // Thirty added steps need not sum exactly to the target, so the exact value is put in at the
    // end. A negative target arrives here on its first tick.
    m_current = m_target;
    m_animating = false;
    Invalidate();
  }
}

BarWidths HorizontalDiagram::GetBars() const {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const double reference = m_baselineMode ? m_baseline : m_previous;
  return ComputeBars(client.Width(), m_current, reference, m_target, m_animating);
}

// The current cost is the upper half and the reference the lower. The upper number is taken from
// m_current, so it counts up with the bar unless a text replaces it. Both labels are drawn twice,
// dark and one pixel down and right, then white, to stay readable over bar and background alike.
void HorizontalDiagram::PaintTo(HDC dc) {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height(), half = h / 2;
  FillBand(dc, 0, 0, w, h, kDiagramBack);
  if (!m_baselineMode && !m_changeMode) return;
  const BarWidths bars = GetBars();
  FillBand(dc, 0, 0, bars.upper, half, bars.upperRed ? kRed : kGreen);
  FillBand(dc, 0, half, bars.lower, half, m_baselineMode ? kBlack : kGrey);
  FillBand(dc, 0, 0, m_baselineMode ? 1 : 2, h, kBlack);
  ::SetBkMode(dc, TRANSPARENT);
  const double reference = m_baselineMode ? m_baseline : m_previous;
  const CString lower = FormatNumber(3, reference, 2);
  const CString upper = m_currentText.IsEmpty() ? FormatNumber(3, m_current, 2) : m_currentText;
  ::SetTextColor(dc, 0x2E2E2E);
  ::TextOutW(dc, 6, half + 1, lower.GetString(), lower.GetLength());
  ::TextOutW(dc, 6, 1, upper.GetString(), upper.GetLength());
  ::SetTextColor(dc, 0xFFFFFF);
  ::TextOutW(dc, 5, half, lower.GetString(), lower.GetLength());
  ::TextOutW(dc, 5, 0, upper.GetString(), upper.GetLength());
}

void HorizontalDiagram::OnPaint() {
  CPaintDC dc(this);
  PaintTo(dc.GetSafeHdc());
}

LRESULT HorizontalDiagram::OnPrintMessage(WPARAM wParam, LPARAM) {
  if (HDC dc = reinterpret_cast<HDC>(wParam)) PaintTo(dc);
  return 0;
}

// ---- comparison ----

IMPLEMENT_DYNAMIC(DashboardComparisonDialog, PanePage)

BEGIN_MESSAGE_MAP(DashboardComparisonDialog, PanePage)
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &DashboardComparisonDialog::OnPrintMessage)
END_MESSAGE_MAP()

BOOL DashboardComparisonDialog::CreateComparison(CWnd* parent) { return CreatePage(kTemplateId, parent); }

BOOL DashboardComparisonDialog::OnInitDialog() {
  PanePage::OnInitDialog();
  SetBackgroundColor(kButtonBack);
  // The diagram must exist before Layout, which returns without it. Layout replaces the width of
  // 10.
  m_diagram.CreateDiagram(this, CRect(0, 0, 10, DiagramHeight()));
  Layout();
  return TRUE;
}

// Also undoes ShowNotCosted by showing the percent and arrow again and clearing the replacement
// text.
void DashboardComparisonDialog::SetCost(double cost) {
  ShowItem(this, 3019, true);
  ShowItem(this, 3379, false);
  ShowItem(this, 3026, true);
  ShowItem(this, 3027, true);
  m_diagram.SetCurrentText(CString());
  m_diagram.SetCost(cost);
  // The percent is taken before m_last moves on to the new cost; the other way round it would be 0
  // each time.
  const double percent = ChangePercent(cost, m_last);
  SetText(this, 3026, PercentText(percent));
  m_last = cost;
  // Only a rise points up; an unchanged cost gives 0 percent and the down arrow.
  m_bArrowUp = percent > 0.0;
  SetText(this, 3027, m_bArrowUp ? CString(u"\u25B2") : CString(u"\u25BC"));
}

// Has to come after SetCost, which would bring the percent, the arrow and the number back.
void DashboardComparisonDialog::ShowNotCosted() {
  // A change against a part that has no figure is no change of price.
  ShowItem(this, 3026, false);
  ShowItem(this, 3027, false);
  m_diagram.SetCurrentText(Text(kNotCostedText));
}

CString DashboardComparisonDialog::GetPercentText() const {
  CString text;
  if (CWnd* label = GetDlgItem(3026)) label->GetWindowText(text);
  return text;
}

// 3019 and 3379 share one place in the layout, as do the captions 3024 and 3025, so one of each
// pair shows at a time. BM_SETCHECK sends no click, so this does not lead back into OnCommand.
void DashboardComparisonDialog::iSetBaselineShown(bool shown) {
  m_bBaseline = shown;
  ShowItem(this, 3019, !shown);
  ShowItem(this, 3379, shown);
  if (CWnd* check = GetDlgItem(3379)) check->SendMessage(BM_SETCHECK, shown ? BST_CHECKED : BST_UNCHECKED, 0);
  ShowItem(this, 3024, !shown);
  ShowItem(this, 3025, shown);
}

// m_last becomes the baseline, so the next SetCost gives its percent against that. The percent
// already on screen is not rewritten here.
void DashboardComparisonDialog::ShowBaseline(double baseline) {
  m_diagram.SetBaselineMode(true, baseline);
  iSetBaselineShown(true);
  m_last = baseline;
  Layout();
}

// Both calls are needed, since leaving baseline mode does not switch change mode on. A negative
// `previous` keeps the reference the diagram has.
void DashboardComparisonDialog::HideBaseline(double previous) {
  m_diagram.SetBaselineMode(false, 0.0);
  m_diagram.SetChangeMode(true, previous);
  iSetBaselineShown(false);
  Layout();
}

// The controls are switched before the delegate runs, so its handler already finds the new state.
// The diagram's own mode is left to ShowBaseline and HideBaseline.
BOOL DashboardComparisonDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == 3019 || id == 3379) && HIWORD(wParam) == BN_CLICKED) {
    iSetBaselineShown(!m_bBaseline);
    BaselineToggled();
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

void DashboardComparisonDialog::Layout() {
  if (!m_diagram.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), b = 20;
  const CSize title = MeasureWindowText(GetDlgItem(3022));
  PlaceItem(this, 3022, 0, 0, title.cx, title.cy);
  const int t = title.cy, u = w - 10 - b;
  PlaceItem(this, 3026, u - 5 - 22, 0, w - (u - 5 - 22), t);
  PlaceItem(this, 3027, u - 5 - 22, t + 5, 22 + 5, 14);
  // Only the lower caption in use is measured, so the column can change width with the baseline;
  // ShowBaseline and HideBaseline lay out again for that reason.
  const int k = std::max(TextWidthOf(GetDlgItem(3023)), TextWidthOf(GetDlgItem(m_bBaseline ? 3025 : 3024))) + 5;
  // The diagram keeps at least 120 pixels and the captions give way. With k at 60, a width of 300
  // starts it at 65 and makes it 205 wide; a width of 200 starts it at 50, 120 wide, and cuts the
  // captions to 45.
  const int x = u - 120 - 5 < k ? u - 120 : k + 5;
  const int y = t + 5 + 14 + 5;
  m_diagram.SetWindowPos(nullptr, x, y, std::max(0, u - x), DiagramHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  for (int id : {3023, 3024, 3025}) {
    const int row = id == 3023 ? 0 : 1;
    PlaceItem(this, id, std::max(5, x - 5 - k), y + row * DiagramHeight() / 2, std::min(k, x - 5), DiagramHeight() / 2);
  }
  PlaceItem(this, 3019, u, y + DiagramHeight() - b, b, b);
  PlaceItem(this, 3379, u, y + DiagramHeight() - b, b, b);
  // The height depends on the title and the diagram, not on the present height. The OnSize this
  // causes therefore arrives at the same size, and the layout settles.
  SetWindowPos(nullptr, 0, 0, w, y + DiagramHeight() + 5, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DashboardComparisonDialog::OnSize(UINT nType, int cx, int cy) {
  PanePage::OnSize(nType, cx, cy);
  Layout();
}

void DashboardComparisonDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  FillBand(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height(), kButtonBack);
  FillBand(dc.GetSafeHdc(), 0, client.Height() - 1, client.Width(), 1, 0xC8C8C8);
}

LRESULT DashboardComparisonDialog::OnPrintMessage(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (!dc) return 0;
  CRect client;
  GetClientRect(&client);
  FillBand(dc, 0, 0, client.Width(), client.Height(), kButtonBack);
  FillBand(dc, 0, client.Height() - 1, client.Width(), 1, 0xC8C8C8);
  return 0;
}

// ---- commands ----

IMPLEMENT_DYNAMIC(DashboardCommandDialog, PanePage)

BEGIN_MESSAGE_MAP(DashboardCommandDialog, PanePage)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL DashboardCommandDialog::CreateCommands(CWnd* parent) { return CreatePage(kTemplateId, parent); }

namespace {
// One command button: its control id, the name of its picture and the id of its tip text.
struct CommandButton {
  int id;
  const char16_t* image;
  UINT tip;
};
// The position here is also the index into m_buttons, so the two must keep the same order. The ids
// 3031 and 3032 name captions on the breakdown page as well, so a lookup must go through the right
// page.
constexpr CommandButton kCommandButtons[4] = {
    {3028, u"createrpt_up", 3126}, {3029, u"sendrpt_up", 3128}, {3031, u"updaterpt_up", 3225}, {3032, u"PackAndGo_20", 3452}};
constexpr COLORREF kCommandTipColour = 15396891;
}  // namespace

BOOL DashboardCommandDialog::OnInitDialog() {
  PanePage::OnInitDialog();
  SetBackgroundColor(kButtonBack);
  m_toolTip.Create(this);
  // A tooltip control breaks its text into lines only once a maximum width is set.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kCommandTipColour);
  for (int i = 0; i < 4; ++i) {
    const CommandButton& entry = kCommandButtons[i];
    mvcBitmapButton& button = m_buttons[i];
    if (!button.SubclassDlgItem(entry.id, this)) continue;
    m_toolTip.AddTool(&button, Text(entry.tip).GetString());
    button.SetToolTip(&m_toolTip);
    button.SetImage(GetResourceImage(entry.image), kButtonBack);
  }
  Layout();
  // Fixes the strip's height only. The width is 0 until the window is sized again, and OnSize then
  // places the buttons.
  SetWindowPos(nullptr, 0, 0, 0, mvcGetButtonSize() + mvcScaleX(5), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Null for an id outside the table, and also for a button whose control was not found in the
// template.
mvcBitmapButton* DashboardCommandDialog::GetButton(int id) {
  for (int i = 0; i < 4; ++i)
    if (kCommandButtons[i].id == id) return m_buttons[i].GetSafeHwnd() ? &m_buttons[i] : nullptr;
  return nullptr;
}

CString DashboardCommandDialog::GetToolTipText(int id) const {
  for (const CommandButton& entry : kCommandButtons)
    if (entry.id == id) return Text(entry.tip);
  return CString();
}

// Hides the update button whatever `on` is, so ShowReportFileCommands has to be called afterwards
// if that button is to show.
void DashboardCommandDialog::EnableReportCommands(bool on) {
  for (int id : {3028, 3029, 3032}) EnableItem(this, id, on);
  ShowItem(this, 3031, false);
}

void DashboardCommandDialog::ShowReportFileCommands(bool shown) {
  ShowItem(this, 3029, shown);
  ShowItem(this, 3031, shown);
}

// Create, pack and send run from the right edge to the left, and update stands alone at the left.
// With buttons of 24, a margin of 5 and a width of 200 they are at 171, 147, 123 and 5.
void DashboardCommandDialog::Layout() {
  if (!GetDlgItem(3028) || !GetDlgItem(3032)) return;
  CRect client;
  GetClientRect(&client);
  const int b = mvcGetButtonSize(), s5 = mvcScaleX(5), w = client.Width();
  PlaceItem(this, 3028, w - s5 - b, s5, b, b);
  // Send stands beside create, not in its place: both are offered once a report was written.
  PlaceItem(this, 3029, w - s5 - 3 * b, s5, b, b);
  PlaceItem(this, 3032, w - s5 - 2 * b, s5, b, b);
  PlaceItem(this, 3031, s5, s5, b, b);
}

void DashboardCommandDialog::OnSize(UINT nType, int cx, int cy) {
  PanePage::OnSize(nType, cx, cy);
  Layout();
}

// 3030 has no entry in kCommandButtons, so it gets no picture or tip here, but a click on it still
// raises its delegate.
BOOL DashboardCommandDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case 3028: CreateReportClicked(); return TRUE;
      case 3029: SendReportClicked(); return TRUE;
      case 3030: Command3030Clicked(); return TRUE;
      case 3031: UpdateReportClicked(); return TRUE;
      case 3032: PackAndGoClicked(); return TRUE;
      default: break;
    }
  }
  return PanePage::OnCommand(wParam, lParam);
}

}  // namespace Weldment
