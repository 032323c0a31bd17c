// The rows of a machined body's features that are priced whole, each with one user cost.
#include "CostedFeatureRows.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "CostingOptionsInterface.h"
#include "FeatureRowMenus.h"
#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MultiSelectionMenu.h"
#include "RowSupport.h"
#include "TemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmEndCutOperationCostFullInfo.h"
#include "mvmEndCutOperationCostInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmLibraryFeatureCostInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment::Machining {

namespace costedrows {
using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;

constexpr int32_t kEndCutWeldmentType = 3;
constexpr int32_t kEndCutTurnedKind = 3;
constexpr int kCutLengthMetreUnit = 2;

// Returned by value, so the menu commands that take the point never hold the caller's pointer. A
// null pointer gives a default-constructed point.
CPoint CostedMenuPoint(CPoint* screenPoint) { return screenPoint ? *screenPoint : CPoint(); }

// "name [cost]" while values are shown, else the name.
CString PricedCaption(const CString& name, double cost, bool showValue) {
  if (!showValue) return name;
  CString text;
  // The casts are needed because Format takes its arguments through an ellipsis, where %s wants a
  // plain character pointer and not a CString. The temporary from FormatValue lives until the
  // whole call ends, so its pointer stays valid here.
  text.Format(u"%s [%s]", static_cast<const char16_t*>(name), static_cast<const char16_t*>(FormatValue(3, cost, 2)));
  return text;
}

// "name - detail" when both are there, else the name.
CString JoinedCaption(const CString& name, const CString& detail) {
  return name.IsEmpty() || detail.IsEmpty() ? name : name + u" - " + detail;
}
}  // namespace costedrows
using namespace costedrows;

// Minutes are the cut amount over (speed factor x surface speed), priced at an hourly rate. With
// rates of 60, an amount of 100, a factor of 2 and a speed of 25, the divisor is 50, the time 2
// minutes and the cost 60 x 2 / 60 = 2. The test on the divisor keeps a missing speed (0) from
// dividing by zero; such a machine previews at 0.
double EndCutPreviewCost(double hourlyRates, double cutAmount, double speedFactor, double surfaceSpeed) {
  const double divisor = speedFactor * surfaceSpeed;
  const double minutes = divisor > 0.0 ? cutAmount / divisor : 0.0;
  return hourlyRates * minutes / 60.0;
}

// The first division by 60 turns seconds per length into minutes, the last one turns the hourly
// rates into a rate per minute. For 0.5 metres and a template in millimetres the length becomes
// 500; at 0.12 per millimetre that is 60 seconds or 1 minute, and rates of 90 give 1.5. The length
// must be converted first, because the time per cut length is stated in the template's unit.
double CutPathPreviewCost(double hourlyRates, double timePerCutLength, double lengthMetres, int32_t templateLengthUnit) {
  const double length = mvuConvertLength(kCutLengthMetreUnit, templateLengthUnit, lengthMetres);
  return hourlyRates * (timePerCutLength / 60.0 * length) / 60.0;
}

// Works in two passes: the cost table is read to its end, then the rates of each row's cut
// operation are looked up. Without a body or a machining template the list is empty and `anyRow`
// stays false; a table that can't be opened ends the same way.
std::vector<CutRowChoice> ReadCutRowChoices(MachiningBodyInterface* body, bool& anyRow) {
  anyRow = false;
  std::vector<CutRowChoice> choices;
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (!costing) return choices;
  std::vector<mvmCutMachineCostInfo> rows;
  if (auto reader = costing->GetCutOperationCostTable(body->GetMaterialClassId(), body->GetMaterialId(), 0,
                                                      body->GetPlateThicknessId()))
    while (std::unique_ptr<mvmCutMachineCostInfo> row = reader->GetNext()) rows.push_back(*row);
  // Taken from the raw table, before rows without a cut operation fall out, so it can be true
  // while the returned list is empty.
  anyRow = !rows.empty();
  // Many rows share a cut operation: each operation's rates are read once.
  std::map<int32_t, std::optional<double>> ratesOf;
  for (const mvmCutMachineCostInfo& row : rows) {
    // try_emplace adds an empty optional the first time an operation id turns up. If the lookup
    // then finds nothing, the empty optional stays as the remembered answer, so a missing
    // operation is also asked for only once. Three rows on the same operation cost one lookup.
    auto [entry, added] = ratesOf.try_emplace(row.machine_id);
    if (added)
      if (std::unique_ptr<mvmCutMachineInfo> operation = costing->GetCutOperation(row.machine_id))
        entry->second = operation->machine_cost + operation->labor_cost;
    if (entry->second) choices.push_back({row.id, row.machine_name, *entry->second, row.time_per_cut_length});
  }
  return choices;
}

// ---- shared ----

void CostedFeatureItem::GetEditText(CString& out) { out = FormatValue(12, GetValue(), 2); }

// Also answers true for the folder the row already stands in; DropOn turns that case down.
bool CostedFeatureItem::CanDropOn(TreeViewNode* target) {
  if (!target || !HasFeature()) return false;
  const int kind = target->GetNodeKind();
  return kind == kNCAFolderKind || kind == m_costedFolderKind;
}

// Stores the cost only. A cost of 0 is a user cost that makes the feature free, while -1 removes
// the user cost so that the template's price counts again. False means nothing was stored, and
// then no recalculation is due.
bool CostedFeatureItem::DropOn(TreeViewNode* target) {
  if (!target || !HasFeature()) return false;
  const int kind = target->GetNodeKind();
  // Dropped where it stands: a drop back on the costed folder would drop the user's cost.
  if (m_parent && m_parent->GetNodeKind() == kind) return false;
  if (kind == kNCAFolderKind) StoreCost(0.0);
  else if (kind == m_costedFolderKind) StoreCost(-1.0);
  else return false;
  return true;
}

// Only opens the tree's value editor at the point; nothing is stored or recalculated here.
void CostedFeatureItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

// Unlike a drop, a menu command has no tree to recalculate after it, so this and ZeroCost do it
// themselves, after the cost is stored.
void CostedFeatureItem::ResetCost() {
  if (!HasFeature()) return;
  StoreCost(-1.0);
  Recalculate(true);
}

void CostedFeatureItem::ZeroCost() {
  if (!HasFeature()) return;
  StoreCost(0.0);
  Recalculate(true);
}

// Body() is asked anew at each call, so a row that has let go of its feature recalculates nothing.
// A caller that drops the feature must keep the body beforehand, as BackToFace does.
void CostedFeatureItem::Recalculate(bool flag) {
  if (MachiningBodyInterface* body = Body()) mrv::tree::rows::RecalculateAndTell(body, flag);
}

// A feature costing 12 by its user cost gets edit, remove and zero; one costing 12 by the template
// gets enter and zero; one zeroed by the user gets edit and remove. With values hidden only the
// removal is left, since entering or zeroing deals with a figure the row doesn't show.
void CostedFeatureItem::AddCostCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) {
  const bool costSet = IsValueOverridden();
  if (GetShowValue()) {
    menu.AppendItem(LoadText(m_resourceModule, costSet ? texts::kEditOperationCostText : texts::kEnterOperationCostText),
                    this, &CostedFeatureItem::EditCost, tree, point);
    if (costSet)
      menu.AppendItem(LoadText(m_resourceModule, texts::kRemoveOperationCostText), this, &CostedFeatureItem::ResetCost);
    if (GetValue() > 0.0)
      menu.AppendItem(LoadText(m_resourceModule, texts::kZeroOperationCostText), this, &CostedFeatureItem::ZeroCost);
  } else if (costSet) {
    menu.AppendItem(LoadText(m_resourceModule, texts::kRemoveOperationCostText), this, &CostedFeatureItem::ResetCost);
  }
}

// Called from the body of each derived constructor and not from the base one: Body() is pure
// virtual here and needs the derived class's feature pointer to be set. Without a body or template
// the flag keeps the value it had.
void CostedFeatureItem::ShowValueFromTemplate() {
  if (MachiningBodyInterface* body = Body())
    if (std::shared_ptr<TemplateInterface> costing = body->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

// ---- end cut ----

EndCutFeatureItem::EndCutFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmEndCutFeatureInterface* feature,
                                     HMODULE resourceModule)
    : CostedFeatureItem(resourceModule, kCutPathesFolderKind), m_feature(feature) {
  // The base class was built with a null parent, so placing the row under `parent` is left to the
  // tree.
  if (tree) tree->InsertNode(this, parent);
  ShowValueFromTemplate();
}

MachiningBodyInterface* EndCutFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

// At a cost of exactly 0 there is no formula worth showing, so the tip gives the reason instead:
// no cut geometry, or simply not costed. An end cut the user zeroed falls under this too.
CString EndCutFeatureItem::GetToolTip(int) {
  if (!m_feature) return CString();
  if (m_feature->GetCost() == 0.0)
    return LoadText(m_resourceModule, m_feature->HasCutGeometry() ? texts::kEndCutNotCostedTip : texts::kEndCutNoGeometryTip);
  return m_feature->GetFormulaDescription();
}

// Fills one entry per row of the end-cut cost table, in table order, each with the cost this end
// cut would have on that machine. The rows are collected before any machine is looked up. Callers
// must have checked m_feature; a null feature gives a null body and ends at the template test.
void EndCutFeatureItem::AddMachineEntries(mvcEventMenu& menu) {
  MachiningBodyInterface* body = Body();
  std::shared_ptr<MachiningTemplateInterface> costing = body ? body->GetMachiningTemplate() : nullptr;
  if (!costing) return;
  auto reader = costing->GetEndCutOperationCostTable(body->GetMaterialClassId(), body->GetMaterialId(), 0);
  if (!reader) return;
  std::vector<mvmEndCutOperationCostFullInfo> rows;
  while (std::unique_ptr<mvmEndCutOperationCostFullInfo> row = reader->GetNext()) rows.push_back(*row);
  for (const mvmEndCutOperationCostFullInfo& row : rows) {
    std::unique_ptr<mvmCutMachineInfo> machine = costing->GetEndCutMachine(row.machine_id);
    // A cost row can name a machine the template no longer gives; it can't be priced, so it gets
    // no entry.
    if (!machine) continue;
    std::unique_ptr<mvmEndCutOperationCostInfo> cutting = costing->GetEndCutOperationCost(row.machine_id, body->GetMaterialId());
    // Without an operation cost for this machine and material the surface speed counts as 0, which
    // makes EndCutPreviewCost answer 0; the machine can still be chosen.
    const double cost = EndCutPreviewCost(machine->machine_cost + machine->labor_cost, m_feature->GetCutAmount(),
                                          m_feature->GetSpeedFactor(), cutting ? cutting->surface_speed : 0.0);
    const uintptr_t id = menu.AppendItem(PricedCaption(row.machine_name, cost, GetShowValue()), this,
                                         &EndCutFeatureItem::ChooseMachine, row.machine_id);
    if (row.machine_id == m_feature->GetEndCutMachineId()) menu.CheckItem(nullptr, id);
  }
  if (!rows.empty()) menu.AppendSeparator();
}

// The commands depend on the end cut's state: the setup submenu needs a cost above 0, the way back
// to a face needs an end cut made from one, and time mode leaves all of them out. The menu is
// tracked in every case, even when nothing was added.
void EndCutFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = CostedMenuPoint(screenPoint);
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && body && !IsTimeMode()) {
    if (m_feature->GetCost() > 0.0) {
      std::list<mvcSetupCostInterface*> setups;
      m_feature->GetSetups(setups);
      AppendSetupSubMenu(menu, m_resourceModule, body, setups, this, &EndCutFeatureItem::MoveToSetup);
      menu.AppendSeparator();
    }
    AddMachineEntries(menu);
    AddCostCommands(menu, tree, point);
    if (m_feature->IsMadeFromFace()) {
      if (GetShowValue()) menu.AppendSeparator();
      const bool turned = body->GetCostingKind() == kEndCutTurnedKind;
      menu.AppendItem(LoadText(m_resourceModule, turned ? texts::kBackToTurnFaceText : texts::kBackToFaceText), this,
                      &EndCutFeatureItem::BackToFace);
    }
  }
  menu.Track(tree, point);
}

void EndCutFeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(true);
}

// Answers true even without a feature, when nothing was renamed.
bool EndCutFeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetFeatureName(name);
  return true;
}

void EndCutFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }

void EndCutFeatureItem::GetDisplayName(CString& out) {
  out = m_feature ? JoinedCaption(m_feature->GetName(), m_feature->GetMachineNameText()) : CString();
}

void EndCutFeatureItem::SetValue(double cost) { StoreCost(cost); }
double EndCutFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }
void EndCutFeatureItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetTime() : 0.0; }
bool EndCutFeatureItem::IsValueOverridden() { return m_feature && m_feature->HasCostOverride(); }
int EndCutFeatureItem::GetNodeKind() { return kEndCutFeatureKind; }

CString EndCutFeatureItem::GetImageName() {
  if (m_feature && m_feature->IsCostMissing()) return u"WarningImage";
  MachiningBodyInterface* body = Body();
  // A row without a body falls to the plain end-cut image, the same as a body of the weldment
  // type.
  return body && body->GetBodyType() != kEndCutWeldmentType ? u"Machining_EndCutItemImage" : u"EndCutItemImage";
}

void EndCutFeatureItem::StoreCost(double cost) {
  if (m_feature) m_feature->SetCostOverride(cost);
}

void EndCutFeatureItem::SetSetupGroup(const CString& name) {
  if (!m_feature) return;
  std::list<mvcSetupCostInterface*> setups;
  m_feature->GetSetups(setups);
  MoveSetupsToGroup(Body(), setups, name);
}

// The setups are read here only to learn whether there are any; SetSetupGroup reads them again and
// does the move. An end cut without setups therefore causes no recalculation.
void EndCutFeatureItem::MoveToSetup(CString name) {
  if (!m_feature) return;
  std::list<mvcSetupCostInterface*> setups;
  m_feature->GetSetups(setups);
  SetSetupGroup(name);
  if (!setups.empty()) Recalculate(true);
}

// The user cost is removed first, since it would otherwise stay in force over the price of the
// machine just chosen. The recalculation comes last so that it sees both changes.
void EndCutFeatureItem::ChooseMachine(int32_t machineId) {
  if (!m_feature) return;
  m_feature->SetCostOverride(-1.0);
  m_feature->SetMachineId(machineId);
  Recalculate(true);
}

// Uses the body handed back, because the row's own Recalculate finds no body once the feature
// pointer is cleared.
void EndCutFeatureItem::BackToFace() {
  if (MachiningBodyInterface* body = ConvertBackToFace()) mrv::tree::rows::RecalculateAndTell(body, false);
}

MachiningBodyInterface* EndCutFeatureItem::ConvertBackToFace() {
  MachiningBodyInterface* body = Body();
  // A null feature gives a null body, so the first test also guards the use of m_feature in the
  // second.
  if (!body || !m_feature->IsMadeFromFace()) return nullptr;
  // The body was fetched before this call because afterwards the end cut can no longer be asked
  // for it.
  body->RevertEndCutToFace(m_feature);
  // The end cut is gone: the row must not reach it before the tree is rebuilt.
  m_feature = nullptr;
  return body;
}

// ---- cut path ----

CutPathFeatureItem::CutPathFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmCutPathFeatInterface* feature,
                                       HMODULE resourceModule)
    : CostedFeatureItem(resourceModule, kCutPathesFolderKind), m_feature(feature) {
  if (tree) tree->InsertNode(this, parent);
  ShowValueFromTemplate();
}

MachiningBodyInterface* CutPathFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

CString CutPathFeatureItem::GetToolTip(int) { return m_feature ? m_feature->GetFormulaDescription() : CString(); }

void CutPathFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = CostedMenuPoint(screenPoint);
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && body && !IsTimeMode()) {
    bool anyRow = false;
    // ReadCutRowChoices sets `anyRow` before the loop starts, and the separators below rely on it.
    // The returned list is a temporary that the range-for keeps alive for the whole loop.
    for (const CutRowChoice& row : ReadCutRowChoices(body, anyRow)) {
      const double cost = CutPathPreviewCost(row.hourlyRates, row.timePerCutLength, m_feature->GetCutLength(),
                                             body->GetTemplateLengthUnit());
      const uintptr_t id =
          menu.AppendItem(PricedCaption(row.name, cost, GetShowValue()), this, &CutPathFeatureItem::ChooseCutRow, row.rowId);
      if (row.rowId == m_feature->GetCutOperationCostRowId()) menu.CheckItem(nullptr, id);
    }
    // Only a cut path with a linked hole can be handed back to drilling.
    if (m_feature->GetLinkedHole()) {
      if (anyRow) menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, texts::kCostAsHolesText), this, &CutPathFeatureItem::CostAsHole);
    }
    if (GetShowValue() && anyRow) menu.AppendSeparator();
    AddCostCommands(menu, tree, point);
  }
  menu.Track(tree, point);
}

void CutPathFeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(true);
}

bool CutPathFeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetFeatureName(name);
  return true;
}

void CutPathFeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }

void CutPathFeatureItem::GetDisplayName(CString& out) {
  out = m_feature ? JoinedCaption(m_feature->GetName(), m_feature->GetCutOperationName()) : CString();
}

void CutPathFeatureItem::SetValue(double cost) { StoreCost(cost); }
double CutPathFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }
void CutPathFeatureItem::GetTime(double& minutes) { minutes = m_feature ? m_feature->GetTime() : 0.0; }
bool CutPathFeatureItem::IsValueOverridden() { return m_feature && m_feature->IsCostOverridden(); }
int CutPathFeatureItem::GetNodeKind() { return kCutPathFeatureKind; }
CString CutPathFeatureItem::GetImageName() {
  return m_feature && m_feature->HasWarning() ? u"WarningImage" : u"CutPathItemImage";
}
// The cost row's id, the same one ShowContextMenu compares to place the check mark; 0 without a
// feature.
int CutPathFeatureItem::GetOperationId() { return m_feature ? m_feature->GetCutOperationCostRowId() : 0; }

void CutPathFeatureItem::StoreCost(double cost) {
  if (m_feature) m_feature->SetCostOverride(cost);
}

// Same order as for an end cut's machine: user cost off, new row stored, then recalculated, so the
// chosen row's price takes effect.
void CutPathFeatureItem::ChooseCutRow(int32_t rowId) {
  if (!m_feature) return;
  m_feature->SetCostOverride(-1.0);
  m_feature->SetChosenCostRow(rowId);
  Recalculate(true);
}

// Both halves belong together: the hole is set to be drilled and the cut path is taken out of
// costing. Doing just one would cost the same hole twice or not at all. The recalculation waits
// until both are done.
void CutPathFeatureItem::CostAsHole() {
  if (!m_feature) return;
  if (mvmHoleInterface* hole = m_feature->GetLinkedHole()) hole->SetForceDrilling(true);
  m_feature->SetIncludedInCosting(false);
  Recalculate(true);
}

// ---- library feature ----

LibraryFeatureItem::LibraryFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmLibFeatInterface* feature,
                                       HMODULE resourceModule)
    : CostedFeatureItem(resourceModule, kLibraryFeaturesFolderKind), m_feature(feature) {
  if (tree) tree->InsertNode(this, parent);
  ShowValueFromTemplate();
}

MachiningBodyInterface* LibraryFeatureItem::Body() const { return m_feature ? m_feature->GetBody() : nullptr; }

CString LibraryFeatureItem::GetToolTip(int) { return m_feature ? m_feature->GetFormulaDescription() : CString(); }

// Prices come from two sources: the costing options' own price, when switched on, and the
// template's rows for the material. Unlike the other two rows, the price entries stay in time
// mode; only the user-cost commands are left out there.
void LibraryFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = CostedMenuPoint(screenPoint);
  mvcEventMenu menu;
  MachiningBodyInterface* body = Body();
  if (m_feature && body) {
    CostingOptionsInterface* options = body->GetCostingOptions();
    if (options && options->GetUseCustomLibraryFeatureCost() == 1) {
      // The defaults' price is shown whatever the show-value flag: it is the user's own setting.
      const uintptr_t id =
          menu.AppendItem(PricedCaption(LoadText(m_resourceModule, texts::kLibraryOptionsCostText),
                                        options->GetCustomLibraryFeatureCost(), true),
                          this, &LibraryFeatureItem::ChoosePrice, int32_t{0}, true);
      if (m_feature->UsesOptionsCost()) menu.CheckItem(nullptr, id);
    }
    // Both ids must be set before the template can be asked. Without a material the user-cost
    // commands are missing as well, and only the options' price can appear.
    if (body->GetMaterialClassId() != 0 && body->GetMaterialId() != 0) {
      int rows = 0;
      std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
      // A missing template and a table that can't be opened both give a null reader, so `rows`
      // stays 0 and no separator is added.
      if (auto reader = costing ? costing->GetLibraryFeatureCostTable(body->GetMaterialClassId(), body->GetMaterialId(), 0)
                                : nullptr) {
        while (std::unique_ptr<mvmLibraryFeatureCostInfo> row = reader->GetNext()) {
          // The row is a tuple: element 0 carries the operation id, element 4 the caption and
          // element 5 the price shown beside it.
          const int32_t rowId = std::get<0>(*row).id_operation;
          const uintptr_t id = menu.AppendItem(PricedCaption(std::get<4>(*row), std::get<5>(*row), GetShowValue()), this,
                                               &LibraryFeatureItem::ChoosePrice, rowId, false);
          if (rowId == m_feature->GetOperationId()) menu.CheckItem(nullptr, id);
          ++rows;
        }
      }
      if (!IsTimeMode()) {
        if (GetShowValue() && rows > 0) menu.AppendSeparator();
        AddCostCommands(menu, tree, point);
      }
    }
  }
  menu.Track(tree, point);
}

void LibraryFeatureItem::SelectInModel() {
  if (m_feature) m_feature->SelectInModel(true);
}

bool LibraryFeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetFeatureName(name);
  return true;
}

void LibraryFeatureItem::GetName(CString& out) {
  if (!m_feature) {
    out.Empty();
    return;
  }
  // The operation's name is added only when the price comes from the costing options, so the row
  // tells that price from a template row's.
  out = m_feature->UsesOptionsCost() ? m_feature->GetName() + u" - " + m_feature->GetOperationName() : m_feature->GetName();
}

void LibraryFeatureItem::SetValue(double cost) { StoreCost(cost); }
double LibraryFeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }
bool LibraryFeatureItem::IsValueOverridden() { return m_feature && m_feature->HasCostOverride(); }
int LibraryFeatureItem::GetNodeKind() { return kLibraryFeatureKind; }
CString LibraryFeatureItem::GetImageName() {
  return m_feature && m_feature->IsCostMissing() ? u"WarningImage" : u"PunchFeatureImage";
}

void LibraryFeatureItem::StoreCost(double cost) {
  if (m_feature) m_feature->SetCostOverride(cost);
}

// All three settings are written on each choice, so nothing of the former one survives: picking
// the options' price clears the row id to 0, and picking a row turns the options' price off. The
// user cost goes too, as it would hide either price.
void LibraryFeatureItem::ChoosePrice(int32_t rowId, bool useOptions) {
  if (!m_feature) return;
  m_feature->SetCostOverride(-1.0);
  m_feature->SetOperationId(useOptions ? 0 : rowId);
  m_feature->SetUseOptionsCost(useOptions);
  Recalculate(true);
}

// ---- folders ----

int EndCutFeaturesFolder::GetNodeKind() { return kEndCutFeaturesFolderKind; }
int TurnOperationsFolder::GetNodeKind() { return kTurnOperationsFolderKind; }

}  // namespace Weldment::Machining
