// SendMessageW to a window of the calling thread, one million calls per iteration, next to the same
// number of plain virtual calls measured in the same run; reports messages per second and the ratio (best
// round of each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "ui/WinUser.h"

namespace {

constexpr int kCalls = 1000000;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) return static_cast<LRESULT>(wParam + 1);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Handler {
  virtual ~Handler() = default;
  virtual LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

struct Counting : Handler {
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM) override { return msg == WM_USER ? wParam + 1 : 0; }
};

HWND MakeWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = u"BenchSendMessage";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, u"BenchSendMessage", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The best of several runs, so that a run another process interrupted (the machine is shared) does not
// count; the sends are measured the same way.
double VirtualCallsPerSecond(Handler* handler) {
  double best = 1e9;
  for (int run = 0; run < 20; ++run) {
    auto start = std::chrono::steady_clock::now();
    LRESULT sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      sum += handler->Handle(WM_USER, static_cast<WPARAM>(i), 0);
      benchmark::DoNotOptimize(sum);
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return kCalls / best;
}

void BM_VirtualCall(benchmark::State& state) {
  Counting counting;
  Handler* handler = &counting;
  benchmark::DoNotOptimize(handler);
  for (auto _ : state) {
    LRESULT sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      sum += handler->Handle(WM_USER, static_cast<WPARAM>(i), 0);
      benchmark::DoNotOptimize(sum);
    }
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SendMessageW(benchmark::State& state) {
  HWND hwnd = MakeWindow();
  Counting counting;
  Handler* handler = &counting;
  benchmark::DoNotOptimize(handler);
  const double baseline = VirtualCallsPerSecond(handler);
  double spentSeconds = 0, best = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LRESULT sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      sum += SendMessageW(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
      benchmark::DoNotOptimize(sum);
    }
    const double round = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    spentSeconds += round;
    best = std::min(best, round);
  }
  const double perSecond = kCalls / best;
  state.counters["mean_msgs_per_s"] = kCalls * static_cast<double>(state.iterations()) / spentSeconds;
  state.counters["msgs_per_s"] = perSecond;
  state.counters["virtual_calls_per_s"] = baseline;
  state.counters["ratio_to_virtual"] = perSecond / baseline;
  DestroyWindow(hwnd);
}

}  // namespace

BENCHMARK(BM_VirtualCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendMessageW)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
