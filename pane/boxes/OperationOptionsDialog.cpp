// The operation options box of the multiple-selection page.
#include "boxes/OperationOptionsDialog.h"

#include "PaneControls.h"
#include "PaneServices.h"
#include "UnitSystemInterface.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

// Lets the user state an operation option in one of three ways: a typed cost, a typed rate or a
// list entry, each under its own radio button. A radio click and the methods that show a value
// both go through iCheckRadio and iEnableRows, so that the checked radio and the enabled row
// agree. Cost and rate changes are reported without the figure, which is read back with
// GetCostValue or GetRateValue; a list choice is passed along as its index. The controls are
// attached in OnInitDialog, and the methods that show values do nothing before that.
IMPLEMENT_DYNAMIC(OperationOptionsDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(OperationOptionsDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &OperationOptionsDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &OperationOptionsDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

OperationOptionsDialog::OperationOptionsDialog(HINSTANCE resources) : m_hResources(resources) {}

OperationOptionsDialog::~OperationOptionsDialog() = default;

BOOL OperationOptionsDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

BOOL OperationOptionsDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  for (int id : {kCostRadio, kRateRadio, kListRadio}) {
    m_radios[id] = std::make_unique<mvcBaseButton>();
    m_radios[id]->SubclassDlgItem(id, this);
    CString text;
    m_radios[id]->GetWindowText(text);
    m_radios[id]->SetText(text);
  }
  m_costEdit.SubclassDlgItem(kCostEdit, this);
  m_rateEdit.SubclassDlgItem(kRateEdit, this);
  m_costUnit.SubclassDlgItem(kCostUnit, this);
  m_rateUnit.SubclassDlgItem(kRateUnit, this);
  m_options.SubclassDlgItem(kOptionList, this);
  SetWindowText(PaneText(m_hResources, 3235));
  // The position in the list is the value: text 3228 becomes index 0 and 3234 index 6. OnCommand
  // casts that index to OptionsDefaultToolEnum, so the order of these texts must stay in step with
  // the enum.
  for (UINT textId = 3228; textId <= 3234; ++textId) m_options.AddString(PaneText(m_hResources, textId).GetString());
  AddControl(&m_costEdit);
  AddControl(&m_rateEdit);
  AddControl(&m_options);
  AddControl(&m_costUnit);
  AddControl(&m_rateUnit);
  m_costEdit.SetValidate(true);
  m_rateEdit.SetValidate(true);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

// Sets every radio and not just the chosen one, so the previous check is cleared in the same pass.
void OperationOptionsDialog::iCheckRadio(int id) {
  for (auto& [radioId, radio] : m_radios) radio->SetCheck(radioId == id ? BST_CHECKED : BST_UNCHECKED);
}

// Switches the box to the cost row as a click on its radio would, but raises no delegate itself,
// so a caller can show a stored value without having it reported back as a user change.
void OperationOptionsDialog::SetCostValue(double value) {
  if (!m_costEdit.m_hWnd) return;
  iCheckRadio(kCostRadio);
  iEnableRows(true, false, false);
  m_costEdit.SetWindowText(FormatNumber(12, value, 2));
}

void OperationOptionsDialog::ShowMixedCost() {
  if (!m_costEdit.m_hWnd) return;
  iCheckRadio(kCostRadio);
  iEnableRows(true, false, false);
  // A marker and not a figure; it stays in the edit until a value is typed or set.
  m_costEdit.SetWindowText(u"***");
}

void OperationOptionsDialog::ShowMixedRate() {
  if (!m_rateEdit.m_hWnd) return;
  iCheckRadio(kRateRadio);
  iEnableRows(false, true, false);
  m_rateEdit.SetWindowText(u"***");
}

void OperationOptionsDialog::ShowToolChoice(int index) {
  if (!m_options.m_hWnd) return;
  iCheckRadio(kListRadio);
  iEnableRows(false, false, true);
  // An index outside the list clears the selection: with the seven entries, 0 to 6 select, while
  // -1 or 7 leave the combo blank.
  m_options.SetCurSel(index >= 0 && index < m_options.GetCount() ? index : -1);
}

int OperationOptionsDialog::GetToolChoice() const { return m_options.m_hWnd ? m_options.GetCurSel() : -1; }

// Affects only the two radio buttons; the edit, the list and the checked radio stay as they are.
// The map is empty until OnInitDialog has run, hence the lookup with find, which adds no empty
// entry.
void OperationOptionsDialog::EnableRateAndTools(bool enable) {
  for (int id : {kRateRadio, kListRadio})
    if (auto found = m_radios.find(id); found != m_radios.end() && found->second->m_hWnd)
      found->second->EnableWindow(enable ? TRUE : FALSE);
}

double OperationOptionsDialog::GetCostValue() const { return ReadBoxNumber(&m_costEdit, kTypedAmountRange); }

void OperationOptionsDialog::SetRateValue(double value) {
  if (!m_rateEdit.m_hWnd) return;
  iCheckRadio(kRateRadio);
  iEnableRows(false, true, false);
  m_rateEdit.SetWindowText(FormatNumber(12, value, 7));
}

double OperationOptionsDialog::GetRateValue() const { return ReadBoxNumber(&m_rateEdit, kTypedAmountRange); }

// Refreshes the unit labels and puts the values back to their defaults. The checked radio and the
// enabled row are left alone, so a caller that wants a certain row must show it separately.
void OperationOptionsDialog::ResetOptions() {
  if (!m_options.m_hWnd) return;
  const auto units = GetUnitSystem();
  m_costUnit.SetText(UnitSymbol(7));
  // Without a unit system the rate label is emptied.
  m_rateUnit.SetText(units ? units->GetRateUnitSymbol(7, 17) : CString());
  m_costEdit.SetWindowText(u"0.00");
  m_rateEdit.SetWindowText(u"0.00");
  m_options.SetCurSel(0);
  // The edits get the width their unit labels leave over, so new label texts need a new layout.
  UpdateLayout();
}

void OperationOptionsDialog::iEnableRows(bool cost, bool rate, bool list) {
  m_costEdit.EnableWindow(cost ? TRUE : FALSE);
  m_costUnit.EnableWindow(cost ? TRUE : FALSE);
  m_rateEdit.EnableWindow(rate ? TRUE : FALSE);
  m_rateUnit.EnableWindow(rate ? TRUE : FALSE);
  m_options.EnableWindow(list ? TRUE : FALSE);
}

BOOL OperationOptionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Leaving an edit reports even if its text is unchanged, so handlers must cope with the same
  // value arriving again, for instance after OnValueCommitted has already reported it.
  if (code == EN_KILLFOCUS && (id == kCostEdit || id == kRateEdit)) {
    if (id == kCostEdit) CostOptionChanged();
    else RateOptionChanged();
    return TRUE;
  }
  if (id == kOptionList && code == CBN_SELCHANGE) {
    ListOptionChosen(static_cast<OptionsDefaultToolEnum>(m_options.GetCurSel()));
    return TRUE;
  }
  if (code != BN_CLICKED) return mvcGroupBox::OnCommand(wParam, lParam);
  switch (id) {
    case kCostRadio:
      // The box is switched before the delegates are raised, so a handler that looks at it finds
      // the new row already active. The value is reported first and the list mode after it, in all
      // three cases.
      iCheckRadio(kCostRadio);
      iEnableRows(true, false, false);
      CostOptionChanged();
      ListModeToggled(false);
      return TRUE;
    case kRateRadio:
      iCheckRadio(kRateRadio);
      iEnableRows(false, true, false);
      RateOptionChanged();
      ListModeToggled(false);
      return TRUE;
    case kListRadio:
      iCheckRadio(kListRadio);
      iEnableRows(false, false, true);
      ListOptionChosen(static_cast<OptionsDefaultToolEnum>(m_options.GetCurSel()));
      ListModeToggled(true);
      return TRUE;
    default: return mvcGroupBox::OnCommand(wParam, lParam);
  }
}

LRESULT OperationOptionsDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  const HWND edit = CommittedEdit(wParam, lParam);
  // The null test matters because an edit that is not attached has a null handle too, and would
  // otherwise match.
  if (edit && edit == m_costEdit.m_hWnd) CostOptionChanged();
  else if (edit && edit == m_rateEdit.m_hWnd) RateOptionChanged();
  return 0;
}

LRESULT OperationOptionsDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3168);
  return 0;
}

// Stacks the rows from the header down, with y carrying the top of the next row from one lambda
// call to the next; the calls below must therefore stay in display order.
void OperationOptionsDialog::UpdateLayout() {
  if (!m_options.m_hWnd) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  int y = GetHeaderHeight() + g;
  auto radio = [&](int id) {
    const int h = ItemRect(this, id).Height();
    PlaceItem(this, id, g, y, W - 2 * g, h);
    y += h + g;
  };
  auto valueRow = [&](mvcBaseEdit& edit, mvcStatic& unit, int before) {
    const int h = ItemRect(this, edit.GetDlgCtrlID()).Height();
    const int unitWidth = unit.GetTextWidth();
    // The unit is set against the right margin and the edit takes the rest. With W 200, g 5, a
    // unit 20 wide and before 9, the unit starts at 175 and the edit is 161 wide, ending at 166.
    const int unitX = W - g - unitWidth;
    edit.SetWindowPos(nullptr, g, y, unitX - before - g, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // Centres the label on the edit: a text 14 high beside an edit 20 high sits 3 lower.
    unit.SetWindowPos(nullptr, unitX, y + (h - unit.GetTextHeight()) / 2, unitWidth, unit.GetTextHeight(),
                      SWP_NOZORDER | SWP_NOACTIVATE);
    y += h + g;
  };
  radio(kCostRadio);
  valueRow(m_costEdit, m_costUnit, 9);
  radio(kRateRadio);
  valueRow(m_rateEdit, m_rateUnit, 11);
  radio(kListRadio);
  const int h = ItemRect(this, kOptionList).Height();
  PlaceItem(this, kOptionList, g, y, W - 2 * g, h);
  // Only an expanded box grows to hold the list. The resize brings WM_SIZE and so this method
  // again; the extra g ends that, since content ending at 180 gives a height of 185 and the test
  // then fails, provided a frame does not use up the difference.
  if (IsExpanded() && y + h >= client.bottom)
    SetWindowPos(nullptr, 0, 0, W, y + h + g, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OperationOptionsDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

}  // namespace Weldment
