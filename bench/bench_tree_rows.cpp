// Painting 200 tree-view rows (label, expand box, lines) through the window layer, next to drawing the
// same 200 labels and boxes with bare Pango and Cairo calls on one image surface: the limit for this work.
// The tree paints once into a memory DC (WM_PRINTCLIENT: one surface, as the bare calls) and once on
// WM_PAINT through its window DC. The window layer keeps up to 2,048 shaped labels between paints; the bare
// calls keep theirs the same way (one layout per label text, found by the text), so the ratio compares
// warm paint with warm paint rather than a cache with shaping every label afresh. Reports rows per second
// and the ratio to the bare calls (goal: 3 or less, the same work by the most direct means).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CodePage.h"
#include "ui/WinUser.h"
#include "ui/ctl/CommCtrl.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/draw/WinGdi.h"

namespace {

constexpr int kRows = 200;
constexpr int kWidth = 320;

std::u16string Label(int i) {
  return u"Operation " + std::u16string(1, char16_t(u'A' + i % 26)) + u" - milling pocket " +
         mrv::Utf8ToUtf16(std::to_string(i));
}

// A tree of 200 collapsed root items, each with one child (so each row has an expand box), in a window
// tall enough to show them all.
struct TreeWindow {
  TreeWindow() {
    mrv::ui::TextMeasure::SetRealFonts();
    InitCommonControls();
    parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 100, nullptr, nullptr,
                             nullptr, nullptr);
    tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                           TVS_LINESATROOT, 0, 0, kWidth, 100, parent, nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
      labels.push_back(Label(i));
      HTREEITEM item = Insert(TVI_ROOT, labels.back().c_str());
      Insert(item, u"Setup");
    }
    rowHeight = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
    MoveWindow(parent, 0, 0, kWidth, kRows * rowHeight, FALSE);
    MoveWindow(tree, 0, 0, kWidth, kRows * rowHeight, FALSE);
  }
  ~TreeWindow() { DestroyWindow(parent); }
  HTREEITEM Insert(HTREEITEM under, const char16_t* text) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = under;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  void Paint() { SendMessageW(tree, WM_PAINT, 0, 0); }
  void Print(HDC dc) { SendMessageW(tree, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT); }
  HWND parent = nullptr, tree = nullptr;
  int rowHeight = 18;
  std::vector<std::u16string> labels;
};

// The same rows with bare calls: background, a framed 9-pixel box with its plus, the label. Each label's
// layout is shaped once and found by its text on every paint, as the window layer's cache of shaped labels.
struct BareRows {
  explicit BareRows(int rowHeight, const std::vector<std::u16string>& texts) : row(rowHeight), labels(texts) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kRows * row);
    cr = cairo_create(surface);
    font = pango_font_description_from_string("DejaVu Sans 9");
  }
  ~BareRows() {
    for (auto& s : shaped) g_object_unref(s.second);
    pango_font_description_free(font);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  PangoLayout* Shaped(const std::u16string& text) {
    auto it = shaped.find(text);
    if (it != shaped.end()) return it->second;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    const std::string utf8 = mrv::Utf16ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return shaped.emplace(text, layout).first->second;
  }
  void Paint() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < kRows; ++i) {
      const double top = i * row, cy = top + row / 2;
      cairo_set_source_rgb(cr, 0.63, 0.63, 0.63);
      cairo_rectangle(cr, 4.5, cy - 4, 8, 8);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, 6, cy, 5, 1);
      cairo_rectangle(cr, 8, cy - 2, 1, 5);
      cairo_fill(cr);
      cairo_move_to(cr, 22, top + 2);
      pango_cairo_show_layout(cr, Shaped(labels[static_cast<size_t>(i)]));
    }
    cairo_surface_flush(surface);
  }
  int row;
  const std::vector<std::u16string>& labels;
  cairo_surface_t* surface;
  cairo_t* cr;
  PangoFontDescription* font;
  std::unordered_map<std::u16string, PangoLayout*> shaped;
};

// The thread's CPU time in seconds: the machine is shared, so wall time would measure the neighbours.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Painter>
double PaintsPerSecond(Painter& p, int repeats) {
  p.Paint();  // warms the font caches and shapes the labels
  const double start = CpuSeconds();
  for (int i = 0; i < repeats; ++i) p.Paint();
  return repeats / (CpuSeconds() - start);
}

void BM_BarePangoCairoRows(benchmark::State& state) {
  TreeWindow tree;
  BareRows bare(tree.rowHeight, tree.labels);
  for (auto _ : state) bare.Paint();
  state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

// Times `paint` over the benchmark's iterations and reports it against the bare rows.
template <class Paint>
void MeasureAgainstBare(benchmark::State& state, TreeWindow& tree, Paint paint) {
  BareRows bare(tree.rowHeight, tree.labels);
  const double baseline = PaintsPerSecond(bare, 100);
  paint();  // warms the font caches and shapes the labels
  double spent = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    paint();
    spent += CpuSeconds() - start;
  }
  const double paints = static_cast<double>(state.iterations()) / spent;
  state.counters["rows_per_s"] = paints * kRows;
  state.counters["bare_rows_per_s"] = baseline * kRows;
  state.counters["ratio_to_bare"] = baseline / paints;  // how many times slower than the bare calls
}

void BM_PrintTreeRowsIntoMemoryDC(benchmark::State& state) {
  TreeWindow tree;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kRows * tree.rowHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  MeasureAgainstBare(state, tree, [&] { tree.Print(dc); });
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void BM_PaintTreeRowsThroughWindowDC(benchmark::State& state) {
  TreeWindow tree;
  MeasureAgainstBare(state, tree, [&] { tree.Paint(); });
}

}  // namespace

BENCHMARK(BM_BarePangoCairoRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTreeRowsIntoMemoryDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTreeRowsThroughWindowDC)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
