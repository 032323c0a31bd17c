// The cuts main grid on a test page: the layouts by mode and number format, the rows the page appends
// from texts and values, the unit cell by unit type, the chained key combos, commands and their veto,
// the value column's paste (handed to the page), Enter, the row key attribute and the pictures.
#include <gtest/gtest.h>

#include "SheetMetalGridFixture.h"
#include "controls/mteGridCmb.h"
#include "mteCellAttributes.h"
#include "sheetmetal/mteCutsMainGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCutsMainGridTestFile {

using namespace Weldment;
namespace smg = sheetmetalgrid;
using mrv::ui::TestInput;

namespace {

// The cut page's side: refills the key lists on opening, vetoes commands on demand and logs.
struct CutsPage {
  // The handlers are bound to the address of this object, so it must stay where it was built for
  // as long as the grid raises events.
  explicit CutsPage(mteCutsMainGrid& g) : grid(g) {
    grid.GeneralComboChanged += std::make_pair(this, &CutsPage::OnClassList);
    grid.UserNameComboChanged += std::make_pair(this, &CutsPage::OnMaterialList);
    grid.ThicknessComboChanged += std::make_pair(this, &CutsPage::OnThicknessList);
    grid.OperationComboChanged += std::make_pair(this, &CutsPage::OnCutList);
    grid.CommandReceived += std::make_pair(this, &CutsPage::OnCommand);
    grid.CopyAsRequested += std::make_pair(this, &CutsPage::OnCopyAs);
    grid.ModifyRequested += std::make_pair(this, &CutsPage::OnModify);
    grid.UndoRequested += std::make_pair(this, &CutsPage::OnUndo);
    grid.PasteBlockRequested += std::make_pair(this, &CutsPage::OnPasteBlock);
    grid.PasteValueRequested += std::make_pair(this, &CutsPage::OnPasteValue);
    grid.ValidateCell += std::make_pair(this, &CutsPage::OnValidate);
  }
  // The old items are cleared first. The lists are filled again on each opening, and without the
  // reset the entries would pile up.
  static void Fill(mteGridCmb* combo, std::initializer_list<const char16_t*> items) {
    combo->ResetContent();
    for (const char16_t* item : items) combo->AddString(item);
  }
  void OnClassList(mteGridCmb* c) { log.Add("ClassList"), Fill(c, {u"Aluminium", u"Steel"}); }
  void OnMaterialList(mteGridCmb* c, mteGridCmb*) { log.Add("MaterialList"), Fill(c, {u"DC01", u"S235"}); }
  void OnThicknessList(mteGridCmb* c) { log.Add("ThicknessList"), Fill(c, {u"1.0000", u"2.0000"}); }
  void OnCutList(mteGridCmb* c) { log.Add("CutList"), Fill(c, {u"Laser"}); }
  // A menu or accelerator command carries 0 in its second parameter, while a control's
  // notification carries its window handle. Notifications are therefore kept out of the log, but
  // the veto below applies to both.
  void OnCommand(WPARAM w, LPARAM l) {
    if (l == 0) log.Add("Command", LOWORD(w));
    // The refusal is set while the grid is still raising the event, so the grid can read it as
    // soon as the handler returns.
    if (veto) grid.SetCommandAccepted(FALSE);
  }
  void OnCopyAs() { log.Add("CopyAs"); }
  void OnModify() { log.Add("Modify"); }
  void OnUndo() { log.Add("Undo"); }
  // Logs the number of rows in the block, not its contents: two pasted lines appear as
  // PasteBlock(2).
  void OnPasteBlock(const mteCellArrayClipboardData& b) { log.Add("PasteBlock", b.GetRowCount()); }
  void OnPasteValue(const mteCellArrayClipboardData& b, mteClipboardFormatsEnum) {
    log.Add("PasteValue(" + b.GetFirstCell().ToUtf8() + ")");
  }
  void OnValidate(ROWCOL row, ROWCOL col) { log.Add("Validate", row, col); }

  mteCutsMainGrid& grid;
  smg::EventLog log;
  // Read at each command, so a test can switch it on halfway through.
  bool veto = false;
};

// A cut grid on its page: two stored costs and the entry row.
struct CutsOnPage {
  // Without arguments this is the cut page with thickness values. Setting copyAs or modify to 1
  // gives the layouts without value columns, and numberFormat 0 turns the thickness column into
  // gauges.
  explicit CutsOnPage(int copyAs = 0, int modify = 0, int numberFormat = 1)
      : host(smg::Texts(), smg::Texts(), copyAs, modify), page(host.grid) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 560, 200);
    // Set before the setup, so that the columns are laid out with the format already known.
    g.SetNumberFormatFlag(numberFormat);
    g.ApplyGridSettings();
    g.SetupGrid();
    // The last argument is the unit type: 1 makes the unit cell read u7/u0. The cost text 2.5 is
    // shown with four decimals, as 2.5000.
    g.AppendRowFromTexts(u"Steel", u"DC01", u"1.0000", u"Laser", u"2.5", u"0.5", 1);
    g.AppendRowFromTexts(u"Steel", u"S235", u"2.0000", u"Laser", u"3", u"0", 2);
    g.AppendEntryRow();
    // Events raised while the rows were built are dropped, so the tests compare just what their
    // own steps cause.
    page.log.Clear();
    TestInput::Reset();
  }
  // Must stay above the page, because members are built in this order and the page takes a
  // reference to the grid inside the host.
  mtetest::GridHost<mteCutsMainGrid> host;
  CutsPage page;
};

// Joins the cells of a row with bars, from column 1 on, so the row header is left out. Row 0 gives
// the column headers, and an empty cell shows as two bars in a row.
std::string CutsRow(const CGXGridCore& g, ROWCOL row) {
  std::string out;
  for (ROWCOL c = 1; c <= g.GetColCount(); ++c) out += (c > 1 ? "|" : "") + g.GetValueRowCol(row, c).ToUtf8();
  return out;
}

}  // namespace

TEST(mteCutsMainGrid, ModesAndNumberFormatsGiveTheirColumns) {
  // Either mode alone brings the grid down to the four key columns. The number format works
  // independently of it, changing the header and the kind of column 3.
  const struct {
    const char* scenario;
    int copyAs, modify, numberFormat;
    ROWCOL columns;
    const char* headers;
    int thicknessKind;
  } cases[] = {
      {"the cut page, thickness values", 0, 0, 1, 7, "Class|Name|Thickness|Cut||Unit|Extra cost (u7)", 4},
      {"the cut page, gauges", 0, 0, 0, 7, "Class|Name|Gauge|Cut||Unit|Extra cost (u7)", 5},
      {"copy as", 1, 0, 1, 4, "Class|Name|Thickness|Cut", 4},
      {"modify", 0, 1, 0, 4, "Class|Name|Gauge|Cut", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    smg::Environment env;
    CutsOnPage f(c.copyAs, c.modify, c.numberFormat);
    auto& g = f.host.grid;
    EXPECT_EQ(g.GetColCount(), c.columns);
    EXPECT_EQ(CutsRow(g, 0), c.headers);
    EXPECT_EQ(g.GetColumnKind(3), c.thicknessKind);
    // Holds for the four-column layouts too, where column 5 does not exist: the kind does not
    // depend on the columns being shown.
    EXPECT_EQ(g.GetColumnKind(5), 6);
    EXPECT_EQ(CutsRow(g, 1), c.columns == 7 ? "Steel|DC01|1.0000|Laser|2.5000|u7/u0|0.5000" : "Steel|DC01|1.0000|Laser")
        << "no value cells without the value columns";
  }
}

TEST(mteCutsMainGrid, AppendedRowsFollowTheirTextsValuesAndUnitTypes) {
  smg::Environment env;
  CutsOnPage f;
  auto& g = f.host.grid;
  // Removes the rows of the fixture, the entry row included, so the four rows appended below are
  // numbered 1 to 4.
  g.SetRowCount(0);
  g.AppendRowFromTexts(u"All", u"", u"All", u"Laser", u"1", u"2", 0);
  g.AppendRowFromTexts(u"Steel", u"DC01", u"1.0000", u"Laser", u"1", u"2", 3);
  // The flag before the unit type decides the decimals of the cost: 1.25 becomes 1.2500 with true
  // here and 1.250000 with false in the next row. The extra cost keeps four decimals in both.
  g.AppendRowFromValues(u"Steel", u"DC01", 0.0, u"Laser", u"1.25", u"0", true, 2);
  g.AppendRowFromValues(u"Steel", u"DC01", 1.5, u"Laser", u"1.25", u"0", false, 4);
  EXPECT_EQ(CutsRow(g, 1), "All||All|Laser|1.0000||2.0000");
  EXPECT_EQ(CutsRow(g, 2), "Steel|DC01|1.0000|Laser|1.0000|u7/u23|2.0000");
  EXPECT_EQ(CutsRow(g, 3), "Steel|DC01||Laser|1.2500|u7/u20|0.0000") << "thickness 0 shows empty";
  EXPECT_EQ(CutsRow(g, 4), "Steel|DC01|1.5000|Laser|1.250000||0.0000") << "6 decimals without the choice";
  const CGXStyle all = smg::CellStyle(g, 1, 1);
  EXPECT_EQ(all.GetControl(), kCtrlStatic);
  EXPECT_TRUE(all.GetFont().GetItalic());
  EXPECT_EQ(all.GetTextColor(), kHintTextColor);
  EXPECT_EQ(smg::CellStyle(g, 1, 2).GetControl(), kMaterialUserNameCmbId) << "an empty text gets the combo";
  EXPECT_EQ(smg::CellStyle(g, 1, 6).GetControl(), kCtrlStatic) << "unit type 0";
  EXPECT_EQ(smg::CellStyle(g, 2, 6).GetControl(), kUnitsCmbId);
  EXPECT_EQ(smg::CellStyle(g, 4, 6).GetControl(), kCtrlStatic) << "unit type 4";
  EXPECT_EQ(smg::CellStyle(g, 3, 1).GetControl(), kMaterialGeneralCmbId) << "values never compare with 33064";
}

TEST(mteCutsMainGrid, AKeyComboOpensOnlyAfterTheColumnToItsLeftAndSteersThere) {
  smg::Environment env;
  CutsOnPage f;
  auto& g = f.host.grid;
  EXPECT_EQ(smg::CellStyle(g, 3, 1).GetValue(), CString(u"<Class>"));
  EXPECT_TRUE(smg::CellStyle(g, 3, 1).GetFont().GetItalic());
  // The material cell still holds no choice, so a click on the thickness must leave its list
  // closed and move the current cell one column to the left.
  f.host.Click(3, 3);
  EXPECT_FALSE(g.GetThicknessCombo()->GetDroppedState()) << "no material chosen";
  EXPECT_EQ(smg::Current(g), "3,2");
  // Class and material are written straight into the cells, which fulfils the condition without
  // opening their lists.
  g.SetValueRange(CGXRange(3, 1), u"Steel");
  g.SetValueRange(CGXRange(3, 2), u"DC01");
  f.page.log.Clear();
  f.host.Click(3, 3);
  // Two clicks are sent but a single ThicknessList is expected, so the list must be refilled once
  // and be open at the end.
  f.host.Click(3, 3);
  EXPECT_TRUE(g.GetThicknessCombo()->GetDroppedState());
  EXPECT_EQ(f.page.log.Text(), "ThicknessList");
  // Closes the thickness list before the cut combo is opened by a call instead of a click.
  TestInput::Key(VK_ESCAPE);

  f.page.log.Clear();
  g.OpenCutCombo(3);
  // Just the first event is compared, so others may follow it. The lookup needs a log that is not
  // empty.
  EXPECT_EQ(f.page.log.lines.front(), "CutList");
  EXPECT_EQ(smg::Current(g), "3,4");
  EXPECT_TRUE(g.GetCutCombo()->IsActive());
}

TEST(mteCutsMainGrid, CommandsReachThePageAndAVetoIsSwallowedOnce) {
  smg::Environment env;
  CutsOnPage f;
  auto& g = f.host.grid;
  for (UINT command : {33054u, 33055u, 32883u}) g.SendMessage(WM_COMMAND, command, 0);
  // Each command is reported in general form before its own event, which gives the page the chance
  // to refuse it in between.
  EXPECT_EQ(f.page.log.Text(), "Command(33054) CopyAs Command(33055) Modify Command(32883) Undo");
  f.page.log.Clear();
  f.page.veto = true;
  for (UINT command : {33054u, 33055u, 32883u}) g.SendMessage(WM_COMMAND, command, 0);
  EXPECT_EQ(f.page.log.Text(), "Command(33054) Command(33055) Command(32883)");
  // After three refusals the flag is back to accepted, so a veto lasts for one command and the
  // next one starts afresh.
  EXPECT_TRUE(g.IsCommandAccepted());
}

TEST(mteCutsMainGrid, PastesIntoTheValueColumnGoToThePageAndBadBlocksAreRefused) {
  // The selection decides which event the page gets: a block over stored rows arrives as
  // PasteBlock with its row count, a single value in the entry row as PasteValue with its text.
  // Refused blocks raise neither and name their message instead.
  const struct {
    const char* scenario;
    CGXRange selection;
    const char* csv;
    const char* events;
    const char16_t* message;
  } cases[] = {
      {"a block over data rows", CGXRange(1, 5, 2, 5), "4\r\n5\r\n", "PasteBlock(2)", nullptr},
      {"one value into the entry row", CGXRange(3, 5), "4", "PasteValue(4)", nullptr},
      {"reaching column 6", CGXRange(1, 5, 1, 6), "4,5", "", u"The copied cells do not fit the selection."},
      {"zero", CGXRange(1, 5), "0", "", u"Enter a number greater than zero."},
      {"a signed number on two cells", CGXRange(1, 5, 2, 5), "+3", "", u"Enter a number greater than zero."},
      {"wider than the selection: the page takes what falls on it", CGXRange(1, 5), "1,2,3", "PasteBlock(1)",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    smg::Environment env;
    CutsOnPage f;
    auto& g = f.host.grid;
    smg::PutCsv(g, c.csv);
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    CString body;
    if (c.message) smg::AnswerMessage(body);
    f.page.veto = false;
    g.SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    // The paste command is reported in every case, even when the block is then refused. The space
    // is added just when an event follows, so the text matches the way the log joins its lines.
    EXPECT_EQ(f.page.log.Text(), std::string("Command(32891)") + (*c.events ? " " : "") + c.events);
    // Checked after accepted pastes too: the page receives the data and the stored costs 2.5 and 3
    // remain.
    EXPECT_EQ(smg::Column(g, 5), "2.5000,3.0000,") << "the grid writes no cell";
    if (c.message) {
      EXPECT_EQ(body, CString(c.message));
    }
  }
}

TEST(mteCutsMainGrid, EnterMovesDownInTheCostAndExtraCostColumns) {
  // The first two cases step down one row in the same column. The third starts in the entry row,
  // the last one, where there is nothing below and the cell stays current.
  const struct {
    ROWCOL row, col;
    const char* after;
  } cases[] = {{1, 5, "2,5"}, {2, 7, "3,7"}, {3, 5, "3,5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    smg::Environment env;
    CutsOnPage f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.row, c.col);
    // The key goes to the window with the focus, so the grid must have it before Enter is sent.
    g.SetFocus();
    TestInput::Key(VK_RETURN);
    EXPECT_EQ(smg::Current(g), c.after);
  }
}

TEST(mteCutsMainGrid, TypedCostsThatAreNotNumbersAboveZeroArePutBack) {
  for (const char16_t* typed : {u"0", u"-3", u"1,2,3", u"abc"}) {
    SCOPED_TRACE(CString(typed).ToUtf8());
    smg::Environment env;
    CutsOnPage f;
    auto& g = f.host.grid;
    g.SetCurrentCell(1, 5);
    g.SetFocus();
    TestInput::TypeText(typed);
    // Leaving the cell is what triggers the check. The stored 2.5000 must be back afterwards, and
    // the log must lack even a Validate event.
    g.SetCurrentCell(2, 5);
    EXPECT_EQ(g.GetValueRowCol(1, 5), CString(u"2.5000"));
    EXPECT_EQ(f.page.log.Text(), "") << "the page hears nothing";
  }
}

TEST(mteCutsMainGrid, SetCellOperationCostKeyReplacesTheRowKey) {
  smg::Environment env;
  // Counted before the grid exists, so attributes alive elsewhere do not disturb the comparisons,
  // which look at the difference.
  const int before = mteCellAttribute::LiveCount();
  {
    CutsOnPage f;
    auto& g = f.host.grid;
    // Both calls address the header cell of row 1. The second must replace the first: the
    // operation id read back is 6, not 5, and the identifier 8, not 7.
    SetCellOperationCostKey(nullptr, 1, 0, mteAttCostingOperationCostKey, &g, {3, 4, 5}, 7);
    SetCellOperationCostKey(nullptr, 1, 0, mteAttCostingOperationCostKey, &g, {3, 4, 6}, 8);
    EXPECT_EQ(mteCellAttribute::LiveCount() - before, 1) << "the cell keeps one key";
    // Kept in a local variable, since the key found below is looked up in this style and used on
    // the following lines.
    const CGXStyle style = smg::CellStyle(g, 1, 0);
    const auto* key = mteFindAttribute<mteCostingOperationCostKeyAtt>(style, mteAttCostingOperationCostKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetKey().operation_id, 6);
    EXPECT_EQ(key->GetIdentifier(), 8);
    EXPECT_EQ(g.GetValueRowCol(1, 0), CString(u"1")) << "the row number stays";
  }
  // The grid went out of scope with the block above, so the key must have been released with it.
  EXPECT_EQ(mteCellAttribute::LiveCount(), before);
}

TEST(mteCutsMainGrid, PicturesMatchTheirReferences) {
  // Two modes at two resolutions give four pictures, from CutsMainGrid96 to CutsMainGridCopyAs144.
  for (int copyAs : {0, 1})
    for (int dpi : {96, 144}) {
      SCOPED_TRACE(std::to_string(copyAs) + " " + std::to_string(dpi));
      smg::PictureServices services;
      smg::DpiScope scope(dpi);
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      mtetest::GridHost<mteCutsMainGrid> host(smg::Texts(), smg::Texts(), copyAs, 0);
      auto& g = host.grid;
      host.dialog.MoveWindow(20, 20, s(660), s(160));
      g.MoveWindow(0, 0, s(640), s(120));
      g.SetNumberFormatFlag(1);
      g.ApplyGridSettings();
      g.SetupGrid();
      g.SetAutoColumnWidths(FALSE);
      const int widths[] = {80, 70, 80, 70, 100, 80, 120};
      // Bounded by the real column count: the cut page uses all seven widths, while copy as takes
      // the first four and ends at the cut column.
      for (ROWCOL c = 1; c <= g.GetColCount(); ++c) g.SetColWidth(c, c, s(widths[c - 1]));
      // The copy-as layout has no cost column, so the header is set for the cut page only.
      if (!copyAs) g.SetCostHeader(u"Cost", 7, 0);
      g.AppendRowFromTexts(u"All", u"All", u"All", u"Laser", u"1.5", u"0", 0);
      g.AppendRowFromTexts(u"Steel", u"DC01", u"1.0000", u"Laser", u"2.5", u"0.5", 1);
      g.AppendRowFromTexts(u"Steel", u"S235", u"2.0000", u"Plasma", u"3", u"0", 2);
      for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
      g.AppendEntryRow();
      // Three rows were appended before it, so the entry row is row 4. It gets its height
      // separately because it did not exist when the loop ran.
      g.SetRowHeight(4, 4, s(20));
      // Row 2 is painted blue and row 3 green, which leaves row 1 and the entry row without a
      // highlight for comparison.
      g.HighlightRowBlue(2);
      g.HighlightRowGreen(3);
      smg::ExpectPictureMatches(g.m_hWnd, std::string(copyAs ? "CutsMainGridCopyAs" : "CutsMainGrid") +
                                              std::to_string(dpi));
    }
}

}  // namespace mteCutsMainGridTestFile
