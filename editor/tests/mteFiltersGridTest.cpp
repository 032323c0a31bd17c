// The filtered main grid: the entry row preset from a filter, renumbering after a deletion, the context
// menu's states and when a right click shows it, and the swallowed Alt key.
#include <gtest/gtest.h>

#include "controls/mteFilterCombobox.h"
#include "controls/mteMouseWheelPlugInWnd.h"
#include "grid/mteFiltersGrid.h"
#include "mteViewsTestSupport.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFiltersGridTestFile {

using mrv::ui::PopupMenuRecord;
using mrv::ui::PopupMenuScript;
using Weldment::mteFilterCombobox;
using Weldment::mteFiltersGrid;

namespace {

// Lets a test switch copying on or off through copyable, which decides the state of the Copy
// command, and counts the deletion events the grid raises.
class MainGrid : public mteFiltersGrid {
 public:
  MainGrid() : mteFiltersGrid(mtetest::LanguageModule(), nullptr) {}
  bool copyable = false;
  int deletedEvents = 0;
  void OnRowsDeleted() { ++deletedEvents; }
  BOOL GetCopyFormats(std::vector<Weldment::mteClipboardFormatsEnum>& formats) override {
    // A format is added only when copying is allowed, so the returned flag and the list agree.
    if (copyable) formats.push_back(Weldment::mteClipboardFormatText);
    return copyable;
  }
};

// Four columns; rows 1-4 stored (column 1 names), row 5 the entry row.
struct MainFixture {
  MainFixture() {
    auto& g = host.grid;
    g.ApplyGridSettings();
    g.SetupGrid();
    g.SetColCount(4);
    g.SetRowCount(5);
    for (ROWCOL r = 1; r <= 4; ++r) {
      g.SetValueRange(CGXRange(r, 1), CString::FromUtf8("name " + std::to_string(r)));
      g.SetValueRange(CGXRange(r, 2), u"1");
      g.SetValueRange(CGXRange(r, 3), u"2");
      g.SetValueRange(CGXRange(r, 4), u"3");
    }
    g.SetValueRange(CGXRange(5, 1), u"Click to add");
    g.RowsDeleted += std::make_pair(&g, &MainGrid::OnRowsDeleted);
    // The menu script and the modal runner keep static state shared by all tests, so they are
    // reset here and again in the destructor.
    PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
  }
  ~MainFixture() {
    // An answer still pending means that a test expected a menu which never opened. Checking it
    // here covers every test that uses the fixture.
    EXPECT_EQ(PopupMenuScript::Pending(), 0u);
    PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
  }
  // Declared before the host, so the services are in place when the grid is built and last until
  // it is gone.
  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  mtetest::GridHost<MainGrid> host;
};

bool Grayed(HMENU menu, UINT id) { return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

}  // namespace

TEST(mteFiltersGrid, CopiesAChosenFilterIntoTheEntryRowOnly) {
  MainFixture f;
  auto& g = f.host.grid;
  mteFilterCombobox combo(nullptr, nullptr, 2);
  combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 20), &f.host.dialog, 700);
  combo.SetItemData(combo.AddString(u"#4078"), 0);
  combo.SetItemData(combo.AddString(u"Steel"), 31);

  // Item data 0 marks the entry that means no filter. Copying it must change neither the text nor
  // the style of the entry row's cell.
  combo.SetCurSel(0);
  g.CopyFilterToEntryRow(2, &combo);
  EXPECT_EQ(g.GetValueRowCol(5, 2), CString()) << "the no-filter entry leaves the cell alone";
  CGXStyle untouched;
  g.ComposeStyleRowCol(5, 2, &untouched);
  EXPECT_FALSE(untouched.GetReadOnly());

  // The map's key is the column, so the pick goes to row 5, column 2. The cell takes the item's
  // text, and its data 31 becomes the cell's database id.
  combo.SetCurSel(1);
  g.CopyFiltersToEntryRow({{2, &combo}});
  EXPECT_EQ(g.GetValueRowCol(5, 2), CString(u"Steel"));
  int id = 0;
  EXPECT_TRUE(g.GetCellDBId(5, 2, id));
  EXPECT_EQ(id, 31);
  CGXStyle style;
  g.ComposeStyleRowCol(5, 2, &style);
  EXPECT_EQ(style.GetTextColor(), 0x595959u);
  EXPECT_TRUE(style.GetFont().GetItalic());
  EXPECT_EQ(style.GetControl(), GX_IDS_CTRL_STATIC);
  // A preset cell is static and read-only, so the value given by the filter cannot be typed over
  // in the entry row.
  EXPECT_TRUE(style.GetReadOnly());
  EXPECT_EQ(g.GetValueRowCol(4, 2), CString(u"1")) << "data rows keep their values";
  combo.DestroyWindow();
}

TEST(mteFiltersGrid, RenumbersColumnZeroAfterDeletingRows) {
  MainFixture f;
  auto& g = f.host.grid;
  for (ROWCOL r = 1; r <= 5; ++r) g.SetValueRange(CGXRange(r, 0), static_cast<int>(r));
  // The selection covers two of the four columns, yet rows 2 and 3 are deleted whole.
  g.SelectRange(CGXRange(2, 1, 3, 2));
  g.DeleteSelectedRows();
  ASSERT_EQ(g.GetRowCount(), 3u);
  // Rows 1, 4 and 5 remain. Without renumbering, column 0 would still read 1, 4, 5 instead of 1,
  // 2, 3.
  for (ROWCOL r = 1; r <= 3; ++r) EXPECT_EQ(g.GetValueRowCol(r, 0), CString::FromUtf8(std::to_string(r)));
  EXPECT_EQ(g.GetValueRowCol(2, 1), CString(u"name 4"));
  // Two rows went in one deletion, but the event is raised once.
  EXPECT_EQ(g.deletedEvents, 1);
}

TEST(mteFiltersGrid, ContextMenuStates) {
  // The current cell alone enables neither Delete nor the row commands; those need a selected
  // range. The menu opens as soon as either copying or a selection offers something to do.
  struct Case {
    const char* scenario;
    bool copyable;
    bool selectCell;  // a selected cell in row 2 (else only the current cell)
    bool shown;
    bool copyGrayed, deleteGrayed, rowCommandsGrayed;
  } cases[] = {
      {"nothing possible: no menu", false, false, false, true, true, true},
      {"a selected cell: delete and the row commands", false, true, true, true, false, false},
      {"copy with only the current cell: row commands off", true, false, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MainFixture f;
    auto& g = f.host.grid;
    g.copyable = c.copyable;
    g.SetCurrentCell(2, 2);
    if (c.selectCell) g.SelectRange(CGXRange(2, 2));
    bool copyGrayed = false, pasteGrayed = false, undoGrayed = false, deleteGrayed = false, rowsGrayed = false;
    // The states are read inside the callback, while the menu is open, and compared afterwards. An
    // answer is queued only when a menu is due, since an unused one would fail the fixture's final
    // check.
    if (c.shown) PopupMenuScript::Expect([&](HMENU menu, const PopupMenuRecord&) -> UINT {
        copyGrayed = Grayed(menu, 32890);
        pasteGrayed = Grayed(menu, 32891);
        undoGrayed = Grayed(menu, 32883);
        deleteGrayed = Grayed(menu, 32887);
        // True only when both row commands are grey, so the expected false proves just that at
        // least one of them is enabled.
        rowsGrayed = Grayed(menu, 33054) && Grayed(menu, 33055);
        return 0;
      });
    g.ShowContextMenu(CPoint(10, 30));
    EXPECT_EQ(PopupMenuScript::History().size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(copyGrayed, c.copyGrayed);
    // Paste and Undo stay grey in both cases that open a menu, so they have no column in the
    // table.
    EXPECT_TRUE(pasteGrayed);
    EXPECT_TRUE(undoGrayed);
    EXPECT_EQ(deleteGrayed, c.deleteGrayed);
    EXPECT_EQ(rowsGrayed, c.rowCommandsGrayed);
  }
}

TEST(mteFiltersGrid, RightClickShowsTheMenuOnlyBelowTheHeaders) {
  MainFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(2, 2);
  // Both clicks below pass the same cell and point. Only the selection differs, so it is the
  // selection in row 0 that holds the menu back.
  g.SelectRange(CGXRange(0, 1, 0, 2));  // header cells only
  g.OnRButtonClickedRowCol(2, 2, 0, CPoint(10, 30));
  EXPECT_TRUE(PopupMenuScript::History().empty());
  g.ClearSelection();
  g.SelectRange(CGXRange(2, 2));
  // Queues one dismissal, which the second click uses up, so nothing is pending when the fixture
  // ends.
  PopupMenuScript::Cancel();
  g.OnRButtonClickedRowCol(2, 2, 0, CPoint(10, 30));
  EXPECT_EQ(PopupMenuScript::History().size(), 1u);
}

TEST(mteFiltersGrid, SwallowsAltAlone) {
  MainFixture f;
  MSG alt{f.host.grid.m_hWnd, WM_SYSKEYDOWN, VK_MENU, 0, 0, {}};
  // TRUE means the message is consumed and goes no further. The ordinary letter below must return
  // FALSE, or typing would never reach the cells.
  EXPECT_TRUE(f.host.grid.PreTranslateMessage(&alt));
  MSG letter{f.host.grid.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(f.host.grid.PreTranslateMessage(&letter));
}

TEST(mteFiltersGrid, PlugsInTheEditorsWheelPlugIn) {
  MainFixture f;
  // The cast gives null both for a missing plug-in and for one of another type, so this one check
  // covers both.
  EXPECT_NE(dynamic_cast<Weldment::mteMouseWheelPlugInWnd*>(f.host.grid.GetMouseWheelPlugin()), nullptr);
}

}  // namespace mteFiltersGridTestFile
