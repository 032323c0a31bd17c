// The task list against its limit, measured in the same run: 5,000 rows added with their kinds, the
// horizontal extent measured and every visible page of rows drawn (owner-drawn, with icons), next to a
// plain list box given the same strings and drawn by itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "PaneFakes.h"
#include "PaneServices.h"
#include "ResourceManagerInterface.h"
#include "boxes/TaskListBox.h"
#include "ui/WinUser.h"
#include "ui/ctl/CListBox.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class Tile : public ResourceInterface, public ResourceImageInterface {
 public:
  Tile() : m_image(std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB)) {}
  CString GetName() const override { return u"tile"; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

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
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.lpszClassName = u"TaskListBenchHost";
  ::RegisterClassW(&wc);
  host.CreateEx(0, u"TaskListBenchHost", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 900), nullptr, 0);
  return host.GetSafeHwnd();
}

// Every page of rows drawn once, as scrolling through the list does.
void DrawAllPages(CListBox& list) {
  const int rows = std::max(1, 400 / std::max(1, list.GetItemHeight(0)));
  for (int top = 0; top < list.GetCount(); top += rows) {
    list.SetTopIndex(top);
    ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

void BM_TaskListFillAndDraw(benchmark::State& state) {
  const int count = static_cast<int>(mrvbench::Size(5000));
  mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  panetest::PaneBridge bridge;
  bridge.resources = std::make_shared<Tiles>();
  Weldment::SetPaneServices(&bridge);
  CWnd host;
  MakeHost(host);
  Weldment::TaskListBox list(Weldment::TaskListBox::kComponentMode);
  list.SubclassWindow(::CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, 0,
                                        0, 200, 400, host.GetSafeHwnd(), nullptr, nullptr, nullptr));
  CListBox bare;
  bare.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | WS_VSCROLL, CRect(0, 0, 200, 400), &host, 77);
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) names.push_back(CString::FromUtf8("Component " + std::to_string(i) + " [Default]"));
  double listSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    list.Clear();
    for (int i = 0; i < count; ++i) list.AddItem(names[static_cast<size_t>(i)], i % 11);
    list.UpdateHorizontalExtent();
    DrawAllPages(list);
    listSeconds += Seconds(start);
    start = Clock::now();
    bare.ResetContent();
    for (const CString& name : names) bare.AddString(name.GetString());
    DrawAllPages(bare);
    bareSeconds += Seconds(start);
  }
  state.counters["list_ms"] = 1000 * listSeconds / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_list_box"] = listSeconds / bareSeconds;
  bare.DestroyWindow();
  list.DestroyWindow();
  host.DestroyWindow();
  Weldment::SetPaneServices(nullptr);
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace

BENCHMARK(BM_TaskListFillAndDraw)->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(3));
BENCHMARK_MAIN();
