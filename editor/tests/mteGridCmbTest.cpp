// The combo cell: when a click opens its list, the change event, typed characters and the wheel.
#include <gtest/gtest.h>

#include "controls/mteGridCmb.h"
#include "mteViewsTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteGridCmbTestFile {

using mrv::ui::TestInput;
using Weldment::mteGridCmb;

namespace {

// Columns: 1 material class (combo 110), 2 material (combo 111, depends on column 1), 3 plain combo 121.
class ComboGrid : public CGXGridWnd {
 public:
  mteGridCmb* classCombo = nullptr;
  mteGridCmb* materialCombo = nullptr;
  mteGridCmb* plainCombo = nullptr;
};

// Builds a fresh grid of 3 columns and 30 rows for each use, so an open list, a selection or a
// recorded event can't carry over. `plainNotify` reaches only the combo of column 3; the other two
// are built with 0.
struct ComboFixture {
  ComboFixture(int plainNotify = 1) {
    auto& g = host.grid;
    auto make = [&](WORD id, int notify) {
      auto* combo = new mteGridCmb(&g, mtetest::LanguageModule(), nullptr, notify);
      // The combo needs its window before AddString, because the strings are sent to that window
      // as messages.
      combo->Create(0x200103, id);
      for (const char16_t* s : {u"#choose", u"Steel", u"Brass"}) combo->AddString(s);
      g.RegisterControl(id, combo, FALSE, TRUE);
      // The event keeps the address of this fixture, so the fixture must stay where it was built
      // as long as its combos can raise it.
      combo->GetChangeEvent() += std::make_pair(this, &ComboFixture::OnChange);
      return combo;
    };
    g.classCombo = make(110, 0);
    g.materialCombo = make(111, 0);
    g.plainCombo = make(121, plainNotify);
    // A class cell showing this text counts as not chosen yet, the same as an empty one.
    g.classCombo->SetKeyText(u"#choose");
    // This link makes column 2 depend on column 1. The plain combo gets none, so its cases open
    // whatever column 1 holds.
    g.materialCombo->SetUserData(g.classCombo);
    g.SetColCount(3);
    g.SetRowCount(30);
    for (ROWCOL c = 1; c <= 3; ++c)
      g.SetStyleRange(CGXRange().SetCols(c), CGXStyle().SetControl(static_cast<WORD>(c == 1 ? 110 : c == 2 ? 111 : 121)));
  }
  void OnChange(mteGridCmb* combo) { changes.push_back(combo); }

  mtetest::GridHost<ComboGrid> host;
  std::vector<mteGridCmb*> changes;
};

}  // namespace

// The material combo is built with notify 0 and still has to raise the event once its class is
// chosen, so the link alone is enough for that. The plain combo has no link and raises it only
// with notify 1.
TEST(mteGridCmb, OpensItsListOnlyUnderItsRules) {
  struct Case {
    const char* scenario;
    ROWCOL col;
    const char16_t* leftValue;
    int selection;  // 0 none, 1 two cells of one row, 2 one cell in each of two rows
    int plainNotify;
    bool opens, raised;
    ROWCOL currentColAfter;
  } cases[] = {
      {"two cells of one row selected", 3, u"", 1, 1, false, false, 3},
      {"one cell in each of two rows selected", 3, u"", 2, 1, false, false, 3},
      {"left cell empty: moves left", 2, u"", 0, 1, false, false, 1},
      {"left cell shows the key text in another case", 2, u"#CHOOSE", 0, 1, false, false, 1},
      {"left cell chosen: event, then the list", 2, u"Steel", 0, 1, true, true, 2},
      {"no left combo, notify on open", 3, u"", 0, 1, true, true, 3},
      {"no left combo, no notify", 3, u"", 0, 0, true, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    ComboFixture f(c.plainNotify);
    auto& g = f.host.grid;
    g.SetValueRange(CGXRange(2, 1), c.leftValue);
    // The control is fetched from the current cell further down, so the cell must be set before
    // the click.
    ASSERT_TRUE(g.SetCurrentCell(2, c.col));
    if (c.selection == 1) g.SelectRange(CGXRange(2, 2, 2, 3));
    if (c.selection == 2) {
      g.SelectRange(CGXRange(2, 3));
      g.SelectRange(CGXRange(3, 3));
    }
    auto* combo = static_cast<mteGridCmb*>(g.GetCurrentCellControl());
    // The handler is called directly, without a button press before it, so only its own rules
    // decide whether the list opens.
    const BOOL answer = combo->LButtonUp(0, CPoint(0, 0), GX_CELLHIT);
    EXPECT_EQ(answer != FALSE, c.opens);
    EXPECT_EQ(combo->GetDroppedState() != FALSE, c.opens);
    // All three combos report to one list, so this also catches an event from the wrong combo or a
    // second one.
    EXPECT_EQ(f.changes.size(), c.raised ? 1u : 0u);
    ROWCOL r = 0, col = 0;
    // A refused click in column 2 must leave the current cell in column 1, where the missing
    // choice is to be made.
    g.GetCurrentCell(r, col);
    EXPECT_EQ(col, c.currentColAfter);
  }
}

TEST(mteGridCmb, AClickOnTheCurrentComboCellRaisesTheEventBeforeTheListOpens) {
  ComboFixture f;
  auto& g = f.host.grid;
  // The cell is made current first, so the click lands on a combo that is already active.
  g.SetCurrentCell(1, 3);
  f.host.Click(1, 3);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0], g.plainCombo);
  EXPECT_TRUE(g.plainCombo->GetDroppedState());
}

TEST(mteGridCmb, SwallowsTypedCharactersAndTheWheelWhileClosed) {
  ComboFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(1, 3);
  mteGridCmb& combo = *g.plainCombo;
  combo.SetCurSel(0);
  // Characters reach the combo by two routes, through the grid's call and as a message to its own
  // window; both must be swallowed.
  EXPECT_TRUE(combo.OnGridChar('S', 1, 0));
  ::SendMessageW(combo.m_hWnd, WM_CHAR, 'S', 0);
  EXPECT_EQ(combo.GetCurSel(), 0);  // a list control would have jumped to "Steel"

  // The fixture's 30 rows give the grid room to scroll, so an unchanged top row means that the
  // wheel was stopped.
  const ROWCOL top = g.GetTopRow();
  ::SendMessageW(combo.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(g.GetTopRow(), top) << "closed: the wheel changes nothing";
  // The same wheel message follows again, so the open list is the only difference between the two
  // results.
  combo.ShowDropDown(TRUE);
  ::SendMessageW(combo.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_GT(g.GetTopRow(), top) << "dropped: the default handling goes on to the grid";
}

TEST(mteGridCmb, SelectsTheItemEqualToTheCellValue) {
  ComboFixture f;
  auto& g = f.host.grid;
  g.SetValueRange(CGXRange(1, 3), u"Brass");
  g.SetValueRange(CGXRange(2, 3), u"brass");
  g.SetCurrentCell(1, 3);
  // Clearing the selection first makes sure that the item found below comes from the lookup.
  g.plainCombo->SetCurSel(-1);
  EXPECT_TRUE(g.plainCombo->SelectCellValue());
  CString picked;
  g.plainCombo->GetLBText(g.plainCombo->GetCurSel(), picked);
  EXPECT_EQ(picked, CString(u"Brass"));
  g.SetCurrentCell(2, 3);
  // Starts from a valid item to show that a failed lookup leaves the selection alone and doesn't
  // clear it.
  g.plainCombo->SetCurSel(1);
  EXPECT_FALSE(g.plainCombo->SelectCellValue()) << "an exact match only";
  EXPECT_EQ(g.plainCombo->GetCurSel(), 1);
}

TEST(mteGridCmb, SizesItsDroppedListToTheWidestItem) {
  ComboFixture f;
  auto& g = f.host.grid;
  mteGridCmb& combo = *g.plainCombo;
  combo.AddString(u"A much longer material name than any cell of this grid could ever show in full");
  g.SetCurrentCell(1, 3);
  f.host.Click(1, 3);
  ASSERT_TRUE(combo.GetDroppedState());
  // Only a lower bound is checked, since the exact width depends on the font.
  EXPECT_GT(combo.GetDroppedWidth(), 250);
}

}  // namespace mteGridCmbTestFile
