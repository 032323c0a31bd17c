// The drill page's copy as against its limit, measured in the same run: 1,000 selected rows of a page that
// shows 20,000 drilling rows (and 100 of 2,000, 300 of 6,000, for the growth of the copy) are copied under
// another material through the copy-as dialog (the dialog's apply, the one undo point, the reload of the
// page and the marks of the new rows), next to the same work on a bare SQLite connection to a copy of the
// file: the INSERTs in one transaction, then the bare SELECT of the rows the page shows after them. The page
// must show what the copy wrote, and its rows come back only through that SELECT (ordered by class and
// material names, ties as the query returns them), so the reload is part of the work; the ratio over the
// INSERTs alone, 37x, measured the reload against nothing. Reports the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchEditorPage.h"
#include "BenchRounds.h"
#include "DrillTab.h"
#include "controls/mteCellControlIds.h"
#include "grid/mteAttributeIds.h"
#include "machining/MachiningTemplate.h"
#include "mteMachiningCopyAsPages.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "grid/GridDefs.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/ModalRunner.h"
#include "mvuTextHelpers.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// The copy takes a twentieth of the page's rows.
constexpr int kCopiedShare = 20;
constexpr int kMaterials = 20;
constexpr int kDrillCopyAsMachines = 4;

// The editor's English texts: the dialog chooses its page by the drill page's title.
HINSTANCE Texts() {
  static HINSTANCE module = [] {
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    CString error;
    return mrv::res::LoadResourceModule(
        CString::FromUtf8((folder / "lang/english/RatebookEditorResU.mrvres").string()), &error);
  }();
  return module;
}

struct Fixture {
  std::string file;
  int rows = 0;
  int copied = 0;
  int32_t target = 0;  // the material the rows are copied to
  int32_t blockType = 0;
};

// The template file of `rows` rows, written once per run: rows on the first 19 materials; the last has none.
std::map<int64_t, Fixture> g_drillCopyAsFiles;
const Fixture& DrillCopyAsTemplateFile(int64_t size) {
  return mrvbench::OfSize(g_drillCopyAsFiles, size, [](int64_t rows) {
    MvcSQLite::BindSQLiteEntryPoints(&MvcSQLite::LinkedSQLiteSymbol);
    Fixture f;
    f.rows = static_cast<int>(rows);
    f.copied = std::max(1, f.rows / kCopiedShare);
    f.file = (std::filesystem::temp_directory_path() /
              ("bench_drill_copy_as_" + std::to_string(getpid()) + "_" + std::to_string(rows) + ".mrvctm"))
                 .string();
    std::filesystem::remove(f.file);
    Weldment::MachiningTemplate t(nullptr);
    Weldment::MachiningTemplateInterface& store = t;
    f.blockType = store.GetStockTypeId(1);
    for (int m = 0; m < kMaterials; ++m) {
      Weldment::mvmBlockFullInfo block;
      block.material_db_name = u"Bench";
      block.general_name = u"Class";
      block.specific_name = CString::FromUtf8("Material " + std::to_string(100 + m));
      block.name = block.specific_name;
      block.stock_type_id = f.blockType;
      block.cost = 1.0;
      store.AddBlock(block);
    }
    std::vector<int32_t> materials;
    auto reader = store.GetBlockMaterialsOfClass(store.GetMaterialClassId(u"Class"));
    while (auto row = reader ? reader->GetNext() : nullptr) materials.push_back(row->first);
    f.target = materials.back();
    materials.pop_back();
    std::vector<int32_t> machines;
    for (int i = 0; i < kDrillCopyAsMachines; ++i) {
      Weldment::mvmMachineInfo machine;
      machine.name = CString::FromUtf8("Drill " + std::to_string(i));
      machine.operation_type = 1;
      store.SetMachine(machine);
      machines.push_back(machine.id);
    }
    for (int i = 0; i < f.rows; ++i) {
      Weldment::mvmDrillMachineCostInfo cost;
      cost.material_id = materials[static_cast<size_t>(i) % materials.size()];
      cost.stock_type_id = f.blockType;
      cost.machine_id = machines[static_cast<size_t>(i) % machines.size()];
      cost.tool_type = 1 + i % 5;
      cost.D = 1.0 + 0.001 * i;
      cost.Fr = 0.05;
      cost.S = 50;
      store.SetDrillOperationCost(cost);
    }
    store.SaveAs(CString::FromUtf8(f.file), false, true);
    return f;
  });
}

// The copy as through the page: the dialog's script chooses the target material on its row and confirms.
double CopyThroughPage(const Fixture& f, const std::string& file, size_t& newRows) {
  Weldment::MachiningTemplate t(nullptr, CString::FromUtf8(file), 1);
  Weldment::MachiningTemplateInterface& store = t;
  CDialog host;
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  layout.cx = 700;
  layout.cy = 500;
  host.CreateIndirect(layout);
  Weldment::Machining::DrillTab page(nullptr, mvuLoadString(Texts(), 4114), nullptr, Texts(), nullptr);
  page.Create(Weldment::Machining::DrillTab::kDialogId, &host);
  page.MoveWindow(0, 0, 1000, 600);
  page.SetTemplate(&store);
  if (auto info = store.GetTemplateInfo()) page.ApplyGeneralSettings(*info);
  page.ShowWindow(SW_SHOW);
  auto& grid = page.GetGrid();
  grid.SetCurrentCell(1, 1);
  grid.SelectRange(CGXRange().SetRows(1, static_cast<ROWCOL>(f.copied)));
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    auto* dialog = dynamic_cast<Weldment::mteModifyCopyAsDlg*>(ctx.Dialog());
    auto* copyPage = dialog ? dynamic_cast<Weldment::Machining::DrillCopyAsModifyTab*>(dialog->GetPage()) : nullptr;
    if (copyPage) {
      auto& row = copyPage->GetGrid();
      row.SetControlCell(1, 2, Weldment::mteMaterialUserNameCmbId, u"Material 119", FALSE);
      row.SetCellDBId(1, 2, Weldment::mteAttGridIdDB, f.target);
    }
    ::SendMessageW(ctx.Window(), WM_COMMAND, IDOK, 0);
  });
  const auto start = Clock::now();
  page.OpenCopyAsDialog(1, 0);
  const double seconds = Seconds(start);
  newRows = 0;
  auto reader = store.GetDrillOperationCostTable(0, f.target, 0, 0);
  while (reader && reader->GetNext()) ++newRows;
  host.DestroyWindow();
  return seconds;
}

// The same inserts on a bare connection, one transaction, then the rows the page shows read back.
double BareInsertsAndSelect(const Fixture& f, const std::string& file, double& insertSeconds, size_t& selected) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  const auto start = Clock::now();
  sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO DrillOperationCost (id_material, id_stock_type, id_operation, tool_type, D, Fr, S, "
                     "Comments) VALUES (?, ?, 1, ?, ?, 0.05, 50, '');",
                     -1, &s, nullptr);
  for (int i = 0; i < f.copied; ++i) {
    sqlite3_bind_int(s, 1, f.target);
    sqlite3_bind_int(s, 2, f.blockType);
    sqlite3_bind_int(s, 3, 1 + i % 5);
    sqlite3_bind_double(s, 4, 1.0 + 0.001 * i);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
  insertSeconds += Seconds(start);
  selected = benchpage::ReadDrillPageRows(raw);
  const double seconds = Seconds(start);
  sqlite3_close(raw);
  return seconds;
}

void BM_DrillCopyAs(benchmark::State& state) {
  const Fixture& f = DrillCopyAsTemplateFile(state.range(0));
  GXInit();
  double pageSeconds = 0, baseSeconds = 0, insertSeconds = 0;
  size_t newRows = 0, selected = 0;
  for (auto _ : state) {
    const std::string copy = f.file + ".run";
    std::filesystem::copy_file(f.file, copy, std::filesystem::copy_options::overwrite_existing);
    baseSeconds += BareInsertsAndSelect(f, copy, insertSeconds, selected);
    std::filesystem::copy_file(f.file, copy, std::filesystem::copy_options::overwrite_existing);
    pageSeconds += CopyThroughPage(f, copy, newRows);
    std::filesystem::remove(copy);
  }
  if (newRows != static_cast<size_t>(f.copied)) state.SkipWithError("the copy did not write every selected row");
  if (selected != static_cast<size_t>(f.rows + f.copied)) state.SkipWithError("the bare SELECT missed rows");
  const auto rounds = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(newRows);
  state.counters["copy_ms"] = 1000 * pageSeconds / rounds;
  state.counters["inserts_ms"] = 1000 * insertSeconds / rounds;
  state.counters["select_ms"] = 1000 * (baseSeconds - insertSeconds) / rounds;
  state.counters["ratio_to_inserts_and_select"] = pageSeconds / baseSeconds;
}

}  // namespace

BENCHMARK(BM_DrillCopyAs)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(2))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) {
  const int status = mrvbench::MainInRandomOrder(argc, argv);
  for (const auto& [rows, fixture] : g_drillCopyAsFiles) std::filesystem::remove(fixture.file);
  return status;
}
