// The entries of the menu for several face features, face passes, end cuts or cut paths.
#include "MultiSelectionMenuManager.h"

#include <memory>
#include <vector>

#include "CostedFeatureRows.h"
#include "EstimateTreeServices.h"
#include "FaceRows.h"
#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "MachiningTemplateInterface.h"
#include "MachiningToolMenu.h"
#include "RowSupport.h"
#include "UnitSystemInterface.h"
#include "mvmFeatureInterface.h"

namespace Weldment::Machining {

namespace multiface {
// This constant is compared with the body's costing kind, while the next one goes to the tool
// queries as the tool type. That both are 3 is no link between them, so they should not be merged.
constexpr int32_t kFaceTurnedKind = 3;
constexpr int32_t kFacePassToolType = 3;
constexpr int32_t kCurrencySymbolKind = 7;

// Matches the FeatureOf signature, so it can be handed to the setup menu as it stands. A row of
// another class gives null, which the collectors skip.
mvmFeatureInterface* FaceFeatureOf(TreeViewNode* node) {
  auto* row = dynamic_cast<FaceFeatureItem*>(node);
  return row ? row->GetFeature() : nullptr;
}

mvmFeatureInterface* EndCutFeatureOf(TreeViewNode* node) {
  auto* row = dynamic_cast<EndCutFeatureItem*>(node);
  return row ? row->GetFeature() : nullptr;
}

// The value every row of class Row answers, or `none` when two differ (or there is no such row).
template <class Row, class F>
int32_t CommonValue(const MultiSelectionMenuBase::Selection& selection, F&& valueOf, int32_t none) {
  // Keeps a real value equal to `none` from being mistaken for "nothing read yet". With `none` at
  // 0, the values 0 and 5 differ and give 0; a test on the value itself would take the 5 as the
  // first one.
  bool first = true;
  int32_t common = none;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<Row*>(node);
    // Rows of another class or without a feature have no say, so they cannot spoil an agreement
    // among the rest.
    if (!row || !row->GetFeature()) continue;
    const int32_t value = valueOf(*row);
    if (first) common = value;
    else if (value != common) return none;
    first = false;
  }
  return common;
}

// The finish the first selected pass of class Row has (1 when the first node is none), or 0 when another
// selected pass has another finish.
template <class Row>
int32_t CommonFinish(const MultiSelectionMenuBase::Selection& selection) {
  // Only the front row can lead. If it is of another class the finish to match is 1, so a later
  // pass with finish 2 gives 0, and AppendFaceToolMenus then adds nothing.
  auto* lead = selection.empty() ? nullptr : dynamic_cast<Row*>(selection.front());
  const int32_t finish = lead ? lead->Finish() : 1;
  for (TreeViewNode* node : selection)
    if (auto* row = dynamic_cast<Row*>(node); row && row->Finish() != finish) return 0;
  return finish;
}
}  // namespace multiface

// ---- faces ----

void MultiSelectionMenuManager::AppendFaceSetupMenu(mvcEventMenu& menu, Selection selection) {
  if (GetBody()) AppendSetupMenu(menu, selection, &multiface::FaceFeatureOf, this, &MultiSelectionMenuManager::OnSetFaceSetupGroup);
}

void MultiSelectionMenuManager::AppendEndCutCommand(mvcEventMenu& menu, Selection selection) {
  // AppendCommand does not look at the body, so the test here keeps a command out of the menu
  // whose handler would do nothing.
  if (GetBody()) AppendCommand(menu, texts::kCostAsEndCutText, this, &MultiSelectionMenuManager::OnMakeEndCuts, selection);
}

void MultiSelectionMenuManager::AppendFaceMachineMenu(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  if (!body) return;
  // Read once and captured by value, this decides whether the sub-menu lists the turning or the
  // milling machines of the material.
  const bool turned = body->GetCostingKind() == multiface::kFaceTurnedKind;
  AppendMachineMenu(
      menu, selection,
      [](TreeViewNode* node, std::vector<int32_t>& ids) {
        // The result reports whether there is a feature, not whether it has machines. A face with
        // an empty list must still count, because it means that no machine is common to all.
        mvmFeatureInterface* feature = multiface::FaceFeatureOf(node);
        if (feature) feature->GetSetupMachineIds(ids);
        return feature != nullptr;
      },
      [turned](MachiningTemplateInterface& costing, int32_t materialId) {
        // Any temporary that holds a reader lives until the end of this full expression, so the
        // rows are copied out before the raw pointer loses its owner.
        return ReadIdNameRows(turned ? costing.GetTurnMachinesOfMaterial(materialId).get()
                                     : costing.GetMillMachinesOfMaterial(materialId).get());
      },
      this, &MultiSelectionMenuManager::OnSetFaceMachine);
}

// Shared by the normal and the additional face passes, which differ in how they find the finish
// and the common row and in the handler they pass. The finish decides whether there are tool menus
// at all; the common row only decides the check mark.
void MultiSelectionMenuManager::AppendFaceToolMenus(mvcEventMenu& menu, const Selection& selection, int32_t finish,
                                                    int32_t commonRow,
                                                    void (MultiSelectionMenuManager::*handler)(int32_t, Selection)) {
  MachiningBodyInterface* body = GetBody();
  // A finish of 0 is CommonFinish's answer for passes that differ. The tool queries below take one
  // finish, so there is no list that would suit them all.
  if (!body || finish == 0) return;
  std::shared_ptr<MachiningTemplateInterface> costing = body->GetMachiningTemplate();
  const int32_t materialId = body->GetMaterialId();
  if (!costing || materialId == 0) return;
  const int32_t costingKind = body->GetCostingKind();
  const auto machines =
      costingKind == multiface::kFaceTurnedKind
          ? TurnToolMachines(costing.get(), body->GetMaterialClassId(), materialId, multiface::kFacePassToolType, finish)
          : MillToolMachines(costing.get(), body->GetMaterialClassId(), materialId, multiface::kFacePassToolType, finish);
  // The separator depends on the number of sub-menus added, so an empty result does not leave a
  // stray line in the menu.
  const int added = AppendToolSubMenus(menu, Text(FaceToolText(costingKind)), machines, commonRow,
                                       BindToolRow(this, handler, selection));
  if (added > 0) menu.AppendSeparator();
}

int32_t MultiSelectionMenuManager::GetCommonFaceRowId(const Selection& selection) {
  return multiface::CommonValue<FaceOperationItem>(selection, [](FaceOperationItem& row) { return row.CurrentRow(); }, 0);
}

// The row each added pass's key names: the check shows the rows the picked entry would replace.
int32_t MultiSelectionMenuManager::GetCommonFaceAdditionalRowId(const Selection& selection) {
  return multiface::CommonValue<FaceAdditionalOperationItem>(
      selection, [](FaceAdditionalOperationItem& row) { return row.CurrentRow(); }, 0);
}

void MultiSelectionMenuManager::AppendFaceOperationEntries(mvcEventMenu& menu, Selection selection) {
  // Two passes with finish 2 but rows 11 and 14 still get the tool menus for finish 2; their
  // common row is 0, since the rows disagree.
  AppendFaceToolMenus(menu, selection, multiface::CommonFinish<FaceOperationItem>(selection), GetCommonFaceRowId(selection),
                      &MultiSelectionMenuManager::OnSetFaceTool);
}

void MultiSelectionMenuManager::AppendFaceAdditionalOperationEntries(mvcEventMenu& menu, Selection selection) {
  AppendFaceToolMenus(menu, selection, multiface::CommonFinish<FaceAdditionalOperationItem>(selection),
                      GetCommonFaceAdditionalRowId(selection), &MultiSelectionMenuManager::OnSetFaceAdditionalTool);
}

void MultiSelectionMenuManager::OnSetFaceSetupGroup(CString name, Selection selection) {
  // Capturing the name by reference is sound because ApplyToEach runs the lambda before it
  // returns, while the handler's own copy of the name is still alive.
  ApplyToEach<FaceFeatureItem>(selection, [&](FaceFeatureItem& row) { row.AssignSetup(name); }, true);
}

void MultiSelectionMenuManager::OnMakeEndCuts(Selection selection) {
  // This may be null, but the lambda is then not run, since ApplyToEach returns first when there
  // is no body.
  MachiningBodyInterface* body = GetBody();
  ApplyToEach<FaceFeatureItem>(
      selection, [body](FaceFeatureItem& row) { if (row.GetFeature()) body->ConvertFaceToEndCut(row.GetFeature()); }, true);
}

void MultiSelectionMenuManager::OnSetFaceMachine(int32_t machineId, Selection selection) {
  // The value passed to SetOperationId is the id of the machine picked in the sub-menu, in spite
  // of the method's name.
  ApplyToEach<FaceFeatureItem>(selection, [machineId](FaceFeatureItem& row) { row.SetOperationId(machineId); }, true);
}

// Both calls use each row's own finish instead of the common one found when the menu was built, so
// the handler does not depend on that earlier result. Rows without a feature are passed over, and
// the body is recalculated once after the last row.
void MultiSelectionMenuManager::OnSetFaceTool(int32_t rowId, Selection selection) {
  ApplyToEach<FaceOperationItem>(selection, [rowId](FaceOperationItem& row) {
    if (mvmFaceFeatInterface* feature = row.GetFeature()) {
      feature->SetOperationCost(row.Finish(), -1.0);
      feature->SetOperationCostRow(row.Finish(), rowId);
    }
  }, true);
}

// Follows OnSetFaceTool, but addresses the added pass by its operation key, where the normal pass
// is addressed by its finish.
void MultiSelectionMenuManager::OnSetFaceAdditionalTool(int32_t rowId, Selection selection) {
  ApplyToEach<FaceAdditionalOperationItem>(selection, [rowId](FaceAdditionalOperationItem& row) {
    if (mvmFaceFeatInterface* feature = row.GetFeature()) {
      feature->SetAdditionalOperationCost(row.GetOperationKey(), -1.0);
      feature->SetAdditionalOperationCostRow(row.GetOperationKey(), rowId);
    }
  }, true);
}

// ---- end cuts ----

void MultiSelectionMenuManager::AppendEndCutSetupMenu(mvcEventMenu& menu, Selection selection) {
  if (GetBody())
    AppendSetupMenu(menu, selection, &multiface::EndCutFeatureOf, this, &MultiSelectionMenuManager::OnSetEndCutSetupGroup);
}

// One end cut that was not made from a face withdraws the command for the whole selection, because
// the handler converts every end cut row in it. Rows of other classes, or without a feature, do
// not count against it.
void MultiSelectionMenuManager::AppendBackToFacesCommand(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  if (!body) return;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<EndCutFeatureItem*>(node);
    if (row && row->GetFeature() && !row->GetFeature()->IsMadeFromFace()) return;
  }
  // The costing kind changes only the wording; both texts lead to the same handler.
  const bool turned = body->GetCostingKind() == multiface::kFaceTurnedKind;
  AppendCommand(menu, turned ? texts::kBackToTurnFaceText : texts::kBackToFaceText, this,
                &MultiSelectionMenuManager::OnBackToFaces, selection);
}

void MultiSelectionMenuManager::OnSetEndCutSetupGroup(CString name, Selection selection) {
  ApplyToEach<EndCutFeatureItem>(selection, [&](EndCutFeatureItem& row) { row.SetSetupGroup(name); }, true);
}

void MultiSelectionMenuManager::OnBackToFaces(Selection selection) {
  // The one handler here that recalculates with false; the others pass true. Keep the difference
  // when copying from a neighbour.
  ApplyToEach<EndCutFeatureItem>(selection, [](EndCutFeatureItem& row) { row.ConvertBackToFace(); }, false);
}

// ---- cut paths ----

int32_t MultiSelectionMenuManager::CollectCutCostRowIds(const Selection& selection) {
  // Gives one id in spite of the plural name: the row shared by all selected paths, or 0 when they
  // differ or there are none.
  return multiface::CommonValue<CutPathFeatureItem>(selection, [](CutPathFeatureItem& row) { return row.GetOperationId(); }, 0);
}

// The length is meaningful only when the result is true. After a mismatch it still holds the
// earlier value, and with no path it is left as the caller set it. The comparison is exact, so
// lengths that differ only by rounding count as different.
bool MultiSelectionMenuManager::CollectCutLengths(const Selection& selection, double& length) {
  bool found = false;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<CutPathFeatureItem*>(node);
    if (!row || !row->GetFeature()) continue;
    const double value = row->GetFeature()->GetCutLength();
    if (found && value != length) return false;
    length = value;
    found = true;
  }
  return found;
}

void MultiSelectionMenuManager::AppendCutPathEntries(mvcEventMenu& menu, Selection selection) {
  MachiningBodyInterface* body = GetBody();
  if (!body) return;
  const int32_t commonRow = CollectCutCostRowIds(selection);
  double length = 0.0;
  const bool sameLength = CollectCutLengths(selection, length);
  // The front row alone decides whether prices are shown for the whole selection.
  const bool showCosts = !selection.empty() && selection.front()->GetShowValue();
  bool anyRow = false;
  // The call fills anyRow as well as returning the choices. It runs once, before the first pass of
  // the loop, so the flag can be relied on after the loop.
  for (const CutRowChoice& row : ReadCutRowChoices(body, anyRow)) {
    CString text = row.name;
    if (showCosts) {
      CString price;
      // A preview price needs one cut length. With lengths 2.0 and 3.0 there is none, so the entry
      // shows "***" and the currency symbol instead, and the stale length is not used.
      if (sameLength) {
        price = mrv::tree::rows::FormatValue(
            3, CutPathPreviewCost(row.hourlyRates, row.timePerCutLength, length, body->GetTemplateLengthUnit()), 2);
      } else {
        std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
        price = u"*** " + (units ? units->GetUnitSymbol(multiface::kCurrencySymbolKind) : CString());
      }
      text.Format(u"%s [%s]", static_cast<const char16_t*>(row.name), static_cast<const char16_t*>(price));
    }
    const uintptr_t id = menu.AppendItem(text, this, &MultiSelectionMenuManager::OnSetCutOperation, row.rowId, selection);
    // The test for 0 keeps "no common row" from checking an entry whose id happens to be 0. No
    // sub-menu handle is passed, as these entries were added to the menu itself, unlike those of
    // the setup and machine menus.
    if (commonRow != 0 && commonRow == row.rowId) menu.CheckItem(nullptr, id);
  }
  if (anyRow) menu.AppendSeparator();
  // Offered whether or not the template's cut table could be read, as without a template.
  AppendCostAsHolesCommand(menu, selection);
}

void MultiSelectionMenuManager::AppendCostAsHolesCommand(mvcEventMenu& menu, Selection selection) {
  // Tested again although AppendCutPathEntries has already done so, which lets this method be
  // called by itself.
  if (!GetBody()) return;
  for (TreeViewNode* node : selection) {
    auto* row = dynamic_cast<CutPathFeatureItem*>(node);
    // Every path with a feature must have a linked hole, since the handler turns all of them over
    // to their holes. A single path without one hides both the command and its separator.
    if (row && row->GetFeature() && !row->GetFeature()->GetLinkedHole()) return;
  }
  AppendCommand(menu, texts::kCostAsHolesText, this, &MultiSelectionMenuManager::OnCostAsHoles, selection);
  menu.AppendSeparator();
}

// The chosen row goes to every selected path, including those that already use it, so the override
// is rewritten for them too.
void MultiSelectionMenuManager::OnSetCutOperation(int32_t rowId, Selection selection) {
  ApplyToEach<CutPathFeatureItem>(selection, [rowId](CutPathFeatureItem& row) {
    if (mvmCutPathFeatInterface* path = row.GetFeature()) {
      path->SetCostOverride(-1.0);
      path->SetChosenCostRow(rowId);
    }
  }, true);
}

// The two changes belong together: the linked hole is set to forced drilling and the path is taken
// out of the costing. The single recalculation comes after all rows, so it sees both sides of
// every pair changed.
void MultiSelectionMenuManager::OnCostAsHoles(Selection selection) {
  ApplyToEach<CutPathFeatureItem>(selection, [](CutPathFeatureItem& row) {
    mvmCutPathFeatInterface* path = row.GetFeature();
    if (!path) return;
    if (mvmHoleInterface* hole = path->GetLinkedHole()) hole->SetForceDrilling(true);
    path->SetIncludedInCosting(false);
  }, true);
}

}  // namespace Weldment::Machining
