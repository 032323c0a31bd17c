// A click on an add-in's menu item of the host's main window, on a live display under an Xvfb started here
// (skipped without Xvfb). Three times, each until the item's callback is entered: the click through the
// window system's messages (press and release on the open drop-down), the same callback called directly by
// its name as the host calls it, and the live display's own round trip, an XTEST click on a bare button
// until its command arrives (the median). ratio_added_to_round_trip = (message path - direct call) / round
// trip. The click through XTEST on the item itself is reported beside them (live_menu_click_us, the median),
// each click once the display has drawn what came before it.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "com/Dispatch.h"
#include "host/HostApplication.h"
#include "host/HostMainWindow.h"
#include "BenchXvfb.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/WinGdi.h"

extern char** environ;

namespace {

typedef std::chrono::steady_clock Clock;
double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The add-in's callbacks: "Go" notes when it was entered.
class Callbacks final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    ids[0] = CString(names[0]) == u"Go" ? 1 : DISPID_UNKNOWN;
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == 1) {
      entered = Clock::now();
      ++calls;
    }
    if (result) {
      result->vt = VT_I4;
      result->lVal = 1;
    }
    return S_OK;
  }
  Clock::time_point entered;
  int calls = 0;

 private:
  ULONG m_ref = 1;
};

int g_commands = 0;

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) ++g_commands;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

template <class Done>
bool PumpUntil(Done done, int seconds = 5) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
    Pump();
  }
  return true;
}

// An Xvfb of its own, the window system live on it, and an XCB connection for XTEST.
struct Display : benchx::LiveXvfb {
  bool Start() { return LiveXvfb::Start("1280x1024x24"); }

  // Press and release at a point of the screen.
  void Click(POINT at) {
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, int16_t(at.x), int16_t(at.y), 0);
    xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x);
  }

  // Lets the server finish what other clients sent, then answers a round trip of this connection.
  void Settle() {
    usleep(50000);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
  }

};

void BM_MenuItemClick(benchmark::State& state) {
  auto display = std::make_unique<Display>();
  if (!display->Start()) {
    state.SkipWithError("Xvfb is not installed or did not start (scripts/setup installs it)");
    return;
  }
  const char* root = std::getenv("MRV_SOURCE_DIR");
  std::string error;
  double messages = 0, direct = 0;
  std::vector<double> live, roundTrips;
  {
    CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
    CComPtr<Morvhost::HostDocument> document = app->OpenDocument(
        CString::FromUtf8(std::string(root ? root : MRV_SOURCE_ROOT) + "/resources/samples/machined-block.mrvprt"), error);
    if (!document) {
      state.SkipWithError(("the sample cannot be opened: " + error).c_str());
      return;
    }
    auto* callbacks = new Callbacks();
    VARIANT_BOOL done = VARIANT_FALSE;
    app->SetAddinCallbackInfo(0, callbacks, 7, &done);
    app->PrepareMenu(4, CComBSTR(u"&Costing"), &done);
    app->AddMenuItem(1, 7, CComBSTR(u"&Estimate@&Costing"), -1, CComBSTR(u"Go"), nullptr, nullptr, nullptr, &done);

    Morvhost::HostMainWindow main(app, document, 1000, 700);
    ShowWindow(main.Frame(), SW_SHOW);
    SetForegroundWindow(main.Frame());
    size_t costing = 0;
    while (costing < main.Menus().size() && main.Menus()[costing].title != "&Costing") ++costing;
    const bool shown = PumpUntil([&] { return mrv::ui::WindowSystem::LiveWindowId(main.Frame()) != 0; });
    // The drop-down opened and on the display, then the item's point on the screen.
    auto openItem = [&]() -> std::optional<POINT> {
      main.CloseDrop();
      main.OpenMenu(costing);
      if (!main.Drop() || !PumpUntil([&] { return mrv::ui::WindowSystem::LiveWindowId(main.Drop()) != 0; }))
        return std::nullopt;
      Pump();
      const auto item = main.DropItemTarget("Estimate");
      if (!item) return std::nullopt;
      return mrv::ui::TestInput::ScreenPoint(item->window, item->point);
    };
    if (!shown || costing == main.Menus().size() || !openItem()) {
      state.SkipWithError("the main window or its menu did not reach the display");
      callbacks->Release();
      return;
    }
    for (auto _ : state) {
      state.PauseTiming();
      const std::optional<POINT> at = openItem();
      const int before = callbacks->calls;
      state.ResumeTiming();
      if (!at) break;
      const auto start = Clock::now();
      mrv::ui::TestInput::ClickAt(*at);
      if (callbacks->calls != before + 1) break;
      messages += Seconds(start, callbacks->entered);
      state.PauseTiming();
      Pump();  // the window laid out again after the pick
      state.ResumeTiming();
    }
    if (callbacks->calls != static_cast<int>(state.iterations())) {
      state.SkipWithError("a click on the item did not reach its callback");
    } else {
      // The direct call, by name as the host calls it.
      constexpr int kDirect = 2000;
      const auto start = Clock::now();
      for (int i = 0; i < kDirect; ++i) {
        CComVariant result;
        com::DispatchInvoke(callbacks, u"Go", DISPATCH_METHOD, nullptr, 0, &result);
      }
      direct = Seconds(start, Clock::now()) / kDirect;
      // The same click from the display: XTEST on the open item until the callback is entered.
      for (int i = 0; i < (mrvbench::SmokeRun() ? 1 : 20); ++i) {
        const std::optional<POINT> at = openItem();
        if (!at) break;
        // The window laid out again after the last pick and the menu just opened are drawn on the display
        // first: a click behind that drawing in the server's queue would time the drawing.
        mrv::ui::WindowSystem::PresentLiveDisplay();
        display->Settle();
        Pump();
        const int before = callbacks->calls;
        const auto from = Clock::now();
        display->Click(*at);
        if (!PumpUntil([&] { return callbacks->calls > before; })) break;
        live.push_back(Seconds(from, callbacks->entered));
        Pump();
      }
    }
    main.CloseDrop();
    callbacks->Release();
  }
  if (state.error_occurred()) return;

  // The display's own round trip: XTEST on a bare button until its command arrives.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BareProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = u"BenchMenuClickBare";
  RegisterClassExW(&wc);
  HWND bare = CreateWindowExW(0, u"BenchMenuClickBare", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"Button", u"Button", WS_CHILD | WS_VISIBLE, 20, 20, 110, 30, bare,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), nullptr, nullptr);
  SetForegroundWindow(bare);
  if (PumpUntil([&] { return mrv::ui::WindowSystem::LiveWindowId(bare) != 0; })) {
    Pump();
    const POINT at = mrv::ui::TestInput::ScreenPoint(button);
    for (int i = -5; i < (mrvbench::SmokeRun() ? 1 : 50); ++i) {  // five to warm up
      display->Settle();
      Pump();
      const int before = g_commands;
      const auto from = Clock::now();
      display->Click(at);
      if (!PumpUntil([&] { return g_commands > before; })) break;
      if (i >= 0) roundTrips.push_back(Seconds(from, Clock::now()));
    }
  }
  DestroyWindow(bare);
  if (roundTrips.empty()) {
    state.SkipWithError("the bare button's click did not come back from the display");
    return;
  }
  // Medians: a display round trip now and then waits for another client's drawing.
  const double roundTrip = mrvbench::Median(roundTrips);
  const double path = messages / static_cast<double>(state.iterations());
  state.counters["message_path_us"] = path * 1e6;
  state.counters["direct_call_us"] = direct * 1e6;
  state.counters["round_trip_us"] = roundTrip * 1e6;
  state.counters["live_menu_click_us"] = mrvbench::Median(live) * 1e6;
  state.counters["ratio_added_to_round_trip"] = (path - direct) / roundTrip;
}
BENCHMARK(BM_MenuItemClick)->Unit(benchmark::kMicrosecond)->Iterations(mrvbench::Rounds(200));

}  // namespace

BENCHMARK_MAIN();
