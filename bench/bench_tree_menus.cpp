// The costing tree's priced menus against their limits, measured in the same run: the operation entries of
// a bend on a sheet-metal template with 20, 60 and 200 bend rows (one price per row), next to the bare
// indexed SELECTs of those rows and prices prepared once; and the bead sizes of a cosmetic weld with 6, 18
// and 60 operations of a bead type each, on a weldment template of those types' beads, next to the least
// bare SQL that gives the same entries. Each reports its ratio, best round against best round, and its best
// round (menu_ms), which grows no faster than linearly in the rows or operations.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRounds.h"
#include "RowNeutralEngine.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalItems.h"
#include "SheetMetalNeutralEngine.h"
#include "WeldFeatureInterface.h"
#include "WeldItems.h"
#include "WeldOperationInterface.h"
#include "multibody/WeldmentTemplate.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/SQLiteEntryPoints.h"

namespace {

using Clock = std::chrono::steady_clock;
double MenuSeconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kBendRows = 200;
constexpr int kWeldOperations = 60;

// ---- the bend ----

struct MenuMaterial : rowtest::NeutralMaterialData {
  int32_t GetMaterialId() const override { return materialId; }
  int32_t GetThicknessId() const override { return thicknessId; }
  int32_t materialId = 0;
  int32_t thicknessId = 0;
};

class MenuBody : public rowtest::NeutralBodyOf<Weldment::SheetMetalBodyInterface> {
 public:
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
  MenuMaterial material;
};

class MenuBend : public rowtest::NeutralSheetMetalFeature {
 public:
  explicit MenuBend(MenuBody* body) : body(body) {}
  int32_t GetFeatureType() const override { return 1; }
  Weldment::SheetMetalBodyInterface* GetBody() override { return body; }
  int32_t GetOperationId() const override { return current; }
  MenuBody* body;
  int32_t current = 0;
};

void BM_BendMenu(benchmark::State& state) {
  const int bendRows = static_cast<int>(state.range(0));
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  auto costing = std::make_shared<Weldment::SheetMetalTemplate>(nullptr);
  Weldment::SheetMetalTemplateInterface& store = *costing;
  Weldment::mvcMaterialFullInfo material;
  material.name = u"Mild steel";
  material.specific_name = material.name;
  material.general_name = u"Steel";
  material.material_db_name = u"materials";
  store.SetMaterial(material, 0);
  Weldment::ThicknessTuple thickness{0, 2.0};
  store.SetMetricThickness(thickness);
  int32_t thicknessId = 0;
  for (auto reader = store.GetThicknesses(); auto row = reader->GetNext();) thicknessId = std::get<0>(*row);
  std::vector<int32_t> operations;
  for (int i = 0; i < bendRows; ++i) {
    Weldment::mvcOperationInfo op;
    op.name = CString::FromUtf8("Bend " + std::to_string(i));
    op.type = 4;
    op.setup_cost = 1.5;
    op.setup_distribution = 0;
    store.SetSetupOperation(op);
    operations.push_back(op.id);
    // Every tenth row has no price for the material and is left off the menu.
    if (i % 10 == 9) continue;
    Weldment::OperationCostRow cost{Weldment::mvcOperationCostKey{material.id, thicknessId, op.id}, 0, u"", u"", u"",
                                    u"", 0.5 + i % 7, 0.0, 4, 0, 0};
    store.SetOperationCost(cost, Weldment::mvcOperationCostKey{});
  }
  store.PushUndoPoint();

  MenuBody body;
  body.costing = costing;
  body.material.materialId = material.id;
  body.material.thicknessId = thicknessId;
  MenuBend bend(&body);
  bend.current = operations[3];
  Weldment::SheetMetal::FeatureItem row(nullptr, nullptr, &bend, nullptr);

  sqlite3* db = costing->Frame().Working();
  sqlite3_stmt* operation = nullptr;
  sqlite3_stmt* price = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Operation WHERE id = ?1;", -1, &operation, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT value FROM OperationCost WHERE material_id = ?1 AND thickness_id = ?2 AND "
                     "operation_id = ?3;",
                     -1, &price, nullptr);
  double bestMenu = 1e9, bestBare = 1e9;
  size_t entries = 0, priced = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    entries = row.CollectOperationEntries().size();
    bestMenu = std::min(bestMenu, MenuSeconds(start));
    start = Clock::now();
    priced = 0;
    for (int32_t id : operations) {
      sqlite3_bind_int(operation, 1, id);
      if (sqlite3_step(operation) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text16(operation, 1));
        benchmark::DoNotOptimize(sqlite3_column_int(operation, 2));
      }
      sqlite3_reset(operation);
      sqlite3_bind_int(price, 1, material.id);
      sqlite3_bind_int(price, 2, thicknessId);
      sqlite3_bind_int(price, 3, id);
      if (sqlite3_step(price) == SQLITE_ROW && sqlite3_column_double(price, 0) > 0.0) ++priced;
      sqlite3_reset(price);
    }
    bestBare = std::min(bestBare, MenuSeconds(start));
  }
  sqlite3_finalize(operation);
  sqlite3_finalize(price);
  if (entries != priced || entries == 0) state.SkipWithError("the menu offers other rows than the priced ones");
  state.counters["operation_rows"] = static_cast<double>(operations.size());
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["menu_ms"] = 1000 * bestMenu;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestMenu / bestBare;
}
BENCHMARK(BM_BendMenu)
    ->Apply(mrvbench::GrowthSizes<kBendRows>)
    ->Iterations(mrvbench::Rounds(300))
    ->Unit(benchmark::kMicrosecond);

// ---- the weld ----

class MenuWeldOperation : public rowtest::NeutralWeldOperationBase {
 public:
  explicit MenuWeldOperation(CString type) : type(type) {}
  const CString& GetName() const override { return type; }
  // The menu looks the sizes up by the bead type, which a priced operation's name no longer is.
  const CString& GetBeadType() const override { return type; }
  CString type;
};

class MenuOwner : public rowtest::NeutralBody {
 public:
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  std::shared_ptr<TemplateInterface> costing;
};

class MenuWeld : public rowtest::NeutralWeldBase {
 public:
  int32_t GetKind() override { return 0; }
  Weldment::CostEntityInterface* GetOwner() override { return owner; }
  int32_t GetRowId() override { return methodId; }
  std::vector<Weldment::WeldOperationInterface*> GetOperations() override {
    std::vector<Weldment::WeldOperationInterface*> list;
    for (auto& operation : operations) list.push_back(operation.get());
    return list;
  }
  MenuOwner* owner = nullptr;
  int32_t methodId = 0;
  std::vector<std::unique_ptr<MenuWeldOperation>> operations;
};

void BM_WeldBeadMenu(benchmark::State& state) {
  const int weldOperations = static_cast<int>(state.range(0));
  MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
  auto costing = std::make_shared<Weldment::WeldmentTemplate>(nullptr);
  Weldment::WeldmentTemplateInterface& store = *costing;
  std::vector<int32_t> methods;
  for (int i = 0; i < 5; ++i) {
    Weldment::WeldmentSetUpCostInfo method;
    method.weld_method = CString::FromUtf8("Method " + std::to_string(i));
    method.machine_cost = 10 + i;
    method.labor_cost = 20 + i;
    store.SetWeldmentSetUpCost(method);
    methods.push_back(method.id);
  }
  // Each operation's bead type has three sizes per method.
  for (int type = 0; type < weldOperations; ++type)
    for (int32_t method : methods)
      for (int size = 1; size <= 3; ++size) {
        Weldment::WeldmentBeadInfo bead;
        bead.weld_bead_category = CString::FromUtf8("Category " + std::to_string(type % 4));
        bead.weld_bead_type = CString::FromUtf8("Type " + std::to_string(type));
        bead.id_weld_method = method;
        bead.weld_bead_size = size;
        bead.cost_per_length = 0.5 + size;
        store.SetWeldBead(bead);
      }
  store.PushUndoPoint();

  MenuOwner owner;
  owner.costing = costing;
  MenuWeld weld;
  weld.owner = &owner;
  weld.methodId = methods[2];
  for (int type = 0; type < weldOperations; ++type)
    weld.operations.push_back(std::make_unique<MenuWeldOperation>(CString::FromUtf8("Type " + std::to_string(type))));
  Weldment::WeldOperationItem row(&weld, u"Type 0", nullptr);

  // The bead table has no index: SELECTs of one operation's beads each step through all of its rows, so
  // the menu reads the table once, and so does the limit. Its least SQL for the same entries: the weld's
  // method by id, the method's id by its name (as the menu finds it), and one step through the bead table,
  // each row kept under its type in a plain hash map with the category of the type's first row, then each
  // operation's rows of that category and the method.
  sqlite3* db = costing->Frame().Working();
  sqlite3_stmt* method = nullptr;
  sqlite3_stmt* methodId = nullptr;
  sqlite3_stmt* beads = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM WeldmentSetUpCost WHERE id = ?1;", -1, &method, nullptr);
  sqlite3_prepare_v2(db, "SELECT id FROM WeldmentSetUpCost WHERE weld_method = ?1;", -1, &methodId, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT id, weld_bead_catageory, weld_bead_type, id_weld_method, weld_bead_size, cost_per_length "
                     "FROM weldment;",
                     -1, &beads, nullptr);
  struct BareBead {
    int id;
    double size;
    std::u16string category;
  };
  struct BareType {
    std::u16string category;
    std::vector<BareBead> rows;
  };
  const auto text = [](sqlite3_stmt* statement, int column) {
    const void* value = sqlite3_column_text16(statement, column);
    return value ? std::u16string(static_cast<const char16_t*>(value)) : std::u16string();
  };
  double bestMenu = 1e9, bestBare = 1e9;
  size_t menuBeads = 0, bareBeads = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    menuBeads = 0;
    for (const auto& list : row.CollectBeadSizes()) menuBeads += list.size();
    bestMenu = std::min(bestMenu, MenuSeconds(start));
    start = Clock::now();
    bareBeads = 0;
    sqlite3_bind_int(method, 1, weld.methodId);
    std::u16string methodName;
    if (sqlite3_step(method) == SQLITE_ROW) methodName = text(method, 1);
    sqlite3_reset(method);
    sqlite3_bind_text16(methodId, 1, methodName.c_str(), -1, SQLITE_TRANSIENT);
    int id = 0;
    if (sqlite3_step(methodId) == SQLITE_ROW) id = sqlite3_column_int(methodId, 0);
    sqlite3_reset(methodId);
    std::unordered_map<std::u16string, BareType> byType;
    while (sqlite3_step(beads) == SQLITE_ROW) {
      auto [type, first] = byType.try_emplace(text(beads, 2));
      std::u16string category = text(beads, 1);
      if (first) type->second.category = category;
      if (sqlite3_column_int(beads, 3) == id)
        type->second.rows.push_back({sqlite3_column_int(beads, 0), sqlite3_column_double(beads, 4), std::move(category)});
    }
    sqlite3_reset(beads);
    for (const auto& operation : weld.operations) {
      const auto type = byType.find(std::u16string(operation->type.GetString()));
      if (type == byType.end()) continue;
      for (const BareBead& bead : type->second.rows)
        if (type->second.category.empty() || bead.category == type->second.category) {
          benchmark::DoNotOptimize(bead.id);
          benchmark::DoNotOptimize(bead.size);
          ++bareBeads;
        }
    }
    bestBare = std::min(bestBare, MenuSeconds(start));
  }
  for (sqlite3_stmt* statement : {method, methodId, beads}) sqlite3_finalize(statement);
  if (menuBeads != bareBeads || menuBeads != static_cast<size_t>(weldOperations * 3))
    state.SkipWithError("the menu offers other bead sizes than the template holds");
  state.counters["operations"] = weldOperations;
  state.counters["bead_sizes"] = static_cast<double>(menuBeads);
  state.counters["menu_ms"] = 1000 * bestMenu;
  state.counters["select_ms"] = 1000 * bestBare;
  state.counters["ratio_to_bare_select"] = bestMenu / bestBare;
}
// Three runs of 100 rounds a size in random order, the table reading their median: one run of 300 rounds a
// size in turn read the growth between n^0.92 and n^1.30 as a busy machine's slow spell took one size whole
// and not the next.
BENCHMARK(BM_WeldBeadMenu)
    ->Apply(mrvbench::GrowthSizes<kWeldOperations>)
    ->Iterations(mrvbench::Rounds(100))
    ->Repetitions(mrvbench::Rounds(3))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
