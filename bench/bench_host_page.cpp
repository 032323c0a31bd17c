// 10,000 scripted user actions (typing into text boxes) on a host property-manager page of 50 controls,
// measured in the same run against the same actions done bare (ratio_to_bare_actions): each control's text
// found by id in a plain hash map and replaced, the BSTR the handler takes made and freed, the handler
// called, and the call recorded with its text. The handler called alone with one BSTR (times_direct) is
// printed for reference and is no floor: a page must find the control, keep its text and record the call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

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

// The page's work per action, bare.
double BareSeconds(CountingHandler* handler, const CString& text) {
  struct Record {
    long code, id;
    CString text;
    HRESULT answer;
  };
  std::unordered_map<long, std::u16string> boxes;
  for (long id = 1; id <= kControls; ++id) boxes[id];
  std::vector<Record> records;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kActions; ++i) {
    const long id = i % kControls + 1;
    boxes.find(id)->second = text.GetString();
    BSTR bstr = ::SysAllocString(text.GetString());
    const HRESULT answer = handler->OnTextboxChanged(id, bstr);
    ::SysFreeString(bstr);
    records.push_back({9, id, text, answer});
  }
  benchmark::DoNotOptimize(records.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HostPageUserActions(benchmark::State& state) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CountingHandler* handler = new CountingHandler();
  double pageSeconds = 0, directSeconds = 0, bareSeconds = 0;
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
    bareSeconds += BareSeconds(handler, text);
    host->DoClose(Morvhost::mrvPageCloseOkay);
  }
  state.counters["actions_per_s"] = kActions * static_cast<double>(state.iterations()) / pageSeconds;
  state.counters["times_direct"] = pageSeconds / directSeconds;
  state.counters["ratio_to_bare_actions"] = pageSeconds / bareSeconds;
  handler->Release();
}

}  // namespace

BENCHMARK(BM_HostPageUserActions)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
