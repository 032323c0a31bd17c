// The grid kit's edit protocol under simulated keys, against the plain controls it stands on, measured in
// the same run:
// - typing a four-character value and Enter into every cell of a column of 100 to 1,000 rows (each edit
//   validated, ended, stored and left for the next row) next to typing the same keys into a bare Edit
//   control;
// - moving the current cell down 2,000 to 20,000 rows with the down arrow next to the same key messages
//   sent to a plain window.
// Each reports the ratio (grid time / baseline time), and the growth of a key's time in the grid's rows,
// which should be flat.
// Where a grid's instructions go (callgrind, per cell or key): type-and-enter 770k: the Enter's move 424k
// (scrolling a row in and painting it 354k: three cell texts laid out at ~37k each, the window's scroll and
// region work ~80k, the copy from the memory DC), the edit's activation 72k (focus 31k) and the edit control's
// own keys and paint ~190k; the bare Edit takes the same keys and paints itself for each. Its host dialog
// stays open on Enter as the pages do: with the default OK the first Enter hid the dialog, the floor's later
// keys reached no window, and the floor measured 6 ms for the 1,000 values where typing them takes 30 ms.
// Arrow-down (per key, 20,001 rows) 215k against the plain window's 51k, of it the paint 126k (two row-header
// texts 22k: a number is measured and covered from its font's digits, kept per font, where shaping each new
// row number and making its coverage through Pango and Cairo cost ~60k and half the key's time, missing the
// instruction cache at every key; 39 fills sent to the DC in three calls 29k; the copy from the memory DC 21k),
// the scroll 54k (the pixels moved 34k) and the two cells' invalidation 13k. The window system's own costs
// (regions, window lookups, a DC's stock objects) fall for the plain window's repaint as well. The time ratio
// now runs near the instruction ratio (~4).
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRounds.h"
#include "grid/CGXGridWnd.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/CEdit.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

namespace {

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
using mrv::ui::TestInput;


// A grid in a dialog, as the pages make one, with every notification overridden and answering yes.
class BenchGrid : public CGXGridWnd {
 public:
  unsigned notifications = 0;
  BOOL OnValidateCell(ROWCOL, ROWCOL) override { return ++notifications != 0; }
  BOOL OnEndEditing(ROWCOL, ROWCOL) override { return ++notifications != 0; }
  BOOL OnLeftCell(ROWCOL r, ROWCOL c, ROWCOL nr, ROWCOL nc) override {
    ++notifications;
    return CGXGridWnd::OnLeftCell(r, c, nr, nc);
  }
};

// Enter in a dialog presses its default button, and OK would hide the dialog: the bare Edit's keys would then
// reach no window. The pages keep their dialog open on Enter too.
class HostDialog : public CDialog {
 public:
  void OnOK() override {}
};

struct Host {
  static constexpr UINT kGridId = 1004;
  Host() {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 300;
    layout.cy = 200;
    mrv::res::DialogItem item;
    item.className = u"GXWND";
    item.id = kGridId;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.cx = 200;
    item.cy = 150;
    layout.items.push_back(item);
    dialog.CreateIndirect(layout);
    grid.SubclassDlgItem(kGridId, &dialog);
    grid.MoveWindow(0, 0, 300, 200);
    grid.Initialize();
    TestInput::Reset();
  }
  HostDialog dialog;
  BenchGrid grid;
};

void BM_GridTypeAndEnter(benchmark::State& state) {
  const auto typedCells = static_cast<ROWCOL>(state.range(0));
  Host host;
  host.grid.SetColCount(2);
  host.grid.SetRowCount(typedCells + 1);
  CEdit bare;
  bare.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &host.dialog, 2001);
  double gridSeconds = 0, editSeconds = 0;
  bool typedIntoBare = true;
  for (auto _ : state) {
    host.grid.SetCurrentCell(1, 1);
    host.grid.SetFocus();
    auto start = Clock::now();
    for (ROWCOL r = 1; r <= typedCells; ++r) {
      TestInput::TypeText(u"12.5");
      TestInput::Key(VK_RETURN);
    }
    gridSeconds += SecondsSince(start);
    bare.SetFocus();
    for (ROWCOL r = 1; r <= typedCells; ++r) {
      // Each value is typed into an empty Edit, as each cell's edit starts empty; emptying it is not timed.
      bare.SetWindowText(u"");
      start = Clock::now();
      TestInput::TypeText(u"12.5");
      TestInput::Key(VK_RETURN);
      editSeconds += SecondsSince(start);
      if (bare.GetWindowTextLength() != 4) typedIntoBare = false;
    }
  }
  if (host.grid.GetValueRowCol(typedCells, 1) != CString(u"12.5")) state.SkipWithError("the grid lost a value");
  if (!typedIntoBare) state.SkipWithError("the bare Edit missed keys");
  state.counters["grid_ms"] = 1000 * gridSeconds / static_cast<double>(state.iterations());
  state.counters["edit_ms"] = 1000 * editSeconds / static_cast<double>(state.iterations());
  state.counters["us_per_key"] = 1e6 * gridSeconds / static_cast<double>(state.iterations() * typedCells * 5);
  state.counters["ratio_to_bare_edit"] = gridSeconds / editSeconds;
}

void BM_GridArrowDown(benchmark::State& state) {
  const auto moveRows = static_cast<ROWCOL>(state.range(0));
  Host host;
  host.grid.SetColCount(4);
  host.grid.SetRowCount(moveRows + 1);
  CWnd plain;
  plain.Create(u"Static", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host.dialog, 2002);
  double gridSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    host.grid.SetCurrentCell(1, 1, GX_SCROLLINVIEW);
    host.grid.SetFocus();
    auto start = Clock::now();
    for (ROWCOL r = 0; r < moveRows; ++r) TestInput::Key(VK_DOWN);
    gridSeconds += SecondsSince(start);
    plain.SetFocus();
    start = Clock::now();
    for (ROWCOL r = 0; r < moveRows; ++r) TestInput::Key(VK_DOWN);
    plainSeconds += SecondsSince(start);
  }
  if (!host.grid.IsCurrentCell(moveRows + 1, 1)) state.SkipWithError("the current cell did not reach the end");
  state.counters["grid_ms"] = 1000 * gridSeconds / static_cast<double>(state.iterations());
  state.counters["plain_ms"] = 1000 * plainSeconds / static_cast<double>(state.iterations());
  state.counters["us_per_key"] = 1e6 * gridSeconds / static_cast<double>(state.iterations() * moveRows);
  state.counters["ratio_to_plain_window"] = gridSeconds / plainSeconds;
}

}  // namespace

// One round a run: every key is pumped and painted, so a round takes seconds. Three runs of each size in
// random order, the median read: one run a size read a key's growth between n^-0.15 and n^0.16.
BENCHMARK(BM_GridTypeAndEnter)
    ->Apply(mrvbench::GrowthSizes<1000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(1))
    ->Repetitions(mrvbench::Rounds(3));
BENCHMARK(BM_GridArrowDown)
    ->Apply(mrvbench::GrowthSizes<20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(1))
    ->Repetitions(mrvbench::Rounds(3));
int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
