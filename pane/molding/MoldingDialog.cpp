// The molding box of cast and plastic bodies.
#include "molding/MoldingDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

namespace {
constexpr int kRunner1 = 3247;
constexpr int kRunner2 = 3248;
constexpr int kByWall = 3256;
constexpr int kByCycle = 3262;
constexpr int kWallEdit = 3257;
constexpr int kWallUnit = 3258;
constexpr int kWallReset = 3259;
constexpr int kCycleCaption = 3318;
constexpr int kCycleEdit = 3263;
constexpr int kCycleUnit = 3264;
constexpr int kCycleReset = 3260;
constexpr int kMoldingCostCaption = 3249;
constexpr int kMoldingCostEdit = 3224;
constexpr int kMoldingCostUnit = 3250;
constexpr int kMoldingCostReset = 3251;
constexpr int kWasteCaption = 3252;
constexpr int kWasteEdit = 3253;
constexpr int kWasteReset = 3255;
constexpr int kInfo = 3295;
constexpr int kRunnerCaption = 3246;
constexpr int kMethodCaption = 3265;
// OnInitDialog wraps exactly these labels in m_statics. Other code indexes that map with [], which
// would yield an empty pointer for an id not listed here, so a new label must be added to this
// list before it is used. kInfo stays last because ArrangeControls tests it.
constexpr int kStaticIds[] = {kRunnerCaption, kMethodCaption, kWallUnit, kCycleCaption, kCycleUnit,
                              kMoldingCostCaption,   kMoldingCostUnit,      kWasteCaption, kInfo};
}  // namespace

IMPLEMENT_DYNAMIC(MoldingDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(MoldingDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &MoldingDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &MoldingDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

MoldingDialog::MoldingDialog(HINSTANCE resources) : m_hResources(resources) {}

MoldingDialog::~MoldingDialog() = default;

BOOL MoldingDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

// Wraps the template's controls by id, fills in the texts and units, then lays the box out. The
// maps must be filled first, since the later steps index them directly, and the unit texts must be
// set before ArrangeControls measures them.
BOOL MoldingDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  for (int id : kStaticIds) {
    m_statics[id] = std::make_unique<mvcStatic>();
    m_statics[id]->SubclassDlgItem(id, this);
  }
  // The radio captions come from the dialog template, unlike the label captions below, which are
  // loaded by string id.
  for (int id : {kRunner1, kRunner2, kByWall, kByCycle}) {
    m_radios[id] = std::make_unique<mvcBaseButton>();
    m_radios[id]->SubclassDlgItem(id, this);
    CString text;
    m_radios[id]->GetWindowText(text);
    m_radios[id]->SetText(text);
  }
  for (int id : {kWallReset, kCycleReset, kMoldingCostReset, kWasteReset}) {
    m_resets[id] = std::make_unique<mvcBitmapButton>();
    m_resets[id]->SubclassDlgItem(id, this);
  }
  for (int id : {kMoldingCostEdit, kWasteEdit, kWallEdit, kCycleEdit}) {
    m_edits[id] = std::make_unique<mvcBaseEdit>();
    m_edits[id]->SubclassDlgItem(id, this);
  }
  SetWindowText(PaneText(m_hResources, 3267));
  static constexpr std::pair<int, UINT> kCaptions[] = {
      {kRunnerCaption, 3268}, {kMethodCaption, 3269}, {kMoldingCostCaption, 3270}, {kWasteCaption, 3271}, {kCycleCaption, 3316}};
  for (const auto& [id, textId] : kCaptions) m_statics[id]->SetText(PaneText(m_hResources, textId));
  // A starting text only; SetCycleTime replaces it with UnitSymbol(12).
  m_statics[kCycleUnit]->SetText(u"sec");
  for (int id : {kMoldingCostUnit, kRunnerCaption, kWasteCaption, kMethodCaption, kWallUnit, kCycleUnit, kCycleCaption, kInfo})
    AddControl(m_statics[id].get());
  AddControl(m_statics[kMoldingCostCaption].get());
  for (auto& [id, reset] : m_resets) AddControl(reset.get());
  for (auto& [id, edit] : m_edits) AddControl(edit.get());
  // Both units start as symbol 0. SetMaxWallThickness keeps that one, while SetMoldCost changes
  // the cost unit to symbol 7.
  m_statics[kWallUnit]->SetText(UnitSymbol(0));
  m_statics[kMoldingCostUnit]->SetText(UnitSymbol(0));
  for (auto& [id, edit] : m_edits) edit->SetNumberMode(true, true);
  for (auto& [id, edit] : m_edits) edit->SetValidate(true);
  m_edits[kWasteEdit]->SetPercent(true);
  for (auto& [id, reset] : m_resets) reset->SetImage(GetResourceImage(u"ResetImage"), kButtonBack);
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  for (int id : {kMoldingCostReset, kWasteReset, kWallReset}) {
    m_toolTip.AddTool(m_resets[id].get(), PaneText(m_hResources, 3315).GetString());
    m_resets[id]->SetToolTip(&m_toolTip);
  }
  m_toolTip.AddTool(m_edits[kWallEdit].get(), PaneText(m_hResources, 3330).GetString());
  m_edits[kWallEdit]->SetToolTip(&m_toolTip);
  // Every reset button starts disabled; EnableReset and the method switches turn them on later.
  for (auto& [id, reset] : m_resets) reset->EnableWindow(FALSE);
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

// Writes the edit and remembers the text iCommit will compare against, so leaving the edit
// untouched raises no change event. `shown` and `last` differ only for the waste edit, whose shown
// text carries a percent sign.
void MoldingDialog::iSetEdit(int editId, const CString& shown, const CString& last) {
  if (CWnd* edit = GetDlgItem(editId)) edit->SetWindowText(shown);
  m_lastText[editId] = last;
}

double MoldingDialog::iParse(int editId, const mvuNumberRange& range) const {
  return ReadBoxNumber(GetDlgItem(editId), range);
}

// The new unit symbol may be wider or narrower than the old one, and the right edge of every edit
// depends on the widest unit, so the box is laid out again.
void MoldingDialog::SetMoldCost(double value) {
  const CString text = FormatNumber(12, value, 2);
  iSetEdit(kMoldingCostEdit, text, text);
  if (m_statics.count(kMoldingCostUnit)) m_statics[kMoldingCostUnit]->SetText(UnitSymbol(7));
  ArrangeControls();
}

// The getters read the edit's text, not a stored number, so they return the value as formatted or
// typed rather than the exact double given to the setter.
double MoldingDialog::GetMoldCost() const { return iParse(kMoldingCostEdit, kTypedAmountRange); }

// Takes a fraction: 0.05 becomes 5 before formatting. The remembered text has no percent sign
// because iCommit strips it before comparing. The row has no unit label, so no new layout is
// needed.
void MoldingDialog::SetPercentWasteMaterial(double fraction) {
  const CString text = FormatNumber(12, fraction * 100.0, 1);
  iSetEdit(kWasteEdit, text + u"%", text);
}

// The range applies to the percentage in the edit; the division turns it back into a fraction, 5
// into 0.05.
double MoldingDialog::GetPercentWasteMaterial() const { return iParse(kWasteEdit, kPercentRange) / 100.0; }

void MoldingDialog::SetCycleTime(double hours) {
  // Held in hours, shown in seconds.
  const CString text = FormatNumber(12, hours * 3600.0, 1);
  iSetEdit(kCycleEdit, text, text);
  if (m_statics.count(kCycleUnit)) m_statics[kCycleUnit]->SetText(UnitSymbol(12));
  ArrangeControls();
}

// Converts the shown seconds back to hours: 36 / 3600 = 0.01, the reverse of SetCycleTime's 0.01 *
// 3600 = 36.
double MoldingDialog::GetCycleTime() const { return iParse(kCycleEdit, kTypedAmountRange) / 3600.0; }

void MoldingDialog::SetMaxWallThickness(double value) {
  const CString text = FormatNumber(12, value, 2);
  iSetEdit(kWallEdit, text, text);
  if (m_statics.count(kWallUnit)) m_statics[kWallUnit]->SetText(UnitSymbol(0));
  ArrangeControls();
}

double MoldingDialog::GetMaxWallThickness() const { return iParse(kWallEdit, kTypedAmountRange); }

// Kinds 1 and 2 tick one button; with any other value both are cleared and GetRunnerSystem returns
// 0. Setting a check from code sends no BN_CLICKED, so RunnerSystemChanged is not raised.
void MoldingDialog::SetRunnerSystem(int kind) {
  if (!m_radios.count(kRunner1) || !m_radios[kRunner1]->GetSafeHwnd()) return;
  m_radios[kRunner1]->SetCheck(kind == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_radios[kRunner2]->SetCheck(kind == 2 ? BST_CHECKED : BST_UNCHECKED);
}

// Method 0 calculates from the wall thickness and 1 from the cycle time. Besides ticking the
// radio, it opens the entries of the chosen method and closes those of the other.
void MoldingDialog::SetCalculationMethod(int method) {
  if (!m_radios.count(kByWall) || !m_radios[kByWall]->GetSafeHwnd()) return;
  m_radios[kByCycle]->SetCheck(method != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_radios[kByWall]->SetCheck(method != 0 ? BST_UNCHECKED : BST_CHECKED);
  for (int id : {kWallEdit, kWallUnit, kWallReset}) EnableItem(this, id, method == 0);
  for (int id : {kCycleEdit, kCycleCaption}) EnableItem(this, id, method == 1);
}

// Returns 0 both when neither button is ticked and before OnInitDialog has created them; find()
// avoids adding empty map entries from a const method.
int MoldingDialog::GetRunnerSystem() const {
  auto ticked = [this](int id) {
    const auto it = m_radios.find(id);
    return it != m_radios.end() && it->second->GetSafeHwnd() && it->second->GetCheck() == BST_CHECKED;
  };
  return ticked(kRunner1) ? 1 : ticked(kRunner2) ? 2 : 0;
}

// Only a ticked cycle button gives 1, so a box that has not been created yet reports method 0.
int MoldingDialog::GetCalculationMethod() const {
  const auto it = m_radios.find(kByCycle);
  return it != m_radios.end() && it->second->GetSafeHwnd() && it->second->GetCheck() == BST_CHECKED ? 1 : 0;
}

void MoldingDialog::EnableReset(int buttonId, bool enabled) { EnableItem(this, buttonId, enabled); }

// Switches the listed items together without looking at the ticked method: with `on` true, both
// the wall and the cycle edits open. Call SetCalculationMethod afterwards to close the one not in
// use. The wall, cost and waste resets are left alone here and are handled by EnableReset.
void MoldingDialog::EnableControls(bool on) {
  m_bControlsEnabled = on;
  for (int id : {kRunner1, kRunner2, kByWall, kWallEdit, kWallUnit, kByCycle, kCycleEdit, kCycleUnit, kMoldingCostEdit,
                 kMoldingCostUnit, kWasteEdit, kCycleReset, kCycleCaption})
    EnableItem(this, id, on);
}

void MoldingDialog::SetMoldInfo(double value) {
  if (m_statics.count(kInfo))
    m_statics[kInfo]->SetText(PaneText(m_hResources, 3296) + u" " + FormatNumber(13, value, 4));
}

// Raises an edit's change event only when its text differs from the last one recorded. Both a
// commit message and the loss of focus lead here, so the second of the two finds the same text and
// stops. The comparison is textual: "5" against "5.0" counts as a change.
void MoldingDialog::iCommit(int editId) {
  CString text;
  GetDlgItemText(editId, text);
  // m_lastText holds the waste figure without its percent sign, so the sign must go before the
  // comparison.
  if (editId == kWasteEdit) text = WithoutPercent(text);
  const auto last = m_lastText.find(editId);
  if (last != m_lastText.end() && last->second.CompareNoCase(text) == 0) return;
  // Recorded before the event is raised, so a handler that calls a setter has the last word on the
  // remembered text, and a nested commit of the same text stops at the check above.
  m_lastText[editId] = text;
  switch (editId) {
    case kMoldingCostEdit: MoldCostChanged(); break;
    case kWasteEdit: PercentWasteChanged(); break;
    case kWallEdit: MaxWallThicknessChanged(); break;
    case kCycleEdit: CycleTimeChanged(); break;
    default: break;
  }
}

// Turns control notifications into the box's events. The reset cases change no figure here; new
// values arrive through the setters.
BOOL MoldingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_KILLFOCUS && m_edits.count(id)) {
    iCommit(id);
    return TRUE;
  }
  if (code != BN_CLICKED) return mvcGroupBox::OnCommand(wParam, lParam);
  switch (id) {
    case kMoldingCostReset: MoldCostReset(); return TRUE;
    case kWasteReset: PercentWasteReset(); return TRUE;
    case kWallReset: MaxWallThicknessReset(); return TRUE;
    case kCycleReset: CycleTimeReset(); return TRUE;
    case kRunner1:
    case kRunner2: RunnerSystemChanged(); return TRUE;
    // The entries are switched before CalculationMethodChanged is raised, so its handlers find the
    // box already in the new state.
    case kByWall:
      EnableItem(this, kWallEdit, true);
      EnableItem(this, kWallUnit, true);
      // The wall reset opens only when the thickness has been overridden; otherwise its state is
      // left as it is.
      if (m_bWallThicknessOverridden) EnableItem(this, kWallReset, true);
      if (m_bPlastic) {
        EnableItem(this, kCycleEdit, false);
        EnableItem(this, kCycleUnit, false);
      }
      CalculationMethodChanged();
      return TRUE;
    case kByCycle:
      for (int item : {kWallEdit, kWallUnit, kWallReset}) EnableItem(this, item, false);
      EnableItem(this, kCycleEdit, true);
      EnableItem(this, kCycleUnit, true);
      CalculationMethodChanged();
      return TRUE;
    default: return mvcGroupBox::OnCommand(wParam, lParam);
  }
}

// lParam carries the window handle of the edit that committed. A null handle becomes id 0, which
// is not an edit's id and is therefore ignored.
LRESULT MoldingDialog::OnValueCommitted(WPARAM, LPARAM lParam) {
  const int id = lParam ? ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
  if (m_edits.count(id)) iCommit(id);
  return 0;
}

LRESULT MoldingDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3187);
  return 0;
}

// An unknown id counts as width 0, so it does not affect the widest-unit calculation.
int MoldingDialog::iTextWidth(int id) {
  const auto it = m_statics.find(id);
  return it == m_statics.end() ? 0 : it->second->GetTextWidth();
}

// Stacks the rows from top to bottom with `y` as the running position, so the order of the calls
// below is the order on screen. It is called again whenever the box's size or a unit text changes.
void MoldingDialog::ArrangeControls() {
  // A WM_SIZE may come before OnInitDialog has wrapped the labels, when there is nothing to place
  // yet.
  if (!m_statics.count(kInfo) || !m_statics[kInfo]->GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  const int b = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  auto height = [&](int id) { return ItemRect(this, id).Height(); };
  // The edits of one mode end at one right edge, leaving room for the widest unit and a reset button.
  const int widestUnit = std::max({iTextWidth(kCycleUnit), iTextWidth(kWallUnit), iTextWidth(kMoldingCostUnit)});
  // From the right come a gap, the reset button, a gap, the widest unit and a gap. With g = 5, b =
  // 20, width = 300 and a unit 30 wide, the edits end at 235, units run from 240 to 270 and resets
  // start at 275.
  const int editRight = width - g - b - g - widestUnit - g;
  int y = GetHeaderHeight() + g;
  const bool plastic = m_bPlastic;
  // Runner system and calculation method exist only for plastic; other bodies get the cycle
  // caption and cycle reset instead. Hidden items are not placed, so they take up no height.
  for (int id : {kRunnerCaption, kRunner1, kRunner2, kMethodCaption, kByWall, kWallEdit, kWallUnit, kWallReset, kByCycle})
    ShowItem(this, id, plastic);
  ShowItem(this, kCycleCaption, !plastic);
  ShowItem(this, kCycleReset, !plastic);
  // Places one item across the box and moves `y`, captured by reference, below it.
  auto fullRow = [&](int id, int left) {
    const int h = height(id);
    PlaceItem(this, id, left, y, width - left - g, h);
    y += h + g;
  };
  if (plastic) {
    fullRow(kRunnerCaption, g);
    fullRow(kRunner1, g);
    fullRow(kRunner2, g);
    fullRow(kMethodCaption, g);
    fullRow(kByWall, g);
    const int h = height(kWallEdit);
    PlaceItem(this, kWallEdit, 3 * g, y, editRight - 3 * g, h);
    PlaceItem(this, kWallUnit, editRight + g, y, iTextWidth(kWallUnit), h);
    PlaceItem(this, kWallReset, width - g - b, y, b, b);
    // The row is as high as the taller of edit and button, so the next row overlaps neither.
    y += std::max(h, b) + g;
    fullRow(kByCycle, g);
  } else {
    const int h = height(kCycleCaption);
    PlaceItem(this, kCycleCaption, g, y, width - 3 * g, h);
    y += h + g;
  }
  // For plastic the cycle edit is indented beneath its radio button; otherwise it starts at the
  // left margin under its caption.
  const int cycleLeft = plastic ? 4 * g : g;
  // This height, taken from the cycle edit, also serves the cost and waste rows below.
  const int h = height(kCycleEdit);
  PlaceItem(this, kCycleEdit, cycleLeft, y, editRight - cycleLeft, h);
  PlaceItem(this, kCycleUnit, editRight + g, y, iTextWidth(kCycleUnit), h);
  if (!plastic) PlaceItem(this, kCycleReset, editRight + g + iTextWidth(kCycleUnit) + 2 * g, y, b, b);
  // The plastic layout has no reset button in this row, so the edit alone sets the height. With h
  // = 21, b = 24 and g = 5, `y` moves by 26 for plastic and by 29 otherwise.
  y += std::max(h, plastic ? h : b) + g;
  fullRow(kMoldingCostCaption, g);
  PlaceItem(this, kMoldingCostEdit, g, y, editRight - g, h);
  PlaceItem(this, kMoldingCostUnit, editRight + g, y, iTextWidth(kMoldingCostUnit), h);
  PlaceItem(this, kMoldingCostReset, width - g - b, y, b, b);
  y += std::max(h, b) + g;
  fullRow(kWasteCaption, g);
  // The percent sign is part of the edit's text, so no unit is placed, yet the edit still ends at
  // the shared right edge.
  PlaceItem(this, kWasteEdit, g, y, editRight - g, h);
  PlaceItem(this, kWasteReset, width - g - b, y, b, b);
  y += std::max(h, b) + g;
  fullRow(kInfo, g);
  Invalidate();
}

// The edits' right edge is derived from the client width, so each resize needs a full layout after
// the base class has handled it.
void MoldingDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

}  // namespace Weldment
