// The mill page over a template built through the store: rows in table order, the tool type whose finish
// is fixed and the finish without r, the five filters, editability, layout, typing, choosing, pasting,
// deleting and undoing through the window layer, failures of the template, the saved numbers at full
// precision and pictures of the filled page at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "MachiningDocumentTestSupport.h"
#include "MillTab.h"
#include "ProcessGridFixture.h"
#include "controls/mteFilterCombobox.h"
#include "mteShellPictureSupport.h"
#include "mvuTextHelpers.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MillTabTestFile {

using Weldment::Machining::MillTab;
using Weldment::mvmMillMachineCostInfo;
using namespace Weldment::machiningoperationpagefixture;

// The editor library's own module (the page picture 180).
HINSTANCE LibraryModule() {
  // The static is filled on the first call and kept for the rest of the process, so the resource
  // file is read once. A failed load is reported in the test that asked first, and later calls
  // return the same null handle without a further report.
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    // Without MRV_SOURCE_DIR the path starts at "../..", which depends on the directory the tests
    // are started from.
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : "../..") + "/editor/resources/RatebookEditor.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// Each test declares this first, then the template, then the host. C++ destroys them in reverse,
// so the page goes before the template it points to, and both go before the services, the UI scope
// and GDI+ are taken down.
struct Environment {
  Environment()
      : services({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  OperationPageTexts()}) {
    // The switch belongs to the grid class and not to one grid. With it off, a delete command runs
    // without a question that would need an answer. The destructor turns it back on because tests
    // from other files may run in the same process.
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
  }
  ~Environment() { Weldment::mteGridBase::SetConfirmDelete(TRUE); }
  mtetest::GdiplusScope gdiplus;  // the message boxes draw with it
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// The page in a top-level host, made from its layout, given the template and its settings, then shown.
struct MillHost {
  // The order of the steps matters. The window is created and sized while hidden, then gets its
  // template and its units, separator and currency, and is shown last. Showing loads the rows, so
  // they are formatted with the settings of this host. A delimiter of 1 gives a decimal comma and
  // 0 a point.
  explicit MillHost(Weldment::MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1000,
                    int height = 600, HINSTANCE library = nullptr)
      : page(nullptr, u"Milling", nullptr, OperationPageTexts(), library) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    mvuResourceScope scope(OperationPageTexts());
    page.Create(MillTab::kDialogId, &host);
    page.MoveWindow(0, 0, width, height);
    page.ShowWindow(SW_HIDE);
    page.SetTemplate(pTemplate);
    Weldment::mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    page.ShowWindow(SW_SHOW);
    mrv::ui::TestInput::Reset();
  }
  // Destroying the host window takes the page's window with it, while both C++ objects still
  // exist. The check covers a host whose window was not created or is already gone.
  ~MillHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  Weldment::MillMainGrid& grid() { return page.GetMillGrid(); }
  std::string Cell(ROWCOL r, ROWCOL c) { return grid().GetValueRowCol(r, c).ToUtf8(); }
  // Joins the twelve columns with "|". An empty cell still adds its separator, so a row without a
  // comment ends in "|".
  std::string Row(ROWCOL r) {
    std::string out;
    for (ROWCOL c = 1; c <= 12; ++c) out += (c > 1 ? "|" : "") + Cell(r, c);
    return out;
  }
  // The id is kept in column 0, the row header. A row without one gives 0, which is how the tests
  // tell an entry row from a stored row.
  int RowId(ROWCOL r) {
    int id = 0;
    return grid().GetCellDBId(r, 0, id) ? id : 0;
  }
  // Relies on the entry row being the last one. With n stored rows shown this is n + 1, which is
  // why the expected row counts below are one higher than the number of matching rows.
  ROWCOL EntryRow() { return grid().GetRowCount(); }
  // The control counts only if the cell's style sets one. A style without a control makes this
  // false, and makes Control() return 0.
  bool IsStatic(ROWCOL r, ROWCOL c) {
    const CGXStyle style = gridtestkit::CellStyle(grid(), r, c);
    return style.GetIncludeControl() && style.GetControl() == Weldment::kCtrlStatic;
  }
  WORD Control(ROWCOL r, ROWCOL c) {
    const CGXStyle style = gridtestkit::CellStyle(grid(), r, c);
    return style.GetIncludeControl() ? style.GetControl() : 0;
  }
  // Chooses the filter entry with the text, as the user would (the bar reports the close-up).
  void ChooseFilter(int filterId, const CString& text) {
    // SetCurSel changes the selection without a notification, so the close-up has to be sent by
    // hand for the page to react. The ASSERT macros leave just this helper: the calling test goes
    // on after a failure here.
    Weldment::mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << text.ToUtf8();
    combo->SetCurSel(index);
    combo->SendMessage(WM_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  // Gives an empty text both for a missing combo and for a combo with no selection. A filter that
  // narrows nothing is different: it reads "None".
  std::string FilterText(int filterId) {
    Weldment::mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    CString text;
    if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return text.ToUtf8();
  }
  // Opens the combo of a cell and picks the entry with the text through the keyboard.
  void Pick(ROWCOL r, ROWCOL c, const CString& text) {
    // The click opens the cell's combo, and the entry is then reached by counting key presses. The
    // position is looked up by exact text in that combo's own list, so the helper does not depend
    // on where an entry stands.
    grid().SetCurrentCell(r, c);
    grid().ScrollCellInView(r, c);
    grid().SetFocus();
    ClickOperationCell(grid(), r, c);
    Weldment::mteGridCmb* combo = nullptr;
    switch (c) {
      case 1: combo = grid().GetClassCombo(); break;
      case 2: combo = grid().GetMaterialCombo(); break;
      case 3: combo = grid().GetMachineCombo(); break;
      case 4: combo = grid().GetToolTypeCombo(); break;
      default: combo = grid().GetSurfaceFinishCombo(); break;
    }
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << text.ToUtf8() << " in the list of column " << c;
    // Home goes to the first entry so that the count starts from a known place whatever was
    // selected before. Index 2, for example, sends Home, Down, Down, Return.
    mrv::ui::TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) mrv::ui::TestInput::Key(VK_DOWN);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  void Type(ROWCOL r, ROWCOL c, const char16_t* text) {
    grid().SetCurrentCell(r, c);
    grid().ScrollCellInView(r, c);
    if (c < 12) {
      TypeIntoCell(grid(), r, c, text);
      return;
    }
    // Tab in the last column keeps its edit open: Return ends it.
    grid().SetFocus();
    mrv::ui::TestInput::TypeText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  // Fills the entry row: keys, then the numbers (r skipped when empty).
  void TypeRow(const char16_t* className, const char16_t* material, const char16_t* machine, UINT toolType,
               UINT finish, std::vector<const char16_t*> numbers) {
    // The row number is read once, before typing starts. Accepting the last required cell stores
    // the row and appends a fresh entry row, so asking again afterwards would give the next row.
    const ROWCOL r = EntryRow();
    Pick(r, 1, className);
    Pick(r, 2, material);
    Pick(r, 3, machine);
    Pick(r, 4, Text(toolType));
    // A finish of 0 means that column 5 is not touched. Tool type 4 needs this because it sets the
    // finish itself and turns the cell static, leaving no combo to pick from.
    if (finish) Pick(r, 5, Text(finish));
    // The index gives the column: numbers[0] goes to column 6 (D) and numbers[5] to column 11 (the
    // ratio). A null entry leaves its cell untouched, and a shorter list leaves the remaining
    // cells alone.
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i]) Type(r, static_cast<ROWCOL>(6 + i), numbers[i]);
  }
  static CString Text(UINT id) { return mvuLoadString(OperationPageTexts(), id); }

  CDialog host;
  MillTab page;
};

// Answers every message box with OK and keeps the texts ("#<id>" in the test module).
struct Boxes {
  // Has to exist before the input that raises a box, because a modal box holds up that call until
  // it is answered. The count is the number of boxes the test expects, and the texts stay here for
  // checking afterwards.
  explicit Boxes(int count) { mtetest::AnswerBoxes(texts, count); }
  std::vector<std::string> texts;
};

// Reads with all five keys at 0, which selects every row. The tests pass the real template and not
// the counting one, so this reading does not disturb the call counts they check. A null reader
// gives an empty list.
std::vector<mvmMillMachineCostInfo> StoredRows(Weldment::MachiningTemplateInterface& t) {
  std::vector<mvmMillMachineCostInfo> rows;
  auto reader = t.GetMillOperationCostTable(0, 0, 0, 0, 0);
  while (auto row = reader ? reader->GetNext() : nullptr) rows.push_back(*row);
  return rows;
}

// --- Loading, the fixed finish and the finish without r ---

TEST(MillTab, ShowsRowsInTableOrderWithTheFixedFinishAndTheFinishWithoutR) {
  // The arguments of AddMill follow the columns: material, machine, tool type, finish, D, Fr, S,
  // depth, r, ratio and an optional comment. The class column is derived from the material. The
  // three rows cover the three cases for r: tool type 4, finish 1 under another tool type, and a
  // finish that uses r.
  Environment environment;
  OperationPageTemplate t;
  // Added Alu before Steel: the page keeps the table's order.
  t.AddMill(t.alu1, t.millA, 2, 2, 10, 0.1, 1000, 2, 0.5, 40, u"alu");
  t.AddMill(t.steel1, t.millA, 4, 1, 12, 0.2, 900, 1, 0, 50);
  t.AddMill(t.steel2, t.millA, 1, 1, 8, 0.05, 1500, 3, 0, 100);
  MillHost host(t.counting.get());
  auto& g = host.grid();
  ASSERT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(host.Row(1), "Alu|Alu 1|Mill A|Ball mill|Milling|10.0000|0.1000|1000.0000|2.0000|0.5000|40.00|alu");
  EXPECT_EQ(host.Cell(2, 2), "Steel 1");
  EXPECT_EQ(host.Cell(3, 2), "Steel 2");
  // Ties row 1 of the grid to the first row the template returns, so the order is checked by id as
  // well as by text.
  EXPECT_EQ(host.RowId(1), StoredRows(*t.real)[0].id);
  // Tool type 4: finish 1 as a static cell, r empty and static.
  EXPECT_EQ(host.Cell(2, 5), "Turning");
  EXPECT_TRUE(host.IsStatic(2, 5));
  EXPECT_EQ(host.Cell(2, 10), "");
  EXPECT_TRUE(host.IsStatic(2, 10));
  // Finish 1 with another tool type: a finish combo, r empty and static.
  EXPECT_FALSE(host.IsStatic(3, 5));
  EXPECT_TRUE(host.IsStatic(3, 10));
  // Another finish: r an editable number.
  EXPECT_FALSE(host.IsStatic(1, 10));
  EXPECT_EQ(host.RowId(4), 0) << "the entry row has no id";
}

// --- Filters ---

TEST(MillTab, FiltersNarrowTheRowsAndPresetTheEntryRow) {
  Environment environment;
  OperationPageTemplate t;
  t.AddMill(t.alu1, t.millA, 2, 2, 10, 0.1, 1000, 2, 0.5, 40);
  t.AddMill(t.steel1, t.millA, 4, 1, 12, 0.2, 900, 1, 0, 50);
  t.AddMill(t.steel2, t.millA, 1, 3, 8, 0.05, 1500, 3, 1, 100);
  struct Case {
    const char* scenario;
    int filterId;
    const char16_t* choice;
    const char* materials;  // column 2 of the data rows
  } cases[] = {
      {"class Steel", MillTab::kClassFilter, u"Steel", "Steel 1,Steel 2"},
      {"class Alu", MillTab::kClassFilter, u"Alu", "Alu 1"},
      {"material Steel 2", MillTab::kMaterialFilter, u"Steel 2", "Steel 2"},
      {"machine Mill A", MillTab::kMachineFilter, u"Mill A", "Alu 1,Steel 1,Steel 2"},
      {"tool type 1", MillTab::kToolTypeFilter, u"End mill", "Steel 2"},
      {"finish 2", MillTab::kFinishFilter, u"Milling", "Alu 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // A new page for each case, so that the filter of one case does not narrow the next.
    MillHost host(t.counting.get());
    host.ChooseFilter(c.filterId, c.choice);
    std::string materials;
    // Stops before the entry row, which carries preset values and would otherwise add an entry to
    // the list.
    for (ROWCOL r = 1; r < host.EntryRow(); ++r) materials += (r > 1 ? "," : "") + host.Cell(r, 2);
    EXPECT_EQ(materials, c.materials);
    // The entry row carries the filter's value as a static cell.
    EXPECT_EQ(host.grid().GetValueRowCol(host.EntryRow(), c.filterId), CString(c.choice));
    // The filter id doubles as the column number here: each filter constant has the value of the
    // key column it narrows, 1 to 5.
    EXPECT_TRUE(host.IsStatic(host.EntryRow(), c.filterId));
  }
}

TEST(MillTab, AMaterialMovesTheClassFilterAndTheAppliedEntryReloadsNothing) {
  Environment environment;
  OperationPageTemplate t;
  t.AddMill(t.alu1, t.millA, 2, 2, 10, 0.1, 1000, 2, 0.5, 40);
  MillHost host(t.counting.get());
  // The material list of "all classes" holds the block materials of every class, not the bare one.
  Weldment::mteFilterCombobox* materials = host.page.GetFilterCombo(MillTab::kMaterialFilter);
  EXPECT_GE(materials->FindStringExact(-1, u"Alu 1"), 0);
  EXPECT_GE(materials->FindStringExact(-1, u"Steel 2"), 0);
  EXPECT_LT(materials->FindStringExact(-1, u"Steel bare"), 0);
  host.ChooseFilter(MillTab::kMaterialFilter, u"Alu 1");
  EXPECT_EQ(host.FilterText(MillTab::kClassFilter), "Alu");
  // The count is taken after the material choice has done its own reload, so every further query
  // would come from choosing the same entries again.
  const int queries = t.counting->Count("GetMillOperationCostTable");
  for (int id = MillTab::kClassFilter; id <= MillTab::kFinishFilter; ++id) {
    SCOPED_TRACE(id);
    // Chooses again what the filter already shows, "None" included for the filters that were not
    // set. The class filter is part of the loop although it was moved by the material and not
    // chosen directly.
    host.ChooseFilter(id, CString::FromUtf8(host.FilterText(id)));
    EXPECT_EQ(t.counting->Count("GetMillOperationCostTable"), queries) << "the applied entry again: no query";
  }
}

TEST(MillTab, ToolTypeFourFixesTheFinishFilterAndAnotherToolTypeFreesIt) {
  Environment environment;
  OperationPageTemplate t;
  t.AddMill(t.steel1, t.millA, 4, 1, 12, 0.2, 900, 1, 0, 50);
  t.AddMill(t.steel2, t.millA, 1, 2, 8, 0.05, 1500, 3, 1, 100);
  MillHost host(t.counting.get());
  Weldment::mteFilterCombobox* finishes = host.page.GetFilterCombo(MillTab::kFinishFilter);
  host.ChooseFilter(MillTab::kToolTypeFilter, MillHost::Text(4161));
  // Tool type 4 allows just finish 1, so the finish filter is set to it and disabled. Of the two
  // stored rows one matches, which with the entry row makes the count of 2 below.
  EXPECT_EQ(host.FilterText(MillTab::kFinishFilter), "Turning");
  EXPECT_FALSE(finishes->IsWindowEnabled());
  EXPECT_EQ(host.grid().GetRowCount(), 2u);
  EXPECT_EQ(host.Cell(2, 5), "Turning") << "the entry row's finish follows";
  host.ChooseFilter(MillTab::kToolTypeFilter, MillHost::Text(4158));
  EXPECT_TRUE(finishes->IsWindowEnabled());
  EXPECT_EQ(host.FilterText(MillTab::kFinishFilter), "Turning") << "its choice stays";
}

TEST(MillTab, WithEveryFilterSetTheKeyCellsAreStatic) {
  Environment environment;
  OperationPageTemplate t;
  t.AddMill(t.steel2, t.millA, 1, 2, 8, 0.05, 1500, 3, 1, 100);
  MillHost host(t.counting.get());
  // Four choices set all five filters, because choosing a material also sets its class.
  host.ChooseFilter(MillTab::kMaterialFilter, u"Steel 2");
  host.ChooseFilter(MillTab::kMachineFilter, u"Mill A");
  host.ChooseFilter(MillTab::kToolTypeFilter, MillHost::Text(4158));
  host.ChooseFilter(MillTab::kFinishFilter, u"Milling");
  ASSERT_EQ(host.grid().GetRowCount(), 2u);
  for (ROWCOL c = 1; c <= 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(host.IsStatic(1, c));
    EXPECT_TRUE(host.IsStatic(2, c)) << "the entry row carries the filters";
  }
  // The first 38 characters are the five key cells with their separators: 6 + 8 + 7 + 9 + 8. What
  // follows belongs to the number cells of the entry row.
  EXPECT_EQ(host.Row(2).substr(0, 38), "Steel|Steel 2|Mill A|End mill|Milling|");
  // Back to "all": the combos return.
  host.ChooseFilter(MillTab::kMachineFilter, u"None");
  EXPECT_EQ(host.Control(1, 3), 145);
}

TEST(MillTab, ShowingReloadsWithTheChoicesKeptHidingEmptiesAndANewTemplateResetsTheFilters) {
  Environment environment;
  OperationPageTemplate t;
  t.AddMill(t.alu1, t.millA, 2, 2, 10, 0.1, 1000, 2, 0.5, 40);
  t.AddMill(t.steel1, t.millA, 4, 1, 12, 0.2, 900, 1, 0, 50);
  MillHost host(t.counting.get());
  host.ChooseFilter(MillTab::kClassFilter, u"Alu");
  ASSERT_EQ(host.grid().GetRowCount(), 2u);
  host.page.ShowWindow(SW_HIDE);
  // Hiding removes the entry row too, hence 0 and not 1.
  EXPECT_EQ(host.grid().GetRowCount(), 0u);
  // Added while the page is hidden, so the row can appear only if showing reads the template
  // again. With the class filter still on Alu the count becomes two rows plus the entry row.
  t.AddMill(t.alu1, t.millA, 1, 3, 11, 0.1, 1000, 2, 0.5, 40);
  host.page.ShowWindow(SW_SHOW);
  EXPECT_EQ(host.FilterText(MillTab::kClassFilter), "Alu");
  EXPECT_EQ(host.grid().GetRowCount(), 3u);
  for (bool created : {true, false}) {
    // Tool type 4 is chosen before each reset because it also disables the finish filter. The
    // reset then has to do two things: put all five filters back to "None" and enable the finish
    // filter again. The count of 4 is the three stored rows plus the entry row.
    host.ChooseFilter(MillTab::kToolTypeFilter, MillHost::Text(4161));
    if (created) host.page.OnTemplateCreated();
    else host.page.OnTemplateOpened();
    for (int id = MillTab::kClassFilter; id <= MillTab::kFinishFilter; ++id)
      EXPECT_EQ(host.FilterText(id), "None") << id;
    EXPECT_TRUE(host.page.GetFilterCombo(MillTab::kFinishFilter)->IsWindowEnabled());
    EXPECT_EQ(host.grid().GetRowCount(), 4u);
  }
}

// --- Layout ---

TEST(MillTab, LaysOutItsGridsAndPictureFromTheClientSize) {
  Environment environment;
  OperationPageTemplate t;
  // For 900 by 309, X is 300 / 3 = 100. The upper grid runs from 3 to 103 and ends 215 short of
  // the right edge, at 685. The lower grid starts at X + 36 = 136 and ends 3 short of the bottom,
  // at 306. The picture's y is (309 - 6 - 200 - 206) / 2 = -103 / 2, which integer division cuts
  // towards zero to -51. Small pages thus give negative positions.
  struct Case {
    int width, height;
    CRect upper, lower;
    CPoint picture;
  } cases[] = {
      // X = (H - 9) / 3; picture at ((W - 632 - 213) / 2, (H - 6 - 2X - 206) / 2).
      {1000, 700, CRect(3, 3, 785, 233), CRect(3, 266, 997, 697), CPoint(77, 14)},
      {900, 309, CRect(3, 3, 685, 103), CRect(3, 136, 897, 306), CPoint(27, -51)},
      {500, 200, CRect(3, 3, 285, 66), CRect(3, 99, 497, 197), CPoint(-172, -69)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    MillHost host(t.counting.get(), 0, c.width, c.height);
    CRect upper, lower;
    host.page.GetUpperGridRect(upper);
    host.page.GetLowerGridRect(lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(MillTab::PicturePosition(CRect(0, 0, c.width, c.height)), c.picture);
    CRect gridRect;
    host.grid().GetWindowRect(&gridRect);
    // GetWindowRect answers in screen coordinates while the page's rectangle is in its own, so the
    // heights are compared and not the positions.
    EXPECT_EQ(gridRect.Height(), lower.Height());
  }
}

// --- Typing a new row ---

TEST(MillTab, ANewRowIsStoredOnlyWhenItsLastRequiredCellIsAccepted) {
  // The text ids stand for keys: 4158, 4159 and 4161 are tool types 1, 2 and 4, and 4120 and 4121
  // are finishes 2 and 1. The last case passes finish 0 because tool type 4 supplies it.
  struct Case {
    const char* scenario;
    UINT toolType, finish;
    std::vector<const char16_t*> numbers;  // D, Fr, S, depth, r, ratio (null: not typed)
    double r;
  } cases[] = {
      {"with r", 4158, 4120, {u"10", u"0.5", u"1200", u"2", u"0.4", u"60"}, 0.4},
      {"finish 1 needs no r", 4159, 4121, {u"10", u"0.5", u"1200", u"2", nullptr, u"60"}, 0.0},
      {"tool type 4 brings finish 1", 4161, 0, {u"10", u"0.5", u"1200", u"2", nullptr, u"60"}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    OperationPageTemplate t;
    MillHost host(t.counting.get());
    const int undo = t.real->GetUndoCount();
    std::vector<const char16_t*> allButRatio = c.numbers;
    // The ratio is held back so that the row stays incomplete. Typing it separately shows that
    // this one cell triggers the store.
    allButRatio.back() = nullptr;
    host.TypeRow(u"Steel", u"Steel 1", u"Mill A", c.toolType, c.finish, allButRatio);
    EXPECT_EQ(t.MillRowCount(), 0) << "nothing stored before the ratio";
    EXPECT_EQ(host.grid().GetRowCount(), 1u);
    // The template is empty, so the entry row is row 1. After the ratio is accepted the same row
    // becomes the stored one and takes its id, and row 2 is the new entry row.
    host.Type(1, 11, c.numbers.back());
    const std::vector<mvmMillMachineCostInfo> stored = StoredRows(*t.real);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].material_id, t.steel1);
    EXPECT_EQ(stored[0].machine_id, t.millA);
    // No column shows the stock type, so the page has to supply the block type itself when it
    // stores the row.
    EXPECT_EQ(stored[0].stock_type_id, t.blockStockTypeId);
    EXPECT_DOUBLE_EQ(stored[0].D, 10);
    EXPECT_DOUBLE_EQ(stored[0].Fr, 0.5);
    EXPECT_DOUBLE_EQ(stored[0].r, c.r);
    EXPECT_DOUBLE_EQ(stored[0].tool_engagement_ratio, 60);
    EXPECT_EQ(host.RowId(1), stored[0].id);
    EXPECT_EQ(host.grid().GetRowCount(), 2u) << "a fresh entry row";
    EXPECT_EQ(host.Cell(2, 2), "");
    // The count is compared with its value before typing: ten or so accepted cells still make a
    // single undo step.
    EXPECT_EQ(t.real->GetUndoCount(), undo + 1);
  }
}

// --- Numbers ---

// A template with one stored row: Steel 1, Mill A, tool type 1, finish 2, D 10, Fr 0.5, S 1200, depth 2,
// r 0.4, ratio 50.
struct OneRow {
  OneRow() {
    id = t.AddMill(t.steel1, t.millA, 1, 2, 10, 0.5, 1200, 2, 0.4, 50, u"first");
    t.Settle();
  }
  // Reads the real template, so it shows what was stored and not what the cell displays. The row
  // must exist, since the result is dereferenced unchecked.
  mvmMillMachineCostInfo Stored() { return *t.real->GetMillCostById(id); }
  OperationPageTemplate t;
  int32_t id = 0;
};

// Both ends of the range are accepted: 0 and 100 are stored, -1 and 101 are refused. A refused
// value on the stored row leaves 50 in the template and brings "50.00" back to the cell. On the
// entry row the refusal keeps the row incomplete, so the count stays at 1.
TEST(MillTab, TheRatioTakesZeroToHundredOnTheEntryRowAndOnStoredRows) {
  struct Case {
    const char16_t* text;
    bool taken;
    double stored;  // the stored row's ratio afterwards
  } cases[] = {
      {u"101", false, 50}, {u"-1", false, 50}, {u"abc", false, 50}, {u"0", true, 0}, {u"100", true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    Environment environment;
    OneRow data;
    MillHost host(data.t.counting.get());
    // A stored row.
    Boxes boxes(c.taken ? 0 : 1);
    host.Type(1, 11, c.text);
    EXPECT_DOUBLE_EQ(data.Stored().tool_engagement_ratio, c.stored);
    EXPECT_EQ(boxes.texts, c.taken ? std::vector<std::string>{} : std::vector<std::string>{"#4162"});
    EXPECT_EQ(host.Cell(1, 11), c.taken ? CString(c.text).ToUtf8() + ".00" : "50.00");
    // The entry row, complete but for the ratio.
    Boxes entryBoxes(c.taken ? 0 : 1);
    host.TypeRow(u"Alu", u"Alu 1", u"Mill A", 4158, 4120, {u"10", u"0.5", u"1200", u"2", u"0.4", c.text});
    EXPECT_EQ(data.t.MillRowCount(), c.taken ? 2 : 1);
    EXPECT_EQ(entryBoxes.texts.size(), c.taken ? 0u : 1u);
  }
}

TEST(MillTab, TypedNumbersFollowTheTemplatesSeparatorAndAClearedNumberComesBack) {
  // The separator is strict in both directions. Under a comma, "1.5" is refused and not read as 15
  // or 1.5. Signs, exponents and a second separator are refused as well, and each refusal leaves
  // the stored D at 10.
  struct Case {
    int delimiter;  // 1: ","
    const char16_t* text;
    const char* message;  // "" when taken
    double D;             // stored afterwards
  } cases[] = {
      {1, u"1,5", "", 1.5},         {0, u"1.5", "", 1.5},         {1, u"1.5", "#4162", 10},
      {1, u"-1", "#4162", 10},      {1, u"1e3", "#4162", 10},     {0, u"1.2.3", "#4162", 10},
      {0, u"\u0661", "#4162", 10}, {0, u"", "", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    Environment environment;
    OneRow data;
    MillHost host(data.t.counting.get(), c.delimiter);
    Boxes boxes(*c.message ? 1 : 0);
    host.grid().SetCurrentCell(1, 6);
    host.grid().SetFocus();
    // Typing an empty text would send no key and open no edit. A 7 is typed and taken back
    // instead, so the cell is left with an edit that is open and empty.
    if (!*c.text) {
      // Clearing the stored D: the template keeps it and so does the cell.
      mrv::ui::TestInput::TypeText(u"7");
      mrv::ui::TestInput::Key(VK_BACK);
      mrv::ui::TestInput::Key(VK_TAB);
    } else {
      host.Type(1, 6, c.text);
    }
    EXPECT_DOUBLE_EQ(data.Stored().D, c.D);
    EXPECT_EQ(boxes.texts.size(), *c.message ? 1u : 0u);
    if (*c.message) {
      EXPECT_EQ(boxes.texts[0], c.message);
    }
    EXPECT_EQ(host.Cell(1, 6), c.delimiter == 1 ? (c.D == 10 ? "10,0000" : "1,5000") : (c.D == 10 ? "10.0000" : "1.5000"));
  }
}

TEST(MillTab, AnEmptyNumberCellLeftEmptyIsRefused) {
  Environment environment;
  OperationPageTemplate t;
  MillHost host(t.counting.get());
  Boxes boxes(1);
  host.grid().SetCurrentCell(1, 7);
  host.grid().SetFocus();
  // A blank opens the edit without giving it a number. This is reported with a different message
  // (4109) than text that is no valid number (4162).
  mrv::ui::TestInput::TypeText(u" ");
  mrv::ui::TestInput::Key(VK_TAB);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"#4109"});
  EXPECT_EQ(t.MillRowCount(), 0);
}

// --- Equal rows ---

TEST(MillTab, ANewRowEqualToAStoredOneIsRefusedWithAndWithoutR) {
  // The tolerance decides the cases for D: 10.00005 is 0.00005 away from the stored 10 and counts
  // as equal, while 10.001 is 0.001 away and does not. The last case matches the second stored row
  // although that row holds r 0.7 and none is typed, because r is not compared under finish 1.
  struct Case {
    const char* scenario;
    UINT toolType, finish;
    const char16_t* D;
    const char16_t* r;
    bool duplicate;
  } cases[] = {
      {"all equal within 0.0001", 4158, 4120, u"10.00005", u"0.4", true},
      {"r differs", 4158, 4120, u"10", u"0.9", false},
      {"D differs", 4158, 4120, u"10.001", u"0.4", false},
      {"finish 1 leaves r out", 4159, 4121, u"10", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    OperationPageTemplate t;
    t.AddMill(t.steel1, t.millA, 1, 2, 10, 0.5, 1200, 2, 0.4, 50);
    t.AddMill(t.steel1, t.millA, 2, 1, 10, 0.5, 1200, 2, 0.7, 50);
    MillHost host(t.counting.get());
    Boxes boxes(c.duplicate ? 1 : 0);
    host.TypeRow(u"Steel", u"Steel 1", u"Mill A", c.toolType, c.finish, {c.D, u"0.5", u"1200", u"2", c.r, nullptr});
    // The comment goes in while the row still lacks its ratio. The ratio then completes the row
    // and starts the comparison, so the test can see what a refusal does to a comment already
    // typed.
    host.Type(3, 12, u"note");
    host.Type(3, 11, u"50");
    EXPECT_EQ(t.MillRowCount(), c.duplicate ? 2 : 3);
    EXPECT_EQ(boxes.texts, c.duplicate ? std::vector<std::string>{"#4284"} : std::vector<std::string>{});
    if (c.duplicate) {
      // The entry row is emptied in its keys and first five numbers; the ratio and the comment stay.
      EXPECT_EQ(host.grid().GetRowCount(), 3u);
      for (ROWCOL col = 2; col <= 10; ++col) EXPECT_EQ(host.Cell(3, col), "") << col;
      EXPECT_EQ(host.Cell(3, 11), "50.00");
      EXPECT_EQ(host.Cell(3, 12), "note");
    }
  }
}

TEST(MillTab, AStoredRowEditedIntoAnotherIsRefusedAndPutBack) {
  Environment environment;
  OperationPageTemplate t;
  t.AddMill(t.steel1, t.millA, 1, 2, 10, 0.5, 1200, 2, 0.4, 50);
  const int32_t second = t.AddMill(t.steel1, t.millA, 1, 2, 12, 0.5, 1200, 2, 0.4, 50);
  MillHost host(t.counting.get());
  Boxes boxes(1);
  // Changing D from 12 to 10 makes the second row equal to the first in every compared value. The
  // refusal has to restore both the template and the cell.
  host.Type(2, 6, u"10");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"#4284"});
  EXPECT_DOUBLE_EQ(t.real->GetMillCostById(second)->D, 12);
  EXPECT_EQ(host.Cell(2, 6), "12.0000");
  // Its own values again are no duplicate of itself.
  host.Type(2, 12, u"own");
  EXPECT_EQ(t.real->GetMillCostById(second)->comments, CString(u"own"));
  // The new D lies within 0.0001 of the row's own stored 12, so the comparison must leave out the
  // row being edited. The box count still being 1 means that no second message came.
  host.Type(2, 6, u"12.00004");
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// --- Deleting, pasting, undo ---

// Three stored rows (D 0.12345 in the first) and the page over them.
struct ThreeRows {
  ThreeRows() {
    ids = {t.AddMill(t.steel1, t.millA, 1, 2, 0.12345, 0.5, 1200, 2, 0.4, 50),
           t.AddMill(t.steel2, t.millA, 1, 2, 11, 0.5, 1200, 2, 0.4, 50),
           t.AddMill(t.alu1, t.millA, 1, 2, 12, 0.5, 1200, 2, 0.4, 50)};
    // The tests below expect undo counts of exactly 0 or 1, so the added rows are settled before
    // the page starts to work.
    t.Settle();
  }
  // Every stored row as text, to show that the template did not change.
  std::string Table() {
    // Covers the id, the material and the six numbers. The %g format gives six significant digits,
    // enough to tell the stored D 0.12345 from the four decimals the grid displays.
    std::string out;
    for (const mvmMillMachineCostInfo& row : StoredRows(*t.real)) {
      CString line;
      line.Format(u"%d:%d/%g/%g/%g/%g/%g/%g;", row.id, row.material_id, row.D, row.Fr, row.S, row.depth, row.r,
                  row.tool_engagement_ratio);
      out += line.ToUtf8();
    }
    return out;
  }
  OperationPageTemplate t;
  std::vector<int32_t> ids;
};

TEST(MillTab, DeletingThreeRowsIsOneUndoStepThatUndoTakesBack) {
  Environment environment;
  ThreeRows data;
  MillHost host(data.t.counting.get());
  auto& g = host.grid();
  g.SetCurrentCell(1, 1);
  // Selects the three stored rows whole and leaves out row 4, the entry row, which is still there
  // after the deletion.
  g.SelectRange(CGXRange().SetRows(1, 3));
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdDelete, 0);
  EXPECT_EQ(data.t.counting->Count("DeleteMillOperationCost"), 3);
  EXPECT_EQ(data.t.counting->Count("PushUndoPoint"), 1);
  EXPECT_EQ(data.t.MillRowCount(), 0);
  EXPECT_EQ(data.t.real->GetUndoCount(), 1);
  EXPECT_EQ(g.GetRowCount(), 1u);
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(data.t.MillRowCount(), 3);
  EXPECT_EQ(g.GetRowCount(), 4u);
  // Undo brings back the row under its old id, not as a new row with the same values.
  EXPECT_EQ(host.RowId(1), data.ids[0]);
}

TEST(MillTab, OneValuePastedIntoThreeRowsIsOneUndoStep) {
  Environment environment;
  ThreeRows data;
  MillHost host(data.t.counting.get(), 1);
  auto& g = host.grid();
  g.SetCurrentCell(1, 7);
  g.SelectRange(CGXRange(1, 7, 3, 7));
  // The value is quoted because its decimal comma would otherwise split it into two CSV fields. A
  // single value fills all three selected cells.
  gridtestkit::PutCsv(g, "\"0,25\"");
  g.SetFocus();
  mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
  for (int32_t id : data.ids) EXPECT_DOUBLE_EQ(data.t.real->GetMillCostById(id)->Fr, 0.25) << id;
  // The first row's D displays with four decimals. Pasting into Fr must store that row from its
  // full values and not from the displayed text.
  EXPECT_DOUBLE_EQ(data.t.real->GetMillCostById(data.ids[0])->D, 0.12345) << "the rounded D is not written back";
  EXPECT_EQ(host.Cell(2, 7), "0,2500");
  EXPECT_EQ(data.t.real->GetUndoCount(), 1);
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  for (int32_t id : data.ids) EXPECT_DOUBLE_EQ(data.t.real->GetMillCostById(id)->Fr, 0.5) << id;
  EXPECT_EQ(host.Cell(2, 7), "0,5000");
}

TEST(MillTab, ABadPasteChangesNothing) {
  // The last block has an empty line between two valid numbers. The whole block is refused, so the
  // first and third rows do not get their values either.
  const char* blocks[] = {"word", "1.2.3", "-1", "1e3", "\xd9\xa1", "1\n\n2"};
  for (const char* csv : blocks) {
    SCOPED_TRACE(csv);
    Environment environment;
    ThreeRows data;
    MillHost host(data.t.counting.get());
    const std::string before = data.Table();
    auto& g = host.grid();
    g.SetCurrentCell(1, 7);
    g.SelectRange(CGXRange(1, 7, 3, 7));
    gridtestkit::PutCsv(g, csv);
    Boxes boxes(1);
    g.SetFocus();
    mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
    EXPECT_LE(boxes.texts.size(), 1u) << "at most the grid's one message";
    EXPECT_EQ(data.Table(), before);
    EXPECT_EQ(host.Cell(1, 7), "0.5000");
    // No write was even tried: the block is checked as a whole before the first row is stored, so
    // there is nothing to take back.
    EXPECT_EQ(data.t.counting->Count("SetMillOperationCost"), 0);
  }
}

// --- Failures of the template ---

TEST(MillTab, ATemplateFailureIsReportedOnceAndLeavesTheTemplateAsItWas) {
  struct Case {
    const char* scenario;
    const char* failOn;
    int failAt;
  } cases[] = {
      {"an edited stored row", "SetMillOperationCost", 1},
      {"the second row of a paste", "SetMillOperationCost", 2},
      {"the second row of a deletion", "DeleteMillOperationCost", 2},
      {"the undo point of a deletion", "PushUndoPoint", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows data;
    MillHost host(data.t.counting.get());
    const std::string before = data.Table();
    auto& g = host.grid();
    // Set after the page has loaded, so that the chosen call fails during the action under test.
    // failAt counts the calls of that name: with 2, the first row has already been written or
    // deleted when the second fails, and that change has to be taken back.
    data.t.counting->failOn = c.failOn;
    data.t.counting->failAt = c.failAt;
    Boxes boxes(1);
    const std::string scenario = c.scenario;
    // The scenario text also selects the action. A text that matches neither branch runs the
    // deletion, which is meant for the last two cases.
    if (scenario == "an edited stored row") {
      host.Type(1, 7, u"0.9");
    } else if (scenario == "the second row of a paste") {
      g.SetCurrentCell(1, 7);
      g.SelectRange(CGXRange(1, 7, 3, 7));
      gridtestkit::PutCsv(g, "0.9");
      g.SetFocus();
      mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
    } else {
      g.SetCurrentCell(1, 1);
      g.SelectRange(CGXRange().SetRows(1, 3));
      g.SendMessage(WM_COMMAND, Weldment::kGridCmdDelete, 0);
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with "Template ".
    EXPECT_EQ(boxes.texts[0].rfind("Template ", 0), 0u) << boxes.texts[0];
    EXPECT_EQ(data.Table(), before);
    EXPECT_EQ(data.t.real->GetUndoCount(), 0);
    // The grid shows the template again.
    EXPECT_EQ(g.GetRowCount(), 4u);
    EXPECT_EQ(host.Cell(1, 7), "0.5000");
    EXPECT_EQ(host.RowId(3), data.ids[2]);
  }
}

TEST(MillTab, ANewRowTheTemplateRefusesStaysUnsavedWithoutAFreshEntryRow) {
  Environment environment;
  OperationPageTemplate t;
  MillHost host(t.counting.get());
  t.counting->failOn = "SetMillOperationCost";
  Boxes boxes(1);
  // The ratio comes last and starts the store, which the template refuses. The typed values stay
  // in the row, and its id stays 0.
  host.TypeRow(u"Steel", u"Steel 1", u"Mill A", 4158, 4120, {u"10", u"0.5", u"1200", u"2", u"0.4", u"60"});
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(t.MillRowCount(), 0);
  EXPECT_EQ(host.grid().GetRowCount(), 1u) << "no entry row appended";
  EXPECT_EQ(host.RowId(1), 0);
  EXPECT_EQ(host.Row(1), "Steel|Steel 1|Mill A|End mill|Milling|10.0000|0.5000|1200.0000|2.0000|0.4000|60.00|");
  // Accepted the next time.
  t.counting->failOn.clear();
  // Accepting one more cell of the complete row is enough to try the store again, so the other
  // values need not be retyped.
  host.Type(1, 11, u"61");
  EXPECT_EQ(t.MillRowCount(), 1);
  EXPECT_EQ(host.grid().GetRowCount(), 2u);
}

// --- The saved file ---

TEST(MillTab, TheSavedFileKeepsTheNumbersAtFullPrecisionAfterAnEdit) {
  Environment environment;
  OperationPageTemplate t;
  // Several values have more digits than the grid shows: Fr displays as 0.0001 and the ratio as
  // 33.33. If an edit wrote the displayed texts back, the file would hold those shortened numbers.
  t.AddMill(t.steel1, t.millA, 1, 2, 0.12345, 0.000123456, 1200, 2.55555, 0.44444, 33.333, u"first");
  MillHost host(t.counting.get());
  host.Type(1, 8, u"1300");
  host.Type(1, 12, u"changed");
  const std::filesystem::path file = t.SaveCopy("mill-precision.mrvctm");
  // Reads the saved file with SQL and not through the page, so no display format comes between. S
  // is a real number column value, hence 1300.0.
  EXPECT_EQ(SqliteOutput(file, "SELECT D, Fr, S, depth, r, tool_engagement_ratio, Comments FROM MillOperationCost;"),
            "0.12345|0.000123456|1300.0|2.55555|0.44444|33.333|changed");
  std::filesystem::remove(file);
}

// --- Pictures ---

TEST(MillTab, PicturesOfTheFilledPageMatchTheirReferences) {
  // The body runs once for each DPI. It builds its own environment and page each time, and
  // scaled() adapts the page size to the DPI of that run.
  processgridtest::AtBothDpis("MillTab", [](const std::string& name, auto scaled) {
    Environment environment;
    OperationPageTemplate t;
    t.AddMill(t.alu1, t.millA, 2, 2, 10, 0.1, 1000, 2, 0.5, 40, u"roughing");
    t.AddMill(t.steel1, t.millA, 4, 1, 12.5, 0.2, 900, 1, 0, 50);
    t.AddMill(t.steel2, t.millA, 1, 3, 8, 0.05, 1500, 3, 1.25, 100, u"finishing");
    mrv::ui::TextMeasure::SetRealFonts();
    MillHost host(t.counting.get(), 1, scaled(1200), scaled(640), LibraryModule());
    // Stops here if the resource module gave no picture, which is clearer than a failed comparison
    // of the whole page.
    ASSERT_TRUE(host.page.HasPicture());
    // Paints what is still pending, so that the capture shows the finished page.
    host.page.UpdateWindow();
    processgridtest::CheckPicture(host.page.m_hWnd, name);
  });
}

}  // namespace MillTabTestFile
