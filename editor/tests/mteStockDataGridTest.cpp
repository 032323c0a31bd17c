// The stock data grids: headers (a unit-less kind gets no suffix), the plastic grid's default mold style,
// the end-of-edit report, the hint of an emptied entry cell and the Delete key per grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MaterialGridFixture.h"
#include "materials/mteStockDataGrid.h"
#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteStockDataGridTestFile {

using namespace Weldment;
using namespace materialgrid;

namespace {

// Kind 12 has no unit symbol.
class UnitsWithoutKind12 : public mtetest::FakeUnitSystem {
 public:
  // An empty symbol is what the header test needs: casting's "Wall thickness" then stands without
  // brackets, while the plastic and 3D grids still show "(u0)" there.
  CString GetUnitSymbol(int32_t kind) const override {
    return kind == 12 ? CString() : mtetest::FakeUnitSystem::GetUnitSymbol(kind);
  }
};

// Hosts one grid and records the rows it reports as changed. The grid's event holds a raw pointer
// to this object, so a fixture must not be copied or moved once it is built.
template <class Grid>
struct StockGrid {
  StockGrid() : host(Texts(), Texts()) {
    // Subscribed before the grid is set up, so a change reported during setup would land in
    // changes too and not go unnoticed.
    host.grid.RowChanged += std::make_pair(this, &StockGrid::OnRowChanged);
    host.grid.ApplyGridSettings();
    host.grid.SetupGrid();
  }
  void OnRowChanged(ROWCOL row) { changes.push_back(row); }
  mtetest::GridHost<Grid> host;
  std::vector<ROWCOL> changes;
};

// Joins the texts of row 0, the header row, with "|" between them. Counting starts at column 1,
// because column 0 is the row header.
std::string Headers(const CGXGridCore& g) {
  std::string out;
  for (ROWCOL c = 1; c <= g.GetColCount(); ++c) out += (c > 1 ? "|" : "") + g.GetValueRowCol(0, c).ToUtf8();
  return out;
}

}  // namespace

TEST(CastingGrid, HeadersGiveAUnitLessKindNoSuffix) {
  Environment env;
  // The unit system has to be replaced before the grids are built, since the StockGrid constructor
  // applies the settings that write the headers.
  Weldment::SetEditorServices({nullptr, nullptr, std::make_shared<UnitsWithoutKind12>(), Texts()});
  StockGrid<CastingGrid> casting;
  StockGrid<PlasticGrid> plastic;
  StockGrid<ThreeDPrintingGrid> threeD;
  EXPECT_EQ(Headers(casting.host.grid), "Mold cost (u7)|Scrap rate|Wall thickness");
  EXPECT_EQ(Headers(plastic.host.grid), "Default|Mold style|Mold cost (u7)|Scrap rate|Wall thickness (u0)");
  EXPECT_EQ(Headers(threeD.host.grid), "Structural material cost (u7/u2)|Infill (%) |Wall thickness (u0)");
  // Indexed by column, starting with the row header at 0. The plastic grid has five columns, so
  // index 6 asks for a column past the last one and expects 0. Columns 3 and 4 share kind 4.
  const int plasticKinds[] = {1, 2, 3, 4, 4, 6, 0};
  for (ROWCOL c = 0; c < 7; ++c) EXPECT_EQ(plastic.host.grid.GetColumnKind(c), plasticKinds[c]) << c;
  // Kinds belong to a grid's own columns and not to the heading: "Scrap rate" is kind 6 here and
  // kind 4 in the plastic grid.
  EXPECT_EQ(casting.host.grid.GetColumnKind(2), 6);
  EXPECT_EQ(casting.host.grid.GetColumnKind(3), 0);
}

TEST(CastingGrid, SetRowPrintsTheColumnsDecimals) {
  Environment env;
  StockGrid<CastingGrid> f;
  auto& g = f.host.grid;
  // Each column has its own number of decimals: 1250.5 is filled up to four, giving 1250.5000, and
  // 2.26 is rounded to one, giving 2.3.
  g.SetRow(1, 1250.5, 2.26, 3);
  EXPECT_EQ(g.GetRowCount(), 1u);
  EXPECT_EQ(g.GetValueRowCol(1, 1), CString(u"1250.5000"));
  EXPECT_EQ(g.GetValueRowCol(1, 2), CString(u"2.3")) << "one decimal";
  EXPECT_EQ(Interior(g, 1, 2), kWhite);
  g.SetNumberFormat(u",", u"EUR", 0);
  // The row is removed and written again, so that the text checked below was formatted after the
  // change to a decimal comma.
  g.SetRowCount(0);
  g.SetRow(1, 0.5, 1, 4);
  EXPECT_EQ(g.GetValueRowCol(1, 1), CString(u"0,5000"));
}

TEST(PlasticGrid, OnlyOneDefaultRowAndOneEventPerClick) {
  Environment env;
  StockGrid<PlasticGrid> f;
  auto& g = f.host.grid;
  std::vector<ROWCOL> chosen;
  struct Listener {
    std::vector<ROWCOL>& out;
    void On(ROWCOL row) { out.push_back(row); }
  } listener{chosen};
  g.DefaultChosen += std::make_pair(&listener, &Listener::On);
  for (ROWCOL r = 1; r <= 3; ++r) g.SetRow(r, r == 2 ? u"Two plate" : u"Single", 100.0 * r, 2, 1.5);
  // One character per row: a cell value of a single space is the set mark and gives 'x',
  // everything else gives '.'.
  auto marks = [&g] {
    std::string out;
    for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) out += g.GetValueRowCol(r, 1) == CString(u" ") ? 'x' : '.';
    return out;
  };
  // No click has happened yet: the first row is the default as soon as there are rows.
  EXPECT_EQ(marks(), "x..");
  // The clicks run on the same grid, so each expected state builds on the one before. Row 3 takes
  // the mark from row 1; row 0 (the header) and row 4 (past the last of three rows) move nothing
  // and raise nothing; row 1 takes the mark back.
  const struct {
    ROWCOL row;
    const char* marks;
    std::vector<ROWCOL> events;
  } clicks[] = {{3, "..x", {3}}, {0, "..x", {}}, {4, "..x", {}}, {1, "x..", {1}}};
  for (const auto& c : clicks) {
    chosen.clear();
    g.OnClickedButtonRowCol(c.row, 1);
    EXPECT_EQ(marks(), c.marks) << "click on row " << c.row;
    EXPECT_EQ(chosen, c.events) << "click on row " << c.row;
  }
  EXPECT_EQ(g.GetValueRowCol(2, 2), CString(u"Two plate"));
  EXPECT_EQ(CellStyle(g, 2, 2).GetControl(), kCtrlStatic);
}

TEST(PlasticGrid, TheRadioColumnNeverReportsARowChange) {
  Environment env;
  StockGrid<PlasticGrid> f;
  auto& g = f.host.grid;
  g.SetRow(1, u"Single", 100, 2, 1.5);
  g.SetRow(2, u"Double", 200, 2, 1.5);
  // Ending an edit in column 1 succeeds but must leave no trace in changes. The real edit in
  // column 3 below is the one that may report, hence the single entry for row 1.
  EXPECT_TRUE(g.OnEndEditing(1, 1));
  g.SetCurrentCell(1, 3);
  g.SetFocus();
  mrv::ui::TestInput::TypeText(u"150");
  // Leaving the cell is what ends the edit and raises the event.
  ASSERT_TRUE(g.SetCurrentCell(2, 3));
  EXPECT_EQ(f.changes, std::vector<ROWCOL>{1});
}

TEST(CastingGrid, AnEmptiedEntryCellShowsTheHintAgain) {
  Environment env;
  StockGrid<CastingGrid> f;
  auto& g = f.host.grid;
  g.SetRow(1, 1250, 2, 3);
  g.SetCurrentCell(1, 1);
  g.SetFocus();
  // A lone space counts as empty, so the hint comes back instead of a blank text.
  mrv::ui::TestInput::TypeText(u" ");
  ASSERT_TRUE(g.SetCurrentCell(1, 2));
  const CGXStyle hint = CellStyle(g, 1, 1);
  EXPECT_EQ(hint.GetValue(), CString(u"Click to add"));
  EXPECT_EQ(hint.GetTextColor(), kHintTextColor);
  EXPECT_TRUE(hint.GetFont().GetItalic());
}

TEST(ThreeDPrintingGrid, TheDeleteKeyDeletesOnlyInThe3DPrintingGrid) {
  Environment env;
  StockGrid<CastingGrid> casting;
  StockGrid<PlasticGrid> plastic;
  StockGrid<ThreeDPrintingGrid> threeD;
  casting.host.grid.SetRow(1, 1, 2, 3);
  casting.host.grid.SetRow(2, 1, 2, 3);
  plastic.host.grid.SetRow(1, u"A", 1, 2, 3);
  plastic.host.grid.SetRow(2, u"B", 1, 2, 3);
  threeD.host.grid.SetRow(1, 1, 2, 3);
  threeD.host.grid.SetRow(2, 1, 2, 3);
  mteGridBase* grids[] = {&casting.host.grid, &plastic.host.grid, &threeD.host.grid};
  // All three start with two rows, and one is selected. The key returns TRUE in each grid, so only
  // the row count tells whether something was deleted.
  const ROWCOL rowsLeft[] = {2, 2, 1};
  // The flag is static and so shared by all grids. With it off, no question box can hold up the
  // test; it is switched on again at the end for the tests that follow.
  mteGridBase::SetConfirmDelete(FALSE);
  for (size_t i = 0; i < 3; ++i) {
    grids[i]->SelectRange(CGXRange().SetRows(1, 1));
    EXPECT_TRUE(grids[i]->OnDeleteKey(nullptr)) << i;
    EXPECT_EQ(grids[i]->GetRowCount(), rowsLeft[i]) << i;
  }
  mteGridBase::SetConfirmDelete(TRUE);
}

}  // namespace mteStockDataGridTestFile
