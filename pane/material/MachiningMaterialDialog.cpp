// The material box of machined and general bodies.
#include "material/MachiningMaterialDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "PaneServices.h"
#include "UnitSystemInterface.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

namespace {
// Turns id and name records into two combo boxes, shows a cost with its unit and a weight, and
// reports user actions through delegates without acting on them itself. The control ids below tie
// the code to the dialog template: OnInitDialog binds the controls by them and OnCommand tells
// notifications apart by them. List entries carry pointers to ids owned by two vectors, so a
// refill and the destruction detach the pointers before freeing the ids. Selecting by id is
// silent, while selecting by name raises the same event as a user's choice. A cost counts as
// edited only when its text differs from m_lastCost.
constexpr int kClassList = 3011;
constexpr int kMaterialList = 3013;
constexpr int kSetMaterial = 3023;
constexpr int kMachiningCostEdit = 3019;
constexpr int kUnit = 3050;
constexpr int kReset = 3022;
constexpr int kWeight = 3415;
}  // namespace

IMPLEMENT_DYNAMIC(MachiningMaterialDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(MachiningMaterialDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &MachiningMaterialDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &MachiningMaterialDialog::OnCharRefused)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

MachiningMaterialDialog::MachiningMaterialDialog(HINSTANCE resources) : m_hResources(resources) {}

MachiningMaterialDialog::~MachiningMaterialDialog() = default;

BOOL MachiningMaterialDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

// The order matters: controls are bound to their windows first, then given texts and pictures, and
// arranged last because the layout measures those texts.
BOOL MachiningMaterialDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_classLabel.SubclassDlgItem(3010, this);
  m_classes.SubclassDlgItem(kClassList, this);
  m_materialLabel.SubclassDlgItem(3012, this);
  m_materials.SubclassDlgItem(kMaterialList, this);
  m_setMaterial.SubclassDlgItem(kSetMaterial, this);
  m_costLabel.SubclassDlgItem(3018, this);
  m_cost.SubclassDlgItem(kMachiningCostEdit, this);
  m_unit.SubclassDlgItem(kUnit, this);
  m_reset.SubclassDlgItem(kReset, this);
  m_weight.SubclassDlgItem(kWeight, this);
  m_setMaterial.SetEllipsis(1);
  SetWindowText(PaneText(m_hResources, 3199));
  m_classLabel.SetText(PaneText(m_hResources, 3197));
  m_materialLabel.SetText(PaneText(m_hResources, 3200));
  m_costLabel.SetText(PaneText(m_hResources, 3198));
  m_weight.SetText(PaneText(m_hResources, 3082));
  for (CWnd* control : std::initializer_list<CWnd*>{&m_classLabel, &m_materialLabel, &m_classes, &m_materials, &m_unit,
                                                    &m_cost, &m_costLabel, &m_setMaterial, &m_reset, &m_weight})
    AddControl(control);
  m_cost.SetNumberMode(true, false);
  m_cost.SetValidate(true);
  m_reset.SetImage(GetResourceImage(u"ResetImage"), kButtonBack);
  m_reset.ShowWindow(SW_SHOW);
  m_reset.EnableWindow(FALSE);
  m_toolTip.Create(this);
  // A tooltip control breaks its text into lines only once a maximum width is set, so even this
  // huge value has an effect.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  m_toolTip.AddTool(&m_reset, PaneText(m_hResources, 3315).GetString());
  m_reset.SetToolTip(&m_toolTip);
  // Brings the flag in line with the button disabled above; its initial value in the class is
  // true.
  m_bResetEnabled = false;
  m_setMaterial.SetIcon(GetResourceImage(u"SetMaterial"));
  CString text;
  m_setMaterial.GetWindowText(text);
  m_setMaterial.SetText(text);
  // Keyboard order: material after class, cost after material, weight after cost.
  m_materials.SetWindowPos(&m_classes, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Each call puts a control directly behind the previous one in the Z order, which is the order
  // the Tab key follows, so the calls build on one another.
  m_cost.SetWindowPos(&m_materials, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_weight.SetWindowPos(&m_cost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

// Clears the entries' pointers before the vector frees the ids, so that no entry points at freed
// memory. Without a list window only the ids are freed.
void MachiningMaterialDialog::iFreeItemData(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids) {
  if (list.GetSafeHwnd())
    for (int i = 0; i < list.GetCount(); ++i) list.SetItemDataPtr(i, nullptr);
  ids.clear();
}

// `classes` picks both the vector that owns the ids and the way names are translated, so it has to
// match the list passed in. No entry is selected here and no event raised; the caller does the
// selecting.
void MachiningMaterialDialog::iFill(mvcBaseComboBox& list, const Records& records, bool classes) {
  if (!list.GetSafeHwnd()) return;
  std::vector<std::unique_ptr<int>>& ids = classes ? m_classIds : m_materialIds;
  iFreeItemData(list, ids);
  list.ResetContent();
  for (const auto& [id, name] : records) {
    const CString shown = classes ? GetMaterialClassDisplayName(name) : GetMaterialDisplayName(name);
    // AddString returns where the entry landed, which in a sorted list need not be the end, so the
    // id is attached by this index and not by a counter.
    const int index = list.AddString(shown.GetString());
    // Each id has its own heap block, so its address stays valid when the vector grows.
    ids.push_back(std::make_unique<int>(id));
    list.SetItemDataPtr(index, ids.back().get());
  }
  list.EnableWindow(!records.empty());
}

void MachiningMaterialDialog::SetMaterialClasses(const Records& classes) { iFill(m_classes, classes, true); }

void MachiningMaterialDialog::SetMaterials(const Records& materials) { iFill(m_materials, materials, false); }

// Returns false and leaves the selection alone when the id is absent. Entries without an id are
// skipped, and the first match wins.
bool MachiningMaterialDialog::iSelectById(mvcBaseComboBox& list, int id) {
  if (!list.GetSafeHwnd()) return false;
  for (int i = 0; i < list.GetCount(); ++i) {
    const int* data = static_cast<const int*>(list.GetItemDataPtr(i));
    if (data && *data == id) {
      list.SetCurSel(i);
      return true;
    }
  }
  return false;
}

bool MachiningMaterialDialog::SelectMaterialClassById(int id) { return iSelectById(m_classes, id); }

bool MachiningMaterialDialog::SelectMaterialById(int id) { return iSelectById(m_materials, id); }

// Gives -1 when there is no window, no selection or no id on the entry, so callers must not use -1
// as a record id.
int MachiningMaterialDialog::GetSelectedMaterialId() const {
  if (!m_materials.GetSafeHwnd()) return -1;
  const int selected = m_materials.GetCurSel();
  const int* data = selected < 0 ? nullptr : static_cast<const int*>(m_materials.GetItemDataPtr(selected));
  return data ? *data : -1;
}

int MachiningMaterialDialog::GetSelectedMaterialClassId() const {
  if (!m_classes.GetSafeHwnd()) return -1;
  const int selected = m_classes.GetCurSel();
  const int* data = selected < 0 ? nullptr : static_cast<const int*>(m_classes.GetItemDataPtr(selected));
  return data ? *data : -1;
}

// Compares with the text the list shows, which is the display name iFill produced and not the
// record's own name. Case is ignored.
bool MachiningMaterialDialog::iSelectByName(mvcBaseComboBox& list, const CString& name) {
  if (!list.GetSafeHwnd()) return false;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString item;
    list.GetLBText(i, item);
    if (item.CompareNoCase(name.GetString()) == 0) {
      list.SetCurSel(i);
      return true;
    }
  }
  return false;
}

// The event follows the selection, so a handler already reads the new id. It is raised even if the
// entry was selected before, and not at all when the name is missing.
bool MachiningMaterialDialog::SelectMaterialClassByName(const CString& name) {
  if (!iSelectByName(m_classes, name)) return false;
  MaterialClassChanged();
  return true;
}

bool MachiningMaterialDialog::SelectMaterialByName(const CString& name) {
  if (!iSelectByName(m_materials, name)) return false;
  MaterialChanged();
  return true;
}

void MachiningMaterialDialog::SetMaterialCost(double cost, int costKind) {
  if (!m_cost.GetSafeHwnd()) return;
  m_lastCost = FormatNumber(12, cost, 2);
  // Set only when it changes: each stock refresh shows the cost again, and a set repaints the edit.
  CString shownCost;
  m_cost.GetWindowText(shownCost);
  if (shownCost != m_lastCost) m_cost.SetWindowText(m_lastCost);
  CString unit;
  if (const auto units = GetUnitSystem()) {
    // -2 stands for "no unit" and leaves the text empty, as for a costKind outside 0 to 2. It
    // differs from -1, which is passed on: costKind 1 gives 20 in unit system 0, 23 in system 1
    // and -1 in others.
    int per = -2;
    if (costKind == 0) per = 1;
    if (costKind == 1) per = units->GetUnitSystem() == 0 ? 20 : units->GetUnitSystem() == 1 ? 23 : -1;
    if (costKind == 2) per = 19;
    if (per != -2) unit = units->GetRateUnitSymbol(7, per);
  }
  CString shown;
  m_unit.GetWindowText(shown);
  // The edit gets the width the unit text leaves over, so only a changed unit needs a new
  // arrangement.
  if (unit.CompareNoCase(shown.GetString()) == 0) return;
  m_unit.SetText(unit);
  ArrangeControls();
}

double MachiningMaterialDialog::GetMaterialCost() const { return ReadBoxNumber(&m_cost, kTypedAmountRange); }

void MachiningMaterialDialog::SetWeight(double weight) {
  if (m_weight.GetSafeHwnd())
    m_weight.SetText(PaneText(m_hResources, 3082) + u" " + FormatNumber(1, weight, 2));
}

void MachiningMaterialDialog::RefreshSetMaterialButton() {
  if (!m_setMaterial.GetSafeHwnd()) return;
  CString text;
  m_setMaterial.GetWindowText(text);
  m_setMaterial.SetText(text);
  Invalidate();
}

// Called both for the commit message and on loss of focus. If "3" is typed over "2", the first
// call stores and reports "3"; the second finds "3" equal to "3" and returns, so one edit is
// reported once.
void MachiningMaterialDialog::iCommitCost() {
  CString text;
  m_cost.GetWindowText(text);
  if (text.CompareNoCase(m_lastCost.GetString()) == 0) return;
  // The page reads the cost through the checked reading, which tells a refused text and shows the stored
  // cost again.
  m_lastCost = text;
  // Raised after m_lastCost is stored, because a handler may call SetMaterialCost, whose own text
  // must be the one that remains.
  MaterialCostEdited();
}

// A list has already changed its selection when CBN_SELCHANGE arrives, so handlers can query the
// new id at once.
BOOL MachiningMaterialDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kClassList) {
    MaterialClassChanged();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kMaterialList) {
    MaterialChanged();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kReset) {
    MaterialCostReset();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kSetMaterial) {
    SetMaterialRequested();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && id == kMachiningCostEdit) {
    iCommitCost();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

LRESULT MachiningMaterialDialog::OnValueCommitted(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) == m_cost.GetSafeHwnd()) iCommitCost();
  return 0;
}

LRESULT MachiningMaterialDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3187);
  return 0;
}

// Heights are kept and widths derived from the client area, so repeated calls give the same
// layout. m_weight is bound last in OnInitDialog; while it has no window, a size message during
// creation has to be ignored.
void MachiningMaterialDialog::ArrangeControls() {
  if (!m_weight.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  const int b = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = GetHeaderHeight() + g;
  auto row = [&](CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    control->SetWindowPos(nullptr, g, y, width, r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    y += r.Height() + g;
  };
  row(&m_classLabel);
  row(&m_classes);
  row(&m_materialLabel);
  row(&m_materials);
  CRect button;
  m_setMaterial.GetWindowRect(&button);
  CString caption;
  m_setMaterial.GetWindowText(caption);
  // Room for the icon, the caption and the margins around them.
  const int wanted = std::max(m_setMaterial.GetPreferredWidth(), MeasureText(&m_setMaterial, caption).cx + mvcScaleX(40));
  // The button is right-aligned and never wider than the row: with g 5, width 200 and wanted 120
  // it runs from 85 to 205.
  const int buttonWidth = std::min(width, wanted);
  m_setMaterial.SetWindowPos(nullptr, g + width - buttonWidth, y, buttonWidth, button.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
  y += button.Height() + g;
  row(&m_costLabel);
  CRect edit;
  m_cost.GetWindowRect(&edit);
  const int unitWidth = m_unit.GetTextWidth();
  // This row is computed from the right. With g 5, width 200, b 20 and a unit 30 wide, the reset
  // button starts at 185, the unit at 150, and the edit gets 140, ending one gap before the unit.
  const int resetLeft = g + width - b;
  const int unitLeft = resetLeft - g - unitWidth;
  m_cost.SetWindowPos(nullptr, g, y, unitLeft - g - g, edit.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  m_unit.SetWindowPos(nullptr, unitLeft, y, unitWidth, edit.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  m_reset.SetWindowPos(nullptr, resetLeft, y, b, b, SWP_NOZORDER | SWP_NOACTIVATE);
  y += std::max<int>(edit.Height(), b) + g;
  row(&m_weight);
  Invalidate();
}

void MachiningMaterialDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

// The lists still exist at this point, as a parent receives WM_DESTROY before its children, so
// their pointers can be cleared before the ids go.
void MachiningMaterialDialog::OnDestroy() {
  iFreeItemData(m_classes, m_classIds);
  iFreeItemData(m_materials, m_materialIds);
  mvcGroupBox::OnDestroy();
}

}  // namespace Weldment
