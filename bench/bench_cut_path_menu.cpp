// A plate cut path's context menu on template files of 20, 60 and 200 cut rows for the body's material and
// plate (10 cut operations of 2, 6 and 20 rows each): the rows read, each cut operation's rates read, one
// entry per row priced for the path's length. Next to it the bare indexed SELECTs by id of the same rows (the
// limit of reading them): goal ratio_to_bare_select 2 or less. Also reports the SELECTs one menu starts; the
// menu's best round (ms_per_menu) grows no faster than linearly in the rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMachiningTemplate.h"
#include "BenchRounds.h"
#include "BenchRowSelects.h"
#include "CostedFeatureRows.h"
#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "RowNeutralEngine.h"
#include "TreeTestSupport.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmThicknessInfo.h"

#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/res/Resources.h"

namespace {

class PlateBody : public rowtest::NeutralMachiningBody {
 public:
  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return costing; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  int32_t GetMaterialId() override { return materialId; }
  int32_t GetPlateThicknessId() override { return thicknessId; }
  int32_t GetTemplateLengthUnit() override { return 3; }
  std::shared_ptr<Weldment::MachiningTemplateInterface> costing;
  int32_t materialId = 0, thicknessId = 0;
};

// A cut path of 0.5 m on the body: what its menu reads.
class PlateCutPath : public Weldment::mvmCutPathFeatInterface {
 public:
  explicit PlateCutPath(Weldment::MachiningBodyInterface* owner) : body(owner) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return Weldment::mvmFeatureTypeEnum::CutPath; }
  Weldment::MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 1.0; }
  double GetTime() const override { return 1.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>& out) const override { out.clear(); }
  void GetSetupMachineIds(std::vector<int32_t>& out) const override { out.clear(); }
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  int32_t GetCutOperationCostRowId() const override { return 0; }
  double GetCutLength() const override { return 0.5; }

  Weldment::MachiningBodyInterface* body;
  CString name = u"Outline";
  mvuVec3d direction;
};

constexpr int kCutOperations = 10;
constexpr int kCutRows = 200;

// 10 cut operations of `rows` / 10 rows each for one material on one 8 mm plate, on a millimetre template
// saved to `path` and opened from there.
bool MakeTemplateFile(TemplateManagerInterface& manager, const std::string& path, PlateBody& body, int rows) {
  Weldment::mvmMaterialFullInfo material = benchmachining::SteelMaterial(u"S235");
  std::shared_ptr<Weldment::MachiningTemplateInterface> scratch = benchmachining::NewTemplate(manager, 1, material);
  if (!scratch) return false;
  Weldment::mvmThicknessInfo thickness;
  thickness.value = 8.0;
  scratch->SetThickness(thickness);
  body.materialId = material.id;
  body.thicknessId = thickness.id;
  for (int m = 0; m < kCutOperations; ++m) {
    Weldment::mvmCutMachineInfo operation;
    operation.name = CString::FromUtf8("Laser " + std::to_string(m + 1));
    operation.machine_cost = 80.0 + m;
    operation.labor_cost = 30.0;
    scratch->SetCutOperation(operation);
    for (int i = 0; i < rows / kCutOperations; ++i) {
      Weldment::mvmCutMachineCostInfo row;
      row.material_id = material.id;
      row.stock_type_id = 2;
      row.thickness_id = thickness.id;
      row.machine_id = operation.id;
      row.time_per_cut_length = 0.1 + 0.01 * i;
      scratch->SetCutOperationCost(row);
    }
  }
  body.costing = benchmachining::SaveAndReopen(manager, std::move(scratch), path);
  return body.costing != nullptr && thickness.id != 0;
}

void BM_CutPathMenu(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string folder = (std::filesystem::temp_directory_path() / "cut-path-menu-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/menu.mrvctm";
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&benchrows::TraceEveryConnection));
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  PlateBody body;
  const bool made = MakeTemplateFile(*manager, path, body, rows);
  sqlite3_reset_auto_extension();
  if (!made) {
    state.SkipWithError("the store made no template file");
    return;
  }
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  {
    treetest::ServicesScope services(bridge);
    treetest::TreeFrame owner(200, 100);
    PlateCutPath cutPath(&body);
    Weldment::Machining::CutPathFeatureItem row(nullptr, nullptr, &cutPath, bridge.treeResources);
    CPoint point(5, 5);
    size_t entries = 0;
    auto menu = [&] {
      mrv::ui::PopupMenuScript::Expect([&](HMENU root, const mrv::ui::PopupMenuRecord&) -> UINT {
        entries = static_cast<size_t>(::GetMenuItemCount(root));
        return 0;
      });
      row.ShowContextMenu(owner.tree, &point);
    };
    benchrows::MeasureAgainstBareSelects(state, path, menu);
    state.counters["root_entries"] = static_cast<double>(entries);
    if (entries < static_cast<size_t>(rows)) state.SkipWithError("the menu does not list every cut row");
  }
  body.costing.reset();
  mrv::res::FreeResourceModule(bridge.treeResources);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// A fifth of a second of rounds a size: the three sizes take about the time one took at half a second.
BENCHMARK(BM_CutPathMenu)
    ->Apply(mrvbench::GrowthSizes<kCutRows>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.2));
BENCHMARK_MAIN();
