// The behaviours the cut operation, bend method and hem method grids share, as checks each grid's suite
// runs on itself: entry-row completion, the close-up on a stored row, the radio default column, the
// insert commands, emptied values, the CSV paste rules, Enter and typed bad numbers.
#pragma once

#include <string>

#include "SheetMetalOperationGridFixture.h"

namespace sheetmetalgrid {

// Completing the entry row turns its column 1 into an unselected radio, appends an entry row and raises
// RowCommitted with the completed row; the end of editing after the close-up is swallowed once.
template <class Grid>
void CheckEntryRowCompletion() {
  Environment env;
  OperationGridOnPage<Grid> f;
  Grid& g = f.host.grid;
  constexpr ROWCOL value = kValueColumn<Grid>;
  f.Type(3, 2, u"Waterjet");
  if constexpr (kIsMethodGrid<Grid>) {
    f.Type(3, value, u"4.5");
    f.Pick(3, kComboColumn<Grid>, 1);  // "Per batch": the row is complete, committed at once
  } else {
    f.Pick(3, kComboColumn<Grid>, 1);  // "Laser": the page answers 0, the cost is missing
    EXPECT_EQ(g.GetRowCount(), 3u);
    EXPECT_EQ(g.GetCloseUpFlag(), 0) << "the close-up's end of editing was swallowed";
    f.Type(3, value, u"4.5");
    g.SetCurrentCell(3, 2);
  }
  ASSERT_EQ(g.GetRowCount(), 4u) << f.page.log.Text() << " " << Column(g, 2) << " " << Column(g, kValueColumn<Grid>);
  EXPECT_EQ(CellStyle(g, 3, 1).GetControl(), Weldment::kCtrlRadio);
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString());
  EXPECT_EQ(g.GetValueRowCol(4, 2), CString(u"Click to add"));
  EXPECT_EQ(g.GetValueRowCol(3, kComboColumn<Grid>), CString(kIsMethodGrid<Grid> ? u"Per batch" : u"Laser"))
      << "the pick is kept";
  EXPECT_EQ(g.GetValueRowCol(4, kComboColumn<Grid>), CString());
  EXPECT_EQ(CellStyle(g, 4, 1).GetControl(), Weldment::kCtrlStatic);
  EXPECT_NE(f.page.log.Text().find("RowCommitted(3)"), std::string::npos) << f.page.log.Text();
  EXPECT_EQ(f.page.log.Text().find("RowCommitted(4)"), std::string::npos);
  EXPECT_EQ(g.GetEditedRow(), 0u);
  EXPECT_FALSE(g.AreRequiredColumnsFilled()) << "the filled bits were cleared";
}

// A choice on a stored row the page calls incomplete commits nothing and swallows the one end of editing
// after it; leaving the row keeps it and its record (it is never announced as removed).
template <class Grid>
void CheckStoredRowKeptOnLeaving() {
  Environment env;
  OperationGridOnPage<Grid> f;
  Grid& g = f.host.grid;
  if constexpr (kIsMethodGrid<Grid>) {
    // The method grids commit a choice at once; a stored row is left incomplete by emptying its name.
    f.Type(1, 2, u"");
    f.host.Click(2, 3);
    EXPECT_EQ(Column(g, 2), "Fine cut,Rough cut,Click to add") << "the stored name is put back";
  } else {
    f.page.answerComplete = false;
    f.Pick(1, 3, 1);
    EXPECT_EQ(g.GetValueRowCol(1, 3), CString(u"Plasma"));
    EXPECT_EQ(g.GetEditedRow(), 1u);
    EXPECT_EQ(g.GetCloseUpFlag(), 0);
    EXPECT_EQ(f.page.log.Text().find("RowCommitted"), std::string::npos) << f.page.log.Text();
    f.host.Click(2, 2);
    EXPECT_EQ(Column(g, 2), "Fine cut,Rough cut,Click to add");
  }
  EXPECT_EQ(g.GetRowCount(), 3u);
  EXPECT_EQ(f.page.log.Text().find("RowRemoving"), std::string::npos) << f.page.log.Text();
  int id = 0;
  EXPECT_TRUE(g.GetCellDBId(1, 0, id));
  EXPECT_EQ(id, 11);
}

template <class Grid>
void CheckRadioColumn() {
  Environment env;
  OperationGridOnPage<Grid> f;
  Grid& g = f.host.grid;
  f.host.Click(2, 1);
  EXPECT_EQ(Column(g, 1), ", ,");
  f.host.Click(1, 2);
  f.host.Click(2, 1);
  EXPECT_EQ(Column(g, 1), ", ,") << "clicking the default again keeps it";
  f.host.Click(3, 1);
  EXPECT_EQ(Column(g, 1), ", ,") << "the entry row's radio does nothing";
  EXPECT_EQ(f.page.log.Text(), "DefaultChosen(2) DefaultChosen(2)");
}

template <class Grid>
void CheckInsertCommands() {
  const struct {
    ROWCOL current;
    UINT command;
    bool inserts;
  } cases[] = {
      {1, 32886, true}, {3, 32886, true}, {1, 32885, true}, {2, 32885, false}, {3, 32885, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " on row " + std::to_string(c.current));
    Environment env;
    OperationGridOnPage<Grid> f;
    Grid& g = f.host.grid;
    g.SetCurrentCell(c.current, 2);
    g.SendMessage(WM_COMMAND, c.command, 0);
    ASSERT_EQ(g.GetRowCount(), c.inserts ? 4u : 3u);
    if (!c.inserts) continue;
    const ROWCOL inserted = c.command == 32886 ? c.current : c.current + 1;
    EXPECT_EQ(Current(g), std::to_string(inserted) + ",1");
    EXPECT_EQ(g.GetEditedRow(), inserted);
    EXPECT_EQ(CellStyle(g, inserted, 1).GetControl(), Weldment::kCtrlRadio);
    EXPECT_EQ(g.GetValueRowCol(inserted, 2), CString());
  }
}

template <class Grid>
void CheckEmptiedValueShowsZero() {
  Environment env;
  OperationGridOnPage<Grid> f;
  Grid& g = f.host.grid;
  f.Type(1, kValueColumn<Grid>, u"");
  g.SetCurrentCell(2, 2);
  EXPECT_EQ(g.GetValueRowCol(1, kValueColumn<Grid>), CString(u"0.0000"));
  EXPECT_EQ(g.GetRowCount(), 3u);
}

// CSV goes into the value column of data rows only, as numbers above 0.00001; a refused block changes no
// cell and raises nothing, and the paste command tells why.
template <class Grid>
void CheckCsvPaste() {
  constexpr ROWCOL v = kValueColumn<Grid>;
  const std::string pasted = kIsMethodGrid<Grid> ? "ValueCommitted" : "ValuesPasted";
  const struct {
    const char* scenario;
    CGXRange selection;
    const char* csv;
    const char* values;  // the value column afterwards
    std::string events;
    const char16_t* message;
  } cases[] = {
      {"two numbers", CGXRange(1, v, 2, v), "3\r\n\"4,5\"\r\n", "3.0000,4.5000,", pasted + "(1) " + pasted + "(2)", nullptr},
      {"one value on two cells", CGXRange(1, v, 2, v), "7", "7.0000,7.0000,", pasted + "(1) " + pasted + "(2)", nullptr},
      {"zero", CGXRange(1, v), "0", nullptr, "", u"Enter a number greater than zero."},
      {"a negative number", CGXRange(1, v), "-3", nullptr, "", u"Enter a number greater than zero."},
      {"a text", CGXRange(1, v), "abc", nullptr, "", u"Enter a number greater than zero."},
      {"wider than the selection: the cells beyond it are left out", CGXRange(1, v), "1,2,3", "1.0000,1.2500,",
       pasted + "(1)", nullptr},
      {"reaching the entry row", CGXRange(2, v, 3, v), "1\r\n2\r\n", nullptr, "",
       u"The copied cells do not fit the selection."},
      {"with the name column", CGXRange(1, 2, 1, v), "1,2", nullptr, "", u"The copied cells do not fit the selection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment env;
    OperationGridOnPage<Grid> f;
    Grid& g = f.host.grid;
    PutCsv(g, c.csv);
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    CString body;
    if (c.message) AnswerMessage(body);
    g.SendMessage(WM_COMMAND, Weldment::kGridCmdPaste, 0);
    EXPECT_EQ(Column(g, v), c.values ? c.values : "2.5000,1.2500,");
    EXPECT_EQ(f.page.log.Text(), c.events);
    if (c.message) {
      EXPECT_EQ(body, CString(c.message));
    }
  }
}

template <class Grid>
void CheckTypedBadNumbers() {
  for (const char16_t* typed : {u"0", u"-3", u"1,2,3", u"abc"}) {
    SCOPED_TRACE(CString(typed).ToUtf8());
    Environment env;
    OperationGridOnPage<Grid> f;
    Grid& g = f.host.grid;
    f.Type(1, kValueColumn<Grid>, typed);
    g.SetCurrentCell(2, 2);
    EXPECT_EQ(g.GetValueRowCol(1, kValueColumn<Grid>), CString(u"2.5000"));
    EXPECT_EQ(f.page.log.Text(), "") << "the page hears nothing";
    EXPECT_EQ(Current(g), "2,2");
  }
}

}  // namespace sheetmetalgrid
