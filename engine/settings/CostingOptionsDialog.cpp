// The options page of the costing options sheet.
#include "CostingOptionsDialog.h"

#include <cmath>
#include <limits>
#include <memory>

#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "MachiningBodyInterface.h"
#include "PartInterface.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "mvuTypedNumber.h"

#include "base/WideCrt.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

namespace {

// Cost per removed volume (rate of currency per volume), length and currency units.
constexpr int kCurrencyKind = 7;
constexpr int kVolumeKind = 17;
constexpr int kLengthKind = 0;
constexpr int kPlainNumberKind = 12;

// Feature recognition: pocket box 208, slot box 209, the undetermined slots box 3204 and 3136.
// They are usable only with full costing and an unlocked body.
constexpr int kRecognitionItems[] = {208, 209, 3204, 3136};
// Follow radio 212, cost per removed volume: the three edits 213 to 215, their unit texts 222 to
// 224 and the items around them.
constexpr int kPerVolumeItems[] = {213, 214, 215, 222, 223, 224, 227, 228, 229, 3153, 3154, 3156};
// Follow check box 217: the offset edits 218 and 219, their length units 225 and 226 and the items
// around them.
constexpr int kOffsetItems[] = {218, 219, 225, 226, 230, 231, 3157, 3159};
// Switched as one block by EnableSheetMetalGroup. It contains the edits and currency texts of
// kCustomCosts too, whose state otherwise depends on their check boxes.
constexpr int kSheetMetalItems[] = {3140, 3152, 3155, 3158, 232, 233, 238, 234, 235, 236,
                                    237, 239, 240, 3147, 3149, 3148};

// check box, its edit and its currency text
struct CustomCost {
  int check;
  int edit;
  int currency;
  // A click on the caption or on the picture toggles the check box, see OnCustomCostCaption.
  int caption;
  int picture;
};
// The rows are bend, hem and library feature, in that order, as LoadOptions and ReadOptions use
// the ids.
constexpr CustomCost kCustomCosts[] = {
    {3152, 232, 236, 234, 3147}, {3155, 233, 237, 235, 3149}, {3158, 238, 240, 239, 3148}};

// The machining side of a body costed with a machining-type template (machined and general bodies): their
// stock and feature recognition options apply.
MachiningBodyInterface* MachinedBodyOf(BodyInterface* body) { return dynamic_cast<MachiningBodyInterface*>(body); }

}  // namespace

// The custom cost boxes use ranges of a single id because a range handler receives the id, which
// lets one method serve all three. The focus range 213 to 219 also spans the finishing list 216
// and the check box 217, but these are not edits and send no EN_KILLFOCUS.
BEGIN_MESSAGE_MAP(CostingOptionsDialog, CPropertyPage)
ON_BN_CLICKED(210, &CostingOptionsDialog::OnRemovalMethod)
ON_BN_CLICKED(212, &CostingOptionsDialog::OnRemovalMethod)
ON_BN_CLICKED(217, &CostingOptionsDialog::OnOffsetFinishing)
ON_BN_CLICKED(207, &CostingOptionsDialog::OnSimpleCosting)
ON_BN_CLICKED(206, &CostingOptionsDialog::OnFullCosting)
ON_CONTROL_RANGE(BN_CLICKED, 3152, 3152, &CostingOptionsDialog::OnCustomCostCheck)
ON_CONTROL_RANGE(BN_CLICKED, 3155, 3155, &CostingOptionsDialog::OnCustomCostCheck)
ON_CONTROL_RANGE(BN_CLICKED, 3158, 3158, &CostingOptionsDialog::OnCustomCostCheck)
ON_CONTROL_RANGE(STN_CLICKED, 234, 235, &CostingOptionsDialog::OnCustomCostCaption)
ON_CONTROL_RANGE(STN_CLICKED, 239, 239, &CostingOptionsDialog::OnCustomCostCaption)
ON_CONTROL_RANGE(STN_CLICKED, 3147, 3149, &CostingOptionsDialog::OnCustomCostCaption)
ON_BN_CLICKED(CostingOptionsDialog::kRestoreDefaults, &CostingOptionsDialog::OnRestoreDefaults)
ON_CONTROL_RANGE(EN_KILLFOCUS, 213, 219, &CostingOptionsDialog::OnEditKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, 232, 233, &CostingOptionsDialog::OnEditKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, 238, 238, &CostingOptionsDialog::OnEditKillFocus)
END_MESSAGE_MAP()

CostingOptionsDialog::CostingOptionsDialog(BodyInterface* body, CostingOptionsInterface* options, HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_body(body), m_target(options), m_resources(resources) {
  m_psp.dwFlags |= PSP_HASHELP;
}

CostingOptionsDialog::CostingOptionsDialog(ModelInterface* document, CostingOptionsInterface* options,
                                           HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_document(document), m_target(options), m_resources(resources) {
  m_psp.dwFlags |= PSP_HASHELP;
}

void CostingOptionsDialog::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Edits and pictures are unrelated here and only share the count of eight. The position in
  // kPictures matters again in LoadImages.
  for (int i = 0; i < 8; ++i) {
    DDX_Control(pDX, kEdits[i], m_edits[i]);
    DDX_Control(pDX, kPictures[i], m_pictures[i]);
  }
  DDX_Control(pDX, 211, m_operationList);
  DDX_Control(pDX, 216, m_finishList);
  DDX_Control(pDX, 217, m_offsetCheck);
  DDX_Control(pDX, kSaveAsDefaults, m_saveAsDefaults);
  DDX_Control(pDX, 3152, m_bendCheck);
  DDX_Control(pDX, 3155, m_hemCheck);
  DDX_Control(pDX, 3158, m_libraryCheck);
  DDX_Control(pDX, 3204, m_invalidSlotCheck);
}

void CostingOptionsDialog::Enable(int id, bool on) {
  // An id without a control is passed over, so the id lists may be applied as a whole.
  if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
}

bool CostingOptionsDialog::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

void CostingOptionsDialog::Check(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

BOOL CostingOptionsDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Costs, offsets and custom costs are never negative: the edits refuse the minus sign.
  for (mvcBaseEdit& edit : m_edits) edit.SetNumberMode(true, true);
  // Without a unit system the unit texts keep what the template holds.
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem()) {
    const CString perVolume = units->GetRateUnitSymbol(kCurrencyKind, kVolumeKind);
    for (int id : {223, 222, 224}) SetDlgItemText(id, perVolume);
    for (int id : {225, 226}) SetDlgItemText(id, units->GetUnitSymbol(kLengthKind));
    for (int id : {236, 237, 240}) SetDlgItemText(id, units->GetUnitSymbol(kCurrencyKind));
  }
  // The position in the list is the stored operation number: text 3225 becomes row 0, text 3231
  // row 6. Reordering these texts would change the meaning of saved options.
  for (UINT text = 3225; text <= 3231; ++text) m_operationList.AddString(mvuLoadString(m_resources, text).GetString());
  // Here the stored number is one higher than the row: finishing operation 1 is row 0.
  for (UINT text = 3232; text <= 3234; ++text) m_finishList.AddString(mvuLoadString(m_resources, text).GetString());

  // Stock type 2 locks the removal and recognition options. The lock must be known before the
  // groups are enabled and the options loaded, because both depend on it.
  if (m_body && (m_body->GetBodyCategory() == 0 || m_body->GetBodyCategory() == 1))
    if (MachiningBodyInterface* machined = MachinedBodyOf(m_body)) m_lock = machined->GetStockType() == 2;

  // Both groups are switched on first because the click handlers below do nothing while their own
  // control is disabled.
  EnableMachiningGroup(true);
  EnableSheetMetalGroup(true);
  // An explicit target goes before the body's own options. OnApply makes the same choice, so it
  // compares with and overwrites the set shown here.
  CostingOptionsInterface* shown = m_target ? m_target : m_body ? m_body->GetCostingOptions() : nullptr;
  if (shown) {
    // A set with unit system -1 is not shown. The handlers still run, so the enabled state matches
    // the boxes as they stand.
    if (shown->GetUnitSystem() != -1) LoadOptions(*shown);
    // Setting a button from code sends no BN_CLICKED, so the handlers are called directly to bring
    // the dependent controls in line.
    OnRemovalMethod();
    OnOffsetFinishing();
    for (UINT check : {3155u, 3152u, 3158u}) OnCustomCostCheck(check);
  }
  // Comes after the options are loaded, because it narrows what they enabled and reads the check
  // boxes.
  EnableForBodyType();
  LoadImages();
  // A quote-only sheet-metal body's options are shown but cannot be changed.
  WeldmentPrj* project = PeekWeldmentPrj();
  if (project && project->GetStatusByte() != 0 && m_body && m_body->IsQuoteOnly()) {
    Enable(220, false);
    Enable(3, false);
    EnableSheetMetalGroup(false);
    // Disabling the page window itself stops mouse and keyboard input to all controls on it,
    // including those enabled one by one above.
    EnableWindow(FALSE);
  }
  return TRUE;
}

void CostingOptionsDialog::LoadImages() {
  CostingAppBridgeInterface* bridge = PeekCostingAppBridge();
  std::shared_ptr<ResourceManagerInterface> manager = bridge ? bridge->GetResourceManager() : nullptr;
  if (!manager) return;
  // names[i] belongs to kPictures[i]. The semifinishing and finishing images each serve two
  // pictures: 4 and 6, 5 and 7.
  const char16_t* names[8] = {u"BendItemImage",      u"HemItemImage",           u"PunchFeatureImage",
                              u"RoutingOperation",   u"SemifinishingOperation", u"FinishingOperation",
                              u"SemifinishingOperation", u"FinishingOperation"};
  for (int i = 0; i < 8; ++i) {
    // The cast gives null for a missing resource as well as for one that is not an image. That
    // picture is then left as it was.
    auto image = std::dynamic_pointer_cast<ResourceImageInterface>(manager->GetResource(names[i]));
    if (image) m_pictures[i].SetPicture(image->GetImage());
  }
}

void CostingOptionsDialog::SetNumber(int id, double value) {
  CString text = mvuFormatDouble(value, 4, true, -100000.0, 100000.0);
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // The formatted text carries a decimal point, so 12.5 is shown as 12,5 when the unit system uses
  // the comma.
  if (units && units->UsesDecimalComma()) text.Replace(u".", u",");
  SetDlgItemText(id, text);
}

// The one checked reading of a typed number; NaN for a text that is no number of 0 or more.
double CostingOptionsDialog::Number(int id) const {
  CString text;
  GetDlgItemText(id, text);
  const mvuTypedNumber read = mvuReadTypedNumber(text, kTypedAmountRange);
  // NaN compares false with everything, so callers must test with isfinite; a test for less than 0
  // would let it pass.
  return read ? read.value : std::numeric_limits<double>::quiet_NaN();
}

void CostingOptionsDialog::LoadOptions(const CostingOptionsInterface& options) {
  Check(3152, options.GetUseCustomBendCost() != 0);
  Check(3155, options.GetUseCustomHemCost() != 0);
  Check(3158, options.GetUseCustomLibraryFeatureCost() != 0);
  SetNumber(232, options.GetCustomBendCost());
  SetNumber(233, options.GetCustomHemCost());
  // Brings each edit in line with the box just set. A disabled box is skipped and its edit keeps
  // its state.
  for (UINT check : {3152u, 3155u, 3158u}) OnCustomCostCheck(check);

  // Only 1 means simple costing; every other value selects full costing.
  const bool simple = options.GetRemovedMaterialProcessingType() == 1;
  CheckRadioButton(206, 207, simple ? 207 : 206);
  // A locked body's recognition boxes are not filled in, and OnApply keeps the stored values
  // instead of reading them.
  if (!m_lock) {
    // The boxes are inverted: a tick stands for stored type 0, so the default type 1 shows an
    // empty box. ReadOptions turns it back the same way.
    Check(208, options.GetPocketFeatureRecognitionType() == 0);
    Check(209, options.GetSlotFeatureRecognitionType() == 0);
  }
  if (MachinedBodyOf(m_body))
    for (int id : kRecognitionItems) Enable(id, !(simple || m_lock));

  if (options.GetVolumeFeatureCalculationType() == 1)
    CheckRadioButton(210, 212, 212);
  else
    CheckRadioButton(210, 212, 210);
  m_operationList.SetCurSel(options.GetDefaultMachiningOperationTool());
  // Undoes the offset of one between number and row. A stored 0 becomes -1, which selects nothing.
  m_finishList.SetCurSel(options.GetDefaultFinishingOperation() - 1);
  m_offsetCheck.SetCheck(options.GetUseOffsetBasedFinishing() ? BST_CHECKED : BST_UNCHECKED);
  m_invalidSlotCheck.SetCheck(options.GetShowUndeterminedSlotsInNCAFolder() ? BST_CHECKED : BST_UNCHECKED);

  SetNumber(213, options.GetCostPerVolume(1));
  SetNumber(214, options.GetCostPerVolume(2));
  SetNumber(215, options.GetCostPerVolume(3));
  SetNumber(218, options.GetFinishingOffset(2));
  SetNumber(219, options.GetFinishingOffset(3));
  SetNumber(238, options.GetCustomLibraryFeatureCost());
}

void CostingOptionsDialog::EnableMachiningGroup(bool on) {
  // The lock covers material removal and recognition. Radio 206 and the finishing items below
  // depend on the argument alone.
  const bool unlocked = on && !m_lock;
  for (int id : {207, 3136, 208, 209, 3137, 210, 212, 3204}) Enable(id, unlocked);
  Enable(206, on);
  // Reads the radio as it stands now. When options are loaded afterwards, OnRemovalMethod has to
  // run again.
  Enable(211, unlocked && Checked(210));
  for (int id : kPerVolumeItems) Enable(id, unlocked && Checked(212));
  for (int id : {3139, 216, 217}) Enable(id, on);
  for (int id : kOffsetItems) Enable(id, on && Checked(217));
  RefreshPictures();
}

void CostingOptionsDialog::EnableSheetMetalGroup(bool on) {
  // Enables the edits of unticked costs as well, so OnCustomCostCheck has to follow when the group
  // is switched on.
  for (int id : kSheetMetalItems) Enable(id, on);
  RefreshPictures();
}

void CostingOptionsDialog::RefreshPictures() {
  for (mvcPictureView& picture : m_pictures) {
    if (!picture.GetSafeHwnd()) continue;
    picture.SetBackground(1);
    // RDW_UPDATENOW repaints at once instead of waiting for the next paint message.
    picture.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void CostingOptionsDialog::EnableForBodyType() {
  if (!m_body) return;
  const int type = m_body->GetBodyType();
  const int category = m_body->GetBodyCategory();
  // None of the options on this page apply to these body types, so saving and restoring defaults
  // are switched off too.
  if (type == 3 || type == 4 || type == 5 || type == 6) {
    EnableMachiningGroup(false);
    EnableSheetMetalGroup(false);
    Enable(kSaveAsDefaults, false);
    Enable(kRestoreDefaults, false);
  }
  // For type 1 this is only an intermediate step: the branch below switches the machining group on
  // again.
  if (category == 0) EnableMachiningGroup(false);
  if (type == 1 && category == 0) {
    // The custom costs of a machined sheet-metal body show what is stored; their edits follow the boxes.
    for (const CustomCost& cost : kCustomCosts) {
      // Set directly, because OnCustomCostCheck would return early for a disabled box.
      Enable(cost.edit, Checked(cost.check));
      Enable(cost.currency, Checked(cost.check));
    }
    EnableMachiningGroup(true);
    // Items 225, 226, 230 and 231 are enabled whatever box 217 says, while the offset edits 218
    // and 219 keep following it.
    for (int id : {3139, 216, 217, 230, 231, 225, 226, kSaveAsDefaults}) Enable(id, true);
  } else if (type == 1) {
    // A type 1 body outside category 0 loses the bend and hem costs. The library feature cost, box
    // 3158 with edit 238, is left alone.
    for (int id : {3155, 3152, 233, 232, 234, 235, 236, 237}) Enable(id, false);
    Enable(3147, false);
    Enable(3149, false);
    Enable(3148, true);
    RefreshPictures();
  }
}

void CostingOptionsDialog::OnRemovalMethod() {
  CWnd* byOperation = GetDlgItem(210);
  // A disabled radio means the machining group is off or locked. Going on would enable items that
  // must stay disabled.
  if (!byOperation || !byOperation->IsWindowEnabled()) return;
  const bool operation = Checked(210);
  Enable(211, operation);
  // The operation list and the per-volume items exclude each other; exactly one side is enabled.
  for (int id : kPerVolumeItems) Enable(id, !operation);
  RefreshPictures();
}

void CostingOptionsDialog::OnOffsetFinishing() {
  // As in OnRemovalMethod, a disabled box must not bring its items back to life.
  if (!m_offsetCheck.GetSafeHwnd() || !m_offsetCheck.IsWindowEnabled()) return;
  for (int id : kOffsetItems) Enable(id, m_offsetCheck.GetCheck() == BST_CHECKED);
  RefreshPictures();
}

void CostingOptionsDialog::OnSimpleCosting() {
  if (m_lock) return;
  // Only disables the boxes. Their ticks remain, and ReadOptions still stores them.
  for (int id : kRecognitionItems) Enable(id, false);
}

void CostingOptionsDialog::OnFullCosting() {
  if (m_lock) return;
  for (int id : kRecognitionItems) Enable(id, true);
}

void CostingOptionsDialog::OnCustomCostCheck(UINT id) {
  for (const CustomCost& cost : kCustomCosts) {
    if (cost.check != static_cast<int>(id)) continue;
    CWnd* box = GetDlgItem(cost.check);
    if (!box || !box->IsWindowEnabled()) return;
    Enable(cost.edit, Checked(cost.check));
    Enable(cost.currency, Checked(cost.check));
  }
}

void CostingOptionsDialog::OnCustomCostCaption(UINT id) {
  for (const CustomCost& cost : kCustomCosts) {
    if (cost.caption != static_cast<int>(id) && cost.picture != static_cast<int>(id)) continue;
    CWnd* box = GetDlgItem(cost.check);
    if (!box || !box->IsWindowEnabled()) return;
    // A change made from code sends no click message, so the edit and currency text are updated
    // here as well.
    Check(cost.check, !Checked(cost.check));
    Enable(cost.edit, Checked(cost.check));
    Enable(cost.currency, Checked(cost.check));
  }
}

void CostingOptionsDialog::OnRestoreDefaults() {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!project) return;
  const CostingOptions saved(project->GetRegistryRoot());
  if (saved.GetUnitSystem() == -1) return;
  // Changes the controls only. The body's options stay as they are until OnApply.
  LoadOptions(saved);
  OnRemovalMethod();
  OnOffsetFinishing();
}

void CostingOptionsDialog::OnEditKillFocus(UINT id) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  // A text that is no number stays as typed: OK names the field.
  const double value = Number(static_cast<int>(id));
  // Rewrites the text in the unit system's format with 4 decimal places.
  if (std::isfinite(value)) SetDlgItemText(static_cast<int>(id), units->Format(kPlainNumberKind, value, 4));
}

bool CostingOptionsDialog::ReadOptions(CostingOptions& options) {
  bool allPositive = true;
  m_refusedEdit = 0;
  // Every number is read even after a failure, but only the first refused field is remembered. The
  // order of the calls decides which: with bad texts in 213 and 233, m_refusedEdit is 233, because
  // the custom costs are read first. Edits behind an unticked box are checked too.
  auto number = [this, &allPositive](int id) {
    const double value = Number(id);
    if (value < 0.0 || !std::isfinite(value)) {
      if (allPositive) m_refusedEdit = id;
      allPositive = false;
    }
    return value;
  };
  options.SetUseCustomBendCost(Checked(3152) ? 1 : 0);
  options.SetCustomBendCost(number(232));
  options.SetUseCustomHemCost(Checked(3155) ? 1 : 0);
  options.SetCustomHemCost(number(233));
  options.SetUseCustomLibraryFeatureCost(Checked(3158) ? 1 : 0);
  options.SetCustomLibraryFeatureCost(number(238));
  options.SetRemovedMaterialProcessingType(Checked(207) ? 1 : 0);
  // While locked, both recognition types keep the constructor's 1 until OnApply replaces them with
  // the old values.
  if (!m_lock) {
    options.SetSlotFeatureRecognitionType(Checked(209) ? 0 : 1);
    options.SetPocketFeatureRecognitionType(Checked(208) ? 0 : 1);
  }
  options.SetVolumeFeatureCalculationType(Checked(210) ? 0 : 1);
  options.SetDefaultMachiningOperationTool(m_operationList.GetCurSel());
  options.SetCostPerVolume(number(213), 1);
  options.SetCostPerVolume(number(214), 2);
  options.SetCostPerVolume(number(215), 3);
  // Row 0 is stored as operation 1, the reverse of LoadOptions.
  options.SetDefaultFinishingOperation(m_finishList.GetCurSel() + 1);
  options.SetUseOffsetBasedFinishing(m_offsetCheck.GetCheck() == BST_CHECKED ? 1 : 0);
  options.SetFinishingOffset(number(218), 2);
  options.SetFinishingOffset(number(219), 3);
  options.SetShowUndeterminedSlotsInNCAFolder(m_invalidSlotCheck.GetCheck() == BST_CHECKED ? 1 : 0);
  // On false the options already hold the refused values, so the caller must not use them.
  return allPositive;
}

bool CostingOptionsDialog::ForcesRecalculation(const CostingOptionsInterface& before,
                                               const CostingOptionsInterface& after) const {
  // Compares choices, not amounts: raising the bend cost from 2 to 3 with all switches unchanged
  // does not ask for a recalculation.
  if (before.GetUseCustomBendCost() != after.GetUseCustomBendCost() ||
      before.GetUseCustomHemCost() != after.GetUseCustomHemCost() ||
      before.GetDefaultMachiningOperationTool() != after.GetDefaultMachiningOperationTool() ||
      before.GetVolumeFeatureCalculationType() != after.GetVolumeFeatureCalculationType() ||
      before.GetDefaultFinishingOperation() != after.GetDefaultFinishingOperation() ||
      before.GetUseOffsetBasedFinishing() != after.GetUseOffsetBasedFinishing())
    return true;
  // A locked page cannot change the remaining three, so they are not compared.
  if (m_lock) return false;
  return before.GetRemovedMaterialProcessingType() != after.GetRemovedMaterialProcessingType() ||
         before.GetSlotFeatureRecognitionType() != after.GetSlotFeatureRecognitionType() ||
         before.GetPocketFeatureRecognitionType() != after.GetPocketFeatureRecognitionType();
}

BOOL CostingOptionsDialog::OnApply() {
  // OK pressed with the caret in a number: the first press only reformats it.
  const HWND focus = ::GetFocus();
  // Returning FALSE keeps the sheet open with the focus on OK, and the edit losing the focus
  // triggers OnEditKillFocus. The second press then passes this loop.
  for (int id : kEdits) {
    if (!focus || focus != ::GetDlgItem(m_hWnd, id)) continue;
    if (CWnd* sheet = GetParent())
      if (CWnd* ok = sheet->GetDlgItem(IDOK)) ok->SetFocus();
    return FALSE;
  }
  CWaitCursor wait;
  WeldmentPrj* project = GetWeldmentPrj();
  PartInterface* part = project ? project->GetCurrentPart() : nullptr;
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;

  CostingOptionsInterface* old = m_target ? m_target : m_body ? m_body->GetCostingOptions() : nullptr;
  CostingOptions next;
  // Values are collected in a local set first, so a refusal leaves the target and the saved
  // defaults untouched.
  if (!ReadOptions(next)) {
    // The message names the first field refused, by its label.
    CString field;
    // Takes the control just before the edit in the window order, so the template must keep each
    // label directly ahead of its edit.
    if (HWND label = m_refusedEdit ? ::GetWindow(::GetDlgItem(m_hWnd, m_refusedEdit), GW_HWNDPREV) : nullptr)
      CWnd::FromHandle(label)->GetWindowText(field);
    // Strips the mnemonic sign and the closing colon: "&Cost:" would be reported as "Cost".
    field.Remove(u'&');
    field.TrimRight(u':');
    std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
    const CString message = mvuTypedNumberMessage(mvuLoadString(m_resources, kNegativeText), field,
                                                  units && units->UsesDecimalComma(), kTypedAmountRange);
    mvcShowWarning(m_resources, message, this, false);
    return FALSE;
  }
  // Without a body this is -1, which makes SaveToRegistry write every category.
  const int category = m_body ? m_body->GetBodyCategory() : -1;
  if (old) {
    // The page does not edit the unit system, so it is carried over from the old set.
    next.SetUnitSystem(old->GetUnitSystem());
    // The changed flags compare with the old set, so they must be worked out before the target is
    // overwritten below.
    next.SetSimpleCostingChanged(next.GetRemovedMaterialProcessingType() != old->GetRemovedMaterialProcessingType());
    if (!m_lock) {
      next.SetSlotRecognitionChanged(next.GetSlotFeatureRecognitionType() != old->GetSlotFeatureRecognitionType());
      next.SetPocketRecognitionChanged(next.GetPocketFeatureRecognitionType() !=
                                       old->GetPocketFeatureRecognitionType());
    } else {
      // The page shows neither while locked: both keep the body's values.
      next.SetSlotFeatureRecognitionType(old->GetSlotFeatureRecognitionType());
      next.SetPocketFeatureRecognitionType(old->GetPocketFeatureRecognitionType());
    }
    // The question is left out when nothing forces a recalculation, when the current part is not
    // to be costed now, or when the assembly has no configuration cost.
    const bool appliesQuietly = !ForcesRecalculation(*old, next) || (part && !part->ShouldCostNow()) ||
                                (assembly && !assembly->HasConfigurationCost());
    // A "no" leaves everything as it was: neither the target nor the saved defaults change.
    if (!appliesQuietly && !mvcAskYesNo(m_resources, mvuLoadString(m_resources, kQuestionText), this, false))
      return FALSE;
    CPropertyPage::OnOK();
    // Replaces the whole set, changed flags included. Options of another implementation are not
    // written here.
    if (auto* target = dynamic_cast<CostingOptions*>(old)) *target = next;
  }
  // Runs only after the question has been answered, and also when there was no old set to update.
  if (m_saveAsDefaults.GetCheck() == BST_CHECKED && project)
    next.SaveToRegistry(category, project->GetRegistryRoot());
  return TRUE;
}

}  // namespace Weldment
