// The casting material grid on a test page: columns and the entry row, the block paste and its refusals,
// the veto flags of the page, colours, filters, typed numbers and the life of the row attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MaterialGridFixture.h"
#include "grid/CGXFont.h"
#include "materials/mteCastingMaterialGrid.h"
#include "materials/mtePlasticMaterialGrid.h"
#include "materials/mteThreeDPrintingMaterialGrid.h"
#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCastingMaterialGridTestFile {

using namespace Weldment;
using namespace materialgrid;

namespace {

// Typing leaves the edit open: the text is stored, refused or put back when the current cell moves
// on, so callers follow with SetCurrentCell. Focus is set after the cell is chosen and before the
// keys are sent, since keys go to the focused window.
void TypeInto(mteMaterialFamilyGrid& grid, ROWCOL row, ROWCOL col, const char16_t* text) {
  grid.SetCurrentCell(row, col);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(text);
}

}  // namespace

TEST(mteCastingMaterialGrid, HeadersAndAnEmptyFillLeaveOneEntryRowWithThePrompt) {
  Environment env;
  GridOnPage<mteCastingMaterialGrid> f;
  auto& g = f.host.grid;
  EXPECT_EQ(g.GetColCount(), 4u);
  const char* headers[] = {"Class", "Material", "User name", "Cost (u7/u1)"};
  for (ROWCOL c = 1; c <= 4; ++c) EXPECT_EQ(g.GetValueRowCol(0, c).ToUtf8(), headers[c - 1]);
  const int kinds[] = {1, 3, 3, 3, 9, 4, 6, 0};
  for (ROWCOL c = 0; c < 8; ++c) EXPECT_EQ(g.GetColumnKind(c), kinds[c]) << c;

  // The page's fill of a template without casting materials.
  g.SetRowCount(0);
  // With no rows left, the entry row becomes row 1. The class list is requested before the page
  // hears that the row was added, as the log below shows.
  g.AppendEntryRow();
  ASSERT_EQ(g.GetRowCount(), 1u);
  const CGXStyle prompt = CellStyle(g, 1, 1);
  EXPECT_EQ(prompt.GetValue(), CString(u"<Class>"));
  EXPECT_EQ(prompt.GetTextColor(), kHintTextColor);
  EXPECT_TRUE(prompt.GetFont().GetItalic());
  EXPECT_EQ(prompt.GetControl(), kMaterialGeneralCmbId);
  EXPECT_EQ(prompt.GetInterior(), kMaterialComboInterior);
  EXPECT_EQ(CellStyle(g, 1, 2).GetControl(), kMaterialSpecificCmbId);
  EXPECT_EQ(CellStyle(g, 1, 3).GetControl(), kCtrlEdit);
  EXPECT_EQ(f.page.Log(), "ClassList EntryRowAdded") << "the class list is filled for the entry row";
  // All four data columns are required.
  for (size_t p = 0; p < 3; ++p) g.MarkColumnFilled(p);
  EXPECT_FALSE(g.AreRequiredColumnsFilled());
  g.MarkColumnFilled(3);
  EXPECT_TRUE(g.AreRequiredColumnsFilled());
}

TEST(mteCastingMaterialGrid, ABlockPastedOverRows3To5CommitsEachWrittenDataCell) {
  Environment env;
  GridOnPage<mteCastingMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  ASSERT_EQ(g.GetRowCount(), 5u);
  const UINT csv = g.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  // The quotes keep 1,5 together as one field, and its comma is read as a decimal separator,
  // giving 1.5000. The selection is three rows by two columns, the same shape as the block, so
  // each field has one target cell.
  PutOnClipboard(csv, "Red,\"1,5\"\r\nGreen,2\r\nBlue,\r\n");
  g.SelectRange(CGXRange(3, 3, 5, 4));
  g.OnCommand(kGridCmdPaste, 0);
  // Rows 3 and 4 each commit twice, once for the name and once for the cost. Row 5 is the entry
  // row behind the four filled ones: its name becomes Blue, but it gets no commit.
  EXPECT_EQ(f.page.Log(),
            "PasteRequestedCsv PasteRequestedCsv RowCommit(3,0) RowCommit(3,0) RowCommit(4,0) RowCommit(4,0)");
  EXPECT_EQ(g.GetEditedRow(), 5u) << "the entry row is edited, not committed";
  EXPECT_EQ(Column(g, 3), "Cast steel,Hard cast,Red,Green,Blue");
  EXPECT_EQ(Column(g, 4), "2.5000,3.0000,1.5000,2.0000,") << "an empty pasted text leaves the cell empty";
}

// Each block is checked as a whole before the first write. In the first case the row Red,1 is
// valid and fits, yet it is not written either, because abc follows in the second row.
TEST(mteCastingMaterialGrid, BadInputIsRefusedWithAMessageAndChangesNothing) {
  const struct {
    const char* scenario;
    // The range is given as top, left, bottom, right, so (2, 4, 2, 4) is the single cost cell of
    // row 2, where the three fields of 1,2,3 cannot fit. One value passes the shape test for
    // several cells, which is why abc over two cost cells is refused for its type instead.
    CGXRange selection;
    const char* csv;
    const char16_t* message;
  } cases[] = {
      {"a text in the cost column", CGXRange(1, 3, 2, 4), "Red,1\r\nGreen,abc\r\n", u"The cost is not a number."},
      {"a ragged block", CGXRange(1, 3, 2, 4), "Red,1\r\nGreen\r\n", u"The copied cells do not fit the selection."},
      {"a block larger than the selection", CGXRange(1, 3, 1, 4), "Red,1\r\nGreen,2\r\n",
       u"The copied cells do not fit the selection."},
      {"1,2,3 into one cost cell", CGXRange(2, 4, 2, 4), "1,2,3", u"The copied cells do not fit the selection."},
      {"one text value into cost cells", CGXRange(1, 4, 2, 4), "abc", u"The cost is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment env;
    GridOnPage<mteCastingMaterialGrid> f;
    auto& g = f.host.grid;
    f.Fill(FourRows());
    PutOnClipboard(g.GetClipboard().GetFormatId(mteClipboardFormatCSV), c.csv);
    g.SelectRange(c.selection);
    CString body;
    AnswerMessage(body);
    g.OnCommand(kGridCmdPaste, 0);
    EXPECT_EQ(body, CString(c.message));
    EXPECT_EQ(Column(g, 3), "Cast steel,Hard cast,Light,Thin wall,");
    EXPECT_EQ(Column(g, 4), "2.5000,3.0000,4.2500,5.0000,");
    // Calling rfind with position 0 tests for a prefix. The last log entry being the paste request
    // means that no commit came after it.
    EXPECT_EQ(f.page.log.back().rfind("PasteRequestedCsv", 0), 0u) << "no row or value reached the page";
  }
}

// Input may use a point or a comma whatever the template says; the stored text has the template's
// separator and four decimals, so 7.25 becomes 7,2500 under a comma. Refused text gives way to
// 3.0000, the cost row 2 had before.
TEST(mteCastingMaterialGrid, TypedCostsAreReadWithEitherSeparatorAndOtherTextIsPutBack) {
  const struct {
    const char* scenario;
    const char16_t* separator;
    const char16_t* typed;
    const char* stored;
  } cases[] = {
      {"comma under a point template", u".", u"12,5", "12.5000"},
      {"point under a point template", u".", u"7.25", "7.2500"},
      {"point under a comma template", u",", u"7.25", "7,2500"},
      {"letters", u".", u"abc", "3.0000"},
      {"a sign", u".", u"-5", "3.0000"},
      {"two separators", u".", u"1.2.3", "3.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment env;
    GridOnPage<mteCastingMaterialGrid> f;
    auto& g = f.host.grid;
    f.Fill(FourRows());
    g.SetNumberFormat(c.separator, u"EUR", 0);
    TypeInto(g, 2, 4, c.typed);
    // Leaving the cell ends the edit. The move succeeds after bad text as well, so a wrong cost
    // does not hold the user in the cell.
    ASSERT_TRUE(g.SetCurrentCell(3, 4));
    EXPECT_EQ(g.GetValueRowCol(2, 4).ToUtf8(), c.stored);
    EXPECT_EQ(Column(g, 3), "Cast steel,Hard cast,Light,Thin wall,");
  }
}

// A handler refuses by clearing a flag on the grid, and the flag is set again after the call.
// Otherwise one refusal would also block the later edits, commands or pastes, so the getter is
// expected to be true after a refusal.
TEST(mteCastingMaterialGrid, AHandlerClearingAVetoFlagSkipsTheKitAndTheFlagReArms) {
  Environment env;
  GridOnPage<mteCastingMaterialGrid> f;
  auto& g = f.host.grid;
  Page& page = f.page;
  f.Fill(FourRows());
  ROWCOL row = 0, col = 0;

  page.vetoValidate = true;
  TypeInto(g, 1, 3, u"New name");
  EXPECT_FALSE(g.SetCurrentCell(2, 3));
  g.GetCurrentCell(row, col);
  EXPECT_EQ(row, 1u) << "a refused cell stays current";
  EXPECT_TRUE(g.IsCellAccepted());
  page.vetoValidate = false;

  page.vetoEndEdit = true;
  // Validation passes now, so the move gets as far as ending the edit and is refused there. The
  // text typed above is still in the open editor and is stored by the third attempt.
  EXPECT_FALSE(g.SetCurrentCell(2, 3));
  EXPECT_TRUE(g.IsActiveCurrentCell()) << "editing goes on";
  EXPECT_TRUE(g.IsEndEditAccepted());
  page.vetoEndEdit = false;

  // A handler that throws is ignored: the edit ends and is stored.
  page.throwOnEndEdit = true;
  EXPECT_TRUE(g.SetCurrentCell(2, 3));
  EXPECT_EQ(g.GetValueRowCol(1, 3), CString(u"New name"));
  page.throwOnEndEdit = false;

  page.vetoCommand = true;
  g.OnCommand(kGridCmdUndo, 0);
  EXPECT_EQ(page.Log().find("Undo"), std::string::npos);
  EXPECT_TRUE(g.IsCommandAccepted());
  page.vetoCommand = false;
  g.OnCommand(kGridCmdUndo, 0);
  EXPECT_NE(page.Log().find("Undo"), std::string::npos);

  page.refusePaste = true;
  mteCellArrayClipboardData block;
  block.AddCell(0, u"1");
  EXPECT_FALSE(g.OnPasteCells(block, mteClipboardFormatCSV));
  EXPECT_FALSE(g.OnPasteCells(block, mteClipboardFormatText));
  EXPECT_TRUE(g.IsCsvPasteAllowed());
  EXPECT_TRUE(g.IsTextPasteAllowed());
  page.refusePaste = false;
  EXPECT_TRUE(g.OnPasteCells(block, mteClipboardFormatCSV));
}

TEST(mteCastingMaterialGrid, CopyAndPasteFormatsFollowTheSelection) {
  Environment env;
  GridOnPage<mteCastingMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  // Empties the user name in row 4 for two of the cases: a lone empty cell can be copied as text,
  // while a larger selection containing an empty cell offers no copy format.
  g.SetEditCellText(4, 3, u"");
  const struct {
    const char* scenario;
    CGXRange selection;
    std::vector<mteClipboardFormatsEnum> copy;
    std::vector<mteClipboardFormatsEnum> paste;
  } cases[] = {
      {"names and costs", CGXRange(1, 3, 2, 4), {mteClipboardFormatCSV}, {mteClipboardFormatCSV}},
      {"with an empty cell", CGXRange(3, 3, 4, 4), {}, {mteClipboardFormatCSV}},
      {"one empty user name", CGXRange(4, 3, 4, 3), {mteClipboardFormatText}, {mteClipboardFormatCSV}},
      {"into the entry row", CGXRange(4, 4, 5, 4), {}, {mteClipboardFormatCSV}},
      {"the class column", CGXRange(1, 1, 2, 1), {}, {}},
      {"class to cost", CGXRange(1, 2, 1, 4), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    g.ClearSelection();
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    std::vector<mteClipboardFormatsEnum> copy;
    g.GetCopyFormats(copy);
    EXPECT_EQ(copy, c.copy);
    std::map<int, mteClipboardFormatsEnum> pasteMap;
    g.GetPasteFormats(pasteMap);
    std::vector<mteClipboardFormatsEnum> paste;
    for (const auto& [order, format] : pasteMap) paste.push_back(format);
    EXPECT_EQ(paste, c.paste);
  }
}

TEST(mteCastingMaterialGrid, FilterChoicesPresetTheEntryRow) {
  Environment env;
  GridOnPage<mteCastingMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  const ROWCOL entry = g.GetRowCount();

  // The key is the column: 1 for the class, 2 for the material. The map is passed by reference and
  // used up even when its class is unknown.
  std::map<int, CString> unknown{{1, u"Brass"}};
  g.ApplyFilterChoices(unknown);
  EXPECT_TRUE(unknown.empty()) << "the map is emptied";
  EXPECT_EQ(CellStyle(g, entry, 1).GetControl(), kMaterialGeneralCmbId) << "an unknown class leaves the cell editable";
  EXPECT_EQ(g.GetValueRowCol(entry, 1), CString(u"<Class>"));

  std::map<int, CString> known{{1, u"Steel"}, {2, u"GS-45"}};
  // A known class is fixed in the entry row as static, read-only text carrying the class pointer;
  // the material is handed to the page as a filter.
  g.ApplyFilterChoices(known);
  const CGXStyle cls = CellStyle(g, entry, 1);
  EXPECT_EQ(cls.GetValue(), CString(u"Steel"));
  EXPECT_EQ(cls.GetItemDataPtr(), ClassManager::Steel());
  EXPECT_EQ(cls.GetControl(), kCtrlStatic);
  EXPECT_TRUE(cls.GetReadOnly());
  EXPECT_EQ(f.page.Log(), "MaterialFilter(GS-45)");

  // The class filter back on all classes: the prompt and the class combo again (black, upright).
  g.ResetEntryRowForFilters(8);
  const CGXStyle again = CellStyle(g, entry, 1);
  EXPECT_EQ(again.GetControl(), kMaterialGeneralCmbId);
  EXPECT_EQ(again.GetValue(), CString(u"<Class>"));
  // The first fill shows the prompt in kHintTextColor and italic, while the reset leaves it black,
  // so the prompt's colour alone does not identify an untouched entry row.
  EXPECT_EQ(again.GetTextColor(), kBlack);
  EXPECT_EQ(CellStyle(g, entry, 2).GetControl(), kMaterialSpecificCmbId);
}

TEST(mteCastingMaterialGrid, OpenMaterialComboActivatesTheListOnlyWhenTheListHasEntries) {
  Environment env;
  GridOnPage<mteCastingMaterialGrid> f;
  auto& g = f.host.grid;
  f.Fill(FourRows());
  f.page.materials.clear();
  // The page is asked for the list first, and the current cell moves to the material cell only if
  // the list has entries.
  g.OpenMaterialCombo(2);
  EXPECT_EQ(f.page.Log(), "MaterialList");
  EXPECT_FALSE(g.IsCurrentCell(2, 2)) << "an empty list opens nothing";
  f.page.materials = {u"GS-45", u"GS-52"};
  g.OpenMaterialCombo(2);
  EXPECT_TRUE(g.IsCurrentCell(2, 2));
  EXPECT_TRUE(g.GetSpecificCombo()->IsActive());
  EXPECT_EQ(CellStyle(g, 2, 2).GetItemDataPtr(), nullptr);
}

// Which cells a colour operation repaints, for each grid of the family.
TEST(mteMaterialFamilyGrid, ColourRestoreTable) {
  // The values index the array of grids below, so their order must match that array.
  enum Grid { Casting, Plastic, ThreeD };
  enum Step { WriteCostIntoAddedRow, WriteCostIntoUpdatedCost, WriteNameIntoAddedRow, ResetAll };
  const struct {
    const char* scenario;
    Grid grid;
    Step step;
    const char* row2;    // interiors of columns 0.. of row 2: G 0xF0F0F0, W white, B 0xFACE87, N 0x90EE90, - other
    const char* header;  // the same for the header row
  } cases[] = {
      {"casting: cost into an added row", Casting, WriteCostIntoAddedRow, "-GGWW", "-----"},
      {"casting: cost into an updated cost", Casting, WriteCostIntoUpdatedCost, "-GGWW", "-----"},
      {"casting: name into an added row", Casting, WriteNameIntoAddedRow, "-GGWW", "-----"},
      {"casting: all rows, from column 0, header too", Casting, ResetAll, "GGGWW", "GGGWW"},
      {"plastic: all rows, from column 1", Plastic, ResetAll, "-GGWW", "-GGWW"},
      {"3D: cost into an added row", ThreeD, WriteCostIntoAddedRow, "-GGWWW", "------"},
      {"3D: all rows, from column 1", ThreeD, ResetAll, "-GGWWW", "-GGWWW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment env;
    GridOnPage<mteCastingMaterialGrid> casting;
    GridOnPage<mtePlasticMaterialGrid> plastic;
    GridOnPage<mteThreeDPrintingMaterialGrid> threeD;
    mteMaterialFamilyGrid* grids[] = {&casting.host.grid, &plastic.host.grid, &threeD.host.grid};
    mteMaterialFamilyGrid& g = *grids[c.grid];
    if (c.grid == Casting) casting.Fill(FourRows());
    if (c.grid == Plastic) plastic.Fill(FourRows());
    if (c.grid == ThreeD) threeD.Fill(FourRows());
    // Taken from the layout because the 3D grid has one more column than the casting and plastic
    // grids, as its six-letter patterns show.
    const ROWCOL cost = g.GetLayout().costColumn;
    const ROWCOL entry = g.GetRowCount();
    g.MarkRowAdded(entry);  // the entry row's colours must survive ResetAllRowColors
    switch (c.step) {
      case WriteCostIntoAddedRow:
        g.MarkRowAdded(2);
        g.SetNumberCell4(2, cost, u"9");
        break;
      case WriteCostIntoUpdatedCost:
        g.MarkCostUpdated(2);
        // Checks that the updated colour is there before the write; otherwise a white cost cell
        // afterwards would prove nothing.
        EXPECT_EQ(Interior(g, 2, cost), kCostUpdatedInterior);
        g.SetNumberCell4(2, cost, u"9");
        break;
      case WriteNameIntoAddedRow:
        g.MarkRowAdded(2);
        g.SetEditCellText(2, 3, u"Renamed");
        break;
      case ResetAll:
        g.MarkRowAdded(2);
        g.ResetAllRowColors();
        break;
    }
    // Builds one letter per column, starting with the row header in column 0. So -GGWW reads:
    // header other, class and material grey, user name and cost white.
    auto interiors = [&g](ROWCOL row) {
      std::string out;
      for (ROWCOL col = 0; col <= g.GetColCount(); ++col) {
        const CGXStyle style = CellStyle(g, row, col);
        // A style without an interior gets 0x1, which matches none of the colours below and so
        // comes out as '-'.
        const COLORREF color = style.GetIncludeInterior() ? style.GetInterior() : 0x1;
        out += color == kMaterialComboInterior ? 'G'
               : color == kWhite               ? 'W'
               : color == kHighlightInterior   ? 'B'
               : color == kCostUpdatedInterior ? 'N'
                                               : '-';
      }
      return out;
    };
    EXPECT_EQ(interiors(2), c.row2);
    EXPECT_EQ(interiors(0), c.header);
    // The entry row was painted 0xFACE87 first: no step repaints it.
    EXPECT_EQ(interiors(entry).substr(1), std::string(g.GetColCount(), 'B'));
  }
}

TEST(mteCastingMaterialGrid, RowAttributesLeaveNoLiveInstanceBehind) {
  // The count is not tied to one grid, so the checks below use differences from this start value.
  // Four records with two attributes each make 8, which leaves none for the entry row.
  const int before = mteCellAttribute::LiveCount();
  {
    Environment env;
    GridOnPage<mteCastingMaterialGrid> f;
    auto& g = f.host.grid;
    f.Fill(FourRows());
    EXPECT_EQ(mteCellAttribute::LiveCount() - before, 8) << "one record and one id attribute per row";
    // Writes that do not name the attributes keep them and leave no copies behind.
    g.SetNumberCell4(1, 4, u"7");
    g.MarkRowAdded(1);
    g.SetEditCellText(1, 3, u"Renamed");
    g.ResetAllRowColors();
    g.SetCellControl(1, 1, kMaterialGeneralCmbId);
    g.RestyleUserNameCell(1);
    g.RestyleUserNameCell(1);
    EXPECT_EQ(mteCellAttribute::LiveCount() - before, 8);
    int id = 0;
    EXPECT_TRUE(g.GetCellDBId(1, 3, id, mteAttCastingUserNameId));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(g.GetCellDBId(3, 3, id, mteAttCastingUserNameId));
    EXPECT_EQ(id, 3);
    {
      // The style is a copy that can hold clones of the attributes; the inner block ends its life
      // before the next count.
      const CGXStyle record = CellStyle(g, 1, 0);
      ASSERT_NE(mteFindAttribute<mteCastingUIUserAtt>(record, mteAttCastingMaterialUI), nullptr);
    }
    // The user removes row 2: the page hears it before the row goes, with its attributes.
    f.page.log.clear();
    // Flag 1 marks a removal by the user, and the two attributes of the row go with it: 8 - 2 = 6.
    EXPECT_TRUE(g.RemoveRows(2, 2));
    EXPECT_EQ(f.page.Log(), "RowRemoving(2,1)");
    EXPECT_EQ(mteCellAttribute::LiveCount() - before, 6);
    // A reset of the row count reports each record row with flag 0.
    f.page.log.clear();
    // Rows 2 and 3 are the remaining records past row 1, and row 4 is the entry row, which is not
    // reported. The rows are announced from the bottom up, so each number is still valid when the
    // page hears it.
    g.SetRowCount(1);
    EXPECT_EQ(f.page.Log(), "RowRemoving(3,0) RowRemoving(2,0)");
  }
  EXPECT_EQ(mteCellAttribute::LiveCount(), before) << "the grid took its attributes with it";
}

}  // namespace mteCastingMaterialGridTestFile
