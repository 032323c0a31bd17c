// The machining rows at scale. A hole operations folder of 2,000 holes, each with its drilling row, and a mill
// operations folder of 300 roughed pockets, each with its pass row, filled and painted once (every row reads
// its name, value and picture from the engine's feature), next to inserting the same 4,600 items into the
// bare tree control and reading their texts back: goal ratio_to_bare_tree 3 or less. What remains of the
// factor is the product's own work, which the bare control has no part of: each row's model is made and
// deleted with it, its name is read from the resources, the view keeps its record of the row (node, place
// among its siblings, stamp, remembered expansion), and the rows that fit are painted with the folders'
// counts, which walk their 2,300 rows.
// The two sides take turns, the floor first every other round, and the ratio is the median of each tree round
// against the floor round beside it (tree_ms and bare_ms are each side's mean): the other programs on the
// machine write over the shared last-level cache, which slows the tree's rows (twice the floor's memory)
// more than the floor's, and a ratio of the sums moved with whichever program ran beside one of them.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "BenchNeutralHole.h"
#include "BenchRounds.h"
#include "BenchTreeRows.h"
#include "HoleFeatureItems.h"
#include "MachiningFolders.h"
#include "MillRows.h"
#include "RowNeutralEngine.h"
#include "TreeTestSupport.h"
#include "mvcTreeView.h"
#include "mvmFeatureInterface.h"

#include "ui/WinUser.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CDC.h"
#include "ui/mfc/CWnd.h"
#include "ui/res/Resources.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 24 * 40;

using mrv::bench::CpuSeconds;

// A costed plain hole: its drilling costs 0.25 in 0.5 minutes.
class BenchHole : public benchholes::NeutralCostedHole {
 public:
  using NeutralCostedHole::NeutralCostedHole;
  bool IsCostingEnabled() const override { return true; }
  CString GetCostText() const override { return u"$0.2500"; }
  int GetDrillTime(double& value) const override { return value = 0.5, 0; }
};

// A costed pocket, roughed only: its pass costs 0.4 in 0.8 minutes.
class BenchPocket : public Weldment::mvmMillingFeatInterface {
 public:
  explicit BenchPocket(Weldment::MachiningBodyInterface* body) : body(body) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return Weldment::mvmFeatureTypeEnum::Milling; }
  Weldment::MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 0.4; }
  double GetTime() const override { return 0.8; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  double GetPassVolume(int32_t, int32_t&) override { return 0.0; }
  double GetRadiusForToolType1() override { return 0.004; }
  double GetRadiusForToolType2() override { return 0.0; }
  void SetMachine(int32_t) override {}
  bool CanMachineFromBothSides() const override { return false; }
  double GetRoughingVolume(int32_t, int32_t&) override { return 0.0; }
  double GetSemiFinishingVolume(int32_t, int32_t&) override { return 0.0; }
  double GetFinishingVolume(int32_t, int32_t&) override { return 0.0; }
  CString GetCostText() const override { return u"$0.4000"; }
  int32_t GetFinishLevel() const override { return 1; }
  double GetOperationCost(int32_t finish, int32_t toolType) const override { return finish == 1 && toolType == 1 ? 0.4 : 0.0; }
  double GetOperationTime(int32_t finish, int32_t toolType) const override { return finish == 1 && toolType == 1 ? 0.8 : 0.0; }
  int32_t GetOperationStatus(int32_t, int32_t) const override { return 1; }
  bool HasOperationCostData(int32_t, int32_t) const override { return true; }

  Weldment::MachiningBodyInterface* body;
  CString name = u"Pocket";
  mvuVec3d direction;
};

HWND BenchParent() {
  static HWND parent =
      ::CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  return parent;
}

void BM_HoleRowsFillAndPaint(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  const int pockets = static_cast<int>(state.range(1));
  treetest::TestBridge bridge;
  bridge.treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  treetest::ServicesScope services(bridge);
  rowtest::NeutralMachiningBody body;
  std::vector<std::unique_ptr<BenchHole>> models;
  for (int i = 0; i < holes; ++i) models.push_back(std::make_unique<BenchHole>(&body));
  std::vector<std::unique_ptr<BenchPocket>> pocketModels;
  for (int i = 0; i < pockets; ++i) pocketModels.push_back(std::make_unique<BenchPocket>(&body));
  CWnd* parent = CWnd::FromHandle(BenchParent());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.Attach(::CreateCompatibleBitmap(dc.GetSafeHdc(), kWidth, kHeight));
  dc.SelectObject(&bitmap);

  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        const double start = CpuSeconds();
        {
          mvcTreeView tree;
          tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, kHeight), parent, 1);
          tree.Initialize();
          auto* folder = new Weldment::Machining::HoleOperationsFolder(bridge.treeResources);
          tree.InsertRootNode(folder);
          for (auto& model : models)
            new Weldment::Machining::HoleFeatureItem(&tree, folder, model.get(), bridge.treeResources);
          tree.Expand(tree.GetNodeItem(folder), TVE_EXPAND);
          auto* mills = new Weldment::Machining::MillOperationsFolder(u"Mill Operations", bridge.treeResources);
          tree.InsertRootNode(mills);
          for (auto& model : pocketModels)
            new Weldment::Machining::MillFeatureItem(&tree, mills, model.get(), bridge.treeResources);
          tree.Expand(tree.GetNodeItem(mills), TVE_EXPAND);
          if (tree.GetCount() != static_cast<UINT>(2 + 2 * holes + 2 * pockets)) state.SkipWithError("rows missing");
          tree.DrawRows(dc);
          tree.DestroyWindow();
        }
        return CpuSeconds() - start;
      },
      [&] {
        const double start = CpuSeconds();
        {
          CTreeCtrl bare;
          bare.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, kWidth, kHeight), parent, 2);
          HTREEITEM root = bare.InsertItem(u"Hole Operations (4000)");
          std::vector<HTREEITEM> items;
          for (int i = 0; i < holes; ++i) {
            items.push_back(bare.InsertItem(u"Hole", root));
            items.push_back(bare.InsertItem(u"Drilling", items.back()));
          }
          HTREEITEM millRoot = bare.InsertItem(u"Mill Operations (600)");
          for (int i = 0; i < pockets; ++i) {
            items.push_back(bare.InsertItem(u"Pocket", millRoot));
            items.push_back(bare.InsertItem(u"Flat End Mill", items.back()));
          }
          mrvbench::ReadTextsAndDestroy(bare, items);
        }
        return CpuSeconds() - start;
      });
  mrvbench::ReportTreeRounds(state, timed);
  mrv::res::FreeResourceModule(bridge.treeResources);
}

}  // namespace

BENCHMARK(BM_HoleRowsFillAndPaint)
    ->Args({mrvbench::Size(2000), mrvbench::Size(300)})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
