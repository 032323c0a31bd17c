// 10,000 scripted user actions (typing into text boxes) on a host property-manager page of 50 controls,
// next to the same 10,000 handler callbacks called directly, measured in the same run; reports the ratio
// of the times (what the host's page adds: finding the control, keeping its state, recording the call).
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/HostApplication.h"
#include "NeutralPageHandler.h"
#include "host/PropertyPage.h"

namespace {

constexpr int kActions = 10000;
constexpr int kControls = 50;

class CountingHandler final : public NeutralPageHandler {
 public:
  long changes = 0;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != Morvhost::IPropertyManagerPageHandler::kIID) return E_NOINTERFACE;
    *ppv = static_cast<Morvhost::IPropertyManagerPageHandler*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  HRESULT OnTextboxChanged(long id, BSTR) override {
    changes += id;
    return S_OK;
  }

 private:
  ULONG m_ref = 1;
};

double DirectSeconds(CountingHandler* handler) {
  CComBSTR text(u"12.5");
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kActions; ++i) handler->OnTextboxChanged(i % kControls + 1, text);
  benchmark::DoNotOptimize(handler->changes);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HostPageUserActions(benchmark::State& state) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CountingHandler* handler = new CountingHandler();
  double pageSeconds = 0, directSeconds = 0;
  for (auto _ : state) {
    CComPtr<Morvhost::IPropertyManagerPage> page;
    long errors = 0;
    app->CreatePropertyManagerPage(CComBSTR(u"Bench"), 8195, handler, &errors, &page);
    CComPtr<Morvhost::IPropertyManagerPageGroup> group;
    page->AddGroupBox(100, CComBSTR(u"Values"), 12, &group);
    for (long id = 1; id <= kControls; ++id) {
      CComPtr<Morvhost::IPropertyManagerPageControl> control;
      group->AddControl(id, Morvhost::mrvPageTextbox, CComBSTR(u""), 2, 3, CComBSTR(u""), &control);
    }
    auto* host = static_cast<Morvhost::HostPropertyPage*>(page.p);
    const CString text(u"12.5");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kActions; ++i) host->DoType(i % kControls + 1, text);
    pageSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    directSeconds += DirectSeconds(handler);
    host->DoClose(Morvhost::mrvPageCloseOkay);
  }
  state.counters["actions_per_s"] = kActions * static_cast<double>(state.iterations()) / pageSeconds;
  state.counters["ratio_to_direct"] = pageSeconds / directSeconds;
  handler->Release();
}

}  // namespace

BENCHMARK(BM_HostPageUserActions)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
