// The cut-plate stock page on a template built through the store: what it loads and how the filters
// narrow it (the thickness filter by value), choosing, typing, the duplicate message, pasting, deleting and
// undoing through the window layer, and the saved file read back with sqlite3.
#include <gtest/gtest.h>

#include "CDPIHelper_c.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"

#include <filesystem>
#include <functional>
#include <string>

#include "CutPlateStockTab.h"
#include "KeyedCostPageTemplates.h"
#include "MachiningPageHost.h"
#include "mteMachiningCopyAsPages.h"
#include "mvmPlateFullInfo.h"
#include "pages/mteModifyCopyAsDlg.h"

#include "ui/mfc/ModalRunner.h"
#include <algorithm>

// Batched with other test files: what this file declares stays in its own namespace.
namespace CutPlateStockTabTestFile {

using Weldment::Machining::CutPlateStockTab;
using Weldment::machiningoperationpagefixture::Plates;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningpagehost::PageEnvironment;
using Host = Weldment::machiningpagehost::PageHost<CutPlateStockTab>;
using mrv::ui::TestInput;


// Columns 1 to 3 are class, material and machine; any other column falls through to the thickness
// combo. Pass only the key columns 1 to 4, since the time column 5 would get the thickness combo
// too.
Weldment::mteGridCmb* ComboOf(Host& host, ROWCOL col) {
  switch (col) {
    case 1: return host.grid().GetClassCombo();
    case 2: return host.grid().GetMaterialCombo();
    case 3: return host.grid().GetOperationCombo();
    default: return host.grid().GetThicknessCombo();
  }
}

void Pick(Host& host, ROWCOL row, ROWCOL col, const char16_t* text) { host.Pick(row, col, ComboOf(host, col), text); }

// Searches the data rows by stored id, because a row's position depends on the loaded set and its
// order. The entry row is left out, and 0, the header row, means not found.
ROWCOL RowOf(Host& host, int32_t id) {
  for (ROWCOL row = 1; row < host.Entry(); ++row)
    if (host.Id(row) == id) return row;
  return 0;
}

// Runs once per decimal separator. The expected time list joins cells with commas too, so under
// delimiter 1 the text "2,25,0,00," reads as the two cells 2,25 and 0,00.
TEST(CutPlateStockTab, LoadsTheRowsWithTheirIdsAndOneThicknessEntryPerValue) {
  struct Case {
    int delimiter;
    const char* thicknesses;
    const char* times;
  } cases[] = {{0, "None|2.0000|3.0000|5.0000", "2.25,0.00,1.25,1.50,"},
               {1, "None|2,0000|3,0000|5,0000", "2,25,0,00,1,25,1,50,"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    PageEnvironment environment;
    Plates t;
    Host host(t.counting.get(), c.delimiter);
    // Has to be checked before Show(), which is what loads the rows.
    EXPECT_EQ(host.grid().GetRowCount(), 0u) << "hidden pages hold no rows";
    host.Show();
    ASSERT_EQ(host.grid().GetRowCount(), 5u) << "four rows and the entry row";
    EXPECT_EQ(host.Column(2), "Alu 1,Steel 1,Steel 1,Steel 2,");
    // The 0.00 in the expected list is the Steel 1/Laser row, whose stored 0.004 disappears at two
    // decimals.
    EXPECT_EQ(host.Column(5), c.times);
    const ROWCOL row = RowOf(host, t.steel2Laser);
    ASSERT_NE(row, 0u);
    EXPECT_EQ(host.Id(row, 3), t.laser);
    // Steel 1 and Steel 2 both show 2.0000 but have separate thickness rows. The cell must carry
    // the id of Steel 2's own row, or an edit would store the wrong plate.
    EXPECT_EQ(host.Id(row, 4), t.steel2Thin);
    EXPECT_EQ(host.FilterItems(1), "None|Steel|Alu");
    EXPECT_EQ(host.FilterItems(3), "None|Laser|Plasma");
    // 2 and 2.000000001 are one value.
    EXPECT_EQ(host.FilterItems(4), c.thicknesses);
    EXPECT_FALSE(host.grid().IsRowHidden(host.Entry()));
  }
}

// Uses the base template instead of Plates, so there is no plate to price. The entry row still
// counts as row 1 and is hidden, not removed.
TEST(CutPlateStockTab, WithoutAnyPlateTheEntryRowIsHidden) {
  PageEnvironment environment;
  OperationPageTemplate t;
  Host host(t.counting.get());
  host.Show();
  ASSERT_EQ(host.grid().GetRowCount(), 1u);
  EXPECT_EQ(host.FilterItems(4), "None");
  EXPECT_TRUE(host.grid().IsRowHidden(1));
}

// Each case gets a fresh page, so the filters don't add up. The thickness list follows the class
// and material filters: Steel drops 3.0000, which only Alu 1 has. The machine filter leaves it
// whole, so Plasma still lists 2.0000 although its two rows have 3 and 5.
TEST(CutPlateStockTab, FiltersNarrowTheRowsAndTheThicknessFilterTakesEveryRowOfItsValue) {
  struct Case {
    const char* scenario;
    int filter;
    const char16_t* choice;
    const char* materials;  // column 2 of the data rows
    const char* thicknesses;
  } cases[] = {
      {"thickness 2 reaches both Thickness rows of that value", 4, u"2.0000", "Steel 1,Steel 2,",
       "None|2.0000|3.0000|5.0000"},
      {"class Steel narrows the thickness filter", 1, u"Steel", "Steel 1,Steel 1,Steel 2,", "None|2.0000|5.0000"},
      {"material Alu 1", 2, u"Alu 1", "Alu 1,", "None|3.0000"},
      {"machine Plasma", 3, u"Plasma", "Alu 1,Steel 1,", "None|2.0000|3.0000|5.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Plates t;
    Host host(t.counting.get());
    host.Show();
    host.ChooseFilter(c.filter, c.choice);
    std::string materials;
    // Each data row adds its material and a comma, so the comparison checks count and order as
    // well as names. The entry row is excluded.
    for (ROWCOL row = 1; row < host.Entry(); ++row) materials += host.Cell(row, 2) + ",";
    EXPECT_EQ(materials, c.materials);
    EXPECT_EQ(host.FilterItems(4), c.thicknesses);
  }
}

// Fills the entry row from left to right under the comma separator. The four key picks only
// collect values; the accepted time triggers the single store call.
TEST(CutPlateStockTab, ANewRowIsStoredOnThePlateStockTypeWhenItsTimeIsAccepted) {
  PageEnvironment environment;
  Plates t;
  Host host(t.counting.get(), 1);
  host.Show();
  const ROWCOL row = host.Entry();
  Pick(host, row, 1, u"Alu");
  Pick(host, row, 2, u"Alu 1");
  Pick(host, row, 3, u"Laser");
  Pick(host, row, 4, u"3,0000");
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 0) << "nothing before the time";
  host.Type(row, 5, u"1,5");
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 1);
  // The former entry row keeps its index and becomes the stored row, so the id is read from the
  // same row below.
  ASSERT_EQ(host.Entry(), row + 1) << "a fresh entry row";
  const int32_t id = host.Id(row);
  ASSERT_GT(id, 0);
  auto stored = t.real->GetCutOperationCostById(id, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->time_per_cut_length, 1.5);
  EXPECT_EQ(stored->thickness_id, t.alu1Plate);
  EXPECT_EQ(stored->machine_id, t.laser);
  EXPECT_EQ(stored->stock_type_id, t.plateStockTypeId);
  // The four picks and the typed time together form one undo step.
  EXPECT_EQ(t.real->GetUndoCount(), 1);
}

// Both cases end on Steel 1/Plasma/5, which is already stored. The refusal comes with the pick
// that completes the key: the entry row goes back to its empty state, and a stored row gets back
// its old key and time.
TEST(CutPlateStockTab, AnEqualKeyIsRefusedAndTheRowPutBack) {
  struct Case {
    const char* scenario;
    int32_t Plates::*row;  // null: the entry row
    std::function<void(Host&, ROWCOL)> edit;
    const char* after;
  } cases[] = {
      {"a new row", nullptr,
       [](Host& h, ROWCOL r) {
         Pick(h, r, 1, u"Steel");
         Pick(h, r, 2, u"Steel 1");
         Pick(h, r, 3, u"Plasma");
         Pick(h, r, 4, u"5.0000");
       },
       "<Class>||||"},
      {"a stored row moved to another material", &Plates::alu1Plasma,
       [](Host& h, ROWCOL r) {
         Pick(h, r, 1, u"Steel");
         Pick(h, r, 2, u"Steel 1");
         Pick(h, r, 4, u"5.0000");
       },
       "Alu|Alu 1|Plasma|3.0000|2.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Plates t;
    Host host(t.counting.get());
    host.Show();
    // The table holds a pointer to member because the ids exist only once this case's own Plates
    // is built; it is resolved against that object here.
    const ROWCOL row = c.row ? RowOf(host, t.*c.row) : host.Entry();
    CString body;
    // The answer must be prepared before the edit, since the message box opens inside the last
    // pick and would otherwise wait for input.
    gridtestkit::AnswerMessage(body);
    c.edit(host, row);
    EXPECT_EQ(body.ToUtf8(), "#4284");
    EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 0);
    EXPECT_EQ(host.Row(row, 5), c.after);
    EXPECT_EQ(t.real->GetUndoCount(), 0);
  }
}

// Each pick can invalidate the key parts after it, and while one is open nothing may be written.
// The final key Steel 1/Plasma/2 is free, because Steel 1 has Laser at 2 and Plasma at 5.
TEST(CutPlateStockTab, AStoredRowMovedToAnotherMaterialStoresNothingUntilItsKeyIsComplete) {
  PageEnvironment environment;
  Plates t;
  Host host(t.counting.get());
  host.Show();
  const ROWCOL row = RowOf(host, t.alu1Plasma);
  Pick(host, row, 1, u"Steel");  // Alu 1 is no Steel material
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 0);
  Pick(host, row, 2, u"Steel 1");  // Steel 1 has no plate of 3
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 0);
  Pick(host, row, 4, u"2.0000");
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 1);
  // Looked up under the original id: the move updates the row in place, and its time of 2.25 goes
  // with it.
  auto stored = t.real->GetCutOperationCostById(t.alu1Plasma, 0);
  EXPECT_EQ(stored->material_id, t.steel1);
  EXPECT_EQ(stored->thickness_id, t.steel1Thin);
  EXPECT_DOUBLE_EQ(stored->time_per_cut_length, 2.25);
}

// Checks what a time cell accepts under each separator, always on the Steel 1/Plasma row, which is
// loaded with 1.25.
TEST(CutPlateStockTab, TimeCellsTakeDigitsAndOneSeparatorOnly) {
  struct Case {
    const char* scenario;
    int delimiter;
    const char16_t* typed;  // null: the stored text is cleared
    const char* message;
    double stored;  // time of the Steel 1/Plasma row afterwards
  } cases[] = {
      {"comma under ','", 1, u"1,5", "", 1.5},
      {"point under ','", 1, u"1.5", "#4162", 1.25},
      {"a sign", 0, u"-1", "#4162", 1.25},
      {"two separators", 1, u"0,0,1", "#4162", 1.25},
      {"clearing a stored time keeps it", 0, nullptr, "", 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Plates t;
    Host host(t.counting.get(), c.delimiter);
    host.Show();
    CString body;
    if (*c.message) gridtestkit::AnswerMessage(body);
    const ROWCOL row = RowOf(host, t.steel1Plasma);
    if (c.typed) host.Type(row, 5, c.typed);
    else host.Clear(row, 5);
    // After a refusal Escape gives up the pending edit, so the checks below see the stored value
    // and not an open cell.
    if (*c.message) TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_DOUBLE_EQ(t.Time(t.steel1Plasma), c.stored);
    // 1.25 is the loaded time, so an undo step is expected exactly when the case stores a
    // different one.
    EXPECT_EQ(t.real->GetUndoCount(), c.stored != 1.25 ? 1 : 0);
  }
}

// The cell shows 0.00 for a stored 0.004. If a key change took the time from the cell text, it
// would write 0, so the page has to carry the loaded number along.
TEST(CutPlateStockTab, LeavingTheTimeOfAnotherRowKeepsASmallStoredTime) {
  PageEnvironment environment;
  Plates t;
  Host host(t.counting.get());
  host.Show();
  const ROWCOL row = RowOf(host, t.steel1Laser);
  ASSERT_EQ(host.Cell(row, 5), "0.00");
  // Entering the cell and leaving it unchanged, then changing the machine: 0.004 is kept.
  host.Type(row, 5, u"");
  Pick(host, row, 3, u"Plasma");
  Pick(host, row, 4, u"2.0000");
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 1);
  // Reads the value from a saved copy with SQL, since the page's two decimals could not tell 0.004
  // from 0. The query returns its columns joined by '|'.
  const std::filesystem::path file = t.SaveCopy("cutplate-time.mrvctm");
  EXPECT_EQ(SqliteOutput(file, "SELECT id_operation, time_per_cut_length FROM CutOperationCost WHERE id = " +
                                   std::to_string(t.steel1Laser)),
            std::to_string(t.plasma) + "|0.004");
  std::filesystem::remove(file);
}

// Three separate delete calls reach the store but share one undo step, so a single Undo brings
// back all three rows in their old order.
TEST(CutPlateStockTab, DeletingThreeRowsIsOneUndoStep) {
  PageEnvironment environment;
  Plates t;
  Host host(t.counting.get());
  host.Show();
  host.DeleteRows(1, 3);
  EXPECT_EQ(t.counting->Count("DeleteCutOperationCost"), 3);
  EXPECT_EQ(t.Rows(), 1);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  host.Undo();
  EXPECT_EQ(t.Rows(), 4);
  EXPECT_EQ(host.Column(2), "Alu 1,Steel 1,Steel 1,Steel 2,");
}

// Pastes into rows 1 to 3 of the time column. One value fills the whole range, so 0.5 gives three
// times 0.50 while row 4 keeps 1.50. A refused value leaves cells, store and undo count as they
// were.
TEST(CutPlateStockTab, OnePasteIsOneUndoStepAndABadPasteWritesNothing) {
  struct Case {
    const char* scenario;
    std::string csv;
    const char* message;
    const char* times;
    int undo;
  } cases[] = {
      {"one value into three rows", "0.5", "", "0.50,0.50,0.50,1.50,", 1},
      {"a word", "abc", "#4099", "2.25,0.00,1.25,1.50,", 0},
      {"a sign", "-1", "#4099", "2.25,0.00,1.25,1.50,", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Plates t;
    Host host(t.counting.get());
    host.Show();
    CString body;
    gridtestkit::AnswerMessage(body);
    host.PasteInto(1, 3, 5, c.csv);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Column(5), c.times);
    EXPECT_EQ(t.real->GetUndoCount(), c.undo);
    if (c.undo == 1) {
      host.Undo();
      // Asks the store as well as the cells: after the undo the cell reads 0.00 for both 0.004 and
      // 0.
      EXPECT_DOUBLE_EQ(t.Time(t.steel1Laser), 0.004);
      EXPECT_EQ(host.Column(5), "2.25,0.00,1.25,1.50,");
    }
  }
}

}  // namespace CutPlateStockTabTestFile

namespace CutPlateStockTabTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

// The page under its title: the copy-as dialog chooses its page by it.
struct TitledHost : Weldment::machiningpagehost::PageHost<CutPlateStockTab> {
  explicit TitledHost(Weldment::MachiningTemplateInterface* pTemplate)
      : PageHost(pTemplate, 0, 900, 500, u"Cut plate") {}
};

// Picks an entry of a key combo on row 1 of the dialog's grid.
void PickInCopyDialog(ModalContext& ctx, ROWCOL col, const char16_t* text) {
  // Call this from a modal handler while the dialog is open. A failed ASSERT leaves only this
  // helper, so the handler carries on and can still close the dialog.
  auto* dialog = dynamic_cast<Weldment::mteModifyCopyAsDlg*>(ctx.Dialog());
  auto* page = dialog ? dynamic_cast<Weldment::Machining::CutPlateStockCopyAsModifyTab*>(dialog->GetPage()) : nullptr;
  ASSERT_NE(page, nullptr);
  auto& grid = page->GetGrid();
  // Slot 0 is empty so that the grid columns 1 to 4 index the array directly.
  Weldment::mteGridCmb* combos[] = {nullptr, grid.GetClassCombo(), grid.GetMaterialCombo(), grid.GetOperationCombo(),
                                    grid.GetThicknessCombo()};
  Weldment::machiningpagehost::PickInCell(grid, 1, col, combos[col], text);
}

// The three selected rows share only the class. Material, machine and thickness differ and read
// "All", and the common record has id 0 because it stands for no single stored row.
TEST(CutPlateStockTab, TheCommonRecordKeepsSharedKeysAndMarksTheOthers) {
  PageEnvironment environment;
  Plates t;
  TitledHost host(t.counting.get());
  host.Show();
  const ROWCOL a = RowOf(host, t.steel1Laser);
  // Steel 1 / Laser / 2, Steel 1 / Plasma / 5, Steel 2 / Laser / 2.000000001 and the entry row, which is dropped.
  host.grid().SetCurrentCell(a, 1);
  // The range runs from Steel 1/Laser in row 2 to the entry row 5, four rows of which three become
  // records.
  host.grid().SelectRange(CGXRange().SetRows(a, host.Entry()));
  host.page.GatherSelectedRecords();
  const auto& common = host.page.GetCommonRecord();
  EXPECT_EQ(host.page.GetCopyAsRecords().size(), 3u);
  EXPECT_EQ(common.general_name.ToUtf8() + "|" + common.material_name.ToUtf8() + "|" + common.machine_name.ToUtf8() +
                "|" + common.extra_text.ToUtf8(),
            "Steel|All|All|All");
  EXPECT_EQ(common.general_id, t.steelClass);
  EXPECT_EQ(common.id, 0);

}

TEST(CutPlateStockTab, CopyAsWritesTheRowWithItsOwnTimeAndOneUndoTakesItBack) {
  PageEnvironment environment;
  Plates t;
  TitledHost host(t.counting.get());
  host.Show();
  const ROWCOL a = RowOf(host, t.steel1Laser);
  host.grid().SetCurrentCell(a, 1);
  host.grid().SelectRange(CGXRange().SetRows(a, a));
  // The handler has to be registered first, because OpenCopyAsDialog runs the modal dialog and
  // returns only when it is closed. OK stays disabled until the key differs from the source's.
  ModalRunner::Expect([&](ModalContext& ctx) {
    EXPECT_FALSE(::IsWindowEnabled(ctx.Item(IDOK)));
    PickInCopyDialog(ctx, 3, u"Plasma");
    EXPECT_TRUE(::IsWindowEnabled(ctx.Item(IDOK)));
    ctx.Click(IDOK);
  });
  host.page.OpenCopyAsDialog(1, 0);
  EXPECT_EQ(t.counting->Count("SetCutOperationCost"), 1);
  EXPECT_EQ(t.Rows(), 5);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  std::vector<double> copied;
  // The copy is recognised by an id above alu1Plasma's, which relies on no other original row
  // having a larger one.
  for (ROWCOL row = 1; row < host.Entry(); ++row)
    if (host.Id(row) > t.alu1Plasma) {
      EXPECT_EQ(gridtestkit::CellStyle(host.grid(), row, 5).GetInterior(), COLORREF(0xFACE87)) << row;
      EXPECT_EQ(host.Cell(row, 3), "Plasma");
      copied.push_back(t.Time(host.Id(row)));
    }
  // 0.004 stays 0.004: the loaded time, not the 2-decimal text.
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<double>{0.004}));
  host.Undo();
  EXPECT_EQ(t.Rows(), 4);
}

}  // namespace CutPlateStockTabTestFile

namespace CutPlateStockTabTestFile {

// Draws the same page at 96 and 144 dpi and compares each picture with its own reference.
TEST(CutPlateStockTab, PicturesOfTheFilledPageMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      PageEnvironment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      Plates t;
      // The window grows with the DPI so both pictures show the same content: 700 by 260 at 96 dpi
      // becomes 1050 by 390 at 144.
      Host host(t.counting.get(), 1, MulDiv(700, dpi, 96), MulDiv(260, dpi, 96));
      host.Show();
      // Forces the pending paint now, so the picture is not taken of an undrawn window.
      host.page.UpdateWindow();
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "CutPlateStockTab" + std::to_string(dpi), "cutplate");
    }
    // DPI and helper are process-wide, so they are restored for the tests that run after this one
    // in the same batch.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace CutPlateStockTabTestFile
