// The machining page's dashboard against its limit, measured in the same run: 200 refreshes as the pane
// shell makes them (title, costs with a baseline, part breakdown, report commands) each painted into a
// memory bitmap; next to painting, 200 times into the same bitmap, a plain dialog of the same size holding
// plain static children with the dashboard's texts at the dashboard's places (the same text painting,
// without the dashboard's own work).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "BenchRounds.h"
#include "PaneFakes.h"
#include "PaneServices.h"
#include "dashboard/DashboardDialog.h"
#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

constexpr int kRefreshes = 200;
constexpr int kWidth = 300;

struct PageBench {
  PageBench() {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    module = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/EstimatePaneResU.mrvres"));
    Weldment::SetPaneServices(&bridge);
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 900, nullptr,
                                    nullptr, nullptr, nullptr));
  }
  ~PageBench() {
    ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    mrv::res::FreeResourceModule(module);
  }
  panetest::PaneBridge bridge;
  HINSTANCE module = nullptr;
  CWnd parent;
};

// Paints the window and its children into a memory bitmap, as the pane's capture does.
void PaintInto(HWND window, HDC memory) {
  ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
}

void BM_DashboardRefresh(benchmark::State& state) {
  PageBench bench;
  Weldment::DashboardDialog dashboard(bench.module, nullptr);
  dashboard.CreateDashboard(&bench.parent);
  dashboard.ShowWindow(SW_SHOW);
  dashboard.SetWindowPos(nullptr, 0, 0, kWidth, 400, SWP_NOZORDER);
  dashboard.SetCosts(40.0, 40.0, true);
  dashboard.SetPartBreakdown(40.0, 10.0, 25.0, 5.0, 2.0, 0.0, true, true);
  dashboard.Layout();
  const int height = dashboard.GetNeededHeight();
  dashboard.SetWindowPos(nullptr, 0, 0, kWidth, height, SWP_NOZORDER);
  CDialog empty;
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_VISIBLE;
  empty.CreateIndirect(layout, &bench.parent);
  empty.SetWindowPos(nullptr, 0, 0, kWidth, height, SWP_NOZORDER);
  // The dashboard's visible texts as plain statics at the same places.
  std::function<void(HWND)> copy = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      char16_t text[256] = {};
      const int length = ::GetWindowTextW(child, text, 255);
      if (length > 0) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, dashboard.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::CreateWindowExW(0, u"Static", text, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, empty.m_hWnd, nullptr, nullptr, nullptr);
      }
      copy(child);
    }
  };
  copy(dashboard.m_hWnd);
  HDC screen = ::GetDC(dashboard.m_hWnd);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  double refreshSeconds = 0, emptySeconds = 0, paintSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRefreshes; ++i) {
      const double total = 40.0 + (i % 7);
      dashboard.SetTitleKind(i % 2);
      dashboard.SetCosts(total, 40.0, true);
      dashboard.SetPartBreakdown(total, 10.0, 25.0 + (i % 7), 5.0, 2.0, 0.0, true, true);
      dashboard.GetCommands()->EnableReportCommands(true);
      dashboard.UpdateCommands();
      PaintInto(dashboard.m_hWnd, memory);
    }
    refreshSeconds += Seconds(start);
    start = Clock::now();
    for (int i = 0; i < kRefreshes; ++i) PaintInto(empty.m_hWnd, memory);
    emptySeconds += Seconds(start);
    // The painting alone, for the record of where the time goes.
    start = Clock::now();
    for (int i = 0; i < kRefreshes; ++i) PaintInto(dashboard.m_hWnd, memory);
    paintSeconds += Seconds(start);
  }
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(dashboard.m_hWnd, screen);
  state.counters["refresh_ms"] = 1000 * refreshSeconds / static_cast<double>(state.iterations());
  state.counters["plain_texts_ms"] = 1000 * emptySeconds / static_cast<double>(state.iterations());
  state.counters["paint_only_ms"] = 1000 * paintSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_plain_texts"] = refreshSeconds / emptySeconds;
  empty.DestroyWindow();
  dashboard.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));
BENCHMARK_MAIN();
