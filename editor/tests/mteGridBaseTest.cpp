// The grid base on a small test grid: row removal and the record key attributes, the entry row's life and
// the order of the edit notifications with their veto flags, sorting, the keys, the delete confirmation,
// copy and paste.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GridBaseFixture.h"
#include "TemplateErrorException.h"
#include "mvcMessageBox.h"
#include "mteCsvText.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalContext.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteGridBaseTestFile {

using namespace Weldment;
using gridbase::Environment;
using gridbase::GridWindow;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;

namespace {

// Subscribes to every event of a grid and writes what it hears into the grid's log; can veto.
struct Listener {
  explicit Listener(gridbase::TestGrid& g) : grid(g) {
    grid.ValidateCell += std::make_pair(this, &Listener::OnValidate);
    grid.EndEditing += std::make_pair(this, &Listener::OnEndEditing);
    grid.CommandReceived += std::make_pair(this, &Listener::OnCommand);
    grid.RowChanged += std::make_pair(this, &Listener::OnRowChanged);
    grid.CellLeft += std::make_pair(this, &Listener::OnCellLeft);
    grid.UndoRequested += std::make_pair(this, &Listener::OnUndo);
  }
  void OnValidate(ROWCOL, ROWCOL) {
    if (vetoValidate) grid.SetCellAccepted(FALSE);
  }
  void OnEndEditing(ROWCOL, ROWCOL) {
    if (vetoEndEdit) grid.SetEndEditAccepted(FALSE);
  }
  void OnCommand(WPARAM w, LPARAM) {
    commands.push_back(LOWORD(w));
    if (vetoCommand) grid.SetCommandAccepted(FALSE);
  }
  void OnRowChanged(ROWCOL row, int isNew) {
    grid.log.push_back("RowChanged(" + std::to_string(row) + "," + std::to_string(isNew) + ")");
  }
  void OnCellLeft(ROWCOL row, ROWCOL col) {
    grid.log.push_back("CellLeft(" + std::to_string(row) + "," + std::to_string(col) + ")");
  }
  void OnUndo() { ++undos; }

  gridbase::TestGrid& grid;
  bool vetoValidate = false, vetoEndEdit = false, vetoCommand = false;
  std::vector<UINT> commands;
  int undos = 0;
};

std::string Column(const CGXGridCore& grid, ROWCOL col) {
  std::string out;
  for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) out += (r > 1 ? "," : "") + grid.GetValueRowCol(r, col).ToUtf8();
  return out;
}

std::string Joined(const std::vector<std::string>& log) {
  std::string out;
  for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
  return out;
}

HWND ChildWithText(HWND parent, const CString& text) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    if (CString(buffer) == text) return child;
  }
  return nullptr;
}

// Answers the delete confirmation: checks its message, ticks the check box when asked, presses OK (delete)
// or Cancel (keep).
void AnswerDeleteBox(const char16_t* expectedMessage, bool tick, bool confirm) {
  ModalRunner::Expect([=](ModalContext& ctx) {
    EXPECT_NE(ChildWithText(ctx.Window(), u"Do not ask again"), nullptr);
    auto* box = dynamic_cast<mvcMessageBox*>(ctx.Dialog());
    ASSERT_NE(box, nullptr);
    CString body;
    for (const CString& line : box->GetBodyLines()) body += line;
    EXPECT_EQ(body, CString(expectedMessage));
    if (tick) TestInput::Click(ChildWithText(ctx.Window(), u"Do not ask again"));
    TestInput::Click(ChildWithText(ctx.Window(), confirm ? u"OK" : u"Cancel"));
  });
}

std::string ClipboardText(UINT format) {
  if (!::OpenClipboard(nullptr)) return "<busy>";
  HANDLE data = ::GetClipboardData(format);
  std::string text = data ? std::string(static_cast<const char*>(::GlobalLock(data))) : "<none>";
  if (data) ::GlobalUnlock(data);
  ::CloseClipboard();
  return text;
}

void PutOnClipboard(UINT format, const std::string& bytes, bool empty = true) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  if (empty) ::EmptyClipboard();
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  std::memcpy(::GlobalLock(memory), bytes.c_str(), bytes.size() + 1);
  ::GlobalUnlock(memory);
  ::SetClipboardData(format, memory);
  ::CloseClipboard();
}

}  // namespace

TEST(mteGridBase, RemoveRowsAnnouncesRecordRowsAndRefusesHeaderAndIncompleteEntryRow) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  // Each record key attribute announces its row; another attribute (162) does not.
  const WORD keys[] = {141, 142, 153, 154, 155, 166, 182, 184, 187, 188, 194};
  for (WORD id : keys) {
    grid.InsertRows(1, 1);
    grid.SetCellDBId(1, 0, id, 5);
    grid.log.clear();
    EXPECT_TRUE(grid.RemoveRows(1, 1)) << id;
    EXPECT_EQ(Joined(grid.log), "OnRowRemoving(1,1)") << "attribute " << id;
  }
  grid.InsertRows(1, 1);
  grid.SetCellDBId(1, 0, mteAttDoubleValue, 5);
  grid.log.clear();
  EXPECT_TRUE(grid.RemoveRows(1, 1));
  EXPECT_EQ(Joined(grid.log), "") << "162 names no record";

  const struct {
    const char* what;
    ROWCOL from, to;
    BOOL removed;
  } refusals[] = {{"header row", 0, 1, FALSE}, {"row 0 as last", 1, 0, FALSE}, {"incomplete entry row", 3, 4, FALSE},
                   {"beyond the last row", 2, 99, FALSE}};
  for (const auto& c : refusals) {
    grid.log.clear();
    EXPECT_EQ(grid.RemoveRows(c.from, c.to), c.removed) << c.what;
    EXPECT_EQ(grid.GetRowCount(), 4u) << c.what;
    EXPECT_EQ(Joined(grid.log), "") << c.what << ": nothing announced when the range is refused";
  }
  // A refill drops every row, the entry row too, announcing the records with the user flag 0.
  grid.log.clear();
  grid.ClearRows();
  EXPECT_EQ(grid.GetRowCount(), 0u);
  EXPECT_EQ(Joined(grid.log), "OnRowRemoving(3,0) OnRowRemoving(2,0) OnRowRemoving(1,0)");
  EXPECT_FALSE(grid.IsLockUpdate());
}

TEST(mteGridBase, EntryRowLifeAndOrderOfNotifications) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  Listener listener(grid);
  EXPECT_TRUE(grid.IsRowIncomplete(4));
  EXPECT_TRUE(grid.HasIncompleteRow());

  // Only the first required column typed: leaving the entry row keeps the text and stores nothing.
  window.TypeInto(4, 1, u"Zinc");
  TestInput::Key(VK_UP);
  EXPECT_EQ(grid.GetValueRowCol(4, 1), CString(u"Zinc"));
  EXPECT_EQ(grid.GetRowCount(), 4u);
  EXPECT_EQ(grid.GetEditedRow(), 0u);
  EXPECT_EQ(Joined(grid.log).find("RowChanged"), std::string::npos) << Joined(grid.log);

  // A required cell typed and cleared again does not count as filled.
  window.TypeInto(4, 2, u"5");
  TestInput::Key(VK_TAB);
  window.TypeInto(4, 2, u"x");
  TestInput::Key(VK_BACK);
  TestInput::Key(VK_UP);
  EXPECT_EQ(grid.GetRowCount(), 4u);
  EXPECT_EQ(Joined(grid.log).find("RowChanged"), std::string::npos) << Joined(grid.log);

  // Both required columns: leaving the row appends a fresh entry row, then the page hears of the record.
  window.TypeInto(4, 1, u"Zinc");
  TestInput::Key(VK_TAB);
  TestInput::TypeText(u"5");
  grid.log.clear();
  TestInput::Key(VK_UP);
  EXPECT_EQ(Joined(grid.log),
            "Validate(4,2) EndEditing(4,2) Store(4,2) LeftCell(4,2) AppendEntryRow(5) RowChanged(4,1) CellLeft(4,2)");
  EXPECT_EQ(grid.GetRowCount(), 5u);
  EXPECT_EQ(grid.GetValueRowCol(5, 1), CString(u"Click here to add"));
  EXPECT_FALSE(grid.AreRequiredColumnsFilled()) << "filled columns cleared";

  // A changed data row is reported once it is left.
  window.TypeInto(2, 3, u"X9");
  grid.log.clear();
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(Joined(grid.log), "Validate(2,3) EndEditing(2,3) Store(2,3) LeftCell(2,3) RowChanged(2,0) CellLeft(2,3)");
}

TEST(mteGridBase, ClearedVetoFlagSkipsTheDefaultOnceAndRearms) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  Listener listener(grid);
  listener.vetoValidate = true;
  EXPECT_FALSE(grid.OnValidateCell(1, 1));
  EXPECT_TRUE(grid.IsCellAccepted()) << "re-armed";
  listener.vetoValidate = false;
  EXPECT_TRUE(grid.OnValidateCell(1, 1));

  listener.vetoEndEdit = true;
  EXPECT_FALSE(grid.OnEndEditing(1, 1));
  EXPECT_TRUE(grid.IsEndEditAccepted());

  // A vetoed delete command deletes nothing and asks nothing.
  grid.SelectRange(CGXRange(1, 1, 1, 2));
  listener.vetoCommand = true;
  EXPECT_FALSE(grid.OnCommand(kGridCmdDelete, 0));
  EXPECT_TRUE(grid.IsCommandAccepted());
  EXPECT_EQ(grid.GetRowCount(), 4u);
  EXPECT_EQ(listener.commands, std::vector<UINT>{kGridCmdDelete});

  // Typed text refused by a validation veto stays in the cell being edited.
  listener.vetoCommand = false;
  listener.vetoValidate = true;
  window.TypeInto(1, 3, u"Q");
  TestInput::Key(VK_DOWN);
  EXPECT_TRUE(grid.IsCurrentCell(1, 3));
  EXPECT_EQ(grid.GetValueRowCol(1, 3), CString(u"C1"));
}

TEST(mteGridBase, SortingTwiceReversesAndKeepsTheEntryRowLast) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  TestInput::ClickAt(window.CellPoint(0, 1));
  EXPECT_EQ(Column(grid, 1), "Alu,brass,Steel,Click here to add");
  int id = 0;
  ASSERT_TRUE(grid.GetCellDBId(1, 0, id));
  EXPECT_EQ(id, 13) << "the record id moves with its row";
  TestInput::Reset();  // a second click, not a double click
  TestInput::ClickAt(window.CellPoint(0, 1));
  EXPECT_EQ(Column(grid, 1), "Steel,brass,Alu,Click here to add");
  // Another column starts ascending again; numbers sort as numbers.
  TestInput::Reset();
  TestInput::ClickAt(window.CellPoint(0, 2));
  EXPECT_EQ(Column(grid, 2), "9.5000,10.0000,12.0000,");
  EXPECT_FALSE(grid.IsLockUpdate());
}

TEST(mteGridBase, KeyTable) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  Listener listener(grid);
  // The main window's keys come through the table, from the grid and from a cell being typed into.
  const struct {
    UINT key;
    bool shift;
    UINT command;
  } mainKeys[] = {{'S', false, kMainCmdSave}, {'S', true, kMainCmdSaveAs}, {'N', false, kMainCmdNew},
                  {'O', false, kMainCmdOpen}};
  ROWCOL typedRow = 0;
  for (bool typing : {false, true})
    for (const auto& k : mainKeys) {
      SCOPED_TRACE(typing ? "typing into a cell" : "the grid");
      if (typing) {
        window.TypeInto(++typedRow, 4, u"t");
        ASSERT_TRUE(grid.IsActiveCurrentCell());
      } else {
        grid.SetFocus();
      }
      window.main.commands.clear();
      window.document.commands.clear();
      if (k.shift) TestInput::KeyDown(VK_SHIFT);
      TestInput::KeyWith(VK_CONTROL, k.key);
      if (k.shift) TestInput::KeyUp(VK_SHIFT);
      EXPECT_EQ(window.main.commands, std::vector<UINT>{k.command}) << char(k.key) << ": once, to the main window";
      EXPECT_TRUE(window.document.commands.empty());
      if (typing) {
        EXPECT_EQ(grid.GetValueRowCol(typedRow, 4), CString(u"t")) << "the typed text is stored first";
      }
    }

  // F2 is swallowed: the current cell does not start editing.
  grid.SetCurrentCell(1, 3);
  grid.SetFocus();
  TestInput::Key(VK_F2);
  EXPECT_FALSE(grid.IsActiveCurrentCell());

  // Ctrl+Z arrives as WM_CHAR 26, which the grid's accelerators turn into the undo command.
  grid.SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'Z');
  EXPECT_EQ(listener.undos, 1);
  MSG raw{grid.m_hWnd, WM_CHAR, 26, 0, 0, {0, 0}};
  EXPECT_TRUE(grid.PreTranslateMessage(&raw));
  EXPECT_EQ(listener.undos, 2);

  // Escape on the entry row's first cell puts the hint back.
  window.TypeInto(4, 1, u"Tin");
  EXPECT_EQ(grid.GetCellText(4, 1), CString(u"Tin"));
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(grid.GetCellText(4, 1), CString(u"Click here to add"));
  EXPECT_FALSE(grid.IsActiveCurrentCell());

  // Delete with only the entry row selected goes to the kit: no box, nothing removed.
  grid.SelectRange(CGXRange(4, 1, 4, 2));
  grid.SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(grid.GetRowCount(), 4u);

  // Delete with a data row selected asks once per press (key-down only) and deletes once.
  grid.ClearSelection();
  grid.SelectRange(CGXRange(2, 2, 2, 3));
  AnswerDeleteBox(u"Delete the selected row?", false, true);
  grid.SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(Column(grid, 1), "Steel,Alu,Click here to add");
}

TEST(mteGridBase, DeleteConfirmationCheckBoxStopsLaterQuestions) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  // Cancel keeps the rows; several rows use the plural message.
  grid.SelectRange(CGXRange(1, 1, 2, 1));
  AnswerDeleteBox(u"Delete the selected rows?", false, false);
  EXPECT_TRUE(grid.OnDeleteKey(nullptr));
  EXPECT_EQ(grid.GetRowCount(), 4u);
  ASSERT_EQ(ModalRunner::History().size(), 1u);
  EXPECT_EQ(ModalRunner::History()[0].caption, CString(u"Template Editor"));

  // OK with the check box ticked deletes, from the last selected row up, and stops the questions.
  AnswerDeleteBox(u"Delete the selected rows?", true, true);
  grid.log.clear();
  EXPECT_TRUE(grid.OnDeleteKey(nullptr));
  EXPECT_EQ(Joined(grid.log), "OnRowRemoving(2,1) OnRowRemoving(1,1)");
  EXPECT_EQ(Column(grid, 1), "Alu,Click here to add");
  EXPECT_FALSE(mteGridBase::GetConfirmDelete());
  grid.SelectRange(CGXRange(1, 2));
  EXPECT_TRUE(grid.OnDeleteKey(nullptr));  // no script queued: a box would fail the test
  EXPECT_EQ(grid.GetRowCount(), 1u);
}

TEST(mteGridBase, DrawingLockReleasedWhenThePageFailsToDelete) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  mteGridBase::SetConfirmDelete(FALSE);
  // The page cannot delete row 2's record: row 3 is already gone, rows 1 and 2 stay, drawing is unlocked.
  grid.throwOnRemovingRow = 2;
  grid.SelectRange(CGXRange(1, 1, 3, 1));
  EXPECT_TRUE(grid.OnDeleteKey(nullptr));
  EXPECT_FALSE(grid.IsLockUpdate());
  EXPECT_EQ(Column(grid, 1), "Steel,brass,Click here to add");
}

// Rows that follow one another go in one removal; each is still checked as it would be alone, the last row
// as the last once the rows under it are gone.
TEST(mteGridBase, DeletedRowsAreAnnouncedFromTheBottomAndCheckedAsIfRemovedOneByOne) {
  const struct {
    const char* what;
    std::vector<CGXRange> selected;
    bool finishedEntryRow;  // every cell of row 4 filled, and row 3's note emptied
    const char* announced;
    const char* namesLeft;
  } cases[] = {
      {"two rows apart", {CGXRange(1, 1), CGXRange(3, 1)}, false, "OnRowRemoving(3,1) OnRowRemoving(1,1)",
       "brass,Click here to add"},
      {"a block down to the unfinished entry row", {CGXRange(2, 1, 4, 1)}, false,
       "OnRowRemoving(3,1) OnRowRemoving(2,1)", "Steel,Click here to add"},
      {"a block down to a finished last row: the unfinished row above it stays, being the last then",
       {CGXRange(2, 1, 4, 1)}, true, "OnRowRemoving(2,1)", "Steel,Alu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env;
    GridWindow window(env.module);
    window.Fill();
    auto& grid = window.grid;
    mteGridBase::SetConfirmDelete(FALSE);
    if (c.finishedEntryRow) {
      for (ROWCOL column = 1; column <= 4; ++column) grid.SetEditCell(4, column, u"x");
      grid.SetEditCell(3, 4, u"");
    }
    for (const CGXRange& range : c.selected) grid.SelectRange(range);
    grid.log.clear();
    grid.DeleteSelectedRows();
    EXPECT_EQ(Joined(grid.log), c.announced);
    EXPECT_EQ(Column(grid, 1), c.namesLeft);
    EXPECT_FALSE(grid.IsLockUpdate());
  }
}

TEST(mteGridBase, EndEditWithMessageShowsTheTextAndPutsTheCellBack) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  window.TypeInto(1, 2, u"x");
  CString shown;
  ModalRunner::Expect([&](ModalContext& ctx) {
    shown = ctx.Record().caption;
    EXPECT_NE(ChildWithText(ctx.Window(), u"OK"), nullptr);
    TestInput::Click(ChildWithText(ctx.Window(), u"OK"));
  });
  BOOL handled = FALSE;
  grid.EndEditWithMessage(TRUE, &handled, 4099);
  EXPECT_TRUE(handled);
  EXPECT_EQ(shown, CString(u"Template Editor"));
  EXPECT_EQ(grid.GetCellText(1, 2), CString(u"10.0000"));
  // Without the show flag: no box, the edit is still dropped.
  handled = FALSE;
  grid.EndEditWithMessage(FALSE, &handled, 4099);
  EXPECT_FALSE(handled);
}

TEST(mteGridBase, CopyOffersBothFormatsWithTheLiveText) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  const UINT csvId = grid.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  grid.SelectRange(CGXRange(1, 1, 2, 2));
  grid.OnCommand(kGridCmdCopy, 0);
  EXPECT_EQ(ClipboardText(csvId), "Steel,10.0000\r\nbrass,9.5000\r\n");
  EXPECT_EQ(ClipboardText(CF_TEXT), "") << "plain text carries one cell only";

  // The cell being edited gives its live text.
  grid.ClearSelection();
  window.TypeInto(3, 1, u"Lead");
  EXPECT_EQ(grid.GetCellText(3, 1), CString(u"Lead"));
  EXPECT_EQ(grid.GetValueRowCol(3, 1), CString(u"Alu"));
  grid.OnCommand(kGridCmdCopy, 0);
  EXPECT_EQ(ClipboardText(CF_TEXT), "Lead");
  EXPECT_EQ(ClipboardText(csvId), "Lead\r\n");
}

TEST(mteGridBase, PasteTriesCsvFirstAndCutsTheBlockToTheSelection) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  const UINT csvId = grid.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  // Both formats there: CSV is taken; a 2 x 2 block into a 2 x 1 selection writes one column.
  PutOnClipboard(csvId, "5,6\r\n7,8");
  PutOnClipboard(CF_TEXT, "99", false);
  grid.SelectRange(CGXRange(1, 2, 2, 2));
  grid.OnCommand(kGridCmdPaste, 0);
  // Offered once to test the paste (CanPaste), once to paste it.
  EXPECT_EQ(grid.formatsOffered, (std::vector<std::string>{"2", "2"}));
  EXPECT_EQ(Column(grid, 2), "5.0000,7.0000,12.0000,");
  EXPECT_EQ(Column(grid, 3), "C1,C2,C3,") << "block cells beyond the selection are dropped";

  // Only text there: the CSV reader finds nothing and the text value goes to every selected cell.
  PutOnClipboard(CF_TEXT, "3,5");
  grid.formatsOffered.clear();
  grid.log.clear();
  grid.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(grid.formatsOffered, (std::vector<std::string>{"3", "3"}));
  EXPECT_EQ(grid.log.front(), "PasteValue(3)");
  EXPECT_EQ(Column(grid, 2), "3.5000,3.5000,12.0000,");

  // A block the grid refuses changes nothing.
  PutOnClipboard(csvId, "abc,1\r\n");
  grid.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(Column(grid, 2), "3.5000,3.5000,12.0000,");
}

// Each distinct text of a paste is read as a number once; what was read belongs to that paste alone, so a
// separator changed between two pastes shows in the second.
TEST(mteGridBase, RepeatedTextsOfAPasteAndTheNextPasteAfterASeparatorChange) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  const UINT csvId = grid.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  grid.SelectRange(CGXRange(1, 2, 2, 3));
  PutOnClipboard(csvId, "1.5,1.5\r\n1.5,2");
  grid.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(Column(grid, 2), "1.5000,1.5000,12.0000,");
  EXPECT_EQ(Column(grid, 3), "1.5000,2.0000,C3,");
  grid.SetNumberFormat(u",", u"", 0);
  PutOnClipboard(csvId, "1.5,1.5\r\n0.00001,2");
  grid.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(Column(grid, 2), "1.5000,1.5000,12.0000,") << "a block with one refused cell changes nothing";
  PutOnClipboard(csvId, "1.5,1.5\r\n2.25,2");
  grid.OnCommand(kGridCmdPaste, 0);
  EXPECT_EQ(Column(grid, 2), "1,5000,2,2500,12.0000,");
  EXPECT_EQ(Column(grid, 3), "1,5000,2,0000,C3,");
}

// A written cell takes the display form the check found; a page writing the block again in the same paste
// gets the form again, long texts (kept on the heap) as short ones.
TEST(mteGridBase, ABlockWrittenTwiceInOnePasteShowsItsNumbersBothTimes) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  const UINT csvId = grid.GetClipboard().GetFormatId(mteClipboardFormatCSV);
  grid.SelectRange(CGXRange(1, 2, 2, 3));
  for (int writes : {1, 2}) {
    grid.blockWrites = writes;
    PutOnClipboard(csvId, "12345.678,1.5\r\n98765432.1,2");
    grid.OnCommand(kGridCmdPaste, 0);
    EXPECT_EQ(Column(grid, 2), "12345.6780,98765432.1000,12.0000,") << writes;
    EXPECT_EQ(Column(grid, 3), "1.5000,2.0000,C3,") << writes;
    grid.SetNumberCell4(1, 2, u"1");
    grid.SetNumberCell4(2, 3, u"1");
  }
}

TEST(mteGridBase, PasteChecksAcceptOnlyPositiveNumbers) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  grid.SelectRange(CGXRange(1, 2, 2, 3));
  const struct {
    const char16_t* csv;
    bool accepted;
  } cases[] = {{u"1,2\r\n3,4", true},      {u"0,2\r\n3,4", false},         {u"abc,2", false},
               {u"-1,2", false},           {u"\"1,234.5\",2", false},      {u"1e5,2", false},
               {u"0.00001,2", false},      {u"0.0001,2", true},             {u"\"2,5\",1", true},
               // Cells beyond the 2 x 2 selection are not checked.
               {u"1,2,abc\r\n3,4,x\r\nbad,bad", true}};
  for (const auto& c : cases) {
    mteCellArrayClipboardData block;
    mteCsvToBlock(c.csv, block);
    EXPECT_EQ(grid.CheckPasteBlock(block) != FALSE, c.accepted) << CString(c.csv).ToUtf8();
  }
  mteCellArrayClipboardData one;
  one.AddCell(0, u"0");
  EXPECT_FALSE(grid.CheckPasteValue(one));
  one.Clear();
  one.AddCell(0, u"0,5");
  EXPECT_TRUE(grid.CheckPasteValue(one));
}

TEST(mteGridBase, FilledColumnsGrowWithTheGrid) {
  Environment env;
  GridWindow window(env.module);
  auto& grid = window.grid;
  grid.SetColCount(20);
  grid.SetRequiredColumns("1000000000000001");  // positions 0 and 15
  grid.MarkColumnFilled(0);
  EXPECT_FALSE(grid.AreRequiredColumnsFilled());
  EXPECT_NO_THROW(grid.MarkColumnFilled(15));
  EXPECT_NO_THROW(grid.MarkColumnFilled(5000));
  EXPECT_TRUE(grid.IsColumnFilled(15));
  EXPECT_TRUE(grid.AreRequiredColumnsFilled());
  grid.ClearFilledColumns();
  EXPECT_FALSE(grid.IsColumnFilled(15));
}

TEST(mteGridBase, SelectionQueries) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  CRowColArray rows, columns;
  grid.SetCurrentCell(2, 2);
  EXPECT_TRUE(grid.GetSelection(rows, columns)) << "the current cell counts";
  EXPECT_FALSE(grid.HasSelectedRows(rows));
  EXPECT_FALSE(grid.CanDeleteSelectedRows()) << "the current cell alone does not";
  grid.SelectRange(CGXRange(1, 1, 2, 2));
  EXPECT_TRUE(grid.CanDeleteSelectedRows());
  EXPECT_FALSE(grid.HasSelectedRows(rows)) << "cells, not whole rows";
  EXPECT_TRUE(grid.IsSelectionWithin(1, 1, 2, 2));
  EXPECT_FALSE(grid.IsSelectionWithin(2, 1, 4, 4));
  EXPECT_TRUE(grid.AreSelectedCellsFilled());
  grid.SelectRange(CGXRange().SetRows(3));
  EXPECT_TRUE(grid.HasSelectedRows(rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], 3u);
  CRowColArray list;
  list.Add(2);
  list.Add(3);
  list.Add(3);
  EXPECT_TRUE(mteGridBase::IsContiguous(list));
  list.Add(5);
  EXPECT_FALSE(mteGridBase::IsContiguous(list));
  EXPECT_TRUE(grid.MoveToNextRow(1, 2));
  EXPECT_TRUE(grid.IsCurrentCell(2, 2));
  EXPECT_FALSE(grid.MoveToNextRow(4, 2));
}

TEST(mteGridBase, SetUpGivesTheEditorLook) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  const CGXGridParam* param = grid.GetParam();
  EXPECT_FALSE(param->IsEnableUndo());
  EXPECT_FALSE(param->IsEnableMoveRows());
  EXPECT_FALSE(param->IsEnableMoveCols());
  EXPECT_EQ(param->GetActivateCellFlags(), 2u);
  EXPECT_EQ(param->GetSelectionFlags(), 25);
  EXPECT_EQ(param->GetMinTrackColWidth(), 35);
  EXPECT_EQ(param->GetProperties()->GetColor(4), kWhite);
  EXPECT_TRUE(param->IsDrawingThroughMemoryDC());
  EXPECT_EQ(grid.StandardStyle().GetFont().GetSize(), 8.0);
  EXPECT_NE(grid.GetMouseWheelPlugin(), nullptr);
  // Hint texts count as empty, in any case.
  EXPECT_TRUE(grid.IsRowIncomplete(4));
  grid.SetEditCell(4, 1, u"CLICK HERE TO ADD");
  grid.SetEditCell(4, 2, u"1");
  grid.SetEditCell(4, 3, u"x");
  grid.SetEditCell(4, 4, u"<material>");
  EXPECT_TRUE(grid.IsRowIncomplete(4));
  grid.SetEditCell(4, 1, u"Zinc");
  EXPECT_TRUE(grid.IsRowIncomplete(4));
  grid.SetEditCell(4, 4, u"y");
  EXPECT_FALSE(grid.IsRowIncomplete(4));
  window.page.DestroyWindow();
  EXPECT_EQ(grid.GetMouseWheelPlugin(), nullptr) << "the plug-in goes with the window";
}

TEST(mteGridBase, CopiedCellsOutliveTheGrid) {
  Environment env;
  GridWindow target(env.module);
  mteCellArrayClipboardData csv, text;
  {
    GridWindow source(env.module);
    source.Fill();
    source.grid.SelectRange(CGXRange(3, 1));
    source.grid.OnCommand(kGridCmdCopy, 0);
    source.page.DestroyWindow();  // the grid goes with its page
  }
  EXPECT_EQ(target.grid.GetClipboard().Read(mteClipboardFormatCSV, csv), 1);
  EXPECT_EQ(target.grid.GetClipboard().Read(mteClipboardFormatText, text), 1);
  EXPECT_EQ(csv.GetFirstCell(), CString(u"Alu"));
  EXPECT_EQ(text.GetFirstCell(), CString(u"Alu"));
}

}  // namespace mteGridBaseTestFile
