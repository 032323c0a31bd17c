// The end-cut page on a template built through the store: what it loads and how the filters narrow it,
// choosing, typing, the duplicate message, pasting, deleting and undoing through the window layer, and the
// saved file read back with sqlite3.
#include <gtest/gtest.h>

#include "CDPIHelper_c.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"

#include <filesystem>
#include <functional>
#include <string>

#include "EndCutTab.h"
#include "KeyedCostPageTemplates.h"
#include "MachiningPageHost.h"
#include "mvmBarFullInfo.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace EndCutTabTestFile {

using Weldment::Machining::EndCutTab;
using Weldment::machiningoperationpagefixture::EndCuts;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningpagehost::PageEnvironment;
using Host = Weldment::machiningpagehost::PageHost<EndCutTab>;
using mrv::ui::TestInput;


// Columns 1 to 3 each have a combo of their own. Column 4, the speed, has none and would fall into
// the default branch, so speeds go through Type and only the three key columns through Pick.
Weldment::mteGridCmb* ComboOf(Host& host, ROWCOL col) {
  switch (col) {
    case 1: return host.grid().GetClassCombo();
    case 2: return host.grid().GetMaterialCombo();
    default: return host.grid().GetMachineCombo();
  }
}

void Pick(Host& host, ROWCOL row, ROWCOL col, const char16_t* text) { host.Pick(row, col, ComboOf(host, col), text); }

TEST(EndCutTab, LoadsTheRowsWithTheirIdsAndListsEachClassOnce) {
  struct Case {
    // 0 shows a decimal point and 1 a decimal comma. Under 1 the commas in the expected text serve
    // twice: "12,5000,15,0000," is 12.5 followed by 15.
    int delimiter;
    const char* speeds;
  } cases[] = {{0, "12.5000,15.0000,20.0000,-3.0000,"}, {1, "12,5000,15,0000,20,0000,-3,0000,"}};
  // The host takes the delimiter when it is constructed, so each case builds its own template and
  // page.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    PageEnvironment environment;
    EndCuts t;
    Host host(t.counting.get(), c.delimiter);
    EXPECT_EQ(host.grid().GetRowCount(), 0u) << "hidden pages hold no rows";
    host.Show();
    ASSERT_EQ(host.grid().GetRowCount(), 5u) << "four rows and the entry row";
    // Column joins the cells of all rows with commas, the entry row included. The text ends in a
    // comma because the entry row's material is still empty.
    EXPECT_EQ(host.Column(2), "S235,S235,S355,AlMg,") << "by class, then material";
    EXPECT_EQ(host.Column(3), "Saw A,Saw B,Saw A,Saw B,");
    // A stored negative speed shows in fixed notation like any other.
    EXPECT_EQ(host.Column(4), c.speeds);
    // With a row alone, Id gives the id of the stored cost; with a column from 1 to 3 it gives the
    // id behind that cell: class, material or machine.
    EXPECT_EQ(host.Id(1), t.s235A);
    EXPECT_EQ(host.Id(4), t.almgB);
    EXPECT_EQ(host.Id(4, 1), t.lightClass);
    EXPECT_EQ(host.Id(2, 2), t.s235);
    EXPECT_EQ(host.Id(2, 3), t.sawB);
    EXPECT_EQ(host.Id(5), -1) << "the entry row has no id";
    EXPECT_EQ(host.Cell(5, 1), "<Class>");
    // "Bars" has rows for two materials and is listed once.
    EXPECT_EQ(host.FilterItems(1), "None|Bars|Light");
    // The materials follow their classes and not the alphabet, so AlMg of class Light comes after
    // the two of Bars.
    EXPECT_EQ(host.FilterItems(2), "None|S235|S355|AlMg");
    EXPECT_EQ(host.FilterItems(3), "None|Saw A|Saw B");
  }
}

// The plain template has no end cuts, unlike EndCuts with its four, so each filter checked here
// offers only "None" and the grid only its entry row.
TEST(EndCutTab, AnEmptyTableListsNoClassAndShowsTheEntryRowOnly) {
  PageEnvironment environment;
  OperationPageTemplate t;
  Host host(t.counting.get());
  host.Show();
  EXPECT_EQ(host.grid().GetRowCount(), 1u);
  EXPECT_EQ(host.FilterItems(1), "None");
  EXPECT_EQ(host.FilterItems(2), "None");
}

// The class and machine filters leave the material of the entry row open, while the material
// filter fills it in. One AlMg row thus reads "AlMg,AlMg", and the three rows of Bars end in a
// comma.
TEST(EndCutTab, FiltersNarrowTheRowsAndPresetTheEntryRow) {
  struct Case {
    const char* scenario;
    int filter;
    const char16_t* choice;
    const char* materials;  // column 2 of the data rows and the entry row
    // Text the class filter shows afterwards. Choosing AlMg moves it to Light, the class of that
    // material; choosing a machine leaves it at "None".
    const char* classFilter;
  } cases[] = {
      {"class Bars", 1, u"Bars", "S235,S235,S355,", "Bars"},
      {"material AlMg moves the class filter", 2, u"AlMg", "AlMg,AlMg", "Light"},
      {"machine Saw A", 3, u"Saw A", "S235,S355,", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    EndCuts t;
    Host host(t.counting.get());
    host.Show();
    host.ChooseFilter(c.filter, c.choice);
    EXPECT_EQ(host.Column(2), c.materials);
    CString shown;
    host.Filter(1).GetLBText(host.Filter(1).GetCurSel(), shown);
    EXPECT_EQ(shown.ToUtf8(), c.classFilter);
  }
  PageEnvironment environment;
  EndCuts t;
  Host host(t.counting.get());
  host.Show();
  host.ChooseFilter(1, u"Light");
  EXPECT_EQ(host.FilterItems(2), "None|AlMg") << "a class narrows the material filter";
  // Showing the page and choosing a filter may load the table too, so the count is taken just
  // before the second choice and only its growth is checked.
  const int loads = t.counting->Count("GetEndCutOperationCostTable");
  host.ChooseFilter(1, u"Light");
  EXPECT_EQ(t.counting->Count("GetEndCutOperationCostTable"), loads) << "the applied entry again loads nothing";
}

// The three choices of the key stay in the grid, and the accepted speed triggers the single store
// call. That call is one undo step, and the filters are then filled again.
TEST(EndCutTab, ANewRowIsStoredWhenItsSpeedIsAcceptedAndListedInTheFilters) {
  PageEnvironment environment;
  EndCuts t;
  Host host(t.counting.get());
  host.Show();
  // The number is taken before typing. Once the row is stored it names the stored row, and the new
  // entry row is one below it.
  const ROWCOL row = host.Entry();
  EXPECT_EQ(host.FilterItems(2), "None|S235|S355|AlMg") << "a bar without end cuts is not listed";
  Pick(host, row, 1, u"Bars");
  Pick(host, row, 2, u"S460");
  Pick(host, row, 3, u"Saw A");
  EXPECT_EQ(t.counting->Count("SetEndCutOperationCost"), 0) << "nothing before the speed";
  host.Type(row, 4, u"33.5");
  EXPECT_EQ(t.counting->Count("SetEndCutOperationCost"), 1);
  ASSERT_EQ(host.Entry(), row + 1) << "a fresh entry row";
  EXPECT_GT(host.Id(row), 0);
  EXPECT_DOUBLE_EQ(t.Speed(host.Id(row)), 33.5);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  EXPECT_EQ(t.Rows(), 5);
  // S460 now has an end cut and takes its place among the materials of Bars, before AlMg.
  EXPECT_EQ(host.FilterItems(2), "None|S235|S355|S460|AlMg");
}

// Class, material and machine form the key. Bars/S355/Saw A is already row 3, and both edits of
// stored rows would turn them into Bars/S235/Saw A, which is row 1.
TEST(EndCutTab, AKeyAlreadyCostedIsRefusedBeforeTheSpeedAndThRowPutBack) {
  struct Case {
    const char* scenario;
    ROWCOL row;  // 0: the entry row
    std::function<void(Host&, ROWCOL)> edit;
    const char* after;  // columns 1 to 4 of the row afterwards
  } cases[] = {
      {"a new row", 0,
       [](Host& h, ROWCOL r) {
         Pick(h, r, 1, u"Bars");
         Pick(h, r, 2, u"S355");
         Pick(h, r, 3, u"Saw A");
       },
       "<Class>|||"},
      {"a stored row's machine", 2, [](Host& h, ROWCOL r) { Pick(h, r, 3, u"Saw A"); }, "Bars|S235|Saw B|15.0000"},
      {"a stored row's material", 3, [](Host& h, ROWCOL r) { Pick(h, r, 2, u"S235"); }, "Bars|S355|Saw A|20.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    EndCuts t;
    Host host(t.counting.get());
    host.Show();
    // A 0 is resolved only here, because the entry row's number depends on how many rows the page
    // has loaded.
    const ROWCOL row = c.row ? c.row : host.Entry();
    CString body;
    // The answer has to be waiting before the edit, since the message comes up while the last
    // combo choice is being handled.
    gridtestkit::AnswerMessage(body);
    c.edit(host, row);
    EXPECT_EQ(body.ToUtf8(), "#4284");
    EXPECT_EQ(t.counting->Count("SetEndCutOperationCost"), 0);
    // The four cells are joined with "|". "<Class>|||" is therefore an entry row back at its
    // prompt with material, machine and speed empty.
    EXPECT_EQ(host.Row(row, 4), c.after);
    EXPECT_EQ(t.real->GetUndoCount(), 0);
  }
}

TEST(EndCutTab, SpeedCellsTakeDigitsAndOneSeparatorOnly) {
  struct Case {
    const char* scenario;
    int delimiter;
    const char16_t* typed;  // null: the stored text is cleared
    const char* message;
    // The checks below take 12.5 to mean that nothing was stored. A new case with an accepted
    // value must therefore use another number, or it would expect no undo step and no store call.
    double stored;  // speed of the S235/Saw A row (row 1) afterwards
  } cases[] = {
      {"comma under ','", 1, u"1,5", "", 1.5},
      {"point under ','", 1, u"1.5", "#4162", 12.5},
      {"a sign", 0, u"-1", "#4162", 12.5},
      {"two separators", 0, u"0,0,1", "#4162", 12.5},
      {"clearing a stored speed keeps it", 0, nullptr, "", 12.5},
      {"the same value again stores nothing", 0, u"12.5", "", 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    EndCuts t;
    Host host(t.counting.get(), c.delimiter);
    host.Show();
    CString body;
    if (*c.message) gridtestkit::AnswerMessage(body);
    if (c.typed) host.Type(1, 4, c.typed);
    else host.Clear(1, 4);
    // Escape gives up the refused text, so the cell is no longer being edited when the stored
    // speed is read.
    if (*c.message) TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_DOUBLE_EQ(t.Speed(t.s235A), c.stored);
    EXPECT_EQ(t.real->GetUndoCount(), c.stored != 12.5 ? 1 : 0);
    EXPECT_EQ(t.counting->Count("SetEndCutOperationCost"), c.stored != 12.5 ? 1 : 0);
  }
}

// Three separate delete calls reach the store, yet they are grouped as one undo step. A single
// Undo brings back all three rows and leaves the undo count at 0.
TEST(EndCutTab, DeletingThreeRowsIsOneUndoStep) {
  PageEnvironment environment;
  EndCuts t;
  Host host(t.counting.get());
  host.Show();
  host.DeleteRows(1, 3);
  EXPECT_EQ(t.counting->Count("DeleteEndCutOperationCost"), 3);
  EXPECT_EQ(t.Rows(), 1);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  EXPECT_EQ(host.Column(2), "AlMg,");
  host.Undo();
  EXPECT_EQ(t.Rows(), 4);
  EXPECT_EQ(t.real->GetUndoCount(), 0);
  EXPECT_EQ(host.Column(2), "S235,S235,S355,AlMg,");
}

// The paste goes into column 4 of rows 1 to 3. A single value fills all three, a block gives one
// line to each row, and row 4 keeps -3 because it lies outside the selection.
TEST(EndCutTab, OnePasteIsOneUndoStepAndABadPasteWritesNothing) {
  struct Case {
    const char* scenario;
    std::string csv;
    const char* message;
    const char* speeds;
    int undo;
  } cases[] = {
      {"one value into three rows", "7.25", "", "7.2500,7.2500,7.2500,-3.0000,", 1},
      {"a block of three", "1\n2\n3\n", "", "1.0000,2.0000,3.0000,-3.0000,", 1},
      {"a word", "abc", "#4099", "12.5000,15.0000,20.0000,-3.0000,", 0},
      {"a sign in the block", "1\n-2\n3\n", "#4099", "12.5000,15.0000,20.0000,-3.0000,", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    EndCuts t;
    Host host(t.counting.get());
    host.Show();
    CString body;
    gridtestkit::AnswerMessage(body);
    // All values are checked before the first is written: in the block 1, -2, 3 the sign in the
    // second line also keeps the valid 1 out of row 1.
    host.PasteInto(1, 3, 4, c.csv);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Column(4), c.speeds);
    EXPECT_EQ(t.real->GetUndoCount(), c.undo);
    if (c.undo == 1) {
      host.Undo();
      EXPECT_DOUBLE_EQ(t.Speed(t.s355A), 20.0);
      EXPECT_DOUBLE_EQ(t.Speed(t.s235B), 15.0);
    }
  }
}

TEST(EndCutTab, TheSavedFileHoldsTheEditedSpeedAndTheOthersAtFullPrecision) {
  PageEnvironment environment;
  EndCuts t;
  // Five decimals are one more than the grid shows, so a speed written back from its cell text
  // would be seen as changed in the saved file.
  const int32_t id = t.AddEndCut(t.almg, t.sawA, 0.12345);
  t.Settle();
  Host host(t.counting.get());
  host.Show();
  // Rows are found by id because the page orders them by class and material, not by when they were
  // added. The result is 0, which is no data row, if no row has the id.
  auto rowOf = [&](int32_t rowId) {
    for (ROWCOL row = 1; row < host.Entry(); ++row)
      if (host.Id(row) == rowId) return row;
    return ROWCOL(0);
  };
  EXPECT_EQ(host.Cell(rowOf(id), 4), "0.1235");
  // Only the S235/Saw B row is edited. The added row must still be saved as 0.12345, not as the
  // 0.1235 on display.
  host.Type(rowOf(t.s235B), 4, u"16");
  const std::filesystem::path file = t.SaveCopy("endcut.mrvctm");
  // Ordering by id lists the rows as they were added, so the extra AlMg/Saw A row comes last.
  EXPECT_EQ(SqliteOutput(file, "SELECT id_specific_material, id_machine, surface_speed FROM EndCutOperationCost "
                               "ORDER BY id"),
            std::to_string(t.s235) + "|" + std::to_string(t.sawA) + "|12.5\n" + std::to_string(t.s235) + "|" +
                std::to_string(t.sawB) + "|16.0\n" + std::to_string(t.s355) + "|" + std::to_string(t.sawA) +
                "|20.0\n" + std::to_string(t.almg) + "|" + std::to_string(t.sawB) + "|-3.0\n" +
                std::to_string(t.almg) + "|" + std::to_string(t.sawA) + "|0.12345");
  std::filesystem::remove(file);
}

}  // namespace EndCutTabTestFile

namespace EndCutTabTestFile {

TEST(EndCutTab, PicturesOfTheFilledPageMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      // The inner block destroys the page, template and environment before the DPI is set back and
      // before GDI+ is shut down.
      PageEnvironment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      EndCuts t;
      // The size is given for 96 DPI and scaled: 700 by 260 becomes 1050 by 390 at 144.
      Host host(t.counting.get(), 1, MulDiv(700, dpi, 96), MulDiv(260, dpi, 96));
      host.Show();
      // Pending painting is carried out at once, so the picture is taken of a finished page.
      host.page.UpdateWindow();
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "EndCutTab" + std::to_string(dpi), "endcut");
    }
    // The DPI is shared by the whole process. It is set back to 96 and the helper is dropped
    // again, so that later tests do not start with the last scale.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace EndCutTabTestFile
