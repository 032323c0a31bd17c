// The task list against its limit, measured in the same run: 500, 1,500 and 5,000 rows added with their kinds,
// the horizontal extent measured and every visible page of rows drawn (owner-drawn, with icons), next to a plain
// list box given the same strings and drawn by itself. The multiple-selection page on an assembly of 200, 600
// and 2,000 component instances (documents of five instances), a tenth of them selected and switched to the
// assembly's template and then to purchased, against the same template applied and costs set through the
// components directly and, for each switch, the same rows listed again in two bare list boxes of the page's
// lists' style (one message each) with the selected rows selected and the page painted once (the switch shows or
// hides the cost row, which lays the page out again); each template application reads a template file of
// 256 KiB, as opening it does. And a selection change over the 150, 450 and 1,500 bodies of a multibody part,
// against reading the same values of every body directly and listing their names, all selected, in a plain list
// box. Each grows no faster than linearly in its rows, components or bodies (the page's or list's own time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchRounds.h"
#include "MessageDialog.h"
#include "PaneFakes.h"
#include "RowNeutralEngine.h"
#include "WeldmentTemplateInterface.h"
#include "boxes/BodyTypeDialog.h"
#include "boxes/ComponentTypeDialog.h"
#include "pages/MultiselectDialog.h"
#include "ui/res/Resources.h"
#include "PaneServices.h"
#include "ResourceManagerInterface.h"
#include "boxes/TaskListBox.h"
#include "ui/WinUser.h"
#include "ui/ctl/CListBox.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/ListBoxReplace.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// Hands out one 16 by 16 bitmap made in the constructor, and Load has nothing to do, so drawing a
// row's icon costs the drawing and no image loading.
class Tile : public ResourceInterface, public ResourceImageInterface {
 public:
  Tile() : m_image(std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB)) {}
  CString GetName() const override { return u"tile"; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

// Any resource name gives the same tile, so rows of different kinds all draw an icon without a
// lookup. The tile is made together with the manager, so GDI+ must be running before a Tiles is
// constructed.
class Tiles : public ResourceManagerInterface {
 public:
  std::shared_ptr<ResourceInterface> GetResource(const CString&) const override { return m_tile; }
  int32_t GetLoadPolicy() const override { return 0; }

 private:
  std::shared_ptr<Tile> m_tile = std::make_shared<Tile>();
};

// A class-layer window that reflects its children's drawing to them, as the boxes do.
HWND MakeHost(CWnd& host) {
  WNDCLASSW wc{};
  // The class stays registered once the first call has made it. A later call's registration fails,
  // and that result is ignored because CreateEx finds the existing class by its name.
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.lpszClassName = u"TaskListBenchHost";
  ::RegisterClassW(&wc);
  host.CreateEx(0, u"TaskListBenchHost", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 900), nullptr, 0);
  return host.GetSafeHwnd();
}

// Every page of rows drawn once, as scrolling through the list does.
void DrawAllPages(CListBox& list) {
  // Rows that fit in the 400-pixel height both lists are created with. At an item height of 16
  // this is 25, so 500 rows take 20 pages. The inner max keeps a zero or negative height out of
  // the division, and the outer one keeps the step at 1 or more when a row is taller than the
  // list, since a step of 0 would never end the loop.
  const int rows = std::max(1, 400 / std::max(1, list.GetItemHeight(0)));
  for (int top = 0; top < list.GetCount(); top += rows) {
    // The redraw that follows paints before it returns. Without that, the invalidations of
    // successive pages could merge into one paint and the loop would time scrolling alone.
    list.SetTopIndex(top);
    ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

void BM_TaskListFillAndDraw(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // Must come before the Tiles below, whose tile creates a GDI+ bitmap in its constructor.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  panetest::PaneBridge bridge;
  bridge.resources = std::make_shared<Tiles>();
  // The bridge is a local of this function, so the services are set back to null at the end,
  // before it goes out of scope.
  Weldment::SetPaneServices(&bridge);
  CWnd host;
  MakeHost(host);
  Weldment::TaskListBox list(Weldment::TaskListBox::kComponentMode);
  // Same style bits and the same 200 by 400 size as the bare list below, so that both sides draw
  // the same area. A different height on one side would change how many rows a redraw paints and
  // skew the ratio.
  list.SubclassWindow(::CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, 0,
                                        0, 200, 400, host.GetSafeHwnd(), nullptr, nullptr, nullptr));
  CListBox bare;
  bare.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, CRect(0, 0, 200, 400), &host, 77);
  std::vector<CString> names;
  // The strings are built once, ahead of the rounds, so that formatting and conversion count for
  // neither side.
  for (int i = 0; i < count; ++i) names.push_back(CString::FromUtf8("Component " + std::to_string(i) + " [Default]"));
  double listSeconds = 0, bareSeconds = 0;
  // Both lists are filled and drawn within each round, so a slow spell of the machine falls on
  // both. From the second round on, the time includes clearing the rows of the round before.
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    list.Clear();
    // The kinds cycle through 0 to 10: row 10 gets kind 10, row 11 starts again at 0.
    for (int i = 0; i < count; ++i) list.AddItem(names[static_cast<size_t>(i)], i % 11);
    list.UpdateHorizontalExtent();
    DrawAllPages(list);
    listSeconds += Seconds(start);
    start = Clock::now();
    bare.ResetContent();
    // The bare side has no kinds and no extent to measure, so the ratio includes what those cost
    // the task list.
    for (const CString& name : names) bare.AddString(name.GetString());
    DrawAllPages(bare);
    bareSeconds += Seconds(start);
  }
  state.counters["list_ms"] = 1000 * listSeconds / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
  // A ratio of the summed times, so the number of rounds cancels out. The two values above are
  // means per round: 0.06 s over 3 rounds is reported as 20 ms.
  state.counters["ratio_to_list_box"] = listSeconds / bareSeconds;
  // The two children go before their host window. Destroying the host first would destroy their
  // windows along with it.
  bare.DestroyWindow();
  list.DestroyWindow();
  host.DestroyWindow();
  Weldment::SetPaneServices(nullptr);
  Gdiplus::GdiplusShutdown(token);
}


// ---- the multiple-selection page ----

class QuietShell : public Weldment::PaneShellInterface {
 public:
  // The page's calls to its shell do nothing here, so a timed switch holds the page's own work and
  // no recalculation or rearranging by a host.
  void RecalculateNow() override {}
  void MarkResultsOutdated(bool) override {}
  void ShowStockNotice(bool, uint32_t) override {}
  void ArrangePaneAreas() override {}
  Weldment::PaneState GetPageState() override { return {2, false, false}; }
  bool HasDashboard() override { return false; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool) override {}
  void SetDashboardHidden(bool) override {}
  void UpdateCurrentModel() override {}
  bool IsUpdatePending() override { return false; }
};

// A template file of 256 KiB; an application of the template reads it whole.
struct TemplateFile {
  TemplateFile() {
    // The process id in the name keeps two benchmark processes running at once from writing or
    // deleting each other's file.
    path = (std::filesystem::temp_directory_path() / ("bench-pane-pages-" + std::to_string(::getpid()) + ".mrvctc"))
               .string();
    std::ofstream out(path, std::ios::binary);
    const std::string block(4096, 'x');
    // 64 blocks of 4,096 bytes make 262,144 bytes, the size of the buffer in Open. The stream is
    // closed when the constructor ends, so the file is complete before the first Open.
    for (int i = 0; i < 64; ++i) out << block;
  }
  ~TemplateFile() { std::remove(path.c_str()); }
  // Reads the file from disk on each call and keeps nothing, as the cost of opening is what has to
  // be measured. The buffer holds the whole file, so one read is enough. Returns the bytes read,
  // which is 0 if the file could not be opened.
  long Open() const {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(1 << 18);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<long>(in.gcount());
  }
  std::string path;
};

// Shared by the instances of one document, so that an application of the template is counted per
// document whichever instance it came through.
struct ComponentDocument {
  long opens = 0;
  long bytes = 0;
};

// One component instance. The instances of a document share a ComponentDocument, and their
// documentWrapper points to the first of them, which alone has the instances list filled. Code
// that needs the siblings must therefore go through documentWrapper and not read instances on an
// arbitrary component.
class BenchComponent : public rowtest::NeutralPart {
 public:
  BenchComponent(CString key, ComponentDocument* document, const TemplateFile* file)
      : key(std::move(key)), document(document), file(file) {}
  CString& GetName(CString& text) override { return text = key; }
  int32_t GetDocType() override { return 1; }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override { mode = value; }
  // The path argument is ignored and the file given at construction is read. The count goes up
  // before the read, so it records applications, whatever the read returns.
  bool ApplyTemplate(const CString&, bool, bool) override {
    ++document->opens;
    document->bytes += file->Open();
    return true;
  }
  void SetCustomCost(double value, int32_t from) override {
    cost = value;
    source = from;
  }
  double GetCustomCost(int32_t* from) override {
    // The caller may pass null when it does not want the source, as the direct side of the
    // benchmark does.
    if (from) *from = source;
    return cost;
  }
  // A negative cost stands for no cost set, so a cost of 0.0 counts as set. The initial value and
  // the benchmark's reset both use -1.0.
  bool HasCustomCost() override { return cost >= 0.0; }

  CString key;
  ComponentDocument* document;
  const TemplateFile* file;
  int32_t mode = 0;
  double cost = -1.0;
  int32_t source = -1;
  BenchComponent* documentWrapper = nullptr;
  std::vector<Weldment::ModelInterface*> instances;
};

class BenchMultibodyTemplate : public rowtest::NeutralWeldmentTemplate {
 public:
  explicit BenchMultibodyTemplate(CString path) : path(std::move(path)) {}
  CString GetTemplatePath() override { return path;   }
  CString path;
};

// Its template is assigned by the benchmark before the page is created and loads the assembly.
class BenchAssemblyConfiguration : public rowtest::NeutralAssemblyConfig {
 public:
  std::shared_ptr<Weldment::WeldmentTemplateInterface> GetTemplatePointer() override { return multibody; }
  std::shared_ptr<Weldment::WeldmentTemplateInterface> multibody;
};

class BenchAssembly : public rowtest::NeutralAssembly {
 public:
  Weldment::AssemblyConfigInterface* GetCurrentConfiguration() override { return &configuration; }
  void GetAllComponents(Weldment::ComponentDocumentList& out) override {
    // Appends in creation order without clearing the list. The pointers stay owned by the
    // assembly.
    for (auto& component : components) out.push_back(component.get());
  }
  std::vector<Weldment::ModelInterface*> GetRepeatedInstances(Weldment::ModelInterface* part) override {
    // The cast holds because this assembly contains nothing but BenchComponent objects. For the
    // fourth instance of a document the result is the first, second, third and fifth: the instance
    // asked about is left out.
    auto* component = static_cast<BenchComponent*>(part);
    std::vector<Weldment::ModelInterface*> others;
    for (Weldment::ModelInterface* instance : component->documentWrapper->instances)
      if (instance != part) others.push_back(instance);
    return others;
  }
  Weldment::ModelInterface* ResolvePartWrapper(Weldment::ModelInterface* part) override {
    return static_cast<BenchComponent*>(part)->documentWrapper;
  }

  BenchAssemblyConfiguration configuration;
  std::vector<std::unique_ptr<BenchComponent>> components;
};

// Holds plain pointers to objects owned by the benchmark function. Each benchmark sets one of the
// two before the page is created and leaves the other null.
class PageEngine : public panetest::RecordingEngine {
 public:
  bool ShouldQueueUpdates() override { return true; }
  Weldment::AssemblyInterface* GetAssembly(bool) override { return assembly; }
  Weldment::PartInterface* GetCurrentPart() override { return part; }
  Weldment::AssemblyInterface* assembly = nullptr;
  Weldment::PartInterface* part = nullptr;
};

// The pane's language module, its services on a fake bridge with `engine`, a parent window.
struct PageBench {
  explicit PageBench(std::shared_ptr<PageEngine> engine) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    bridge.engine = engine;
    // The services are in place before the page is created below, and the destructor clears them
    // after the page and its parent are gone.
    Weldment::SetPaneServices(&bridge);
    // The environment variable takes precedence over the source directory compiled in, so the
    // binary can be run against another tree.
    const char* root = std::getenv("MRV_SOURCE_DIR");
    module = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(root ? root : MRV_BENCH_SOURCE_DIR) +
                                                            "/resources/lang/english/EstimatePaneResU.mrvres"));
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 1400, nullptr,
                                    nullptr, nullptr, nullptr));
    page = std::make_unique<Weldment::MultiselectDialog>(module, &shell);
    page->Create(&parent);
    page->SetWindowPos(nullptr, 0, 0, 400, 1300, SWP_NOZORDER | SWP_SHOWWINDOW);
  }
  ~PageBench() {
    // Torn down from the inside out: the page's window, the page object, the parent window, then
    // the services and last the language module, whose resources the page was built with. Detach
    // leaves the parent object without a handle, so its own destructor has no window left to
    // destroy.
    if (page) page->DestroyWindow();
    page.reset();
    ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    if (module) mrv::res::FreeResourceModule(module);
  }
  panetest::PaneBridge bridge;
  QuietShell shell;
  HINSTANCE module = nullptr;
  CWnd parent;
  std::unique_ptr<Weldment::MultiselectDialog> page;
};

// Two list boxes of the style of the page's manufactured and purchased lists, beside the page, refilled
// as the page lists the components after a switch: split by costing mode, each list in one message, the
// selected components selected.
class BareComponentLists {
 public:
  BareComponentLists(HWND parent, HWND like) {
    // Takes the style of the page's real list, so both sides have the same kind of list box to
    // fill. Without a window to copy from, an extended-selection list is made, because Fill
    // selects several rows.
    const DWORD style = like ? static_cast<DWORD>(::GetWindowLongPtrW(like, GWL_STYLE)) : LBS_EXTENDEDSEL;
    for (HWND& list : lists)
      list = ::CreateWindowExW(0, u"ListBox", u"", (style & ~WS_VISIBLE) | WS_CHILD | WS_VISIBLE, 0, 0, 380, 300,
                               parent, nullptr, nullptr, nullptr);
  }
  ~BareComponentLists() {
    // The benchmark declares this object after its PageBench, so these windows are destroyed while
    // their parent still exists.
    for (HWND list : lists) ::DestroyWindow(list);
  }
  BareComponentLists(const BareComponentLists&) = delete;
  BareComponentLists& operator=(const BareComponentLists&) = delete;

  void Fill(const std::vector<std::unique_ptr<BenchComponent>>& components,
            const std::unordered_set<const Weldment::ModelInterface*>& selected) {
    std::vector<CString> names[2];
    std::vector<int> chosen[2];
    for (const auto& component : components) {
      // Mode 0 goes to the first list and any other mode to the second. With 200 instances, the
      // switch to the template puts the 5 instances of 20 documents in the first list, 100 rows
      // with 20 of them selected, and the other 100 in the second.
      const int at = component->GetCostingMode() == 0 ? 0 : 1;
      // The row number is taken before the name is appended, so it is the row the name is about to
      // get: with two names already in the list, the component becomes row 2.
      if (selected.count(component.get())) chosen[at].push_back(static_cast<int>(names[at].size()));
      CString name;
      names[at].push_back(component->GetName(name));
    }
    for (int i = 0; i < 2; ++i) {
      std::vector<LBREPLACEITEM> entries(names[i].size());
      // The entries point into the strings held in names, so names must stay unchanged until the
      // message has been sent.
      for (size_t k = 0; k < entries.size(); ++k) entries[k] = {names[i][k].GetString(), 0, -1};
      ::SendMessageW(lists[i], LB_MRV_REPLACEITEMS, entries.size(), reinterpret_cast<LPARAM>(entries.data()));
      // Selected after the rows are in place, since the indexes refer to the rows just sent.
      for (int index : chosen[i]) ::SendMessageW(lists[i], LB_SETSEL, TRUE, index);
    }
  }
  int SelectedCount() const {
    int count = 0;
    // The selected components may lie in either list, depending on their mode, so both are added
    // up.
    for (HWND list : lists) count += static_cast<int>(::SendMessageW(list, LB_GETSELCOUNT, 0, 0));
    return count;
  }

  HWND lists[2] = {};
};

void BM_ComponentsSwitchedToTemplateAndPurchased(benchmark::State& state) {
  constexpr int kInstancesPerDocument = 5;
  // Must be a multiple of 10. The number of documents is rounded down, so 203 instances would make
  // 40 documents while instance 200 would ask for a 41st, and the selected count below would no
  // longer match the selection.
  const int instances = static_cast<int>(state.range(0));
  const int selectedCount = instances / 10;
  TemplateFile file;
  // Sized once and never grown, because the components keep pointers to its elements.
  std::vector<ComponentDocument> documents(static_cast<size_t>(instances / kInstancesPerDocument));
  BenchAssembly assembly;
  assembly.configuration.multibody = std::make_shared<BenchMultibodyTemplate>(CString::FromUtf8(file.path));
  for (int i = 0; i < instances; ++i) {
    // Instance 13 belongs to document 2 and is named "Part 2-3 [Default]"; its document's first
    // instance is number 10.
    const int document = i / kInstancesPerDocument;
    CString key = CString::FromUtf8("Part " + std::to_string(document) + "-" + std::to_string(i % kInstancesPerDocument) +
                                    " [Default]");
    assembly.components.push_back(
        std::make_unique<BenchComponent>(key, &documents[static_cast<size_t>(document)], &file));
    BenchComponent* component = assembly.components.back().get();
    // The first instance exists by now, because instances are made in order. For the first itself,
    // this is the component just added, so it becomes its own wrapper and the first entry of its
    // own list.
    BenchComponent* first = assembly.components[static_cast<size_t>(document * kInstancesPerDocument)].get();
    component->documentWrapper = first;
    first->instances.push_back(component);
  }
  auto engine = std::make_shared<PageEngine>();
  // Set before the PageBench is made, so the engine already answers with the assembly when the
  // page is created.
  engine->assembly = &assembly;
  PageBench bench(engine);
  bench.page->LoadAssembly(&assembly);
  // Every tenth instance: a distinct document each, with four more instances.
  std::vector<Weldment::ModelInterface*> selected;
  for (int i = 0; i < instances; i += 10) selected.push_back(assembly.components[static_cast<size_t>(i)].get());
  // Built ahead of the rounds, so that the direct side's time holds lookups in the set but not its
  // construction.
  const std::unordered_set<const Weldment::ModelInterface*> selectedSet(selected.begin(), selected.end());
  BareComponentLists bare(
      bench.parent.GetSafeHwnd(),
      bench.page->GetComponentBox()->GetList(Weldment::ComponentTypeDialog::kManufacturedList).GetSafeHwnd());
  const auto paintPage = [&] {
    ::RedrawWindow(bench.page->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  };
  auto reset = [&] {
    for (auto& component : assembly.components) {
      // Mode 2 is neither of the modes the two switches set, so the direct side's switches really
      // change the mode of the instances they reach, and both sides start each round from the same
      // state.
      component->mode = 2;
      component->cost = -1.0;
    }
    for (ComponentDocument& document : documents) document.opens = 0;
  };
  auto opens = [&] {
    long sum = 0;
    for (const ComponentDocument& document : documents) sum += document.opens;
    return sum;
  };
  double pageSeconds = 0, directSeconds = 0;
  long pageOpens = 0, directOpens = 0;
  for (auto _ : state) {
    reset();
    bench.page->LoadAssembly(&assembly);
    bench.page->ApplyComponentSelection(selected);
    // Zeroed again after loading and selecting, so that what is counted is the opens made by the
    // switch itself.
    for (ComponentDocument& document : documents) document.opens = 0;
    Clock::time_point start = Clock::now();
    bench.page->OnComponentTypeChanged(Weldment::ComponentTypeEnum::FromTemplate, true);
    pageSeconds += Seconds(start);
    // Read before the components are selected again, since that selection would add opens of its
    // own. Each round overwrites the value, so the check after the loop sees the last one.
    pageOpens = opens();
    // Selected again after the lists were rebuilt (outside the timing: a selection of template-costed
    // components applies the template to them as well).
    bench.page->ApplyComponentSelection(selected);
    start = Clock::now();
    bench.page->OnComponentTypeChanged(Weldment::ComponentTypeEnum::Purchased, true);
    pageSeconds += Seconds(start);

    // Undoes the page's changes, so the direct side does not start from components that are
    // already purchased.
    reset();
    start = Clock::now();
    const CString path = assembly.configuration.multibody->GetTemplatePath();
    for (Weldment::ModelInterface* model : selected) {
      auto* component = static_cast<BenchComponent*>(model);
      // The mode goes to the document's five instances but the template is applied through the
      // selected one alone. That makes one open per document, 20 for 200 instances, which is the
      // number the page is held to.
      for (Weldment::ModelInterface* instance : component->documentWrapper->instances) instance->SetCostingMode(0);
      component->ApplyTemplate(path, false, true);
    }
    // Listing and painting stay inside the timing, as the page's switch rebuilds its lists as
    // well.
    bare.Fill(assembly.components, selectedSet);
    paintPage();
    for (Weldment::ModelInterface* model : selected) {
      auto* component = static_cast<BenchComponent*>(model);
      // The reset left the cost at -1.0, which counts as not set, so 0.0 is taken here and given
      // to the document's five instances.
      const double cost = component->HasCustomCost() ? component->GetCustomCost(nullptr) : 0.0;
      for (Weldment::ModelInterface* instance : component->documentWrapper->instances) {
        instance->SetCostingMode(1);
        static_cast<BenchComponent*>(instance)->SetCustomCost(cost, -1);
      }
    }
    bare.Fill(assembly.components, selectedSet);
    paintPage();
    directSeconds += Seconds(start);
    directOpens = opens();
  }
  // Guards against timing a page that did nothing or did too much. For 200 instances, the page's
  // selection after the last switch, the template opens of the last round and the rows selected in
  // the bare lists must each be 20.
  if (static_cast<int>(bench.page->GetComponentBox()->GetSelectedComponents().size()) != selectedCount ||
      pageOpens != selectedCount || bare.SelectedCount() != selectedCount) {
    state.SkipWithError("the page did not switch the selected components with one template open each");
    return;
  }
  state.counters["page_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["direct_ms"] = 1000 * directSeconds / static_cast<double>(state.iterations());
  // Comes to 1 when the check above has passed, as the direct side opens the template once per
  // selected component.
  state.counters["template_opens_per_change"] = static_cast<double>(pageOpens) / static_cast<double>(directOpens);
  state.counters["ratio_to_direct"] = pageSeconds / directSeconds;
}

// Type 0 answers category 0 and a cost of 10, type 1 category 1 and a cost of 11. With the types
// alternating, a selection of two or more bodies differs in type, category and cost, so the page
// has mixed values to combine.
class BenchBody : public rowtest::NeutralBodyOf<Weldment::BodyInterface> {
 public:
  BenchBody(CString name, int32_t type) : name(std::move(name)), type(type) {}
  const CString& GetName() override { return name; }
  int32_t GetBodyType() override { return type; }
  int32_t GetBodyCategory() override { return type == 0 ? 0 : 1; }
  bool HasTotalCost() override { return true; }
  double GetTotalCost(bool, CString*) override { return 10.0 + type; }
  bool IsExcluded() override { return false; }
  CString name;
  int32_t type;
};

// The list holds plain pointers. The bodies are owned by the benchmark's vector of unique
// pointers, so their addresses hold while that vector grows.
class BenchConfiguration : public rowtest::NeutralConfig {
 public:
  Weldment::BodyList& GetBodies() override { return bodies; }
  Weldment::BodyList bodies;
};

class BenchPart : public rowtest::NeutralPart {
 public:
  // The index is ignored: the part has a single configuration.
  Weldment::ConfigInterface* GetConfiguration(int32_t) override { return &configuration; }
  int32_t GetDocType() override { return 1; }
  BenchConfiguration configuration;
};

void BM_BodySelectionChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<BenchBody>> bodies;
  BenchPart part;
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) {
    bodies.push_back(std::make_unique<BenchBody>(CString::FromUtf8("Body " + std::to_string(i)), i % 2));
    part.configuration.bodies.push_back(bodies.back().get());
    // Names are kept in the order of the bodies and copied from them, so the selection by name has
    // a body for each entry.
    names.push_back(bodies.back()->name);
  }
  auto engine = std::make_shared<PageEngine>();
  engine->part = &part;
  PageBench bench(engine);
  bench.page->AttachPart(&part);
  Weldment::BodyTypeDialog& box = *bench.page->GetBodyTypeBox();
  CListBox bare;
  bare.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, CRect(0, 0, 200, 400), &bench.parent, 77);
  double pageSeconds = 0, directSeconds = 0;
  double sum = 0;
  for (auto _ : state) {
    // Outside the timing. Each round is meant to go from no selection to all bodies; left
    // selected, they would give the later rounds less to change.
    bench.page->ResetSelection();
    Clock::time_point start = Clock::now();
    // As the host's selection reaches the page: the rows selected by name, then the selection handled.
    bench.page->SelectBodies(names);
    pageSeconds += Seconds(start);
    start = Clock::now();
    // Holds back painting while the rows are added, so the list is not repainted for single
    // insertions. It must be turned on again below, or the list would stay unpainted.
    bare.SetRedraw(FALSE);
    bare.ResetContent();
    for (Weldment::BodyInterface* body : part.configuration.bodies) {
      // The values are added up merely to have a use. Together with DoNotOptimize after the loop,
      // this keeps the compiler from dropping the reads.
      sum += body->IsExcluded() + body->GetBodyCategory() + body->GetBodyType() + body->HasTotalCost() +
             body->GetTotalCost(false, nullptr) + body->IsHostBodyValid() + body->GetBodyCount() +
             body->GetTemplatePath().GetLength();
      body->SelectInModel();
      bare.AddString(body->GetName().GetString());
    }
    bare.SetRedraw(TRUE);
    // The end of the range is inclusive: 150 bodies select rows 0 to 149.
    bare.SelItemRange(TRUE, 0, bare.GetCount() - 1);
    directSeconds += Seconds(start);
  }
  benchmark::DoNotOptimize(sum);
  bare.DestroyWindow();
  // Checked once after the last round, against the page's own list of selected bodies. If the
  // names had not matched, the page's time would be that of an empty selection.
  if (static_cast<int>(box.GetSelectedBodies().size()) != count) {
    state.SkipWithError("the bodies were not selected");
    return;
  }
  state.counters["page_ms"] = 1000 * pageSeconds / static_cast<double>(state.iterations());
  state.counters["direct_ms"] = 1000 * directSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_direct"] = pageSeconds / directSeconds;
}

}  // namespace

// The template argument is the largest of the three sizes. The number of iterations is fixed, not
// left to the library to choose, since one round at the largest size already does a lot of
// drawing.
BENCHMARK(BM_TaskListFillAndDraw)
    ->Apply(mrvbench::GrowthSizes<5000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3));
// Sizes used here must stay multiples of 10, as the benchmark divides them into documents of five
// and selects every tenth instance.
BENCHMARK(BM_ComponentsSwitchedToTemplateAndPurchased)
    ->Apply(mrvbench::GrowthSizes<2000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3));
// The page's fixed work (its category and method choices, its layout) is a third of a change of 50 bodies:
// the sizes start at 150.
BENCHMARK(BM_BodySelectionChange)
    ->Apply(mrvbench::GrowthSizes<1500>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(3));
BENCHMARK_MAIN();
