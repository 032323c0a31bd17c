// 10,000 host callbacks (text typed into the 50 text boxes of a page of 10 group boxes) delivered through
// the add-in's page handler and the page registry, next to the same subscribers called directly with
// the same arguments, measured in the same run; reports the ratio of the times (what the dispatch adds:
// the module state, the text's conversion, finding the owning box and copying its list).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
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
  double handlerSeconds = 0, directSeconds = 0;
  long viaHandler = 0, direct = 0;
  for (auto _ : state) {
    auto page = std::make_unique<PropertyPage>(static_cast<Morvhost::IMorvApp*>(app.p), handler->GetUnknown());
    page->Create(u"Bench", 8195);
    std::vector<std::unique_ptr<PropertyPageGroupBoxInterface>> boxes;
    std::vector<int32_t> ids;
    std::vector<DelegateBase<int32_t, const CString&>*> subscribers;  // per text box, its box's subscriber
    for (int b = 0; b < kBoxes; ++b) {
      boxes.emplace_back(page->AddGroupBox(u"Values"));
      auto callback = std::make_unique<CountingCallback>(&viaHandler);
      CountingCallback* plain = new CountingCallback(&direct);
      boxes.back()->GetEvents()->TextChanged.Add(std::move(callback));
      for (int t = 0; t < kTextBoxesPerBox; ++t) {
        int32_t id = -1;
        boxes.back()->AddTextBox(2, &id);
        ids.push_back(id);
        subscribers.push_back(plain);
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
    benchmark::DoNotOptimize(viaHandler);
    benchmark::DoNotOptimize(direct);
    for (size_t i = 0; i < subscribers.size(); i += kTextBoxesPerBox) delete subscribers[i];
    Morvhost::HostApplication* host = app;
    host->OpenPage()->DoClose(Morvhost::mrvPageCloseOkay);
    boxes.clear();
    page.reset();
  }
  if (viaHandler != direct) state.SkipWithError("the handler reached other subscribers than the direct calls");
  state.counters["callbacks_per_s"] = kCallbacks * static_cast<double>(state.iterations()) / handlerSeconds;
  state.counters["ratio_to_direct"] = handlerSeconds / directSeconds;
}

}  // namespace

BENCHMARK(BM_PageHandlerDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
