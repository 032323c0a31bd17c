// The build settings page of a 3D-printed body.
#include "stock/StockBodyAdditiveMfgDialog.h"

#include <algorithm>
#include <cmath>

#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "stock/StockDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/CDC.h"

namespace Weldment {

namespace {

// The ids down to kPrintedPreview are controls of the page's template. They double as keys of
// m_edits and m_buttons, so a changed id must be changed in the template as well.
constexpr int kFront = 3319;
constexpr int kTop = 3317;
constexpr int kRight = 3320;
constexpr int kFlip = 3323;
constexpr int kPrintedWallEdit = 3224;
constexpr int kPrintedCostEdit = 3225;
constexpr int kInfillEdit = 3226;
constexpr int kPrintedWallReset = 3289;
constexpr int kPrintedCostReset = 3292;
constexpr int kInfillReset = 3294;
constexpr int kPrintedPreview = 3311;

// The tip is a string id that OnInitDialog passes to Text(), not a control id. Both kinds use the
// same numbers: 3325 is the tip of kFront here, but a unit label of the size table where it is
// used as a control.
struct ButtonImage {
  int id;
  const char16_t* image;
  UINT tip;
};
constexpr ButtonImage kButtons[] = {{kFront, u"FrontPlane", 3325},   {kTop, u"TopPlane", 3324},
                                   {kRight, u"RightPlane", 3326},   {kFlip, u"FlipDirection", 3327},
                                   {kPrintedWallReset, u"ResetImage", 3315}, {kPrintedCostReset, u"ResetImage", 3315},
                                   {kInfillReset, u"ResetImage", 3315}};

// The size table's values stay plain statics, so that the page colours an exceeded axis red.
constexpr int kPrintedStaticIds[] = {3287, 3288, 3290, 3291, 3293, 3295, 3312, 3313, 3315, 3318,
                              3321, 3322, 3325, 3327, 3329, 3331};
// Size table values by row and axis.
constexpr int kPrintedFirstRow[3] = {3314, 3316, 3324};
// The index is the axis, 0 for X up to 2 for Z, as in SetSizes and m_bExceeded; ArrangeControls
// lists the columns in the opposite order because it places them from the right.
constexpr int kPrintedSecondRow[3] = {3326, 3328, 3330};

// A dark red: pure red on the pane's light grey is too faint to read (contrast under 4.5:1).
constexpr COLORREF kExceededRed = RGB(192, 0, 0);

double Length(const mvuVec3d& v) { return std::sqrt(v.X() * v.X() + v.Y() * v.Y() + v.Z() * v.Z()); }

// True for the same and for the opposite direction, whatever the lengths: (0, 0, 2) and (0, 0, -1)
// give a normalised dot product of -1, whose absolute value is 1. The tolerance of 1e-8 on the
// cosine allows an angle of about 0.00014 radians. A zero vector has no direction and is parallel
// to nothing, which also keeps the division from seeing zero.
bool Parallel(const mvuVec3d& a, const mvuVec3d& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return false;
  const double dot = (a.X() * b.X() + a.Y() * b.Y() + a.Z() * b.Z()) / (la * lb);
  return std::fabs(std::fabs(dot) - 1.0) < 1e-8;
}

mvuVec3d Negated(const mvuVec3d& v) { return mvuVec3d(-v.X(), -v.Y(), -v.Z()); }

}  // namespace

// The page keeps no costing logic. The setters fill the controls, while user input runs through
// OnCommand or the WM_USER messages, updates the page's own state first and then calls the parent
// StockDialog, which can read the new value back through the getters.
IMPLEMENT_DYNAMIC(StockBodyAdditiveMfgDialog, PanePage)

BEGIN_MESSAGE_MAP(StockBodyAdditiveMfgDialog, PanePage)
ON_MESSAGE(WM_USER + 100, &StockBodyAdditiveMfgDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &StockBodyAdditiveMfgDialog::OnCharRefused)
ON_MESSAGE(WM_USER + 105, &StockBodyAdditiveMfgDialog::OnButtonHover)
ON_MESSAGE(WM_USER + 106, &StockBodyAdditiveMfgDialog::OnButtonLeave)
ON_WM_CTLCOLOR()
ON_WM_SIZE()
END_MESSAGE_MAP()

StockBodyAdditiveMfgDialog::StockBodyAdditiveMfgDialog(HINSTANCE resources) : PanePage(resources) {}

// Null when the parent is not a StockDialog, so callers test the result before they notify it.
StockDialog* StockBodyAdditiveMfgDialog::iStockDialog() const { return dynamic_cast<StockDialog*>(GetParent()); }

// Null for an id that is not in the map, which includes any call before OnInitDialog has filled
// it.
mvcBitmapButton* StockBodyAdditiveMfgDialog::GetButton(int id) {
  const auto it = m_buttons.find(id);
  return it == m_buttons.end() ? nullptr : it->second.get();
}

BOOL StockBodyAdditiveMfgDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_preview.SubclassDlgItem(kPrintedPreview, this);
  CString previewText;
  m_preview.GetWindowText(previewText);
  m_preview.SetText(previewText);
  // These labels are wrapped so that ArrangeControls can ask them for their text width. A label
  // missing from the template is skipped, and code that runs later looks it up with count or find.
  for (int id : kPrintedStaticIds) {
    auto label = std::make_unique<mvcStatic>();
    if (!label->SubclassDlgItem(id, this)) continue;
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
    m_statics[id] = std::move(label);
  }
  for (int id : {kPrintedWallEdit, kPrintedCostEdit, kInfillEdit}) {
    auto edit = std::make_unique<mvcBaseEdit>();
    edit->SubclassDlgItem(id, this);
    edit->SetNumberMode(true, true);
    edit->SetValidate(true);
    m_edits[id] = std::move(edit);
  }
  m_edits[kInfillEdit]->SetPercent(true);
  m_statics[3288]->SetText(UnitSymbol(0));
  m_statics[3291]->SetText(UnitSymbol(7));
  // The tooltip must exist before the button loop, since each button is added to it as a tool.
  m_toolTip.Create(this);
  // Setting a maximum width makes a Windows tooltip honour line breaks in its text; the huge value
  // keeps it from wrapping lines by itself.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  for (const ButtonImage& entry : kButtons) {
    auto button = std::make_unique<mvcBitmapButton>();
    button->SubclassDlgItem(entry.id, this);
    button->SetImage(GetResourceImage(entry.image), kButtonBack);
    m_toolTip.AddTool(button.get(), Text(entry.tip).GetString());
    button->SetToolTip(&m_toolTip);
    m_buttons[entry.id] = std::move(button);
  }
  // The reset buttons start disabled and are left out of EnablePage, so after this only
  // EnableReset changes their state.
  for (int id : {kPrintedWallReset, kPrintedCostReset, kInfillReset}) EnableItem(this, id, false);
  for (int id : {3325, 3331}) m_statics[id]->SetText(UnitSymbol(0));
  // This has to come last: the layout measures the unit texts set above, and the page height
  // follows from it.
  ArrangeControls(true);
  return TRUE;
}

void StockBodyAdditiveMfgDialog::EnablePage(bool enabled) {
  for (int id : {kPrintedWallEdit, kPrintedCostEdit, kInfillEdit, 3288, 3291, kFront, kTop, kRight, kFlip, kPrintedPreview})
    EnableItem(this, id, enabled);
  // The preview is ticked once, the first time the page is enabled. A click on the check box
  // clears the same flag, so a later enable does not override the user's choice.
  if (enabled && m_bFirstPreview && m_preview.GetSafeHwnd()) {
    m_preview.SetCheck(BST_CHECKED);
    m_bFirstPreview = false;
  }
}

// The remembered text is what iCommit compares with, so a value set by code does not count as a
// user's change when the box loses focus.
void StockBodyAdditiveMfgDialog::iSetEdit(int editId, const CString& text, const CString& last) {
  if (CWnd* edit = GetDlgItem(editId)) edit->SetWindowText(text);
  m_lastText[editId] = last;
}

void StockBodyAdditiveMfgDialog::SetWallThickness(double value) {
  const CString text = FormatNumber(12, value, 2);
  iSetEdit(kPrintedWallEdit, text, text);
  if (m_statics.count(3288)) m_statics[3288]->SetText(UnitSymbol(0));
}

double StockBodyAdditiveMfgDialog::GetWallThickness() const {
  return ReadBoxNumber(GetDlgItem(kPrintedWallEdit), kTypedAmountRange);
}

void StockBodyAdditiveMfgDialog::SetStructuralCost(double value) {
  const CString text = FormatNumber(12, value, 2);
  iSetEdit(kPrintedCostEdit, text, text);
  if (m_statics.count(3291)) m_statics[3291]->SetText(UnitSymbol(7));
}

double StockBodyAdditiveMfgDialog::GetStructuralCost() const {
  return ReadBoxNumber(GetDlgItem(kPrintedCostEdit), kTypedAmountRange);
}

// Takes a fraction: 0.25 is shown as 25 with a percent sign. The text is remembered without the
// sign because iCommit strips it before comparing; remembering it with the sign would make an
// untouched box look changed.
void StockBodyAdditiveMfgDialog::SetInfill(double fraction) {
  const CString number = FormatNumber(12, fraction * 100.0, 1);
  iSetEdit(kInfillEdit, number + u"%", number);
}

// The inverse of SetInfill: a box showing 25% returns 0.25.
double StockBodyAdditiveMfgDialog::GetInfill() const {
  return ReadBoxNumber(GetDlgItem(kInfillEdit), kPercentRange) * 0.01;
}

void StockBodyAdditiveMfgDialog::SetVolume(double value) {
  const auto it = m_statics.find(3295);
  if (it != m_statics.end()) it->second->SetText(Text(3296) + u" " + FormatNumber(13, value, 4));
}

void StockBodyAdditiveMfgDialog::iPressPlane(int buttonId) {
  for (int id : {kFront, kTop, kRight})
    if (mvcBitmapButton* button = GetButton(id)) button->SetChecked(id == buttonId ? 1 : 0);
}

// Parallel ignores the sign, so (0, 0, -1) presses the same plane button as (0, 0, 1); the sign is
// shown by the flip button alone. The direction itself is kept as given.
void StockBodyAdditiveMfgDialog::SetBuildDirection(const mvuVec3d& direction) {
  if (Parallel(direction, m_top))
    iPressPlane(kTop);
  else if (Parallel(direction, m_front))
    iPressPlane(kFront);
  else if (Parallel(direction, m_right))
    iPressPlane(kRight);
  const mvuVec3d& d = direction;
  m_bFlipped = d.X() == -1.0 || d.Y() == -1.0 || d.Z() == -1.0;
  if (mvcBitmapButton* flip = GetButton(kFlip)) flip->SetChecked(m_bFlipped ? 1 : 0);
  m_direction = direction;
}

void StockBodyAdditiveMfgDialog::SetSizes(const mvuVec3d& first, const mvuVec3d& second) {
  const double a[3] = {first.X(), first.Y(), first.Z()};
  const double b[3] = {second.X(), second.Y(), second.Z()};
  for (int axis = 0; axis < 3; ++axis) {
    SetDlgItemText(kPrintedFirstRow[axis], FormatNumber(12, a[axis], 2));
    SetDlgItemText(kPrintedSecondRow[axis], FormatNumber(12, b[axis], 2));
    // One-sided: an axis is exceeded only if the first size is larger than the second by more than
    // 0.0001. A first size of 200.5 against 200 is marked, while equal sizes or a smaller first
    // size are not.
    m_bExceeded[axis] = a[axis] - b[axis] > 1e-4;
  }
  for (int id : {3325, 3331})
    if (m_statics.count(id)) m_statics[id]->SetText(UnitSymbol(0));
  // New numbers can change the column widths, so the table is laid out again, without changing the
  // page height. The repaint after it lets OnCtlColor apply the new flags.
  ArrangeControls(false);
  Invalidate();
}

void StockBodyAdditiveMfgDialog::ResetValues() {
  for (int axis = 0; axis < 3; ++axis) {
    for (int id : {kPrintedFirstRow[axis], kPrintedSecondRow[axis]}) SetDlgItemText(id, u"0.00");
    m_bExceeded[axis] = false;
  }
  SetDlgItemText(kPrintedWallEdit, u"0.0");
  SetDlgItemText(kPrintedCostEdit, u"0.0000");
  SetDlgItemText(kInfillEdit, u"0.0%");
}

void StockBodyAdditiveMfgDialog::EnableReset(int buttonId, bool enabled) { EnableItem(this, buttonId, enabled); }

bool StockBodyAdditiveMfgDialog::IsPreviewChecked() const {
  return m_preview.GetSafeHwnd() && m_preview.GetCheck() == BST_CHECKED;
}

// The flip state carries over to whichever plane is asked for: with m_front at (0, 0, 1) and the
// flip on, kFront gives (0, 0, -1). An id other than kFront and kTop is taken as the right plane.
mvuVec3d StockBodyAdditiveMfgDialog::iAxisOf(int buttonId) const {
  const mvuVec3d& axis = buttonId == kFront ? m_front : buttonId == kTop ? m_top : m_right;
  return m_bFlipped ? Negated(axis) : axis;
}

// Reached both on loss of focus and through OnValueCommitted, so one edit can arrive twice; the
// comparison with the remembered text lets only the first one through.
void StockBodyAdditiveMfgDialog::iCommit(int editId) {
  CString text;
  GetDlgItemText(editId, text);
  if (editId == kInfillEdit) text = WithoutPercent(text);
  const auto last = m_lastText.find(editId);
  if (last != m_lastText.end() && last->second.CompareNoCase(text) == 0) return;
  // Stored before the dialog is notified, so that a setter called from the handler has the last
  // word on the remembered text and a nested commit of the same text ends at the check above.
  m_lastText[editId] = text;
  StockDialog* stock = iStockDialog();
  if (!stock) return;
  if (editId == kPrintedWallEdit) stock->WallThicknessChanged();
  if (editId == kPrintedCostEdit) stock->StructuralCostChanged();
  if (editId == kInfillEdit) stock->InfillChanged();
}

BOOL StockBodyAdditiveMfgDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  StockDialog* stock = iStockDialog();
  if (code == EN_KILLFOCUS && m_edits.count(id)) {
    iCommit(id);
    return TRUE;
  }
  if (code != BN_CLICKED) return PanePage::OnCommand(wParam, lParam);
  switch (id) {
    case kFront:
    case kTop:
    case kRight:
      iPressPlane(id);
      // m_direction is updated before the dialog is told, so it already holds the new axis,
      // including the flip, during the call.
      m_direction = iAxisOf(id);
      if (stock) stock->BuildPlaneChosen();
      return TRUE;
    case kFlip:
      // Negates the current direction instead of deriving it from the pressed button, so it also
      // works for a direction that matches none of the three planes.
      m_direction = Negated(m_direction);
      m_bFlipped = !m_bFlipped;
      if (mvcBitmapButton* flip = GetButton(kFlip)) flip->SetChecked(m_bFlipped ? 1 : 0);
      if (stock) stock->BuildDirectionFlipped();
      return TRUE;
    case kPrintedWallReset:
      if (stock) stock->WallThicknessReset();
      return TRUE;
    case kPrintedCostReset:
      if (stock) stock->StructuralCostReset();
      return TRUE;
    case kInfillReset:
      if (stock) stock->InfillReset();
      return TRUE;
    case kPrintedPreview:
      m_bFirstPreview = false;
      if (stock) stock->AdditivePreviewToggled(IsPreviewChecked());
      return TRUE;
    default: return PanePage::OnCommand(wParam, lParam);
  }
}

LRESULT StockBodyAdditiveMfgDialog::OnValueCommitted(WPARAM, LPARAM lParam) {
  const int id = lParam ? ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
  if (m_edits.count(id)) iCommit(id);
  return 0;
}

LRESULT StockBodyAdditiveMfgDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  Balloon(lParam, 3187);
  return 0;
}

// Only the plane buttons report a hover, with the axis a click would choose under the current flip
// state. Nothing is stored, so m_direction stays as it was.
LRESULT StockBodyAdditiveMfgDialog::OnButtonHover(WPARAM, LPARAM lParam) {
  const int id = lParam ? ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
  if (id != kFront && id != kTop && id != kRight) return 0;
  if (StockDialog* stock = iStockDialog()) stock->BuildPlaneHovered(iAxisOf(id));
  return 0;
}

// The zero vector ends the hover, as it names no direction. It is sent for any button that is
// left, not just the plane buttons.
LRESULT StockBodyAdditiveMfgDialog::OnButtonLeave(WPARAM, LPARAM) {
  if (StockDialog* stock = iStockDialog()) stock->BuildPlaneHovered(mvuVec3d(0, 0, 0));
  return 0;
}

HBRUSH StockBodyAdditiveMfgDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The base class goes first because it supplies the brush; the text colour set afterwards then
  // stands. The ids are checked because disabled edits also ask for their colours as
  // CTLCOLOR_STATIC.
  HBRUSH brush = PanePage::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC && pWnd) {
    const int id = pWnd->GetDlgCtrlID();
    for (int axis = 0; axis < 3; ++axis)
      if (m_bExceeded[axis] && (id == kPrintedFirstRow[axis] || id == kPrintedSecondRow[axis])) pDC->SetTextColor(kExceededRed);
  }
  return brush;
}

// Places everything from top to bottom using measured text, so it must run again when a text that
// sets a width changes. Until OnInitDialog has attached the preview box it does nothing, which
// covers a WM_SIZE that arrives early.
void StockBodyAdditiveMfgDialog::ArrangeControls(bool resize) {
  if (!m_preview.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  const int b = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  auto textWidth = [&](int id) {
    return m_statics.count(id) ? m_statics[id]->GetTextWidth() : MeasureWindowText(GetDlgItem(id)).cx;
  };
  auto height = [&](int id) { return ItemRect(this, id).Height(); };
  PlaceItem(this, 3321, g, b / 6, textWidth(3321), height(3321));
  int x = g + textWidth(3321) + 3 * g;
  for (int id : {kFront, kTop, kRight}) {
    PlaceItem(this, id, x, 0, b, b);
    x += b + g;
  }
  PlaceItem(this, kFlip, width - b, 0, b, b);
  int y = b + 2 * g;
  PlaceItem(this, 3322, g, y, width - 3 * g, height(3322));
  y += height(3322) + g;
  // The size table: the values columns as wide as the wider of their two rows.
  int columns[3];
  for (int axis = 0; axis < 3; ++axis) columns[axis] = std::max(textWidth(kPrintedFirstRow[axis]), textWidth(kPrintedSecondRow[axis]));
  const int rows[2][7] = {{3312, 3325, kPrintedFirstRow[2], 3318, kPrintedFirstRow[1], 3315, kPrintedFirstRow[0]},
                          {3313, 3331, kPrintedSecondRow[2], 3329, kPrintedSecondRow[1], 3327, kPrintedSecondRow[0]}};
  for (const auto& row : rows) {
    const int h = height(row[0]);
    PlaceItem(this, row[0], 5 * g, y, textWidth(row[0]), h);
    int right = width - g;
    const int widths[6] = {textWidth(row[1]), columns[2], textWidth(row[3]), columns[1], textWidth(row[5]), columns[0]};
    const int gapsBefore[6] = {0, g, 2 * g, g, 2 * g, g};
    // Each row is filled from the right edge inwards, starting with the unit. With a width of 200,
    // g of 5 and a unit 20 wide, the unit starts at 175; a 40 wide Z column then ends at 170 and
    // starts at 130. Sharing the column widths keeps both rows aligned.
    for (int i = 0; i < 6; ++i) {
      right -= gapsBefore[i];
      PlaceItem(this, row[i + 1], right - widths[i], y, widths[i], h);
      right -= widths[i];
    }
    y += h + g;
  }
  // The right edge of all three boxes, leaving room for the cost unit and a reset button. With a
  // width of 300, g of 5, a unit 30 wide and b of 24, the boxes end at 236, the unit covers 241 to
  // 271 and the button starts at 276. Infill has no unit label, hence the 0 in its group, but
  // keeps the same edge.
  const int editRight = width - 2 * g - textWidth(3291) - b;
  const int groups[3][4] = {{3290, kPrintedCostEdit, 3291, kPrintedCostReset}, {3287, kPrintedWallEdit, 3288, kPrintedWallReset},
                            {3293, kInfillEdit, 0, kInfillReset}};
  int rowTop = y;
  for (int i = 0; i < 3; ++i) {
    // The next group starts below the reset button, so the step is the button size b and not the
    // height of the box.
    if (i > 0) y = rowTop + b + g;
    PlaceItem(this, groups[i][0], g, y, width - 3 * g, height(groups[i][0]));
    y += height(groups[i][0]) + g;
    rowTop = y;
    const int h = height(groups[i][1]);
    PlaceItem(this, groups[i][1], g, y, editRight - g, h);
    if (groups[i][2]) PlaceItem(this, groups[i][2], editRight + g, y, textWidth(groups[i][2]), h);
    PlaceItem(this, groups[i][3], width - b, y, b, b);
  }
  y = rowTop + b + g;
  PlaceItem(this, 3295, g, y, width - 3 * g, height(3295));
  y += height(3295) + 2 * g;
  const int checkHeight = height(kPrintedPreview);
  // The extra 18 scaled pixels make room for the check mark beside the text.
  PlaceItem(this, kPrintedPreview, g, y, MeasureWindowText(&m_preview).cx + mvcScaleX(18), checkHeight);
  if (resize) {
    CRect r;
    GetWindowRect(&r);
    // Only the height changes, to end just below the preview box. The resulting WM_SIZE comes back
    // through OnSize, which passes false, so the page does not resize itself again.
    SetWindowPos(nullptr, 0, 0, r.Width(), y + checkHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void StockBodyAdditiveMfgDialog::OnSize(UINT, int, int) { ArrangeControls(false); }

}  // namespace Weldment
