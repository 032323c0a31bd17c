// The samples' multibody template, written row by row through the store's setters.
#include "MultibodySampleTemplate.h"

#include <filesystem>
#include <memory>

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "WeldmentTemplateInterface.h"
#include "mvmBarFullInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmEndCutOperationCostFullInfo.h"

namespace multibodysample {

namespace {

// The saw and its speed for the bar's library material, unless the template cuts that material already.
void AddMemberEndCuts(Weldment::MachiningTemplateInterface& store, int32_t specificId) {
  // Leaving here also keeps the template's present default end-cut machine, since the saw and the
  // default are set together below.
  if (store.EndCutOperationCostExists(specificId, 0)) return;
  Weldment::mvmCutMachineInfo saw;
  saw.name = SampleRows::kSawName;
  saw.machine_cost = SampleRows::kSawMachineCost;
  saw.labor_cost = SampleRows::kSawLabourCost;
  saw.setup_time = SampleRows::kSawSetupMinutes;
  saw.load_unload_time = SampleRows::kSawHandlingMinutes;
  saw.setup_distribution = 0;
  store.SetEndCutMachine(saw);
  // The id is read after SetEndCutMachine has taken the saw, and the speed row below uses the same
  // id, so the default machine and the speed belong together.
  store.SetEndCutDefaultMachineId(saw.id);
  Weldment::mvmEndCutOperationCostFullInfo speed;
  speed.specific_id = specificId;
  speed.machine_id = saw.id;
  speed.surface_speed = SampleRows::kSawSurfaceSpeed;
  store.SetEndCutOperationCost(speed);
}

// The members' square tube, priced by length, and the saw that cuts it, in the machining template beside
// the multibody one. A template that has the rows already keeps them as they are.
bool AddMemberBarStock(TemplateManagerInterface& manager, const CString& multibodyPath,
                       const CString& machiningTemplate) {
  // The machining template is looked for in the multibody file's folder: out/frame.db with
  // parts.db gives out/parts.db. A multibody path without a folder leaves the bare name, relative
  // to the working directory.
  const std::filesystem::path folder = std::filesystem::path(multibodyPath.ToUtf8()).parent_path();
  const CString path = CString::FromUtf8((folder / machiningTemplate.ToUtf8()).string());
  std::unique_ptr<TemplateInterface> opened = manager.OpenTemplateIfExists(1, path);
  if (!opened) return true;  // the machining template is written later or not at all
  auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
  if (!store) return false;
  Weldment::mvmBarFullInfo bar;
  bar.material_db_name = u"";
  bar.general_name = SampleRows::kBarClass;
  bar.specific_name = SampleRows::kBarMaterial;
  bar.name = SampleRows::kBarMaterial;
  bar.density = SampleRows::kBarDensity;
  bar.stock_type = 4;
  bar.standard = SampleRows::kBarStandard;
  bar.shape = SampleRows::kBarShape;
  bar.size = SampleRows::kBarSize;
  bar.structural_stock_type = 1;  // by length
  bar.cost = SampleRows::kBarCostPerMetre;
  bool present = false;
  // The tube counts as present when standard, shape and size agree; material and cost are not
  // compared. The search stops at the first match.
  if (Weldment::mvmReader<Weldment::mvmBarFullInfo> rows = store->GetBars(0, 0, u"", u"", u"", u"", 0))
    while (std::unique_ptr<Weldment::mvmBarFullInfo> row = rows->GetNext())
      if (row->standard == bar.standard && row->shape == bar.shape && row->size == bar.size) {
        // Takes over the id of the row found, so that the end cuts below are keyed to the material
        // that row has in this template.
        bar.specific_id = row->specific_id;
        present = true;
        break;
      }
  if (!present) store->AddBar(bar);
  // Comes after the search and AddBar because it needs bar.specific_id, which is either the found
  // row's or the one the bar holds after being added.
  AddMemberEndCuts(*store, bar.specific_id);
  // One save covers the bar, the saw and the speed; it runs even when all of them were there
  // already.
  store->Save();
  return true;
}

}  // namespace

bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path, const CString& sheetMetalTemplate,
                         const CString& machiningTemplate) {
  try {
    std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(2);
    auto* store = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
    if (!store) return false;
    std::unique_ptr<Weldment::WeldmentTemplateInfo> info = store->GetTemplateInfo();
    // A copy of the template's present settings, or defaults when it returns none; only units and
    // currency are replaced.
    Weldment::WeldmentTemplateInfo settings = info ? *info : Weldment::WeldmentTemplateInfo();
    settings.units = 1;
    settings.currency_code = u"USD";
    settings.currency_name = u"US dollar";
    store->SetTemplateInfo(settings);
    store->SetSheetMetalTemplate(sheetMetalTemplate);
    store->SetMachiningTemplate(machiningTemplate);

    Weldment::WeldmentSetUpCostInfo method;
    method.weld_method = SampleRows::kWeldMethod;
    method.machine_cost = SampleRows::kWeldMachineCost;
    method.labor_cost = SampleRows::kWeldLabourCost;
    method.operation_setup_time = SampleRows::kWeldSetupMinutes;
    method.setup_distribution = 1;
    store->SetWeldmentSetUpCost(method);
    // The method goes to the store before its id is used, here as the default and below as the
    // link from the bead row to its method.
    store->SetDefaultMethodId(method.id);
    Weldment::WeldmentBeadInfo bead;
    bead.weld_bead_category = u"ISO Weld Symbols";
    bead.weld_bead_type = SampleRows::kBeadType;
    bead.id_weld_method = method.id;
    bead.weld_bead_size = SampleRows::kBeadSize;
    // Priced per millimetre of bead: at 0.05, a 200 mm bead costs 10 USD.
    bead.cost_per_length = SampleRows::kBeadCostPerMm;
    store->SetWeldBead(bead);
    // The order matters: the machining template is touched only once the multibody file is saved.
    // If the second step fails the result is false, but the multibody file stays on disk.
    // Exceptions from either step are caught below.
    return store->SaveAs(path, false, true) != nullptr && AddMemberBarStock(manager, path, machiningTemplate);
  } catch (const TemplateErrorException&) {
    return false;
  }
}

}  // namespace multibodysample
