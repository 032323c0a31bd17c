// The sheet-metal tree dialog's menu for two selected cut paths on template files of 50, 150 and 500 cutting
// operations, each priced for the body's material and thickness: the cutters read once, one price read per
// cutter through the store's prepared lookup, one entry per cutter with its price, the popup measured and
// shown. The limit: the same reads on a connection of their own to the same file, in one read transaction
// as the menu reads them in one snapshot of the template: the SELECTs of the cutters and of the template's
// settings stepped to the end, and the indexed SELECTs of the prices by their key, one statement prepared
// once and bound anew for each (goal ratio_to_selects_in_one_read 3 or less); the menu also builds, measures
// and shows its entries (three more than the cutters), which the limit skips: that is most of what is left
// above 1 (the host's unit system writing the prices, a command bound and a text stored for each entry, the
// popup's widths found in the text engine's cache). The same reads each with a lock of the file of its own
// (some 10 us of syscalls a statement on this machine against 1 of reading) are printed beside it
// (times_selects_one_lock_each). The menu's best round (ms_per_menu) grows no faster than linearly in the
// cutters.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchRowSelects.h"
#include "RatebookStore.h"
#include "RowNeutralEngine.h"
#include "RowSupport.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalItems.h"
#include "SheetMetalNeutralEngine.h"
#include "SheetMetalTreeViewDialog.h"
#include "TreeTestSupport.h"
#include "ui/WinUser.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/res/Resources.h"

namespace {

constexpr int kOperations = 500;

class MenuMaterial : public rowtest::NeutralMaterialData {
 public:
  int32_t GetMaterialId() const override { return 1; }
  int32_t GetThicknessId() const override { return 1; }
};

class MenuBody : public rowtest::NeutralBodyOf<Weldment::SheetMetalBodyInterface> {
 public:
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
  MenuMaterial material;
};

class MenuCutPath : public rowtest::NeutralCutPath {
 public:
  explicit MenuCutPath(Weldment::SheetMetalBodyInterface* owner) : body(owner) {}
  Weldment::SheetMetalBodyInterface* GetBody() override { return body; }
  int32_t GetOperationId() const override { return 1; }
  double GetCost() const override { return 2.0; }
  Weldment::SheetMetalBodyInterface* body;
};

// A sheet-metal template with one material at one thickness and `operations` cutting operations priced for
// them.
bool MakeTemplateFile(TemplateManagerInterface& manager, const std::string& path, int operations) {
  try {
    std::shared_ptr<TemplateInterface> made(manager.CreateTemplate(0));
    auto scratch = std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(made);
    if (!scratch || !scratch->SaveAs(CString::FromUtf8(path), false, true)) return false;
  } catch (const std::exception&) {
    return false;
  }
  std::string sql =
      "BEGIN;INSERT INTO MaterialDb (id, name) VALUES (1, 'Bench');"
      "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Steel', -1, 7850);"
      "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Steel');"
      "INSERT INTO Thickness (id, value) VALUES (1, 2.0);";
  for (int i = 1; i <= operations; ++i) {
    const std::string id = std::to_string(i);
    sql += "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES (" + id + ", 'Cutter " + id +
           "', " + (i % 2 ? "1" : "2") + ", 0, 0);";
    sql +=
        "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES (1, 1, " +
        id + ", " + std::to_string(1.0 + i * 0.01) + ", 0, 3);";
  }
  sql += "COMMIT;";
  sqlite3* db = nullptr;
  const bool written = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return written;
}

void BM_SheetMetalOperationMenu(benchmark::State& state) {
  const int operations = static_cast<int>(state.range(0));
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::string folder = (std::filesystem::temp_directory_path() / "sheet-metal-menu-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/menu.mrvcts";
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), &RatebookStore_Destroy);
  MenuBody body;
  if (MakeTemplateFile(*manager, path, operations)) {
    std::shared_ptr<TemplateInterface> opened(manager->OpenTemplate(0, CString::FromUtf8(path)));
    body.costing = std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(opened);
  }
  if (!body.costing) {
    state.SkipWithError("the store made no template file");
    return;
  }
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  {
    treetest::ServicesScope services(bridge);
    treetest::TreeFrame owner(300, 400);
    Weldment::SheetMetal::SheetMetalTreeViewDialog dialog(&owner.frame, nullptr, bridge.treeResources);
    {
      mrv::tree::rows::ResourceModuleScope resources(bridge.treeResources);
      dialog.Create(Weldment::SheetMetal::SheetMetalTreeViewDialog::IDD, &owner.frame);
    }
    dialog.SetBody(&body);
    MenuCutPath first(&body), second(&body);
    Weldment::SheetMetal::CutPathItem firstRow(nullptr, nullptr, &first, bridge.treeResources);
    Weldment::SheetMetal::CutPathItem secondRow(nullptr, nullptr, &second, bridge.treeResources);
    size_t entries = 0;
    auto menu = [&] {
      mrv::ui::PopupMenuScript::Expect([&](HMENU root, const mrv::ui::PopupMenuRecord&) -> UINT {
        entries = static_cast<size_t>(::GetMenuItemCount(root));
        return 0;
      });
      dialog.GetTree().MultiContextMenu({&firstRow, &secondRow}, &dialog.GetTree(), CPoint(5, 5));
    };
    // The limit: the cutters, the template's settings and their prices by their key, one prepared SELECT
    // bound anew for each.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* cutters = nullptr;
    sqlite3_stmt* settings = nullptr;
    sqlite3_stmt* price = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Operation WHERE Operation.type = 1 OR Operation.type = 2", -1, &cutters,
                       nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM Template", -1, &settings, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT value FROM OperationCost WHERE material_id = ?1 AND thickness_id = ?2 AND "
                       "operation_id = ?3",
                       -1, &price, nullptr);
    // The prices found.
    auto bare = [&] {
      benchrows::ReadAllRows(cutters);
      benchrows::ReadAllRows(settings);
      int found = 0;
      for (int id = 1; id <= operations; ++id) {
        sqlite3_bind_int(price, 1, 1);
        sqlite3_bind_int(price, 2, 1);
        sqlite3_bind_int(price, 3, id);
        if (sqlite3_step(price) == SQLITE_ROW) {
          ++found;
          benchmark::DoNotOptimize(sqlite3_column_double(price, 0));
        }
        sqlite3_reset(price);
      }
      return found;
    };
    menu();
    double best = 1e9, bestInOneRead = 1e9, bestEachLocked = 1e9;
    int found = 0;
    for (auto _ : state) {
      auto start = Clock::now();
      menu();
      best = std::min(best, seconds(start));
      start = Clock::now();
      sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
      found = bare();
      sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
      bestInOneRead = std::min(bestInOneRead, seconds(start));
      start = Clock::now();
      bare();
      bestEachLocked = std::min(bestEachLocked, seconds(start));
    }
    for (sqlite3_stmt* statement : {cutters, settings, price}) sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["ratio_to_selects_in_one_read"] = bestInOneRead > 0 ? best / bestInOneRead : 0;
    state.counters["times_selects_one_lock_each"] = bestEachLocked > 0 ? best / bestEachLocked : 0;
    state.counters["ms_per_menu"] = best * 1e3;
    state.counters["ms_selects_in_one_read"] = bestInOneRead * 1e3;
    state.counters["menu_entries"] = static_cast<double>(entries);
    // The cutters, a separator and the two value commands.
    if (found != operations || entries != static_cast<size_t>(operations) + 3) state.SkipWithError("the menu does not list every cutter");
    dialog.DestroyWindow();
  }
  body.costing.reset();
  mrv::res::FreeResourceModule(bridge.treeResources);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

BENCHMARK(BM_SheetMetalOperationMenu)
    ->Apply(mrvbench::GrowthSizes<kOperations>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
