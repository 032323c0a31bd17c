// The edits show the stored per-cubic-metre value divided by the display unit's cube and give back the
// typed value times it. The options hold their defaults per the unit they show, as the engine reads them;
// the defaults button takes them through the engine's reading to per cubic metre and shows them as the
// edits show every value, so that OK stores what the engine itself would use. A row that is no number or
// is negative is refused with a message naming its row before anything is stored.
#include "mvmCostPerVolumeDialog.h"

#include <memory>

#include "CostingOptionsInterface.h"
#include "EstimateTreeServices.h"
#include "MachiningBodyInterface.h"
#include "RowSupport.h"
#include "UnitSystemInterface.h"
#include "mvmFeatureInterface.h"
#include "mvuUnitConversion.h"

#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace Weldment::Machining {

namespace {
constexpr int kFirstValueEdit = 3036;
constexpr int kFirstUnitLabel = 3039;
constexpr int kDefaultsButton = 3029;
constexpr int kApplyButton = 3026;
constexpr int kCancelButton = 3160;
constexpr int32_t kPerVolumeKind = 7;
constexpr double kInchesPerMetre = 39.3701;
constexpr double kMillimetresPerMetre = 1000.0;
constexpr double kDefaultsFloor = 1e-8;

double Cube(double value) { return value * value * value; }

// The label before a row's edit ("Roughing:"), without its colon: the field a refused entry names.
CString RowLabel(const CWnd& edit) {
  CString label;
  if (HWND before = ::GetWindow(edit.GetSafeHwnd(), GW_HWNDPREV)) CWnd::FromHandle(before)->GetWindowText(label);
  label.TrimRight(u':');
  return label;
}

// The options' value per cubic metre, as the engine reads it.
double OptionsValuePerCubicMetre(const CostingOptionsInterface& options, double value) {
  if (options.GetUnitSystem() == 0) return mvuConvertPerVolume(3, 2, value);
  if (options.GetUnitSystem() == 1) return mvuConvertPerVolume(0, 2, value);
  return value;
}
}  // namespace

BEGIN_MESSAGE_MAP(mvmCostPerVolumeDialog, CDialog)
  ON_BN_CLICKED(kApplyButton, &mvmCostPerVolumeDialog::OnApply)
  ON_BN_CLICKED(kCancelButton, &mvmCostPerVolumeDialog::OnCancelButton)
  ON_BN_CLICKED(kDefaultsButton, &mvmCostPerVolumeDialog::OnDefaults)
END_MESSAGE_MAP()

mvmCostPerVolumeDialog::mvmCostPerVolumeDialog(VolumeFeatureInterface* feature, int32_t operationKind,
                                               HMODULE resourceModule)
    : CDialog(IDD), m_feature(feature), m_operationKind(operationKind), m_resourceModule(resourceModule) {}

mvmCostPerVolumeDialog::mvmCostPerVolumeDialog(CostPerVolumeTarget* target, int32_t, HMODULE resourceModule,
                                               const std::array<double, 3>& initialValues)
    : CDialog(IDD), m_resourceModule(resourceModule), m_initialValues(initialValues), m_target(target) {}

double mvmCostPerVolumeDialog::DisplayUnitsPerMetre(MachiningBodyInterface* body) {
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (!options) return 1.0;
  switch (options->GetUnitSystem()) {
    case 0: return kInchesPerMetre;
    case 1: return kMillimetresPerMetre;
    default: return 1.0;
  }
}

bool mvmCostPerVolumeDialog::IsRowActive(int32_t kind) const { return m_operationKind == 0 || m_operationKind == kind; }

MachiningBodyInterface* mvmCostPerVolumeDialog::Body() const {
  if (m_feature) return m_feature->GetBody();
  return m_target ? m_target->GetCostPerVolumeBody() : nullptr;
}

void mvmCostPerVolumeDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int row = 0; row < 3; ++row) DDX_Control(pDX, kFirstValueEdit + row, m_edits[static_cast<size_t>(row)]);
}

void mvmCostPerVolumeDialog::ShowValue(int32_t kind, double perCubicMetre) {
  const double shown = perCubicMetre / Cube(DisplayUnitsPerMetre(Body()));
  m_edits[static_cast<size_t>(kind - 1)].SetWindowText(mrv::tree::rows::FormatValue(12, shown, 4));
}

BOOL mvmCostPerVolumeDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  bool anyValue = false;
  for (int32_t kind = 1; kind <= 3; ++kind) {
    const double value = m_feature ? m_feature->GetCostPerVolume(kind) : m_initialValues[static_cast<size_t>(kind - 1)];
    ShowValue(kind, value);
    if (value / Cube(DisplayUnitsPerMetre(Body())) >= kDefaultsFloor) anyValue = true;
    if (units) SetDlgItemText(kFirstUnitLabel + kind - 1, units->GetUnitSymbol(kPerVolumeKind));
    m_edits[static_cast<size_t>(kind - 1)].EnableWindow(IsRowActive(kind));
  }
  if (CWnd* defaults = GetDlgItem(kDefaultsButton)) defaults->EnableWindow(anyValue);
  return result;
}

void mvmCostPerVolumeDialog::OnDefaults() {
  MachiningBodyInterface* body = Body();
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (!options) return;
  for (int32_t kind = 1; kind <= 3; ++kind)
    if (IsRowActive(kind)) ShowValue(kind, OptionsValuePerCubicMetre(*options, options->GetCostPerVolume(kind)));
}

void mvmCostPerVolumeDialog::OnApply() {
  MachiningBodyInterface* body = Body();
  const double factor = Cube(DisplayUnitsPerMetre(body));
  std::array<double, 3> values{};
  for (int32_t kind = 1; kind <= 3; ++kind) {
    if (!IsRowActive(kind)) continue;
    CEdit& edit = m_edits[static_cast<size_t>(kind - 1)];
    CString text;
    edit.GetWindowText(text);
    double typed = 0.0;
    if (!mrv::tree::rows::ParseTypedNumber(text, RowLabel(edit), typed)) {
      edit.SetFocus();
      return;
    }
    values[static_cast<size_t>(kind - 1)] = typed * factor;
  }
  for (int32_t kind = 1; kind <= 3; ++kind) {
    if (!IsRowActive(kind)) continue;
    const double value = values[static_cast<size_t>(kind - 1)];
    if (m_feature) m_feature->SetCostPerVolume(kind, value);
    else if (m_target) m_target->ApplyCostPerVolume(kind, value);
  }
  if (m_feature) m_feature->SetUseCostPerVolume(true);
  if (body) mrv::tree::rows::RecalculateAndTell(body, true);
  OnOK();
}

}  // namespace Weldment::Machining
