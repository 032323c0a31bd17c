// The sheet-metal material grid on a test page: layout, the entry row and its placeholder, the chained
// class and specific combos driven by clicks and keys, the menu's copy and paste states and the paste of
// one name, the command veto, the filter preset, Escape on the entry row's class cell, and its pictures.
#include <gtest/gtest.h>

#include "SheetMetalGridFixture.h"
#include "grid/CGXFont.h"
#include "sheetmetal/mteMaterialMainGrid.h"
#include "ui/ctl/CComboBox.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMaterialMainGridTestFile {

using namespace Weldment;
namespace smg = sheetmetalgrid;
using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;

namespace {

// The material page's side: refills the lists on opening, offers the specific list once a class list
// closes on column 1, vetoes commands on demand and logs what it hears.
struct MaterialPage {
  // The grid's events keep a pointer to this page, so it must stay at its address while the grid
  // can raise them.
  explicit MaterialPage(mteMaterialMainGrid& g) : grid(g) {
    grid.GeneralComboChanged += std::make_pair(this, &MaterialPage::OnClassList);
    grid.SpecificComboChanged += std::make_pair(this, &MaterialPage::OnSpecificList);
    grid.EntryRowAdded += std::make_pair(this, &MaterialPage::OnEntryRow);
    grid.RowRemoving += std::make_pair(this, &MaterialPage::OnRowRemoving);
    grid.RowsDeleted += std::make_pair(this, &MaterialPage::OnRowsDeleted);
    grid.CommandReceived += std::make_pair(this, &MaterialPage::OnCommand);
    grid.UndoRequested += std::make_pair(this, &MaterialPage::OnUndo);
  }
  // The key text goes in first, then the two classes, so two presses of Down from it reach Steel,
  // as the class choice test does.
  void OnClassList(mteGridCmb* combo) {
    log.Add("ClassList");
    combo->ResetContent();
    combo->AddString(combo->GetKeyText());
    for (const char16_t* s : {u"Aluminium", u"Steel"}) combo->AddString(s);
  }
  // Offers whatever the test has put into the specific list; a cleared list makes the combo open
  // with nothing to choose.
  void OnSpecificList(mteGridCmb* combo) {
    log.Add("SpecificList");
    combo->ResetContent();
    for (const char16_t* s : specific) combo->AddString(s);
  }
  void OnEntryRow() { log.Add("EntryRowAdded"); }
  void OnRowRemoving(ROWCOL row, BOOL user) { log.Add("RowRemoving", row, user); }
  void OnRowsDeleted() { log.Add("RowsDeleted"); }
  // The low word is the command or control id, the high word the notification. The log entry comes
  // before the veto, so a refused command still shows up in the log.
  void OnCommand(WPARAM wParam, LPARAM) {
    log.Add("Command", LOWORD(wParam));
    if (vetoCommand) grid.SetCommandAccepted(FALSE);
    ROWCOL row = 0, col = 0;
    // Just a list closing on column 1 leads on to the specific combo. Without the column check,
    // closing the specific list would offer it again.
    if (HIWORD(wParam) == CBN_CLOSEUP && grid.GetCurrentCell(row, col) && col == 1) grid.ActivateSpecificCombo(row);
  }
  void OnUndo() { log.Add("Undo"); }

  mteMaterialMainGrid& grid;
  smg::EventLog log;
  // The first entry is the prompt, so the combo shows three entries for two materials.
  std::vector<const char16_t*> specific{u"<Material>", u"DC01", u"S235"};
  bool vetoCommand = false;
};

// A grid on its page with two stored materials (record ids 11 and 12 under 141) and the entry row.
struct MaterialGridOnPage {
  // Sets up the grid through the page that already listens, then clears the log so that tests
  // start with no events.
  MaterialGridOnPage() : host(smg::Texts(), smg::Texts()), page(host.grid) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 480, 200);
    g.ApplyGridSettings();
    g.SetupGrid();
    const struct {
      const char16_t *cls, *material, *name;
    } rows[] = {{u"Steel", u"DC01", u"Deep drawing"}, {u"Aluminium", u"AlMg3", u"Light sheet"}};
    for (const auto& r : rows) {
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowNumber(row);
      g.SetClassCell(row, r.cls, nullptr);
      g.SetSpecificCell(row, r.material, nullptr);
      g.SetNameCell(row, r.name);
      // Rows 1 and 2 get the ids 11 and 12 in column 0. The entry row added below gets none, which
      // is how the deletion test tells it from stored rows.
      g.SetCellDBId(row, 0, mteAttGridIdDB, static_cast<int>(10 + row));
    }
    g.AppendEntryRow();
    page.log.Clear();
    // Drops input state left by an earlier test before keys and clicks are sent.
    TestInput::Reset();
  }
  // Must stay before the page: members are built in this order, and the page subscribes to the
  // host's grid in its constructor.
  mtetest::GridHost<mteMaterialMainGrid> host;
  MaterialPage page;
};

}  // namespace

TEST(mteMaterialMainGrid, AFreshGridHasThreeHeadedColumnsAndNoRows) {
  smg::Environment env;
  mtetest::GridHost<mteMaterialMainGrid> host(smg::Texts(), smg::Texts());
  auto& g = host.grid;
  g.ApplyGridSettings();
  EXPECT_EQ(g.GetRowCount(), 0u);
  EXPECT_EQ(g.GetColCount(), 3u);
  EXPECT_EQ(g.GetValueRowCol(0, 1), CString(u"Class"));
  EXPECT_EQ(g.GetValueRowCol(0, 2), CString(u"Material"));
  EXPECT_EQ(g.GetValueRowCol(0, 3), CString(u"Name"));
  // Column 0 and the three data columns have their kinds; column 4 lies past the last one and
  // gives 0.
  const int kinds[] = {1, 3, 3, 3, 0};
  for (ROWCOL c = 0; c < 5; ++c) EXPECT_EQ(g.GetColumnKind(c), kinds[c]) << c;
}

TEST(mteMaterialMainGrid, AppendEntryRowPutsThePlaceholderInColumnOneAndTheNameCellCurrent) {
  smg::Environment env;
  MaterialGridOnPage f;
  auto& g = f.host.grid;
  // The fixture has already added row 3 as the entry row, so this call adds a second one as row 4.
  g.AppendEntryRow();  // n = 3 rows before
  ASSERT_EQ(g.GetRowCount(), 4u);
  const CGXStyle placeholder = smg::CellStyle(g, 4, 1);
  EXPECT_EQ(placeholder.GetValue(), CString(u"<Class>"));
  EXPECT_EQ(placeholder.GetTextColor(), kHintTextColor);
  EXPECT_TRUE(placeholder.GetFont().GetItalic());
  EXPECT_EQ(placeholder.GetInterior(), mteMaterialMainGrid::kComboInterior);
  EXPECT_EQ(placeholder.GetControl(), kMaterialGeneralCmbId);
  // The placeholder stands for no class, so the cell carries no class object.
  EXPECT_EQ(placeholder.GetItemDataPtr(), nullptr);
  EXPECT_EQ(smg::CellStyle(g, 4, 2).GetValue(), CString());
  EXPECT_EQ(smg::CellStyle(g, 4, 2).GetControl(), kMaterialSpecificCmbId);
  EXPECT_EQ(smg::CellStyle(g, 4, 3).GetValue(), CString());
  EXPECT_EQ(smg::CellStyle(g, 4, 3).GetInterior(), kWhite);
  EXPECT_EQ(smg::Current(g), "4,3");
  EXPECT_EQ(g.GetValueRowCol(4, 0), CString(u"4"));
  // The class list is asked for before the row is announced; the specific list waits until a class
  // is chosen.
  EXPECT_EQ(f.page.log.Text(), "ClassList EntryRowAdded");
  EXPECT_TRUE(g.HasIncompleteRow()) << "the placeholder counts as a text, the empty name does not";
}

TEST(mteMaterialMainGrid, TheClassChoiceOffersTheSpecificListAndAnUnchosenClassSteersBack) {
  smg::Environment env;
  MaterialGridOnPage f;
  auto& g = f.host.grid;
  auto* specific = g.GetSpecificCombo();
  // The specific cell of the entry row before a class is chosen: back to the class cell.
  f.host.Click(3, 2);
  EXPECT_EQ(smg::Current(g), "3,1");
  EXPECT_FALSE(specific->GetDroppedState());
  EXPECT_NE(f.page.log.Text().find("ClassList"), std::string::npos) << "with the class list refilled";
  EXPECT_FALSE(smg::CellStyle(g, 3, 1).GetFont().GetItalic()) << "the placeholder turned plain on becoming current";
  f.page.log.Clear();

  // Open the class list, pick "Steel" with the keys: the list closes and the page offers the specific list.
  f.host.Click(3, 1);
  ASSERT_TRUE(g.GetGeneralCombo()->GetDroppedState());
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_DOWN);
  // Return takes the marked class and closes the list. The close reaches the page's OnCommand
  // while column 1 is current, and that calls ActivateSpecificCombo for row 3.
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString(u"Steel"));
  EXPECT_EQ(smg::Current(g), "3,2");
  EXPECT_TRUE(specific->IsActive());
  // The prompt and two materials, as filled in by the page when the specific list was asked for.
  EXPECT_EQ(specific->GetCount(), 3);
  EXPECT_NE(f.page.log.Text().find("SpecificList"), std::string::npos);

  // With an empty list the current cell stays where it is.
  f.page.specific.clear();
  g.SetCurrentCell(1, 3);
  // Row 2 has a class, but the page now fills no entries, so there is nothing to move to and 1,3
  // stays current.
  g.ActivateSpecificCombo(2);
  EXPECT_EQ(smg::Current(g), "1,3");
}

TEST(mteMaterialMainGrid, MenuCopyAndPasteFollowTheSelectionAndOnlyASingleCsvCellPastes) {
  // The ids are 32883 undo, 32890 copy and 32891 paste. Undo is grey throughout as nothing has
  // been edited. The empty entry name can be pasted into but not copied, and "A,B" makes two
  // cells, which a single name cannot take.
  const struct {
    const char* scenario;
    CGXRange selection;
    const char* csv;  // null: plain text "Pasted" only
    const char* grayed;
  } cases[] = {
      {"a data-row name", CGXRange(1, 3), "Pasted", "32883"},
      {"the entry row's name", CGXRange(3, 3), "Pasted", "32883 32890"},
      {"two name cells", CGXRange(1, 3, 2, 3), "Pasted", "32883 32890 32891"},
      {"a class cell", CGXRange(1, 1), "Pasted", "32883 32890 32891"},
      {"a two-cell block", CGXRange(1, 3), "A,B", "32883 32891"},
      {"plain text only", CGXRange(1, 3), nullptr, "32883 32891"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    smg::Environment env;
    // Each case gets its own grid, so neither selection nor edits carry over.
    MaterialGridOnPage f;
    auto& g = f.host.grid;
    if (c.csv) {
      smg::PutCsv(g, c.csv);
    } else {
      smg::PutOnClipboard(CF_TEXT, "Pasted");
    }
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    std::string grayed;
    // The script has to be in place before the menu is shown. It reads the grey items while the
    // menu is up and returns 0, so no command is chosen.
    PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
      grayed = smg::GrayedCommands(menu, {32883, 32890, 32891});
      return 0;
    });
    g.ShowContextMenu(CPoint(20, 30));
    EXPECT_EQ(grayed, c.grayed);
  }
}

TEST(mteMaterialMainGrid, PasteFromTheMenuWritesTheNameAndCopyTakesIt) {
  smg::Environment env;
  MaterialGridOnPage f;
  auto& g = f.host.grid;
  smg::PutCsv(g, "Galvanised");
  g.SetCurrentCell(3, 3);
  g.SelectRange(CGXRange(3, 3));
  // The choice is set up first because ShowContextMenu takes it as soon as the menu appears.
  PopupMenuScript::PickId(kGridCmdPaste);
  g.ShowContextMenu(CPoint(20, 30));
  // Messages are pumped before the cells are read, so that a command still waiting in the queue is
  // carried out.
  TestInput::Pump();
  EXPECT_EQ(smg::Column(g, 3), "Deep drawing,Light sheet,Galvanised");
  // The paste counts as typing: the entry row is now being edited and is not yet stored.
  EXPECT_EQ(g.GetEditedRow(), 3u);

  // Without this the old name cell could stay selected along with the new one, and copy is grey
  // for two name cells.
  g.ClearSelection();
  g.SetCurrentCell(2, 3);
  g.SelectRange(CGXRange(2, 3));
  PopupMenuScript::PickId(kGridCmdCopy);
  g.ShowContextMenu(CPoint(20, 30));
  TestInput::Pump();
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE data = ::GetClipboardData(CF_TEXT);
  // The text is copied into the string before the unlock, as the locked pointer is not valid
  // afterwards. Missing data gives an empty string and so a plain failure below.
  const std::string copied = data ? static_cast<const char*>(::GlobalLock(data)) : "";
  if (data) ::GlobalUnlock(data);
  ::CloseClipboard();
  EXPECT_EQ(copied, "Light sheet");
}

TEST(mteMaterialMainGrid, TheFirstCommandAfterAVetoIsSwallowedAndUndoStillArrives) {
  smg::Environment env;
  MaterialGridOnPage f;
  auto& g = f.host.grid;
  // Refuses ahead of time, before a command has been sent.
  g.SetCommandAccepted(FALSE);
  g.SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(f.page.log.Text(), "Command(32883)");
  // Swallowing the command sets the flag back, so the next undo gets through.
  EXPECT_TRUE(g.IsCommandAccepted());
  g.SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(f.page.log.Text(), "Command(32883) Command(32883) Undo");

  f.page.log.Clear();
  // Now the refusal comes from the page while it handles the command, and it has to stop that same
  // command.
  f.page.vetoCommand = true;
  g.SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  // The page stops refusing, so the second command shows whether the first veto is still in force.
  f.page.vetoCommand = false;
  g.SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(f.page.log.Text(), "Command(32883) Command(32883) Undo") << "the page's veto is swallowed once";
}

TEST(mteMaterialMainGrid, FiltersPresetAKnownClassAndEscapePutsThePlaceholderBack) {
  smg::Environment env;
  MaterialGridOnPage f;
  auto& g = f.host.grid;
  // Key 1 is the class filter. Copper is not among the known classes, so the placeholder stays.
  g.PresetClassFromFilters({{1, u"Copper"}});
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString(u"<Class>")) << "an unknown class leaves the entry row";
  g.PresetClassFromFilters({{1, u"Steel"}});
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString(u"Steel"));
  // The preset stores the class object as well as its name, and the cell turns static so that the
  // user cannot choose another class.
  EXPECT_EQ(smg::CellStyle(g, 3, 1).GetItemDataPtr(), smg::SteelOnlyManager::Steel());
  EXPECT_EQ(smg::CellStyle(g, 3, 1).GetControl(), kCtrlStatic);
  g.SetValueRange(CGXRange(3, 3), CString(u"Sheet steel"));
  // Resets the class cell, using the same number as the filter key, and brings back its combo.
  g.ResetEntryRow(1);
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString(u"<Class>"));
  EXPECT_EQ(smg::CellStyle(g, 3, 1).GetControl(), kMaterialGeneralCmbId);
  EXPECT_EQ(g.GetValueRowCol(3, 3), CString(u"Sheet steel")) << "a name typed in the entry row stays";

  // Escape on the entry row's class cell: placeholder back, the user moves up to the row before.
  g.SetCurrentCell(3, 1);
  // Keys go to the window with the focus, so the grid needs it before Escape is sent.
  g.SetFocus();
  TestInput::Key(VK_ESCAPE);
  const CGXStyle style = smg::CellStyle(g, 3, 1);
  EXPECT_EQ(style.GetValue(), CString(u"<Class>"));
  EXPECT_TRUE(style.GetFont().GetItalic());
  // After Escape the cell is white, unlike the combo colour it has when the row is first added.
  EXPECT_EQ(style.GetInterior(), kWhite);
  EXPECT_EQ(smg::Current(g), "2,1");
}

TEST(mteMaterialMainGrid, DeletingRowsAnnouncesEachStoredRowThenTheDeletion) {
  smg::Environment env;
  MaterialGridOnPage f;
  auto& g = f.host.grid;
  // The setting is shared by the grids, and with it on the deletion would wait for an answer. It
  // is turned on again below for the tests that follow.
  mteGridBase::SetConfirmDelete(FALSE);
  g.SelectRange(CGXRange().SetRows(1, 2));
  g.SendMessage(WM_COMMAND, kGridCmdDelete, 0);
  mteGridBase::SetConfirmDelete(TRUE);
  // Rows are announced from the bottom up, 2 before 1, so removing one does not shift the number
  // of the next. The final event comes once for the whole deletion.
  EXPECT_EQ(f.page.log.Text(), "Command(32887) RowRemoving(2,1) RowRemoving(1,1) RowsDeleted");
  EXPECT_EQ(g.GetRowCount(), 1u);
  f.page.log.Clear();
  // The entry row is the one row left, so clearing the grid has no stored row to announce.
  g.ResetContents();
  EXPECT_EQ(f.page.log.Text(), "") << "the entry row carries no record";
}

TEST(mteMaterialMainGrid, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    smg::PictureServices services;
    // The DPI must be set before the host is built, so that the grid takes its sizes at that
    // scale.
    smg::DpiScope scope(dpi);
    // Scales 96-DPI sizes: a 120 wide column stays 120 at 96 DPI and becomes 180 at 144.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    mtetest::GridHost<mteMaterialMainGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    host.dialog.MoveWindow(20, 20, s(460), s(160));
    g.MoveWindow(0, 0, s(440), s(100));
    g.ApplyGridSettings();
    g.SetupGrid();
    // Turned off before the widths are set, so that automatic sizing does not replace them and
    // change the picture.
    g.SetAutoColumnWidths(FALSE);
    for (ROWCOL c = 1; c <= 3; ++c) g.SetColWidth(c, c, s(c == 3 ? 160 : 120));
    const struct {
      const char16_t *cls, *material, *name;
    } rows[] = {{u"Steel", u"DC01", u"Deep drawing"}, {u"Aluminium", u"AlMg3", u"Light sheet"}};
    for (const auto& r : rows) {
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, s(20));
      g.SetRowNumber(row);
      g.SetClassCell(row, r.cls, nullptr);
      g.SetSpecificCell(row, r.material, nullptr);
      g.SetNameCell(row, r.name);
    }
    g.AppendEntryRow();
    // The selected row 2 is part of the picture, so the selection colours are compared as well.
    g.SelectRange(CGXRange().SetRows(2, 2));
    // Each DPI has its own reference, such as SheetMetalMaterialGrid144.
    smg::ExpectPictureMatches(g.m_hWnd, "SheetMetalMaterialGrid" + std::to_string(dpi));
  }
}

}  // namespace mteMaterialMainGridTestFile
