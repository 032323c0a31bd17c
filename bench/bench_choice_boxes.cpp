// The component box against its limit, measured in the same run: `SetComponents` with 500 to 5,000
// components in two lists, a fifth of them selected before and found again after the refill; next to adding
// the same strings to a bare multiple-selection list box and selecting the same items by index.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "PaneFakes.h"
#include "PaneServices.h"
#include "boxes/ComponentTypeDialog.h"
#include "ui/WinUser.h"
#include "ui/ctl/CListBox.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/draw/TextMeasure.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

struct ChoiceBench {
  ChoiceBench() {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    module = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/EstimatePaneResU.mrvres"));
    Weldment::SetPaneServices(&bridge);
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 900, nullptr,
                                    nullptr, nullptr, nullptr));
  }
  ~ChoiceBench() {
    ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    mrv::res::FreeResourceModule(module);
  }
  panetest::PaneBridge bridge;
  HINSTANCE module = nullptr;
  CWnd parent;
};

void BM_ComponentListFill(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int selected = components / 5;
  ChoiceBench bench;
  Weldment::ComponentTypeDialog box(bench.module);
  box.CreateBox(&bench.parent);
  std::vector<char> identities(static_cast<size_t>(components));
  std::vector<Weldment::ComponentItem> made, bought;
  for (int i = 0; i < components; ++i) {
    Weldment::ComponentItem item;
    item.model = reinterpret_cast<Weldment::ModelInterface*>(&identities[static_cast<size_t>(i)]);
    item.name = CString::FromUtf8("Component " + std::to_string(i));
    item.costingMode = i % 4 == 0 ? 1 : 0;
    (item.costingMode ? bought : made).push_back(item);
  }
  CListBox bare;
  bare.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, CRect(0, 0, 200, 200), &bench.parent, 77);
  double boxSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    box.SetComponents(made, bought);
    // Every fifth component of the manufactured list is selected before the refill.
    Weldment::TaskListBox& list = box.GetList(Weldment::ComponentTypeDialog::kManufacturedList);
    for (int i = 0; i < selected && i * 3 < list.GetCount(); ++i) list.SetSel(i * 3, TRUE);
    Clock::time_point start = Clock::now();
    box.SetComponents(made, bought);
    boxSeconds += Seconds(start);
    start = Clock::now();
    bare.ResetContent();
    for (const auto& item : made) bare.AddString(item.name.GetString());
    for (const auto& item : bought) bare.AddString(item.name.GetString());
    for (int i = 0; i < selected; ++i) bare.SetSel(i * 3, TRUE);
    bareSeconds += Seconds(start);
  }
  state.counters["box_ms"] = 1000 * boxSeconds / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_list"] = boxSeconds / bareSeconds;
  bare.DestroyWindow();
  box.DestroyWindow();
}

// Each size's figures are the median of five runs taken in random order among the other sizes': a refill of
// 500 components takes about 0.1 ms, and one run of each size in turn read the growth between n^1.01 and
// n^1.24 on a shared machine.
BENCHMARK(BM_ComponentListFill)
    ->Apply(mrvbench::GrowthSizes<5000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(5))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
