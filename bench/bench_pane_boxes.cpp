// The pane's boxes against their limits, measured in the same run:
// - filling the machining material list and the standard length list with 200, 600 and 2,000 entries each,
//   every entry with its item data; next to adding the same strings to a bare combo box, and the growth of
//   the boxes' own time;
// - 1,000 relayouts of the stock section (block page current), each finding its controls in their places as
//   a resize that keeps the width or a page that keeps its height does; next to moving the same controls to
//   the same places with bare SetWindowPos.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "PaneFakes.h"
#include "PaneServices.h"
#include "material/MachiningMaterialDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "ui/WinUser.h"
#include "ui/ctl/CComboBox.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/draw/TextMeasure.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kEntries = 2000;
constexpr int kRelayouts = 1000;

struct PaneBench {
  PaneBench() {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    module = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/EstimatePaneResU.mrvres"));
    Weldment::SetPaneServices(&bridge);
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 900, nullptr,
                                    nullptr, nullptr, nullptr));
  }
  ~PaneBench() {
    ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    mrv::res::FreeResourceModule(module);
  }
  panetest::PaneBridge bridge;
  HINSTANCE module = nullptr;
  CWnd parent;
};

std::vector<CString> Names(const char* stem, int entries) {
  std::vector<CString> names;
  for (int i = 0; i < entries; ++i) names.push_back(CString::FromUtf8(stem + std::to_string(i)));
  return names;
}

void BM_PaneListFill(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  PaneBench bench;
  Weldment::MachiningMaterialDialog material(bench.module);
  material.CreateBox(&bench.parent);
  Weldment::StockDialog stock(bench.module);
  stock.CreateBox(&bench.parent);
  Weldment::StockBodyWeldmentDialog* lengths = stock.GetWeldmentPage();
  CComboBox bare;
  bare.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 200, 200), &bench.parent, 77);
  const std::vector<CString> materialNames = Names("Material ", entries);
  const std::vector<CString> lengthTexts = Names("", entries);
  Weldment::MachiningMaterialDialog::Records records;
  for (int i = 0; i < entries; ++i) records.emplace_back(i, materialNames[i]);
  double boxSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    material.SetMaterials(records);
    lengths->SetStandardLengths(lengthTexts);
    boxSeconds += Seconds(start);
    start = Clock::now();
    bare.ResetContent();
    for (const CString& name : materialNames) bare.AddString(name.GetString());
    for (const CString& text : lengthTexts) bare.AddString((text + u" m").GetString());
    bareSeconds += Seconds(start);
  }
  state.counters["box_ms"] = 1000 * boxSeconds / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_combo"] = boxSeconds / bareSeconds;
  bare.DestroyWindow();
  stock.DestroyWindow();
  material.DestroyWindow();
}

void BM_StockRelayout(benchmark::State& state) {
  PaneBench bench;
  Weldment::StockDialog stock(bench.module);
  stock.CreateBox(&bench.parent);
  stock.MoveWindow(0, 0, 300, 400);
  stock.SetStockTypes({1, 2, 3});
  stock.SelectStockType(1);
  // The controls the relayout moves and where it puts them.
  struct Placed {
    CWnd* wnd;
    CRect rect;
  };
  std::vector<Placed> placed;
  for (int id : {3091, 3077, 3088}) {
    CWnd* control = stock.GetDlgItem(id);
    CRect r;
    control->GetWindowRect(&r);
    stock.ScreenToClient(&r);
    placed.push_back({control, r});
  }
  CRect page;
  stock.GetBlockPage()->GetWindowRect(&page);
  stock.ScreenToClient(&page);
  placed.push_back({stock.GetBlockPage(), page});
  double boxSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRelayouts; ++i) stock.ArrangeControls();
    boxSeconds += Seconds(start);
    start = Clock::now();
    for (int i = 0; i < kRelayouts; ++i)
      for (const Placed& p : placed)
        ::SetWindowPos(p.wnd->GetSafeHwnd(), nullptr, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    bareSeconds += Seconds(start);
  }
  state.counters["box_ms"] = 1000 * boxSeconds / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_set_window_pos"] = boxSeconds / bareSeconds;
  stock.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_PaneListFill)
    ->Apply(mrvbench::GrowthSizes<kEntries>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));
BENCHMARK(BM_StockRelayout)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
