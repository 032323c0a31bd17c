// The sheet-metal material box.
#include "material/MaterialDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "PaneServices.h"
#include "UnitSystemInterface.h"
#include "material/MachiningMaterialDialog.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/CDC.h"

namespace Weldment {

namespace {
// Presents class, material and thickness choices with a cost, a weight and the model's thickness,
// and passes the user's actions on as events. The setters first turn records into display texts
// and then go through one fill routine, which attaches to each entry a pointer to an id owned by a
// vector of the box. Gauges and metric thicknesses share one list and one vector, so the later
// call replaces the earlier. m_lastCost holds the text last shown or committed and decides whether
// the cost was edited. Texts that change width, such as the unit, trigger a new arrangement.
constexpr int kMaterialBoxClassList = 3011;
constexpr int kMaterialBoxMaterialList = 3013;
constexpr int kMaterialBoxSetMaterial = 3222;
constexpr int kThicknessList = 3016;
constexpr int kModelThickness = 3015;
constexpr int kWarning = 3049;
constexpr int kMaterialBoxCostEdit = 3140;
constexpr int kMaterialBoxUnit = 3050;
constexpr int kMaterialBoxReset = 3022;
constexpr int kMaterialBoxWeight = 3083;
const char16_t kHiddenCost[] = u"***";
}  // namespace

IMPLEMENT_DYNAMIC(MaterialDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(MaterialDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &MaterialDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &MaterialDialog::OnCharRefused)
ON_WM_CTLCOLOR()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

MaterialDialog::MaterialDialog(HINSTANCE resources) : m_hResources(resources) {}

MaterialDialog::~MaterialDialog() = default;

BOOL MaterialDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

// Binding comes first, since the later calls need real windows, and the layout comes last, since
// it measures the texts and pictures set in between. m_weight is bound after the other controls,
// and ArrangeControls takes its window as the sign that all are ready.
BOOL MaterialDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_classLabel.SubclassDlgItem(3010, this);
  m_classes.SubclassDlgItem(kMaterialBoxClassList, this);
  m_materialLabel.SubclassDlgItem(3012, this);
  m_materials.SubclassDlgItem(kMaterialBoxMaterialList, this);
  m_setMaterial.SubclassDlgItem(kMaterialBoxSetMaterial, this);
  m_thicknessLabel.SubclassDlgItem(3014, this);
  m_thicknesses.SubclassDlgItem(kThicknessList, this);
  m_modelThickness.SubclassDlgItem(kModelThickness, this);
  m_warning.SubclassDlgItem(kWarning, this);
  m_costLabel.SubclassDlgItem(3018, this);
  m_cost.SubclassDlgItem(kMaterialBoxCostEdit, this);
  m_unit.SubclassDlgItem(kMaterialBoxUnit, this);
  m_reset.SubclassDlgItem(kMaterialBoxReset, this);
  m_weight.SubclassDlgItem(kMaterialBoxWeight, this);
  m_setMaterial.SetEllipsis(1);
  SetWindowText(PaneText(m_hResources, 3003));
  m_classLabel.SetText(PaneText(m_hResources, 3025));
  m_materialLabel.SetText(PaneText(m_hResources, 3027));
  m_thicknessLabel.SetText(PaneText(m_hResources, 3031));
  m_modelThickness.SetText(PaneText(m_hResources, 3152));
  m_costLabel.SetText(PaneText(m_hResources, 3149));
  m_weight.SetText(PaneText(m_hResources, 3082));
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  m_reset.SetImage(GetResourceImage(u"ResetImage"), kButtonBack);
  m_reset.ShowWindow(SW_SHOW);
  m_reset.EnableWindow(FALSE);
  m_bResetEnabled = false;
  m_toolTip.AddTool(&m_reset, PaneText(m_hResources, 3315).GetString());
  m_reset.SetToolTip(&m_toolTip);
  m_warning.SetPicture(GetResourceImage(u"WarningImage"));
  m_warning.SetToolTipText(PaneText(m_hResources, 3156));
  // Hiding affects only the visibility: ArrangeControls keeps room for the picture either way, so
  // showing it later moves nothing.
  m_warning.ShowWindow(SW_HIDE);
  for (CWnd* control : std::initializer_list<CWnd*>{&m_classes, &m_materials, &m_thicknesses, &m_cost, &m_classLabel,
                                                    &m_materialLabel, &m_thicknessLabel, &m_modelThickness,
                                                    &m_costLabel, &m_warning, &m_unit, &m_setMaterial, &m_reset,
                                                    &m_weight})
    AddControl(control);
  m_cost.SetNumberMode(true, false);
  m_cost.SetValidate(true);
  // Keyboard order: material, thickness, cost and weight follow the class list.
  m_materials.SetWindowPos(&m_classes, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The insert-after argument sets the Z order, and with it the Tab order. Each line relies on the
  // control placed by the line before, so a new control has to be linked into this chain.
  m_thicknesses.SetWindowPos(&m_materials, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_cost.SetWindowPos(&m_thicknesses, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_weight.SetWindowPos(&m_cost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_setMaterial.SetIcon(GetResourceImage(u"SetMaterial"));
  // No text is loaded for this button above; its caption is the one already in its window, which
  // this call reads and sets again.
  RefreshSetMaterialButton();
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

// The entries hold bare pointers into `ids`, so they are reset to null before the ids are freed.
// If the list's window is already gone, there is nothing to reset.
void MaterialDialog::iFreeItemData(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids) {
  if (list.GetSafeHwnd())
    for (int i = 0; i < list.GetCount(); ++i) list.SetItemDataPtr(i, nullptr);
  ids.clear();
}

// Shows the texts exactly as given, so translation and formatting are up to the callers. `ids`
// must be the vector belonging to `list`, because its old content is freed here. An empty set
// disables the list, and the next filled one enables it again.
void MaterialDialog::iFill(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids,
                           const std::vector<std::pair<int, CString>>& entries) {
  if (!list.GetSafeHwnd()) return;
  iFreeItemData(list, ids);
  list.ResetContent();
  for (const auto& [id, text] : entries) {
    const int index = list.AddString(text.GetString());
    ids.push_back(std::make_unique<int>(id));
    // The pointer targets the separately allocated int and not the vector's slot, so later
    // push_back calls do not invalidate it. The index comes from AddString because sorting may
    // place the entry anywhere.
    list.SetItemDataPtr(index, ids.back().get());
  }
  list.EnableWindow(!entries.empty());
}

// Names are translated before the fill, so SelectMaterialClassByName later has to be given the
// translated name to find its entry.
void MaterialDialog::SetMaterialClasses(const Records& classes) {
  Records shown;
  for (const auto& [id, name] : classes) shown.emplace_back(id, GetMaterialClassDisplayName(name));
  iFill(m_classes, m_classIds, shown);
}

void MaterialDialog::SetMaterials(const Records& materials) {
  Records shown;
  for (const auto& [id, name] : materials) shown.emplace_back(id, GetMaterialDisplayName(name));
  iFill(m_materials, m_materialIds, shown);
}

// An entry joins the gauge's own value with its actual thickness in brackets. Only the id is kept
// with the entry, so the thickness itself has to be looked up by that id.
void MaterialDialog::SetGauges(const std::vector<mvcEnglishThicknessInfo>& gauges) {
  Records shown;
  for (const mvcEnglishThicknessInfo& gauge : gauges)
    shown.emplace_back(gauge.id, gauge.value + u" " + PaneText(m_hResources, 3154) + u" (" +
                                     FormatNumber(0, gauge.actual_thickness, 4) + u")");
  iFill(m_thicknesses, m_thicknessIds, shown);
}

// Uses the same list and ids as SetGauges, so SelectThicknessById searches whichever set was
// loaded last.
void MaterialDialog::SetThicknesses(const std::vector<mvcMetricThicknessInfo>& thicknesses) {
  Records shown;
  for (const mvcMetricThicknessInfo& thickness : thicknesses)
    shown.emplace_back(thickness.id, CString(u" (") + FormatNumber(0, thickness.value, 4) + u")");
  iFill(m_thicknesses, m_thicknessIds, shown);
}

// Searches the ids attached to the entries, not their positions, which can differ from the record
// order. Without a match it returns false and the old selection stays.
bool MaterialDialog::iSelectById(mvcBaseComboBox& list, int id) {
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

// These three raise no event, so a caller can show a stored selection without setting off its own
// change handlers.
bool MaterialDialog::SelectMaterialClassById(int id) { return iSelectById(m_classes, id); }
bool MaterialDialog::SelectMaterialById(int id) { return iSelectById(m_materials, id); }
bool MaterialDialog::SelectThicknessById(int id) { return iSelectById(m_thicknesses, id); }

// A missing window, an empty selection and an entry without an id all give -1. The index is
// checked first because GetCurSel is negative when nothing is selected.
int MaterialDialog::iSelectedId(const mvcBaseComboBox& list) const {
  if (!list.GetSafeHwnd()) return -1;
  const int selected = list.GetCurSel();
  const int* data = selected < 0 ? nullptr : static_cast<const int*>(list.GetItemDataPtr(selected));
  return data ? *data : -1;
}

int MaterialDialog::GetSelectedMaterialClassId() const { return iSelectedId(m_classes); }
int MaterialDialog::GetSelectedMaterialId() const { return iSelectedId(m_materials); }
int MaterialDialog::GetSelectedThicknessId() const { return iSelectedId(m_thicknesses); }

// Compares whole display texts without regard to case, so "steel" finds "Steel" but not "Steel 2".
// The first match wins.
bool MaterialDialog::iSelectByName(mvcBaseComboBox& list, const CString& name) {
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

// Unlike the selection by id, this acts like a user's choice: the event is raised once the entry
// is selected, so handlers see the new id. A name that is not found raises nothing.
bool MaterialDialog::SelectMaterialClassByName(const CString& name) {
  if (!iSelectByName(m_classes, name)) return false;
  MaterialClassChanged();
  return true;
}

bool MaterialDialog::SelectMaterialByName(const CString& name) {
  if (!iSelectByName(m_materials, name)) return false;
  MaterialChanged();
  return true;
}

// `hidden` only disables the edit; a later call without it does not enable the edit again, which
// is left to EnableCostEntry.
void MaterialDialog::SetMaterialCost(double cost, int unitSymbol, bool hidden) {
  if (!m_cost.GetSafeHwnd()) return;
  const CString text = FormatNumber(12, cost, 2);
  // A hidden cost is shown as "***" and cannot be edited: leaving the field must not store the parsed
  // "***" (0) as the user's cost.
  m_lastCost = hidden ? CString(kHiddenCost) : text;
  // m_lastCost and the edit receive the same text, so leaving the field untouched is not taken for
  // an edit.
  m_cost.SetWindowText(m_lastCost);
  if (hidden) m_cost.EnableWindow(FALSE);
  const CString unit = UnitSymbol(7) + u"/" + UnitSymbol(unitSymbol);
  CString shown;
  m_unit.GetWindowText(shown);
  if (unit.CompareNoCase(shown.GetString()) == 0) return;
  m_unit.SetText(unit);
  ArrangeControls();
}

// Reads what the edit shows, so while the cost is hidden the result is not the cost given to
// SetMaterialCost.
double MaterialDialog::GetMaterialCost() const { return ReadBoxNumber(&m_cost, kTypedAmountRange); }

// The text's width can decide the label's width and the place of the warning beside it, hence the
// new arrangement.
void MaterialDialog::SetModelThickness(double thickness) {
  if (!m_modelThickness.GetSafeHwnd()) return;
  m_modelThicknessText = FormatNumber(0, thickness, 4);
  m_modelThickness.SetText(PaneText(m_hResources, 3152) + u" " + m_modelThicknessText);
  ArrangeControls();
}

void MaterialDialog::SetWeight(double weight) {
  if (m_weight.GetSafeHwnd()) m_weight.SetText(PaneText(m_hResources, 3082) + u" " + FormatNumber(1, weight, 2));
}

// Switches the cost edit and the set-material button together; the lists and the reset button keep
// their state.
void MaterialDialog::EnableCostEntry(bool enable) {
  if (m_cost.GetSafeHwnd()) m_cost.EnableWindow(enable);
  if (m_setMaterial.GetSafeHwnd()) m_setMaterial.EnableWindow(enable);
}

void MaterialDialog::RefreshSetMaterialButton() {
  if (!m_setMaterial.GetSafeHwnd()) return;
  CString text;
  m_setMaterial.GetWindowText(text);
  m_setMaterial.SetText(text);
  m_setMaterial.Invalidate();
}

// An edit is recognised by comparing texts, not numbers: "2.0" typed over "2.00" counts as one. A
// hidden cost compares "***" with "***" and ends here. Storing the text before raising the event
// keeps the loss of focus after a commit from reporting it twice.
void MaterialDialog::iCommitCost() {
  CString text;
  m_cost.GetWindowText(text);
  if (text.CompareNoCase(m_lastCost.GetString()) == 0) return;
  m_lastCost = text;
  MaterialCostEdited(true);
}

BOOL MaterialDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kMaterialBoxClassList) {
    MaterialClassChanged();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kMaterialBoxMaterialList) {
    MaterialChanged();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kThicknessList) {
    ThicknessChanged();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kMaterialBoxReset) {
    MaterialCostReset();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kMaterialBoxSetMaterial) {
    SetMaterialRequested();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && id == kMaterialBoxCostEdit) {
    iCommitCost();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

// lParam carries the window of the control that sent the message; a commit from another control is
// ignored.
LRESULT MaterialDialog::OnValueCommitted(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) == m_cost.GetSafeHwnd()) iCommitCost();
  return 0;
}

LRESULT MaterialDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3081);
  return 0;
}

// Windows sends this message before a child paints, so the warning picture takes on the current
// host colour without a separate notice. The OR sets the top byte: 0x00F0F0F0 becomes 0xFFF0F0F0.
// Without a draw item the last background stays.
HBRUSH MaterialDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (const std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem())
    m_warning.SetBackground(0xFF000000 | drawItem->GetHostColor3());
  return mvcGroupBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Works from top to bottom, with `y` as the top of the next row. Each block must add its own
// height and gap to `y`, or the rows below overlap it.
void MaterialDialog::ArrangeControls() {
  if (!m_weight.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  const int b = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = GetHeaderHeight() + g;
  // GetWindowRect answers in screen coordinates, so only the height is taken from it, never a
  // position.
  auto height = [](CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    return r.Height();
  };
  auto row = [&](CWnd* control) {
    const int h = height(control);
    control->SetWindowPos(nullptr, g, y, width, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y += h + g;
  };
  row(&m_classLabel);
  row(&m_classes);
  row(&m_materialLabel);
  row(&m_materials);
  CString caption;
  m_setMaterial.GetWindowText(caption);
  // The larger of two estimates, capped by the row. With width 200, a preferred width of 90 and a
  // caption of 70 plus 40, the button gets 110; in a row of 100 it gets 100.
  const int buttonWidth =
      std::min(width, std::max(m_setMaterial.GetPreferredWidth(), MeasureText(&m_setMaterial, caption).cx + mvcScaleX(40)));
  const int buttonHeight = height(&m_setMaterial);
  m_setMaterial.SetWindowPos(nullptr, g + width - buttonWidth, y, buttonWidth, buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  y += buttonHeight + g;
  row(&m_thicknessLabel);
  row(&m_thicknesses);
  y += g;
  // The model's thickness as wide as its text (wider when the row allows), the warning right of it.
  CRect picture;
  m_warning.GetWindowRect(&picture);
  const int labelHeight = height(&m_modelThickness);
  // At least half the row, but never into the warning's place. With width 200, g 5 and a picture
  // of 16 the limit is 179: a text of 80 gives 100, a text of 190 gives 179, and the warning then
  // ends at the row's right edge.
  const int labelWidth = std::min(width - picture.Width() - g, std::max(m_modelThickness.GetTextWidth(), width / 2));
  m_modelThickness.SetWindowPos(nullptr, g, y, labelWidth, labelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_warning.SetWindowPos(nullptr, g + labelWidth + g, y, picture.Width(), picture.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  y += std::max<int>(labelHeight, picture.Height()) + 2 * g;
  row(&m_costLabel);
  const int editHeight = height(&m_cost);
  const int unitWidth = m_unit.GetTextWidth();
  // Of the three gaps, one separates edit and unit and two separate unit and button. With width
  // 200, g 5, unit 30 and b 20 the edit gets 135: it ends at 140, the unit spans 145 to 175 and
  // the button starts at 185.
  const int editWidth = width - (3 * g + unitWidth + b);
  m_cost.SetWindowPos(nullptr, g, y, editWidth, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_unit.SetWindowPos(nullptr, g + editWidth + g, y, unitWidth, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_reset.SetWindowPos(nullptr, g + width - b, y, b, b, SWP_NOZORDER | SWP_NOACTIVATE);
  // Edit and button share the row, so the taller one sets where the weight begins.
  y += std::max(editHeight, b) + g;
  row(&m_weight);
  Invalidate();
}

// The arranging moves only child windows and leaves the box's own size alone, so it does not lead
// back into this handler.
void MaterialDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

// Done before the base class handles the message and while the child lists still have windows, so
// all three can drop their pointers before the ids are freed.
void MaterialDialog::OnDestroy() {
  iFreeItemData(m_classes, m_classIds);
  iFreeItemData(m_materials, m_materialIds);
  iFreeItemData(m_thicknesses, m_thicknessIds);
  mvcGroupBox::OnDestroy();
}

}  // namespace Weldment
