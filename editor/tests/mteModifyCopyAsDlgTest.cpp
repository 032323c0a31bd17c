// The copy-as and modify dialog driven by the scripted modal runner: the page it chooses by title, its
// caption, its OK button, Cancel; the drill copy page's writes (copy as, modify, skipped and failed rows);
// and the drill page's commands around it (common record, one undo step, colours, scroll, messages), with
// the saved file read back with sqlite3.
#include <gtest/gtest.h>

#include "CDPIHelper_c.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DrillTab.h"
#include "MillTab.h"
#include "MachiningPageHost.h"
#include "mteMachiningCopyAsPages.h"
#include "pages/mteModifyCopyAsDlg.h"

#include "ui/mfc/ModalRunner.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteModifyCopyAsDlgTestFile {

using Weldment::mteModifyCopyAsDlg;
using Weldment::mvmDrillMachineCostInfo;
using Weldment::Machining::DrillCopyAsModifyTab;
using Weldment::Machining::DrillTab;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::OperationPageTexts;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningpagehost::PageEnvironment;
// The drill page under its title (the dialog chooses its page by it).
struct Host : Weldment::machiningpagehost::PageHost<DrillTab> {
  // The height can be chosen so that a test can make the grid too low for its rows and observe
  // scrolling.
  explicit Host(Weldment::MachiningTemplateInterface* pTemplate, int height = 500)
      : PageHost(pTemplate, 0, 900, height, u"Drilling") {}
};
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;

// Three drilling rows of class Steel (shown in this order): Steel 1 / Drill B / Center drill,
// Steel 2 / Drill A / Twist drill, Steel 2 / Drill B / Twist drill.
struct ThreeSteelRows : OperationPageTemplate {
  // After the material and machine come tool type, D, Fr, S and the comment, as the saved table
  // shows later. 5.00004 and 90.12345 carry enough decimals to reveal a value that was rounded on
  // its way. The tests count undo steps from zero, so adding these rows must leave none behind.
  ThreeSteelRows() {
    first = AddDrill(steel1, drillB, 2, 5.00004, 0.1, 80.0, u"first");
    second = AddDrill(steel2, drillA, 1, 6.0, 0.2, 90.12345, u"second");
    third = AddDrill(steel2, drillB, 1, 7.0, 0.3, 100.0, u"third");
    Settle();
  }
  // Reads from the real template and not the counting one. An unknown id gives a default record,
  // so a missing row shows up as a failed comparison and not as a crash.
  mvmDrillMachineCostInfo Stored(int32_t id) {
    auto record = real->GetDrillCostById(id);
    return record ? *record : mvmDrillMachineCostInfo();
  }
  int32_t first = 0, second = 0, third = 0;
};

// Returns null after noting a failure when the dialog or its page is of another type, so callers
// that go on to use the page must check it first. A fatal assertion is not possible here because
// the function returns a value.
DrillCopyAsModifyTab* PageOf(ModalContext& ctx) {
  auto* dialog = dynamic_cast<mteModifyCopyAsDlg*>(ctx.Dialog());
  auto* page = dialog ? dynamic_cast<DrillCopyAsModifyTab*>(dialog->GetPage()) : nullptr;
  EXPECT_NE(page, nullptr) << "no drill copy page";
  return page;
}

// Picks an entry of a key combo on row 1 of the dialog's grid, as the user does.
void PickInDialog(ModalContext& ctx, ROWCOL col, const char16_t* text) {
  // A failed assertion leaves only this helper; the calling script carries on with its next step.
  DrillCopyAsModifyTab* page = PageOf(ctx);
  ASSERT_NE(page, nullptr);
  auto& grid = page->GetGrid();
  // The array is indexed by grid column, and columns of keys start at 1, so entry 0 is a filler.
  // Valid columns are 1 to 4: class, material, machine, tool type.
  Weldment::mteGridCmb* combos[] = {nullptr, grid.GetClassCombo(), grid.GetMaterialCombo(), grid.GetMachineCombo(),
                                    grid.GetToolTypeCombo()};
  Weldment::machiningpagehost::PickInCell(grid, 1, col, combos[col], text);
}

bool OkEnabled(ModalContext& ctx) { return ::IsWindowEnabled(ctx.Item(IDOK)) != FALSE; }

// Selects data rows first..last of the page's grid (and the entry row with `withEntry`).
void SelectRows(Host& host, ROWCOL first, ROWCOL last, bool withEntry = false) {
  // With the entry row included, the range runs from the first row to the entry row and the last
  // row given is ignored.
  host.grid().SetCurrentCell(first, 1);
  host.grid().SelectRange(CGXRange().SetRows(first, withEntry ? host.Entry() : last));
}

// Joins the four key columns into one text, such as "Steel|Steel 2|Drill A|Twist drill", so that a
// whole row is compared at once.
std::string RowKeys(const Weldment::DrillMainGrid& grid, ROWCOL row) {
  std::string out;
  for (ROWCOL col = 1; col <= 4; ++col) out += (col > 1 ? "|" : "") + grid.GetValueRowCol(row, col).ToUtf8();
  return out;
}

TEST(mteModifyCopyAsDlg, ChoosesItsPageByTitleAndOpensNothingForAnUnknownOne) {
  // The lower-case "drilling" shows that the title is matched with regard to case: it finds no
  // page, just like an unknown title.
  struct Case {
    const char16_t* title;
    bool drillPage, turnPage;
  } cases[] = {{u"Drilling", true, false},
               {u"Turning", false, true},
               {u"drilling", false, false},
               {u"Unknown", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.title).ToUtf8());
    PageEnvironment environment;
    OperationPageTemplate t;
    mteModifyCopyAsDlg dialog(nullptr, t.real, nullptr, OperationPageTexts(), 3, 1, 0, c.title, 0);
    EXPECT_EQ(dynamic_cast<DrillCopyAsModifyTab*>(dialog.GetPage()) != nullptr, c.drillPage);
    EXPECT_EQ(dynamic_cast<Weldment::Machining::TurnCopyAsModifyTab*>(dialog.GetPage()) != nullptr, c.turnPage);
    // Titles with a page are done here, since running their dialog would need a script to close
    // it.
    if (c.drillPage || c.turnPage) continue;
    EXPECT_EQ(dialog.GetPage(), nullptr);
    CString body;
    // The answer has to be prepared before DoModal, because the message appears and is closed
    // inside that call. Its text is left in body for the check afterwards.
    gridtestkit::AnswerMessage(body);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NE(body.Find(u"No copy page for"), -1) << body.ToUtf8();
  }
}

TEST(mteModifyCopyAsDlg, CaptionFollowsTheModeAndOkWaitsForADifferingChoice) {
  struct Case {
    int copyAs, modify;
    const char* caption;
  } cases[] = {{1, 0, "Copy as caption"}, {0, 1, "Modify caption"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    PageEnvironment environment;
    ThreeSteelRows t;
    Host host(t.counting.get());
    host.Show();
    SelectRows(host, 2, 3);
    std::string caption;
    std::vector<bool> ok;
    int rows = 0;
    WORD machineControl = 0;
    // The script runs inside OpenCopyAsDialog, so it must be registered before that call. It
    // copies what it sees into locals of the test, which are checked once the dialog is gone.
    ModalRunner::Expect([&](ModalContext& ctx) {
      WCHAR text[64] = {};
      ::GetWindowTextW(ctx.Window(), text, 64);
      caption = CString(text).ToUtf8();
      ASSERT_NE(PageOf(ctx), nullptr);
      rows = static_cast<int>(PageOf(ctx)->GetGrid().GetRowCount());
      // One entry is added for each stage: nothing chosen, the shown class chosen again, another
      // tool type chosen, and the dialog resized. The expected result is false, false, true,
      // false.
      ok.push_back(OkEnabled(ctx));
      // The machine differs between the rows: a static cell that offers no choice.
      machineControl = gridtestkit::CellStyle(PageOf(ctx)->GetGrid(), 1, 3).GetControl();
      PickInDialog(ctx, 1, u"Steel");  // what the cell showed: no change
      ok.push_back(OkEnabled(ctx));
      // Both selected rows are twist drills, so Reamer is the first choice that would really
      // change them, and OK becomes available.
      PickInDialog(ctx, 4, u"Reamer");
      ok.push_back(OkEnabled(ctx));
      ::SendMessageW(ctx.Window(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 200));
      // The size message turns OK off again, although Reamer was picked just before.
      ok.push_back(OkEnabled(ctx));
      ctx.Click(IDCANCEL);
    });
    host.page.OpenCopyAsDialog(c.copyAs, c.modify);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(rows, 1) << "one row of common keys, however often the dialog is shown";
    EXPECT_EQ(ok, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(machineControl, GX_IDS_CTRL_STATIC);
    // The page works on the counting template, so a write made by the dialog would show in this
    // count; the undo count is read from the real template behind it.
    EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 0) << "Cancel writes nothing";
    EXPECT_EQ(t.real->GetUndoCount(), 0);
  }
}

// The dialog's one row lies wholly above its scroll bar and a single click on a key cell opens its list.
TEST(mteModifyCopyAsDlg, ItsRowIsInViewAndAClickOpensEachKeyList) {
  PageEnvironment environment;
  ThreeSteelRows t;
  Host host(t.counting.get());
  host.Show();
  SelectRows(host, 2, 3);  // one class, one material, one tool type: three lists; the machines differ
  std::vector<std::string> opened;
  bool inView = false;
  ModalRunner::Expect([&](ModalContext& ctx) {
    DrillCopyAsModifyTab* page = PageOf(ctx);
    ASSERT_NE(page, nullptr);
    auto& grid = page->GetGrid();
    const CRect cell = grid.CalcRectFromRowCol(1, 1);
    CRect shown;
    // The cell is wholly visible only if cutting it with the grid's area leaves it unchanged. The
    // test for an empty rectangle comes first, since a cell without any area would prove nothing.
    inView = !cell.IsRectEmpty() && shown.IntersectRect(cell, grid.GetGridRect()) && ::EqualRect(&shown, &cell);
    Weldment::mteGridCmb* combos[] = {grid.GetClassCombo(), grid.GetMaterialCombo(), grid.GetToolTypeCombo()};
    const ROWCOL columns[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
      // Puts the current cell on another key column first, so the click has to enter its cell and
      // open the list in one go. For column 1 the start is column 2, for column 4 it is column 1.
      grid.SetCurrentCell(1, columns[(i + 1) % 3]);
      Weldment::machiningoperationpagefixture::ClickOperationCell(grid, 1, columns[i]);
      // The combo may not have a window until its cell is entered, so the handle is tested before
      // the state is asked for.
      const bool dropped = combos[i] && combos[i]->m_hWnd && combos[i]->GetDroppedState();
      opened.push_back(std::to_string(columns[i]) + (dropped ? " open" : " shut"));
      // Closes the open list so that the next click, or Cancel at the end, is not caught by it.
      if (dropped) TestInput::Key(VK_ESCAPE);
    }
    ctx.Click(IDCANCEL);
  });
  host.page.OpenCopyAsDialog(1, 0);
  EXPECT_TRUE(inView) << "the row lies under the scroll bar or beside the grid";
  EXPECT_EQ(opened, (std::vector<std::string>{"1 open", "2 open", "4 open"}));
}

TEST(DrillTab, TheCommonRecordKeepsSharedKeysAndMarksTheOthers) {
  // A key that all gathered rows share is kept and any other becomes All. Rows 2 and 3 share
  // class, material and tool type but use Drill A and Drill B, hence "Steel|Steel 2|All|Twist
  // drill". In the last case the selection spans row 3 and the entry row, yet just one record is
  // gathered.
  struct Case {
    const char* scenario;
    ROWCOL first, last;
    bool withEntry;
    const char* keys;  // class|material|machine|tool type of the common record
    size_t records;
  } cases[] = {
      {"three rows", 1, 3, false, "Steel|All|All|All", 3},
      {"two rows of one material and tool type", 2, 3, false, "Steel|Steel 2|All|Twist drill", 2},
      {"the entry row is dropped", 3, 3, true, "Steel|Steel 2|Drill B|Twist drill", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    ThreeSteelRows t;
    Host host(t.counting.get());
    host.Show();
    SelectRows(host, c.first, c.last, c.withEntry);
    host.page.GatherSelectedRecords();
    const mvmDrillMachineCostInfo& common = host.page.GetCommonRecord();
    EXPECT_EQ(common.general_name.ToUtf8() + "|" + common.material_name.ToUtf8() + "|" + common.machine_name.ToUtf8() +
                  "|" + common.tool_type_text.ToUtf8(),
              c.keys);
    EXPECT_EQ(common.general_id, t.steelClass);
    // The common record stands for several rows and so carries the id of none of them.
    EXPECT_EQ(common.id, 0);
    EXPECT_EQ(common.stock_type_id, t.blockStockTypeId) << "the rows' stock type, never a machine id";
    EXPECT_EQ(host.page.GetCopyAsRecords().size(), c.records);
  }
}

TEST(DrillCopyAsModifyTab, CopyAsWritesEachRowWithItsOwnValuesUnderTheChosenKey) {
  PageEnvironment environment;
  ThreeSteelRows t;
  Host host(t.counting.get());
  host.Show();
  SelectRows(host, 1, 3);
  ModalRunner::Expect([&](ModalContext& ctx) {
    // The class must be picked before the material: Alu 1 belongs to the new class, while the
    // selected rows show materials of Steel. Until the material follows, the key is incomplete and
    // OK stays off.
    PickInDialog(ctx, 1, u"Alu");
    EXPECT_FALSE(OkEnabled(ctx)) << "a class wants its material first";
    PickInDialog(ctx, 2, u"Alu 1");
    ctx.Click(IDOK);
  });
  host.page.OpenCopyAsDialog(1, 0);
  EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 3);
  EXPECT_EQ(t.real->GetUndoCount(), 1) << "one step for the whole copy";
  // The copies are new rows of Alu 1, each with its own machine, tool type, numbers and comments.
  std::vector<std::string> copies;
  for (ROWCOL row = 1; row < host.Entry(); ++row)
    if (host.grid().GetValueRowCol(row, 2) == CString(u"Alu 1")) copies.push_back(RowKeys(host.grid(), row));
  EXPECT_EQ(copies, (std::vector<std::string>{"Alu|Alu 1|Drill B|Center drill", "Alu|Alu 1|Drill A|Twist drill",
                                              "Alu|Alu 1|Drill B|Twist drill"}));
  // New ids in the order of the selected rows, each copy with the row's own values at full precision.
  const int32_t sources[] = {t.first, t.second, t.third};
  for (int i = 0; i < 3; ++i) {
    // The new ids follow directly after the third row's id: the copy of the first row gets third +
    // 1, of the second third + 2, of the third third + 3. This holds only while nothing else adds
    // a drilling row in between.
    const mvmDrillMachineCostInfo copy = t.Stored(t.third + 1 + i), source = t.Stored(sources[i]);
    EXPECT_EQ(copy.material_id, t.alu1);
    EXPECT_EQ(copy.machine_id, source.machine_id);
    EXPECT_EQ(copy.tool_type, source.tool_type);
    // An exact comparison on purpose: a copy built from rounded cell text would lose the last
    // digit of 5.00004 and fail here.
    EXPECT_EQ(copy.D, source.D);
    EXPECT_EQ(copy.S, source.S);
    EXPECT_EQ(copy.comments, source.comments);
  }
  // The new rows are marked and one undo takes them all back.
  for (ROWCOL row = 1; row < host.Entry(); ++row) {
    const bool copy = host.grid().GetValueRowCol(row, 2) == CString(u"Alu 1");
    // One comparison checks both directions: each copy has the mark's colour and no other row has
    // it.
    EXPECT_EQ(gridtestkit::CellStyle(host.grid(), row, 5).GetInterior() == 0xFACE87, copy) << row;
  }
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(host.Filter(id).GetCurSel(), 0) << "filter " << id << " on all";
  // A single undo has to remove all three copies, which brings the count from six back to three.
  host.Undo();
  EXPECT_EQ(t.DrillRowCount(), 3);
}

TEST(DrillCopyAsModifyTab, ModifyKeepsTheIdsAndMarksTheChangedRows) {
  PageEnvironment environment;
  ThreeSteelRows t;
  // Low enough that the grid shows two rows at a time: the scroll to the first changed row shows.
  Host host(t.counting.get(), 160);
  host.Show();
  SelectRows(host, 2, 3);
  ModalRunner::Expect([&](ModalContext& ctx) {
    // Both rows are twist drills, tool type 1, and Tap is stored as 5. The machine is left alone
    // because the rows differ in it.
    PickInDialog(ctx, 4, u"Tap");
    ctx.Click(IDOK);
  });
  host.page.OpenCopyAsDialog(0, 1);
  EXPECT_EQ(t.DrillRowCount(), 3);
  EXPECT_EQ(t.Stored(t.second).tool_type, 5);
  EXPECT_EQ(t.Stored(t.third).tool_type, 5);
  EXPECT_EQ(t.Stored(t.third).machine_id, t.drillB) << "the machine differed and stays each row's own";
  EXPECT_DOUBLE_EQ(t.Stored(t.second).S, 90.12345);
  // The first row was not selected, so its tool type has to stay 2.
  EXPECT_EQ(t.Stored(t.first).tool_type, 2);
  int marked = 0;
  // The entry row is left out of the loop. Rows 2 and 3 were changed, so exactly two marks are
  // expected, in a colour other than the one used for copies.
  for (ROWCOL row = 1; row < host.Entry(); ++row)
    if (gridtestkit::CellStyle(host.grid(), row, 5).GetInterior() == 0x90EE90) ++marked;
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(host.grid().GetTopRow(), 2u) << "scrolled to the first changed row";
  const std::filesystem::path file = t.SaveCopy("modify.mrvctm");
  // The rows are sorted by id so that the text does not depend on the order in which the file
  // holds them. Only the tool type differs from what was added: the second and third rows now have
  // 5 while materials, machines, numbers and comments are as before.
  EXPECT_EQ(SqliteOutput(file, "SELECT id, id_material, id_operation, tool_type, D, Fr, S, Comments FROM "
                               "DrillOperationCost ORDER BY id"),
            std::to_string(t.first) + "|" + std::to_string(t.steel1) + "|" + std::to_string(t.drillB) +
                "|2|5.00004|0.1|80.0|first\n" + std::to_string(t.second) + "|" + std::to_string(t.steel2) + "|" +
                std::to_string(t.drillA) + "|5|6.0|0.2|90.12345|second\n" + std::to_string(t.third) + "|" +
                std::to_string(t.steel2) + "|" + std::to_string(t.drillB) + "|5|7.0|0.3|100.0|third")
      << "the ids kept, the values at full precision";
  std::filesystem::remove(file);
}

// The first case selects rows 2 and 3 and leaves their keys alone, so both are listed as skipped
// and nothing is written. The second selects rows 1 to 3 and refuses the second write: rows 1 and
// 3 are still copied, which makes two new rows, and only row 2 is named as refused.
TEST(DrillCopyAsModifyTab, UnchangedKeysSkipEveryRowAndAFailureIsReportedApart) {
  struct Case {
    const char* scenario;
    ROWCOL first;
    int failAt;  // 0: no failure
    int written;
    const char* listed;  // the rows the message names
  } cases[] = {
      {"the same keys chosen again", 2, 0, 0, "Rows 2, 3 "},
      {"the second of three writes fails", 1, 2, 2, "refused: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    ThreeSteelRows t;
    Host host(t.counting.get());
    host.Show();
    SelectRows(host, c.first, 3);
    ModalRunner::Expect([&](ModalContext& ctx) {
      // The failure number also tells the cases apart: with 0 no key is picked, so the rows keep
      // their own.
      if (c.failAt) {
        PickInDialog(ctx, 1, u"Alu");
        PickInDialog(ctx, 2, u"Alu 1");
      }
      if (c.failAt) {
        // Armed just before OK, so that the second write of this run is the one that is refused.
        t.counting->failOn = "SetDrillOperationCost";
        t.counting->failAt = c.failAt;
        ctx.Click(IDOK);
      } else {
        // OK on the rows' own keys (the button is disabled until a choice: the command itself).
        ::SendMessageW(ctx.Window(), WM_COMMAND, IDOK, 0);
      }
    });
    CString body;
    gridtestkit::AnswerMessage(body);
    host.page.OpenCopyAsDialog(1, 0);
    // Ends the refusals before the template is looked at again.
    t.counting->failOn.clear();
    EXPECT_NE(body.Find(CString::FromUtf8(c.listed)), -1) << body.ToUtf8();
    EXPECT_EQ(t.DrillRowCount(), 3 + c.written);
    // The count is 1 in both cases, thus also when every row was skipped.
    EXPECT_EQ(t.real->GetUndoCount(), 1) << "the dialog's run is one step";
  }
}

}  // namespace mteModifyCopyAsDlgTestFile

namespace mteModifyCopyAsDlgTestFile {

using Weldment::mvmMillMachineCostInfo;
using Weldment::Machining::MillCopyAsModifyTab;
using Weldment::Machining::MillTab;

// The mill page under its title.
struct MillHost : Weldment::machiningpagehost::PageHost<MillTab> {
  explicit MillHost(Weldment::MachiningTemplateInterface* pTemplate) : PageHost(pTemplate, 0, 1100, 500, u"Milling") {}
};

// Milling rows: Alu 1 with the face mill (tool type 4, finish 1), Steel 1 and Steel 2 of one key but for r
// (0.5 and 0.9) and the engagement ratio (50 and 50.005).
struct MillRows : OperationPageTemplate {
  // The tests select by row number and rely on the grid showing Alu 1 first and Steel 1 second,
  // which they assert before selecting.
  MillRows() {
    alu = AddMill(alu1, millA, 4, 1, 10, 0.1, 100, 1, 0, 80);
    steel1Row = AddMill(steel1, millA, 1, 2, 6, 0.2, 90, 2, 0.5, 50);
    steel2Row = AddMill(steel2, millA, 1, 2, 6, 0.2, 90, 2, 0.9, 50.005);
    Settle();
  }
  int32_t alu = 0, steel1Row = 0, steel2Row = 0;
};

// Unlike the drill helper this one notes no failure itself, so each script has to assert that the
// page is there.
MillCopyAsModifyTab* MillPageOf(ModalContext& ctx) {
  auto* dialog = dynamic_cast<mteModifyCopyAsDlg*>(ctx.Dialog());
  return dialog ? dynamic_cast<MillCopyAsModifyTab*>(dialog->GetPage()) : nullptr;
}

TEST(MillTab, AFaceMillRowRestrictsTheDialogsFinishes) {
  PageEnvironment environment;
  MillRows t;
  MillHost host(t.counting.get());
  host.Show();
  auto& grid = host.page.GetMillGrid();
  ASSERT_EQ(grid.GetValueRowCol(1, 2), CString(u"Alu 1"));
  grid.SetCurrentCell(1, 1);
  // Rows 1 and 2 have the tool types 4 and 1. The common tool type is therefore All, but one face
  // mill among the rows is enough to set the flag and restrict the finishes.
  grid.SelectRange(CGXRange().SetRows(1, 2));
  host.page.GatherSelectedRecords();
  EXPECT_EQ(host.page.GetToolType4Flag(), 1);
  EXPECT_EQ(host.page.GetCommonRecord().tool_type_text.ToUtf8(), "All");
  // Starts at a value the test does not expect, so a script that never ran cannot pass for a
  // restriction of 1.
  int restriction = -1;
  std::string finishes;
  ModalRunner::Expect([&](ModalContext& ctx) {
    MillCopyAsModifyTab* page = MillPageOf(ctx);
    ASSERT_NE(page, nullptr);
    restriction = page->GetFinishRestriction();
    Weldment::mteGridCmb* finish = page->GetMillGrid().GetSurfaceFinishCombo();
    // Fills the list through the page's own method, so its entries can be read without opening the
    // combo.
    page->FillSurfaceFinishComboList(finish);
    for (int i = 0; i < finish->GetCount(); ++i) {
      CString text;
      finish->GetLBText(i, text);
      finishes += (i ? "|" : "") + text.ToUtf8();
    }
    ctx.Click(IDCANCEL);
  });
  host.page.OpenCopyAsDialog(1, 0);
  EXPECT_EQ(restriction, 1);
  EXPECT_EQ(finishes, "Turning") << "only the finish of the face mill";
  EXPECT_EQ(t.MillRowCount(), 3);
}

// With its material changed to Steel 2, the Steel 1 row meets the existing Steel 2 row. The r
// values 0.5 and 0.9 do not keep them apart, and the engagement ratios 50 and 50.005 differ by
// only 0.005, which lies within the tolerance.
TEST(MillCopyAsModifyTab, RAndAnEngagementRatioWithinToleranceMakeADuplicate) {
  PageEnvironment environment;
  MillRows t;
  MillHost host(t.counting.get());
  host.Show();
  auto& grid = host.page.GetMillGrid();
  ASSERT_EQ(grid.GetValueRowCol(2, 2), CString(u"Steel 1"));
  grid.SetCurrentCell(2, 1);
  grid.SelectRange(CGXRange().SetRows(2, 2));
  ModalRunner::Expect([&](ModalContext& ctx) {
    MillCopyAsModifyTab* page = MillPageOf(ctx);
    ASSERT_NE(page, nullptr);
    auto& g = page->GetMillGrid();
    Weldment::machiningpagehost::PickInCell(g, 1, 2, g.GetMaterialCombo(), u"Steel 2");
    // The choice differs from the row's own material, so OK is available. That the target already
    // exists comes out only when the rows are processed.
    EXPECT_TRUE(::IsWindowEnabled(ctx.Item(IDOK)));
    ctx.Click(IDOK);
  });
  CString body;
  gridtestkit::AnswerMessage(body);
  host.page.OpenCopyAsDialog(1, 0);
  EXPECT_NE(body.Find(u"Rows 2 "), -1) << body.ToUtf8();
  // The duplicate is left out before any write is tried, and the message names grid row 2, the row
  // that was selected.
  EXPECT_EQ(t.counting->Count("SetMillOperationCost"), 0);
  EXPECT_EQ(t.MillRowCount(), 3);
}

}  // namespace mteModifyCopyAsDlgTestFile

namespace mteModifyCopyAsDlgTestFile {

TEST(mteModifyCopyAsDlg, PicturesInBothModesMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // GDI+ must be started before anything is drawn with it, and the same token ends it after the
  // last picture.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    // The DPI has to be set before the helper is dropped and the dialog is built, because the next
    // helper takes over whatever value is then in force.
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    for (const auto& [copyAs, mode] : {std::pair{1, "Copy"}, std::pair{0, "Modify"}}) {
      SCOPED_TRACE(testing::Message() << dpi << " " << mode);
      PageEnvironment environment;
      // The pictures show text, so its measurements must come from real fonts to agree with the
      // references.
      mrv::ui::TextMeasure::SetRealFonts();
      ThreeSteelRows t;
      Host host(t.counting.get());
      host.Show();
      SelectRows(host, 2, 3);
      // A structured binding cannot be captured by the plain reference default in C++17, so mode
      // is copied into the script under its own name.
      ModalRunner::Expect([&, mode = mode](ModalContext& ctx) {
        ::UpdateWindow(ctx.Window());
        // Painting that is still pending is carried out first, so the picture is complete. Mode
        // and DPI are part of its name, for example mteModifyCopyAsDlgCopy96.
        gridtestkit::ExpectPictureMatches(ctx.Window(), std::string("mteModifyCopyAsDlg") + mode + std::to_string(dpi),
                                          "copyas");
        ctx.Click(IDCANCEL);
      });
      // Exactly one of the two modes is on: 1 and 0 for copy, 0 and 1 for modify.
      host.page.OpenCopyAsDialog(copyAs, 1 - copyAs);
    }
    // The DPI and the helper are shared by the whole process, so both are put back for the tests
    // that run after this one.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace mteModifyCopyAsDlgTestFile
