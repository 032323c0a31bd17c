// The task pane against its limits, each measured in the same run:
// - one part event through the pane (the switcher's and the container's loading of the sheet-metal page, each
//   listing the template folders into the page's template list, and the dashboard's figures) with 100, 300
//   and 1,000 template files in four folders, next to the work the event must do without the pane: listing
//   the same folders twice, each time filling a bare combo box of the same style with the same names and
//   paths and reading the same body and template values, then painting the page once;
// - 10,000 apply calls through the pane's interface, next to the same calls on the sheet-metal page itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "PaneBodyFakes.h"
#include "SheetMetalPageFakes.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvuPathHelpers.h"
#include "pages/SheetMetalPage.h"
#include "shell/TaskpaneOptionsDialog.h"
#include "shell/WeldmentMultiBodyDialog.h"
#include "shell/WeldmentTaskpane.h"
#include "ui/WinUser.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kFolders = 4;

// The template folders with `files` templates spread over them, and a few files of other kinds beside.
class TemplateFolders {
 public:
  explicit TemplateFolders(int files) {
    std::string pattern = (fs::temp_directory_path() / "bench-pane-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root = pattern;
    for (int f = 0; f < kFolders; ++f) {
      const fs::path folder = root / ("folder" + std::to_string(f));
      fs::create_directories(folder);
      folders.push_back(CString::FromUtf8(folder.string()));
      std::ofstream(folder / "notes.txt") << "x";
      std::ofstream(folder / "machining.mrvctm") << "x";
    }
    for (int i = 0; i < files; ++i)
      std::ofstream(root / ("folder" + std::to_string(i % kFolders)) / ("sheet" + std::to_string(i) + ".mrvcts"))
          << "x";
  }
  ~TemplateFolders() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
  TemplateFolders(const TemplateFolders&) = delete;
  TemplateFolders& operator=(const TemplateFolders&) = delete;

  // The template files of the folders, as the bridge lists them for the engine.
  void List(const CString& extension, std::list<CString>& files) const {
    files.clear();
    for (const CString& folder : folders) {
      std::vector<CString> names;
      mvuListFilesWithExtension(folder, extension, names);
      for (const CString& name : names) files.push_back(folder + u"/" + name);
    }
  }

  fs::path root;
  std::vector<CString> folders;
};

// The engine lists the real folders, as the bridge does for it.
class FolderEngine : public sheetpagetest::PageEngine {
 public:
  void GetTemplateFiles(const CString& extension, std::list<CString>& out) override {
    if (folders) folders->List(extension, out);
  }
  bool ShouldQueueUpdates() override { return true; }
  const TemplateFolders* folders = nullptr;
};

class PaneBridge : public sheetpagetest::LogBridge {
 public:
  explicit PaneBridge(sheetpagetest::Log& log) : LogBridge(log) {}
  HMODULE GetTaskpaneResourceModule() override { return module; }
  HMODULE module = nullptr;
};

// The pane made by the library's export over the fake engine, attached to a part whose active body is a
// sheet-metal body: the switcher shows the sheet-metal page.
class PaneWorld {
 public:
  explicit PaneWorld(const TemplateFolders& templates) : body(log), bridge(log) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    mrv::mfc::ModalRunner::Reset();
    const char* root = std::getenv("MRV_SOURCE_DIR");
    module = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(root ? root : MRV_BENCH_SOURCE_DIR) +
                                                            "/resources/lang/english/EstimatePaneResU.mrvres"));
    engine = std::make_shared<FolderEngine>();
    engine->folders = &templates;
    engine->current = &part;
    bridge.engine = engine;
    bridge.module = module;
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 900, nullptr,
                                    nullptr, nullptr, nullptr));
    pane = mrvCreateWeldmentTaskpane(parent.GetSafeHwnd(), &bridge);
    if (auto* window = dynamic_cast<Weldment::WeldmentTaskpane*>(pane)) {
      window->MoveWindow(0, 0, 400, 880, TRUE);
      container = window->GetContainer();
    }
    part.active = &body;
    body.templatePath = templates.folders.front() + u"/sheet0.mrvcts";
    if (pane) pane->AttachPart(&part);
    part.ActiveBodyChanged(&part);
    auto* switcher = container ? container->GetSwitcher() : nullptr;
    page = switcher ? switcher->GetSheetMetalPage() : nullptr;
  }
  ~PaneWorld() {
    if (pane) {
      pane->DetachPart(&part);
      mrvDestroyWeldmentTaskpane(pane);
    }
    ::DestroyWindow(parent.Detach());
    mrv::res::FreeResourceModule(module);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  PaneWorld(const PaneWorld&) = delete;
  PaneWorld& operator=(const PaneWorld&) = delete;

  bool Ready() const {
    return page && container &&
           container->GetSwitcher()->GetCurrentState() == Weldment::TaskpaneOptionsDialog::SheetMetal;
  }

  sheetpagetest::Log log;
  sheetpagetest::PageSheetBody body;
  panetest::PagePart part;
  std::shared_ptr<FolderEngine> engine;
  PaneBridge bridge;
  HINSTANCE module = nullptr;
  CWnd parent;
  Weldment::WeldmentTaskpaneInterface* pane = nullptr;
  Weldment::WeldmentMultiBodyDialog* container = nullptr;
  Weldment::SheetMetalPageInterface* page = nullptr;
};

// What the page and the dashboard read of the body and its template, read directly; the sum keeps the
// reads from being left out.
double ReadBodyValues(sheetpagetest::PageSheetBody& body) {
  double sum = body.GetTotalCost(true, nullptr) + body.GetMaterialCost() + body.GetManufacturingCost() +
               body.GetMarkUpCost() + (body.IsMarkUpApplied() ? 1 : 0) + body.GetTotalQuantity() + body.GetLotSize() +
               body.GetMarkUpPercent() + body.GetTemplatePath().GetLength() + body.GetModelThickness();
  Weldment::mvcMaterialDataInterface* material = body.GetMaterialData();
  sum += material->GetMaterialClassId() + material->GetMaterialId() + material->GetThicknessId();
  Weldment::mvcSurfaceAreaDataInterface* blank = body.GetSurfaceAreaData();
  sum += blank->GetBlankSizeType() + blank->GetBoundingBoxOffset() + blank->GetFlatPatternOffset() +
         blank->GetCustomBlankWidth() + blank->GetCustomBlankLength() + blank->GetCustomBlankArea() +
         blank->GetAreaAllowancePercent() + body.GetBoundingBoxBlankArea() + body.GetFlatPatternBlankArea();
  const auto costing = body.GetSheetMetalTemplate();
  Weldment::mvcTemplateInfo info;
  costing->GetTemplateInfo(info);
  sum += info.units + costing->GetMarkupDiscountShow() + costing->GetMarkupDiscount();
  Weldment::IdNamePair pair;
  for (auto classes = costing->GetMaterialClasses(); classes->ReadNext(pair);) sum += pair.first;
  for (auto materials = costing->GetMaterialsOfClass(material->GetMaterialClassId()); materials->ReadNext(pair);)
    sum += pair.first;
  Weldment::mvcMetricThicknessInfo thickness;
  for (auto rows = costing->GetMaterialThicknesses(material->GetMaterialId()); rows->ReadNext(thickness);)
    sum += thickness.value;
  sum += costing->GetMaterialCostValue(material->GetMaterialId(), material->GetThicknessId());
  return sum;
}

// The first window under `root` (depth first) with the control id `id`.
HWND FindControl(HWND root, int id) {
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND found = FindControl(child, id)) return found;
  }
  return nullptr;
}

// A combo box of the page's template list's style beside the page, filled as a list of templates is: each
// entry shows the file's title and holds its path.
class BareTemplateList {
 public:
  BareTemplateList(HWND parent, HWND like) {
    const DWORD style = like ? static_cast<DWORD>(::GetWindowLongPtrW(like, GWL_STYLE)) : CBS_DROPDOWNLIST;
    list = ::CreateWindowExW(0, u"ComboBox", u"", (style & ~WS_VISIBLE) | WS_CHILD | WS_VISIBLE, 0, 0, 200, 200,
                             parent, nullptr, nullptr, nullptr);
  }
  ~BareTemplateList() { ::DestroyWindow(list); }
  BareTemplateList(const BareTemplateList&) = delete;
  BareTemplateList& operator=(const BareTemplateList&) = delete;

  void Fill(const std::list<CString>& files) {
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    paths.assign(files.begin(), files.end());
    for (const CString& path : paths) {
      const int separator = path.ReverseFind(u'/');
      const int dot = path.ReverseFind(u'.');
      const CString title = path.Mid(separator + 1, dot - separator - 1);
      const auto at = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.GetString()));
      ::SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&path));
    }
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  int Count() const { return static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0)); }

  HWND list = nullptr;
  std::vector<CString> paths;
};

constexpr int kTemplateListId = 3007;

void BM_PanePartEvent(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  TemplateFolders templates(files);
  PaneWorld world(templates);
  auto* pageWindow = dynamic_cast<CWnd*>(world.page);
  HWND productList = pageWindow ? FindControl(pageWindow->GetSafeHwnd(), kTemplateListId) : nullptr;
  if (!world.Ready() || !productList) {
    state.SkipWithError("the pane shows no sheet-metal page with its template list");
    return;
  }
  BareTemplateList bare(world.parent.GetSafeHwnd(), productList);
  constexpr int kEvents = 20;
  double paneSeconds = 0, directSeconds = 0;
  double sink = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kEvents; ++i) world.part.ActiveBodyChanged(&world.part);
    paneSeconds += Seconds(start);
    start = Clock::now();
    for (int i = 0; i < kEvents; ++i) {
      for (int load = 0; load < 2; ++load) {
        std::list<CString> listed;
        templates.List(u"mrvcts", listed);
        bare.Fill(listed);
        sink += static_cast<double>(listed.size()) + ReadBodyValues(world.body);
      }
      ::RedrawWindow(pageWindow->GetSafeHwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    directSeconds += Seconds(start);
    world.log.clear();
  }
  benchmark::DoNotOptimize(sink);
  std::list<CString> listed;
  templates.List(u"mrvcts", listed);
  if (static_cast<int>(listed.size()) != files) state.SkipWithError("the folders do not hold the templates");
  if (static_cast<int>(::SendMessageW(productList, CB_GETCOUNT, 0, 0)) != bare.Count())
    state.SkipWithError("the page lists other templates than the bare list");
  const double events = static_cast<double>(state.iterations()) * kEvents;
  state.counters["pane_event_ms"] = 1000 * paneSeconds / events;
  state.counters["direct_ms"] = 1000 * directSeconds / events;
  state.counters["ratio_to_direct"] = paneSeconds / directSeconds;
}

// The same mix of values, handed to `apply` as the engine hands them to the pane.
template <class Apply>
void ApplyMix(int calls, Apply&& apply) {
  for (int i = 0; i < calls; ++i) apply(i);
}

void BM_PaneApplyCalls(benchmark::State& state) {
  const int calls = static_cast<int>(state.range(0));
  TemplateFolders templates(8);
  PaneWorld world(templates);
  if (!world.Ready()) {
    state.SkipWithError("the pane shows no sheet-metal page");
    return;
  }
  Weldment::WeldmentTaskpaneInterface* pane = world.pane;
  Weldment::SheetMetalPageInterface* page = world.page;
  const auto throughPane = [pane](int i) {
    switch (i % 6) {
      case 0: return pane->ApplyTotalQuantity(20 + i % 50, 0);
      case 1: return pane->ApplyLotSize(1 + i % 10, 0);
      case 2: return pane->ApplyMarkUpPercent(5.0 + i % 20, 0);
      case 3: return pane->ApplyBlankSizeType(i % 2);
      case 4: return pane->ApplyCustomBlankWidth(0.5 + 0.01 * (i % 30));
      default: return pane->ApplyPreviewShown(i % 2 == 0, 0);
    }
  };
  const auto onPage = [page](int i) {
    switch (i % 6) {
      case 0: return page->ApplyTotalQuantity(20 + i % 50);
      case 1: return page->ApplyLotSize(1 + i % 10);
      case 2: return page->ApplyMarkUpPercent(5.0 + i % 20);
      case 3: return page->ApplyBlankSizeType(i % 2);
      case 4: return page->ApplyCustomBlankWidth(0.5 + 0.01 * (i % 30));
      default: return page->ApplyPreviewShown(i % 2 == 0);
    }
  };
  int paneApplied = 0, pageApplied = 0;
  double paneSeconds = 0, directSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    ApplyMix(calls, [&](int i) { paneApplied += throughPane(i) ? 1 : 0; });
    paneSeconds += Seconds(start);
    world.log.clear();
    start = Clock::now();
    ApplyMix(calls, [&](int i) { pageApplied += onPage(i) ? 1 : 0; });
    directSeconds += Seconds(start);
    world.log.clear();
  }
  if (paneApplied != pageApplied || paneApplied == 0) state.SkipWithError("the pane and the page applied differently");
  const double rounds = static_cast<double>(state.iterations());
  state.counters["pane_ms"] = 1000 * paneSeconds / rounds;
  state.counters["direct_ms"] = 1000 * directSeconds / rounds;
  state.counters["ratio_to_direct"] = paneSeconds / directSeconds;
}

}  // namespace

BENCHMARK(BM_PanePartEvent)->Apply(mrvbench::GrowthSizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));
BENCHMARK(BM_PaneApplyCalls)->Arg(mrvbench::Size(10000))->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));
BENCHMARK_MAIN();
