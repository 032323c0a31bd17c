// 10,000 host callbacks (text typed into the 50 text boxes of a page of 10 group boxes) delivered through
// the add-in's page handler and the page registry, measured in the same rounds as two limits:
// - ratio_to_direct: the same subscribers called directly with a ready CString, which skips the work any
//   dispatch must do;
// - ratio_to_bare_dispatch: the least code that does that work, the host's BSTR made the CString the
//   subscribers take, the owning box found by the text box's id in a plain hash map and its TextChanged
//   subscribers called.
// What the handler adds to the bare dispatch is what keeps a callback safe for its subscribers: the
// library's module state switched and restored, the handler kept alive and subscribers' exceptions kept
// from the host, and the box's list held for the raise so that subscribers may subscribe, close boxes or
// the page while it runs. The bare dispatch alone takes 7-8 times the direct calls (the conversion and the
// hash lookup are the work); the handler takes about twice the bare dispatch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "PropertyPage.h"
#include "PropertyPageGroupBoxInterface.h"
#include "PropertyPageHandler.h"
#include "PropertyPageRegistry.h"

#include "host/HostApplication.h"

namespace {

constexpr int kCallbacks = 10000;
constexpr int kBoxes = 10;
constexpr int kTextBoxesPerBox = 5;

// The least code that does a dispatch's work: the box a text box belongs to, with its TextChanged subscribers.
struct BareBox {
  std::vector<DelegateBase<int32_t, const CString&>*> textChanged;
};

class CountingCallback final : public DelegateBase<int32_t, const CString&> {
 public:
  explicit CountingCallback(long* sum) : m_sum(sum) {}
  void Invoke(int32_t id, const CString& text) override { *m_sum += id + text.GetLength(); }

 private:
  long* m_sum;
};

void BM_PageHandlerDispatch(benchmark::State& state) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<CComObject<PropertyPageHandler>> handler = PropertyPageHandler::Create();
  double handlerSeconds = 0, directSeconds = 0, bareSeconds = 0;
  long viaHandler = 0, direct = 0, bare = 0;
  for (auto _ : state) {
    auto page = std::make_unique<PropertyPage>(static_cast<Morvhost::IMorvApp*>(app.p), handler->GetUnknown());
    page->Create(u"Bench", 8195);
    std::vector<std::unique_ptr<PropertyPageGroupBoxInterface>> boxes;
    std::vector<int32_t> ids;
    std::vector<DelegateBase<int32_t, const CString&>*> subscribers;  // per text box, its box's subscriber
    std::vector<BareBox> bareBoxes(kBoxes);
    std::unordered_map<int32_t, BareBox*> bareOwners;  // text box -> its box
    std::vector<std::unique_ptr<CountingCallback>> bareCallbacks;
    for (int b = 0; b < kBoxes; ++b) {
      boxes.emplace_back(page->AddGroupBox(u"Values"));
      auto callback = std::make_unique<CountingCallback>(&viaHandler);
      CountingCallback* plain = new CountingCallback(&direct);
      boxes.back()->GetEvents()->TextChanged.Add(std::move(callback));
      bareCallbacks.push_back(std::make_unique<CountingCallback>(&bare));
      bareBoxes[b].textChanged.push_back(bareCallbacks.back().get());
      for (int t = 0; t < kTextBoxesPerBox; ++t) {
        int32_t id = -1;
        boxes.back()->AddTextBox(2, &id);
        ids.push_back(id);
        subscribers.push_back(plain);
        bareOwners.emplace(id, &bareBoxes[b]);
      }
    }
    CComBSTR bstr(u"12.5");
    const CString text(u"12.5");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallbacks; ++i) handler->OnTextboxChanged(ids[i % ids.size()], bstr);
    handlerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallbacks; ++i) subscribers[i % ids.size()]->Invoke(ids[i % ids.size()], text);
    directSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallbacks; ++i) {
      const int32_t id = ids[i % ids.size()];
      const CString typed = com::ToCString(bstr);
      const auto owner = bareOwners.find(id);
      if (owner == bareOwners.end()) continue;
      for (DelegateBase<int32_t, const CString&>* subscriber : owner->second->textChanged) subscriber->Invoke(id, typed);
    }
    bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(viaHandler);
    benchmark::DoNotOptimize(direct);
    benchmark::DoNotOptimize(bare);
    for (size_t i = 0; i < subscribers.size(); i += kTextBoxesPerBox) delete subscribers[i];
    Morvhost::HostApplication* host = app;
    host->OpenPage()->DoClose(Morvhost::mrvPageCloseOkay);
    boxes.clear();
    page.reset();
  }
  if (viaHandler != direct || bare != direct)
    state.SkipWithError("the handler or the bare dispatch reached other subscribers than the direct calls");
  state.counters["callbacks_per_s"] = kCallbacks * static_cast<double>(state.iterations()) / handlerSeconds;
  state.counters["ratio_to_direct"] = handlerSeconds / directSeconds;
  state.counters["ratio_to_bare_dispatch"] = handlerSeconds / bareSeconds;
}

}  // namespace

BENCHMARK(BM_PageHandlerDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
