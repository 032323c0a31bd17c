// Painting 200 tree-view rows (background, icon rectangle, label) into a memory DC through GDI, next to a
// plain Cairo fill of the same area measured in the same run; reports rows per second and the ratio.
// The two go in rounds in turn, each first every other round, both timed by this thread's processor clock:
// the fill is bound by memory (4.6 MB a round) and swings with what shares the cache, so a floor taken once
// before the loop met another machine than the paints did. ratio_to_cairo_fill is the mean fill against the
// mean paint; pair_ratio_to_cairo_fill the median of each fill against the paint beside it.
// A paint costs about four fills (0.24-0.27 measured on a loaded machine), and that is its work: the row
// backgrounds alone are the fill's 4.6 MB, the labels' kept coverage is blended onto a third as many pixels
// again, and every row makes three GDI calls (its DC and brush looked up, its label measured and placed).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <ctime>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "ui/draw/WinGdi.h"

namespace {

constexpr int kRows = 200;
constexpr int kRowHeight = 18;
constexpr int kWidth = 320;
constexpr int kHeight = kRows * kRowHeight;

struct Canvas {
  Canvas() {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    old = SelectObject(dc, bitmap);
    font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    iconBrush = CreateSolidBrush(RGB(24, 144, 255));
    for (int i = 0; i < kRows; ++i) labels.push_back(u"Operation " + std::u16string(1, char16_t(u'A' + i % 26)) + u" - milling pocket");
  }
  ~Canvas() {
    SelectObject(dc, font);
    SelectObject(dc, old);
    DeleteObject(iconBrush);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void PaintRows() {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (int i = 0; i < kRows; ++i) {
      RECT row{0, i * kRowHeight, kWidth, (i + 1) * kRowHeight};
      FillRect(dc, &row, GetSysColorBrush(i % 2 ? COLOR_WINDOW : COLOR_BTNFACE));
      RECT icon{row.left + 2 + (i % 4) * 16, row.top + 1, row.left + 18 + (i % 4) * 16, row.top + 17};
      FillRect(dc, &icon, iconBrush);
      RECT text{icon.right + 4, row.top, row.right, row.bottom};
      DrawTextW(dc, labels[i].c_str(), static_cast<int>(labels[i].size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old, font;
  HBRUSH iconBrush;
  std::vector<std::u16string> labels;
};

// This thread's processor time: a round another process preempts is not charged the wait.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One Cairo fill of the rows' whole area, flushed as the paint leaves its bitmap.
class FloorFill {
 public:
  FloorFill()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)), cr_(cairo_create(surface_)) {}
  ~FloorFill() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  FloorFill(const FloorFill&) = delete;
  FloorFill& operator=(const FloorFill&) = delete;
  double TimedRound(int round) {
    const double start = ThreadSeconds();
    cairo_set_source_rgb(cr_, (round % 2) ? 1.0 : 0.94, 0.94, 0.94);
    cairo_rectangle(cr_, 0, 0, kWidth, kHeight);
    cairo_fill(cr_);
    cairo_surface_flush(surface_);
    return ThreadSeconds() - start;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void BM_CairoFill(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_fill(cr);
    cairo_surface_flush(s);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_PaintTreeRows(benchmark::State& state) {
  Canvas canvas;
  canvas.PaintRows();  // warms the font cache
  FloorFill floor;
  floor.TimedRound(0);  // its pixels touched once, as the canvas's are
  const mrvbench::RoundsInTurn timed = mrvbench::TimeInTurn(
      state,
      [&] {
        const double start = ThreadSeconds();
        canvas.PaintRows();
        return ThreadSeconds() - start;
      },
      [&, round = 0]() mutable { return floor.TimedRound(round++); });
  const std::vector<double>& paints = timed.measured;
  if (paints.empty()) return;
  const double paintSeconds = timed.MeasuredTotal();
  const double fillSeconds = timed.FloorTotal();
  const double rounds = static_cast<double>(paints.size());
  state.counters["rows_per_s"] = rounds * kRows / paintSeconds;
  state.counters["cairo_fills_per_s"] = rounds / fillSeconds;
  state.counters["ratio_to_cairo_fill"] = fillSeconds / paintSeconds;
  state.counters["pair_ratio_to_cairo_fill"] = mrvbench::MedianRatio(timed.floor, paints);
}

}  // namespace

BENCHMARK(BM_CairoFill);
BENCHMARK(BM_PaintTreeRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
