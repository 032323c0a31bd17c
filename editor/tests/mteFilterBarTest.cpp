// The filter bar over a filtered main grid: combos above their columns after tracking, a header double
// click and scrolling; ids beyond the columns; re-keying; the change event; teardown.
#include <gtest/gtest.h>

#include "controls/mteFilterCombobox.h"
#include "grid/mteFilterBar.h"
#include "grid/mteFiltersGrid.h"
#include "mteViewsTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFilterBarTestFile {

using mrv::ui::TestInput;
using Weldment::mteFilterBar;
using Weldment::mteFilterCombobox;
using Weldment::mteFiltersGrid;

namespace {

class CountedCombo : public mteFilterCombobox {
 public:
  explicit CountedCombo(int id) : mteFilterCombobox(mtetest::LanguageModule(), nullptr, id) { ++live; }
  ~CountedCombo() override { --live; }
  static inline int live = 0;
};

// A bar 30 pixels high at the top of a window, the grid (5 columns, 6 rows) right below it; combos for
// columns 1, 3 and 9 (beyond the columns).
struct BarFixture {
  BarFixture() : grid(mtetest::LanguageModule(), nullptr), bar(nullptr, nullptr, mtetest::LanguageModule()) {
    GXInit();
    grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 400, 230), &top.window, 1004);
    grid.ApplyGridSettings();
    grid.SetupGrid();
    grid.Initialize();
    grid.SetColCount(5);
    grid.SetRowCount(6);
    bar.SetGrid(&grid);
    created = bar.Create(&top.window);
    bar.MoveWindow(0, 0, 400, bar.GetHeight());
    bar.ShowWindow(SW_SHOW);
    for (unsigned id : {1u, 3u, 9u}) {
      auto* combo = new CountedCombo(static_cast<int>(id));
      combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(300, 0, 340, 20), &bar, 600 + id);
      combo->SetItemData(combo->AddString(u"#4078"), 0);
      combo->SetItemData(combo->AddString(u"Steel"), 21);
      bar.AddFilterCombo(id, combo);
    }
    bar.FilterChanged += std::make_pair(this, &BarFixture::OnFilterChanged);
    TestInput::Reset();
  }
  void OnFilterChanged(int id) { changed.push_back(id); }

  // The combo's left and width in the grid's client coordinates.
  std::pair<int, int> Placement(unsigned id) {
    CRect rect;
    bar.GetFilterCombo(id)->GetWindowRect(&rect);
    grid.ScreenToClient(&rect);
    return {rect.left, rect.Width()};
  }
  std::pair<int, int> Column(ROWCOL col) {
    const CRect header = grid.CalcRectFromRowCol(0, col);
    return {header.left, header.Width()};
  }
  void ExpectAboveColumns() {
    for (unsigned id : {1u, 3u}) EXPECT_EQ(Placement(id), Column(id)) << "combo " << id;
    EXPECT_EQ(Placement(9).first, 300 - 0) << "an id beyond the columns is never placed";
  }

  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  mtetest::TopWindow top;
  mteFiltersGrid grid;
  mteFilterBar bar;
  BOOL created = FALSE;
  std::vector<int> changed;
};

}  // namespace

TEST(mteFilterBar, KeepsEveryComboAboveItsColumn) {
  BarFixture f;
  ASSERT_TRUE(f.created);
  // Widening column 1 by dragging its header edge.
  const CRect first = f.grid.CalcRectFromRowCol(0, 1);
  const POINT from = TestInput::ScreenPoint(f.grid.m_hWnd, POINT{first.right - 1, first.top + 5});
  TestInput::DragAt(from, POINT{from.x + 40, from.y});
  EXPECT_GT(f.grid.GetColWidth(1), first.Width());
  {
    SCOPED_TRACE("after tracking");
    f.ExpectAboveColumns();
  }
  // Fitting column 3 by a double click on its header.
  f.grid.SetValueRange(CGXRange(2, 3), u"a text much wider than the column was before");
  const CRect third = f.grid.CalcRectFromRowCol(0, 3);
  TestInput::DoubleClick(f.grid.m_hWnd, POINT{(third.left + third.right) / 2, third.top + 5});
  EXPECT_GT(f.grid.GetColWidth(3), third.Width());
  {
    SCOPED_TRACE("after a header double click");
    f.ExpectAboveColumns();
  }
  // Scrolling one column to the left.
  f.grid.SetLeftCol(2);
  {
    SCOPED_TRACE("after scrolling");
    EXPECT_EQ(f.Placement(3), f.Column(3));
  }
}

TEST(mteFilterBar, RaisesTheFilterIdOfTheChangedCombo) {
  BarFixture f;
  mteFilterCombobox* combo = f.bar.GetFilterCombo(3);
  ASSERT_NE(combo, nullptr);
  combo->ShowDropDown(TRUE);
  combo->SetCurSel(1);
  combo->ShowDropDown(FALSE);
  EXPECT_EQ(f.changed, std::vector<int>{3});
  EXPECT_EQ(f.bar.GetFilterCombo(4), nullptr);
}

TEST(mteFilterBar, RekeysACombo) {
  struct Case {
    int unitSystem;
    int newId;
  } cases[] = {{1, 2}, {0, 4}, {5, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unitSystem);
    auto units = std::make_shared<mtetest::FakeUnitSystem>();
    units->system = c.unitSystem;
    BarFixture f;
    mtetest::ServicesScope services({nullptr, nullptr, units, mtetest::LanguageModule()});
    mteFilterCombobox* combo = f.bar.GetFilterCombo(3);
    f.bar.RekeyFilterCombo(3);
    EXPECT_EQ(f.bar.GetFilterCombo(3), nullptr);
    EXPECT_EQ(f.bar.GetFilterCombo(static_cast<unsigned>(c.newId)), combo);
    EXPECT_EQ(combo->GetFilterId(), c.newId);
    f.bar.RekeyFilterCombo(7);  // nothing registered there: nothing happens
    EXPECT_EQ(f.bar.GetFilterCombos().size(), 3u);
  }
}

TEST(mteFilterBar, DestroyingTheWindowDeletesTheCombosAndLeavesTheGrid) {
  CountedCombo::live = 0;
  BarFixture f;
  EXPECT_EQ(CountedCombo::live, 3);
  f.bar.DestroyWindow();
  EXPECT_EQ(CountedCombo::live, 0);
  EXPECT_TRUE(f.bar.GetFilterCombos().empty());
  f.grid.SetLeftCol(2);  // the grid's layout event reaches no bar any more
}

}  // namespace mteFilterBarTestFile
