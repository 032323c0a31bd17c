// What scripts and the other bodies call on a sheet-metal body: values handed to the task pane as if the
// user typed them (only for the configuration's active body, so that the pane shows what it applies), the
// identity of two bodies by their host body, settings copied from another body, the body's costing
// options and the two calls through to the document's costing tree.
#include "SheetMetalBody.h"

#include "AssemblyInterface.h"
#include "ConfigInterface.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "MachiningBodyInterface.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "WeldmentTreeViewInterface.h"

namespace Weldment {

namespace {

// The pane's page of a sheet-metal body.
constexpr int kSheetMetalPageKind = 0;

}  // namespace

// ---- forwarding to the pane ----

#define MRV_SHEET_METAL_FORWARD(call)                                                 \
  do {                                                                                \
    BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr; \
    if (!active || !IsSameBody(active)) return false;                                 \
    WeldmentPrj* project = GetWeldmentPrj();                                          \
    if (!project) return false;                                                       \
    return project->call;                                                             \
  } while (false)

// Differs from the macro above in calling the pane itself, so it also answers false when the
// project has no pane. Both expand to return statements that leave the enclosing function, so
// nothing written after them would run, and both need a function that returns bool.
#define MRV_SHEET_METAL_PANE(call)                                                    \
  do {                                                                                \
    BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr; \
    if (!active || !IsSameBody(active)) return false;                                 \
    WeldmentPrj* project = GetWeldmentPrj();                                          \
    WeldmentTaskpaneInterface* pane = project ? project->GetPane() : nullptr;         \
    return pane && pane->call;                                                        \
  } while (false)

bool SheetMetalBody::ApplyCostingTemplate(CString path) {
  // The extension may stand anywhere in the path, but its case must match. Other paths are refused
  // before the pane is asked.
  if (path.Find(u".mrvcts") < 0) return false;
  MRV_SHEET_METAL_FORWARD(ApplyCostingTemplate(path, kSheetMetalPageKind));
}

// The body interface gives these three no answer; the pane's is dropped.
void SheetMetalBody::ApplyTotalQuantity(int32_t quantity) {
  // The macro returns a bool, which a void method cannot do. The lambda takes those returns, and
  // its result is discarded.
  [&]() -> bool { MRV_SHEET_METAL_FORWARD(ApplyTotalQuantity(quantity, kSheetMetalPageKind)); }();
}

void SheetMetalBody::ApplyLotSize(int32_t lotSize) {
  [&]() -> bool { MRV_SHEET_METAL_FORWARD(ApplyLotSize(lotSize, kSheetMetalPageKind)); }();
}

void SheetMetalBody::ApplyMarkUpType(int32_t type) {
  [&]() -> bool { MRV_SHEET_METAL_PANE(ApplyMarkUpType(type, kSheetMetalPageKind)); }();
}

bool SheetMetalBody::ApplyMarkUpPercent(double percent) { MRV_SHEET_METAL_PANE(ApplyMarkUpPercent(percent, kSheetMetalPageKind)); }

bool SheetMetalBody::ApplyBlankSizeType(int32_t type) {
  MRV_SHEET_METAL_FORWARD(ApplyBlankSizeType(type, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplyCustomBlankWidth(double value) {
  MRV_SHEET_METAL_FORWARD(ApplyCustomBlankWidth(value, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplyCustomBlankLength(double value) {
  MRV_SHEET_METAL_FORWARD(ApplyCustomBlankLength(value, kSheetMetalPageKind));
}

// The one call here that passes no page kind.
bool SheetMetalBody::ApplyCustomBlankArea(double value) { MRV_SHEET_METAL_PANE(ApplyCustomBlankArea(value)); }

bool SheetMetalBody::ApplyBlankOffset(double value) {
  MRV_SHEET_METAL_FORWARD(ApplyBlankOffset(value, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplyMaterialClass(const CString& className) {
  MRV_SHEET_METAL_FORWARD(ApplyMaterialClass(className, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplyMaterial(const CString& material) {
  MRV_SHEET_METAL_FORWARD(ApplyMaterial(material, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplySheetThickness(double thickness) {
  MRV_SHEET_METAL_FORWARD(ApplySheetThickness(thickness, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplyMaterialCost(double cost) {
  MRV_SHEET_METAL_FORWARD(ApplyMaterialCost(cost, kSheetMetalPageKind));
}

bool SheetMetalBody::ApplyPreviewShown(bool shown) {
  MRV_SHEET_METAL_FORWARD(ApplyPreviewShown(shown, kSheetMetalPageKind));
}

#undef MRV_SHEET_METAL_FORWARD
#undef MRV_SHEET_METAL_PANE

// ---- identity and copies ----

bool SheetMetalBody::IsSameBody(BodyInterface* other) {
  // Compares the host's bodies rather than the wrapper objects, so two wrappers of one host body
  // count as the same. The forwarding macros rely on this: a body whose persistent id no longer
  // resolves is never the same as another, not even as itself, and its Apply calls answer false.
  if (!other || other->GetClassKind() != GetClassKind()) return false;
  auto* theirs = dynamic_cast<SheetMetalBody*>(other);
  if (!theirs || !document || !theirs->document) return false;
  CComPtr<Morvhost::IBody> mine = document->GetHostBodyByPersistentId(persistentId);
  CComPtr<Morvhost::IBody> their = theirs->document->GetHostBodyByPersistentId(theirs->persistentId);
  if (!mine || !their) return false;
  WeldmentPrj* project = PeekWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference the call returns without adding one; a plain assignment would
  // add a second reference and leak it.
  if (project) app.Attach(project->GetHostApplication());
  long same = 0;
  // Without a project there is no application to ask, and the answer is false. A failed call
  // counts as different too.
  return app && SUCCEEDED(app->IsSame(mine, their, &same)) && same == 1;
}

void SheetMetalBody::CopySettingsFrom(BodyInterface* other, bool templateAndOptions) {
  if (!other) return;
  auto* theirs = dynamic_cast<SheetMetalBody*>(other);
  CostingOptionsManager* manager = document ? document->GetCostingOptionsManager() : nullptr;
  // Two sheet-metal bodies of one category have two modes: with templateAndOptions only the
  // template and the options are taken, without it the user's total, the hidden state, the
  // template and the material, but not the options.
  if (theirs && other->GetBodyCategory() == GetBodyCategory()) {
    if (templateAndOptions) {
      SetTemplate(theirs->templatePath, false);
      if (auto* options = dynamic_cast<CostingOptions*>(theirs->GetCostingOptions()); options && manager)
        manager->SetBodyOptions(this, *options);
      return;
    }
    totalCostOverride = theirs->totalCostOverride;
    hiddenByUser = theirs->hiddenByUser;
    // The template goes first, then the class, the material and the thickness, since each choice
    // is made within the one before. Empty or zero values of the other body are skipped, so this
    // body's own stay.
    if (!theirs->templatePath.IsEmpty()) SetTemplate(theirs->templatePath, false);
    if (const int32_t classId = theirs->materialData.GetMaterialClassId()) materialData.SetMaterialClassId(classId);
    if (const int32_t materialId = theirs->materialData.GetMaterialId()) {
      materialData.SetMaterialId(materialId);
      // The thickness comes from this body's model, not from the other body: copying from a 3 mm
      // body to a 2 mm one picks the sheet nearest to 2 mm.
      const double thickness = GetModelThickness();
      if (thickness > 0.0) materialData.SelectNearestThickness(thickness);
      materialResolved = true;
    }
    return;
  }
  // From a machining body only the options can be taken, and only when templateAndOptions is set;
  // in the other mode nothing is copied.
  if (templateAndOptions && dynamic_cast<MachiningBodyInterface*>(other)) {
    if (auto* options = dynamic_cast<CostingOptions*>(other->GetCostingOptions()); options && manager)
      manager->SetBodyOptions(this, *options);
  }
}

// ---- options and tree ----

CostingOptionsInterface* SheetMetalBody::GetCostingOptions() {
  // Looks from the nearest to the widest: the body's own options, the document's, then those of
  // the assembly. Each lookup is by the template's units, so without a template the answer is
  // null, and callers such as UpdateFeatureSetups must check for it.
  CostingOptionsManager* manager = document ? document->GetCostingOptionsManager() : nullptr;
  if (!manager || !costingTemplate) return nullptr;
  const int32_t units = templateInfo.units;
  if (CostingOptions* own = manager->GetBodyOptions(this, units)) return own;
  if (CostingOptions* ofDocument = manager->GetDocumentOptions(document, units)) return ofDocument;
  WeldmentPrj* project = PeekWeldmentPrj();
  BaseModelInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  return assembly ? manager->GetDocumentOptions(assembly, units) : nullptr;
}

// Null means back to defaults, read from the project's registry root if there is a project, with a
// volume reset requested. Options given are copied, so the caller keeps its own object.
void SheetMetalBody::SetCostingOptions(CostingOptionsInterface* options) {
  CostingOptions chosen;
  if (auto* given = dynamic_cast<CostingOptions*>(options)) {
    chosen = *given;
  } else if (!options) {
    WeldmentPrj* project = PeekWeldmentPrj();
    chosen = project ? CostingOptions(project->GetRegistryRoot()) : CostingOptions();
    chosen.SetVolumeResetRequest(true);
  } else {
    // Options of another making cannot be copied as the body's own.
    return;
  }
  // GetCostingOptions looks options up by the template's units, so the copy is stamped with them
  // before it is stored.
  if (costingTemplate) chosen.SetUnitSystem(templateInfo.units);
  CostingOptionsManager* manager = document ? document->GetCostingOptionsManager() : nullptr;
  if (!manager) return;
  UpdateFromModel(manager->SetBodyOptions(this, chosen));
}

// A null pointer is passed on as well and therefore resets the body's options to the defaults.
void SheetMetalBody::ApplyCostingOptions(CostingOptions* options) { SetCostingOptions(options); }

// False means only that the document has no tree view; the outcome of the rebuild itself is not
// reported.
bool SheetMetalBody::RebuildCostingTree() {
  WeldmentTreeViewInterface* tree = document ? document->GetTreeView() : nullptr;
  if (!tree) return false;
  tree->RebuildTree();
  return true;
}

// Returns the item selected in the document's tree, whichever body it belongs to, or null without
// a tree.
void* SheetMetalBody::GetCostingTreeItem() {
  WeldmentTreeViewInterface* tree = document ? document->GetTreeView() : nullptr;
  return tree ? tree->GetSelectedItem() : nullptr;
}

}  // namespace Weldment
