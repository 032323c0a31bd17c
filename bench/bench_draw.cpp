// Painting 200 tree-view rows (background, icon rectangle, label) into a memory DC through GDI, next to a
// plain Cairo fill of the same area measured in the same run; reports rows per second and the ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <string>
#include <vector>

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

double CairoFillsPerSecond(int repeats) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) {
    cairo_set_source_rgb(cr, (i % 2) ? 1.0 : 0.94, 0.94, 0.94);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_fill(cr);
  }
  cairo_surface_flush(s);
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return repeats / spent.count();
}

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
  const double baseline = CairoFillsPerSecond(200);
  double spent = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    canvas.PaintRows();
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double paintsPerSecond = static_cast<double>(state.iterations()) / spent;
  state.counters["rows_per_s"] = paintsPerSecond * kRows;
  state.counters["cairo_fills_per_s"] = baseline;
  state.counters["ratio_to_cairo_fill"] = paintsPerSecond / baseline;
}

}  // namespace

BENCHMARK(BM_CairoFill);
BENCHMARK(BM_PaintTreeRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
