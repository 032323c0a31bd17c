// The costing defaults' material page against its limit, measured in the same run, with a material database
// of 200 classes of 50 materials: choosing a class in the machining group (the page fetches the class list
// afresh, refills the material list, selects the first material and takes its id), next to what any class
// choice must do: reading the class list once and listing that class's 50 materials in a plain drop-down
// list of the same kind.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchMaterialManager.h"
#include "BenchRounds.h"
#include "CostingDefaults_MaterialDlg.h"
#include "EngineAccessors.h"
#include "MaterialManagerInterface.h"
#include "mvuTextHelpers.h"
#include "../engine/tests/FakeBridge.h"

#include "ui/ctl/CComboBox.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kClasses = 200;
constexpr int kMaterialsPerClass = 50;

class MaterialBridge : public FakeBridge {
 public:
  std::shared_ptr<benchmaterials::BenchManager> manager =
      std::make_shared<benchmaterials::BenchManager>(kClasses * kMaterialsPerClass, kMaterialsPerClass);
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return manager; }
};

HINSTANCE EngineResources() {
  static HINSTANCE module = mrv::res::LoadResourceModule(
      CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/EstimatorCoreResU.mrvres"));
  return module;
}

std::unique_ptr<CDialog> MakeHost() {
  auto host = std::make_unique<CDialog>();
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  layout.cx = 600;
  layout.cy = 500;
  host->CreateIndirect(layout);
  return host;
}

void Choose(CComboBox& list, int index) {
  list.SetCurSel(index);
  ::SendMessageW(::GetParent(list.GetSafeHwnd()), WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
}

// The least a class choice does: the class list read once, the chosen class's materials listed.
void ListOnce(Weldment::MaterialManagerInterface& manager, CComboBox& plain, int classAt) {
  std::vector<Weldment::MaterialClassInterface*> classes;
  manager.ListAllClasses(classes);
  plain.ResetContent();
  for (Weldment::MaterialInterface* material : classes[static_cast<size_t>(classAt)]->GetMaterials())
    plain.AddString(material->GetName().GetString());
  plain.SetCurSel(0);
}

void BM_MaterialClassChoice(benchmark::State& state) {
  MaterialBridge bridge;
  bridge.engineResources = EngineResources();
  Weldment::SetProcessBridge(&bridge);
  std::unique_ptr<CDialog> host = MakeHost();
  Weldment::CostingDefaults_MaterialDlg page(EngineResources());
  {
    mvuResourceScope scope(EngineResources());
    page.Create(Weldment::CostingDefaults_MaterialDlg::kTemplateId, host.get());
  }
  CComboBox plain;
  plain.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), host.get(), 9001);
  CComboBox& classes = page.m_classLists[Weldment::CostingDefaults_MaterialDlg::Machining];

  double pageSeconds = 0, plainSeconds = 0;
  int at = 0;
  for (auto _ : state) {
    at = (at + 37) % kClasses;
    const auto start = Clock::now();
    Choose(classes, at);
    pageSeconds += Seconds(start);
    state.PauseTiming();
    const auto plainStart = Clock::now();
    ListOnce(*bridge.manager, plain, at);
    plainSeconds += Seconds(plainStart);
    state.ResumeTiming();
  }
  if (page.GetMaterialName(Weldment::CostingDefaults_MaterialDlg::Machining) !=
      benchmaterials::BenchManager::MaterialName(at * kMaterialsPerClass))
    state.SkipWithError("the class choice did not take the class's first material");
  state.counters["ratio_to_list_once"] = pageSeconds / plainSeconds;
  page.DestroyWindow();
  plain.DestroyWindow();
  host->DestroyWindow();
  Weldment::SetProcessBridge(nullptr);
}

}  // namespace

BENCHMARK(BM_MaterialClassChoice)->Unit(benchmark::kMicrosecond)->MinTime(mrvbench::Seconds(0.5));

BENCHMARK_MAIN();
