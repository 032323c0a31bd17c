// The multibody fillet bead page on the real template store, driven through the window layer: the default
// bead, typed values, template errors, and the workbook exchange (classification, round trips that change
// nothing, the user's workbook left untouched).
#include <fstream>

#include "GridTestKit.h"
#include "FilletBeadTab.h"
#include "ProcessGridFixture.h"
#include "WeldmentTestSupport.h"
#include "controls/mteGridCmb.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"

#include "TemplateErrorException.h"
#include "mvuExcelWorkbook.h"

#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace FilletBeadTabTestFile {

using Weldment::FilletBeadOperationInfo;
using Weldment::FilletBeadTab;
using mrv::ui::TestInput;

namespace {

// The id stays unset here; it is known only after the template has stored the record. Distribution
// 1 is the entry the grid shows as "#4032", and 0 is the one shown as "#4031".
FilletBeadOperationInfo FilletBead(const char16_t* type, double volume, double machine, double labor, double setup,
                                   int distribution = 1) {
  FilletBeadOperationInfo info;
  info.weld_type = type;
  info.cost_per_volume = volume;
  info.machine_cost = machine;
  info.labor_cost = labor;
  info.operation_setup_time = setup;
  info.setup_distribution = distribution;
  return info;
}

// A multibody template with the beads given (the first the default) and the separator given; its fillet
// bead page shown.
struct FilletPage {
  // Opens a weldment file made for the test and fills it through the template itself, then
  // switches to the page, so the grid loads beads that are already stored. The constructor uses
  // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
  // constructor; page can thus be null after a failure.
  explicit FilletPage(std::vector<FilletBeadOperationInfo> beads = {FilletBead(u"Fillet 45", 0.0000125, 10, 20, 1.5),
                                                                    FilletBead(u"Fillet 30", 0.00002, 11, 21, 2.5)},
                      int delimiter = 0, const mtetest::WeldmentWrappingManager::Wrap& wrap = nullptr) {
    // The wrap has to be in place before OpenTemplate, because the test's own template is put
    // around the real one as the file is opened.
    scope.weldmentManager->wrap = wrap;
    // The default column's radio buttons are hit on their images.
    scope.services.reset();
    // The previous services are released before this line. A plain assignment would build the new
    // scope while the old one still existed and destroy the old one only afterwards.
    scope.services = std::make_unique<mtetest::ServicesScope>(Weldment::mteEditorServices{
        processgridtest::RadioImages(), std::make_shared<mtetest::FakeMaterialManager>(), scope.units, scope.module});
    path = scope.MakeWeldment("f.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', assembly_operation_cost = 50, "
                                          "units = 0, delimiter = " + std::to_string(delimiter));
    document = scope.AddWeldmentDocument();
    EXPECT_TRUE(document->OpenTemplate(path));
    Weldment::WeldmentTemplateInterface* t = document->GetTemplate();
    // The loop goes by reference because storing a bead fills in its id, which the next line needs
    // to mark the first bead as the default.
    for (FilletBeadOperationInfo& bead : beads) t->SetFilletBeadCost(bead);
    if (!beads.empty()) t->SetDefaultFilletBeadId(beads.front().id);
    // Closes the setup as a step of its own, so that a test's first edit is counted separately.
    // With no beads there is nothing to close, and the undo count starts at 0.
    if (!beads.empty()) t->PushUndoPoint();
    EXPECT_TRUE(document->SwitchToPage(u"#4383"));
    page = dynamic_cast<FilletBeadTab*>(document->GetCurrentPage());
    TestInput::Reset();
  }
  Weldment::mteFilletBeadOperationGrid& Grid() { return page->GetGrid(); }
  // Column 1 is the default mark: a single space for the default bead and empty for the others. A
  // default row thus begins with " |" and any other with "|".
  std::string Row(ROWCOL row) {
    std::string text;
    for (ROWCOL column = 1; column <= 7; ++column) text += Grid().GetValueRowCol(row, column).ToUtf8() + "|";
    return text;
  }
  // The template's beads as "type|volume|machine|labor|setup|distribution" in id order, read back after a save.
  std::string Stored() {
    // Reads the file and not the open template, which shows values at full precision. Because of
    // the save, take undo counts and send undo commands before calling this.
    EXPECT_TRUE(document->SaveInPlace());
    return mtetest::Sqlite(path.ToUtf8(), "SELECT weld_type, cost_per_volume, machine_cost, labor_cost, "
                                          "operation_setup_time, setup_distribution FROM FilletBeadCost ORDER BY id;");
  }
  // Asked of the open template: a save would start a new undo history.
  std::string DefaultType() {
    Weldment::WeldmentTemplateInterface* t = document->GetTemplate();
    auto bead = t->GetFilletBeadCost(t->GetDefaultFilletBeadId());
    return bead ? bead->weld_type.ToUtf8() : std::string();
  }
  // A radio button is hit on its image, just left of the cell's middle; a combo near its left edge.
  void Click(ROWCOL row, ROWCOL column) {
    const CRect rect = Grid().CalcRectFromRowCol(row, column);
    const LONG x = column == 1 ? (rect.left + rect.right) / 2 - 6 : rect.left + 5;
    TestInput::ClickAt(TestInput::ScreenPoint(Grid().m_hWnd, POINT{x, rect.top + rect.Height() / 2}));
  }
  // Types as a user would and leaves the cell with Tab. With erase, one Backspace for each typed
  // character empties the cell again, which is how a test clears a value through the keyboard.
  void TypeAndTab(ROWCOL row, ROWCOL column, const char16_t* text, bool erase = false) {
    Grid().SetCurrentCell(row, column);
    Grid().SetFocus();
    TestInput::TypeText(text);
    if (erase)
      for (size_t i = 0; i < std::char_traits<char16_t>::length(text); ++i) TestInput::Key(VK_BACK);
    TestInput::Key(VK_TAB);
  }
  // Opens the distribution list of the row and picks the entry with that text.
  void PickDistribution(ROWCOL row, const char16_t* text) {
    Grid().SetCurrentCell(row, 7);
    Grid().SetFocus();
    Click(row, 7);
    Weldment::mteGridCmb* combo = Grid().GetDistributionCombo();
    const int at = combo->FindStringExact(-1, text);
    // This ends only the helper, not the calling test, when the list has no such text.
    ASSERT_GE(at, 0);
    // Home makes the first entry the starting point whatever was selected before, so the index is
    // also the number of Down keys: an entry at index 1 needs one.
    TestInput::Key(VK_HOME);
    for (int i = 0; i < at; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  // Types a whole bead into the entry row; the distribution choice commits it.
  void Enter(const char16_t* type) {
    // The entry row is the last one, so its number is the row count. It is read once, before
    // typing, as the commit adds a fresh entry row below.
    const ROWCOL row = Grid().GetRowCount();
    TypeAndTab(row, 2, type);
    TypeAndTab(row, 3, u"0.5");
    TypeAndTab(row, 4, u"10");
    TypeAndTab(row, 5, u"20");
    TypeAndTab(row, 6, u"1");
    PickDistribution(row, u"#4032");
  }

  // Declared first and so destroyed last among the members. The document and page below are plain
  // pointers to what this scope and its window hold, and can be used only while it lives.
  mtetest::WeldmentScope scope;
  CString path;
  Weldment::WeldmentDocument* document = nullptr;
  FilletBeadTab* page = nullptr;
};

}  // namespace

TEST(FilletBeadTab, ShowsTheBeadsWithTheDefaultMarkAndAnEntryRow) {
  FilletPage f;
  ASSERT_NE(f.page, nullptr);
  ASSERT_EQ(f.Grid().GetRowCount(), 3u);
  // The cost per volume is shown with seven decimals and the other numbers with four; with four,
  // 0.0000125 would read as zero.
  EXPECT_EQ(f.Row(1), " |Fillet 45|0.0000125|10.0000|20.0000|1.5000|#4032|");
  EXPECT_EQ(f.Row(2), "|Fillet 30|0.0000200|11.0000|21.0000|2.5000|#4032|");
  EXPECT_EQ(f.Grid().GetValueRowCol(3, 2).ToUtf8(), "#4097");
}

// Starts from a template without beads. Entering one bead makes two changes, the bead and the
// default mark, which must be undone together; a second bead leaves the default where it is.
TEST(FilletBeadTab, TheFirstBeadEnteredBecomesTheDefault) {
  FilletPage f(std::vector<FilletBeadOperationInfo>{});
  ASSERT_EQ(f.Grid().GetRowCount(), 1u);
  f.Enter(u"Fillet 45");
  ASSERT_EQ(f.Grid().GetRowCount(), 2u);
  EXPECT_EQ(f.Row(1), " |Fillet 45|0.5000000|10.0000|20.0000|1.0000|#4032|");
  EXPECT_EQ(f.DefaultType(), "Fillet 45");
  EXPECT_EQ(f.document->GetTemplate()->GetUndoCount(), 1) << "the bead and its default mark are one step";
  f.Enter(u"Fillet 30");
  EXPECT_EQ(f.Row(2), "|Fillet 30|0.5000000|10.0000|20.0000|1.0000|#4032|");
  EXPECT_EQ(f.DefaultType(), "Fillet 45");

}

TEST(FilletBeadTab, ClickingAMarkChoosesTheDefaultAndDeletingTheDefaultMovesIt) {
  FilletPage f;
  // Clicking the second row's mark makes it the default; the entry row's column 1 does nothing.
  const int undos = f.document->GetTemplate()->GetUndoCount();
  // Choosing a default is an edit of the template like any other and adds one undo step.
  f.Click(2, 1);
  EXPECT_EQ(f.Grid().GetValueRowCol(2, 1).ToUtf8(), " ");
  EXPECT_EQ(f.DefaultType(), "Fillet 30");
  EXPECT_EQ(f.document->GetTemplate()->GetUndoCount(), undos + 1);
  // With two beads row 3 is the entry row, which holds no bead that could become the default.
  f.Click(3, 1);
  EXPECT_EQ(f.DefaultType(), "Fillet 30");

  // Deleting the default leaves the first remaining bead the default, in one undo step.
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  f.Grid().SetCurrentCell(2, 2);
  f.Grid().SelectRange(CGXRange(2, 2, 2, 2));
  // The command is sent and not posted, so the deletion is complete when the next line asks for
  // the default.
  f.Grid().SendMessage(WM_COMMAND, 32887, 0);
  EXPECT_EQ(f.DefaultType(), "Fillet 45");
  // One step came from the click on the mark and one from the deletion, which also covers the move
  // of the default.
  EXPECT_EQ(f.document->GetTemplate()->GetUndoCount(), undos + 2);
  // Undo brings the bead back.
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  // One undo restores both the row and its mark, since Fillet 30 was the default when it was
  // deleted.
  EXPECT_EQ(f.Grid().GetRowCount(), 3u);
  EXPECT_EQ(f.DefaultType(), "Fillet 30");
  EXPECT_EQ(f.Stored(), "Fillet 45|1.25e-05|10.0|20.0|1.5|1\nFillet 30|2.0e-05|11.0|21.0|2.5|1");
}

// Weld types are compared without regard to case, so FILLET 30 collides with the second bead while
// row 1 is edited. A refused value goes back to the stored one, and a number cleared by the user
// is treated as no change and gives no message.
TEST(FilletBeadTab, ChecksTypedValuesAndStoresAcceptedOnes) {
  struct Case {
    const char* scenario;
    int delimiter;
    ROWCOL column;
    const char16_t* typed;
    bool erase;          // typed and erased again
    const char* message; // "" none
    const char* shown;   // the cell afterwards
    const char* stored;  // the first bead afterwards
  };
  // The first bead as saved, at full precision. The case that edits only the machine cost also
  // expects 1.25e-05 here, which shows that storing a row does not round its other values.
  const char* const kUnchanged = "Fillet 45|1.25e-05|10.0|20.0|1.5|1";
  const Case cases[] = {
      {"weld type taken in other case", 0, 2, u"FILLET 30", false, "#4313", "Fillet 45", kUnchanged},
      {"weld type cleared", 0, 2, u"", true, "#4101", "Fillet 45", kUnchanged},
      {"weld type renamed", 0, 2, u"Fillet 60", false, "", "Fillet 60", "Fillet 60|1.25e-05|10.0|20.0|1.5|1"},
      {"cost not a number", 0, 4, u"abc", false, "#4099", "10.0000", kUnchanged},
      {"negative cost", 0, 4, u"-1", false, "#4099", "10.0000", kUnchanged},
      {"setup time with the other separator", 1, 6, u"1.5", false, "#4162", "1,5000", kUnchanged},
      {"setup time under a comma", 1, 6, u"2,5", false, "", "2,5000", "Fillet 45|1.25e-05|10.0|20.0|2.5|1"},
      {"cost per volume cleared", 0, 3, u"", true, "", "0.0000125", kUnchanged},
      {"machine cost changed keeps the cost per volume unrounded", 0, 4, u"12", false, "", "12.0000",
       "Fillet 45|1.25e-05|12.0|20.0|1.5|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    FilletPage f({FilletBead(u"Fillet 45", 0.0000125, 10, 20, 1.5), FilletBead(u"Fillet 30", 0.00002, 11, 21, 2.5)},
                 c.delimiter);
    std::vector<std::string> shown;
    if (*c.message) mtetest::AnswerBoxes(shown, 1);
    // The cleared cases have no text of their own. An "x" is typed and erased for them, because
    // without a key press the cell would never be edited.
    f.TypeAndTab(1, c.column, c.typed[0] ? c.typed : u"x", c.erase);
    // Tab leaves the cell and Down leaves the row, so a row that is stored on being left has been
    // stored, or refused, before the checks.
    TestInput::Key(VK_DOWN);
    if (*c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(f.Grid().GetValueRowCol(1, c.column).ToUtf8(), c.shown);
    const std::string stored = f.Stored();
    // The beads are listed by id, so the first line is the bead of row 1, even after it has been
    // renamed.
    EXPECT_EQ(stored.substr(0, stored.find('\n')), c.stored);
  }
}

TEST(FilletBeadTab, ARowTheTemplateRefusesIsReportedAndShownAsStored) {
  // Passes every call on to the real template except that storing a bead throws while refuse is
  // set. The flag starts off, as the fixture itself has to store its bead first.
  class RefusingTemplate : public Weldment::tests::ForwardingWeldmentTemplate {
   public:
    using ForwardingWeldmentTemplate::ForwardingWeldmentTemplate;
    void SetFilletBeadCost(FilletBeadOperationInfo& info) override {
      if (refuse) throw TemplateErrorException("the template is locked");
      m_inner->SetFilletBeadCost(info);
    }
    bool refuse = false;
  };
  std::shared_ptr<RefusingTemplate> refusing;
  // The lambda runs inside the fixture's constructor. It captures the pointer by reference, so the
  // test keeps hold of the same object the document works with.
  FilletPage f({FilletBead(u"Fillet 45", 0.5, 10, 20, 1.5)}, 0, [&refusing](auto inner) {
    refusing = std::make_shared<RefusingTemplate>(inner);
    return refusing;
  });
  ASSERT_NE(refusing, nullptr);
  refusing->refuse = true;
  std::vector<std::string> shown;
  mtetest::AnswerBoxes(shown, 1);
  f.TypeAndTab(1, 4, u"99");
  TestInput::Key(VK_DOWN);
  ASSERT_EQ(shown.size(), 1u);
  // The report names the template file, then the bead, then the text of the exception.
  EXPECT_EQ(shown[0], f.path.ToUtf8() + ": Fillet 45: the template is locked");
  // The typed 99 is gone: after a refusal the row shows what the template holds, not what the user
  // entered.
  EXPECT_EQ(f.Grid().GetValueRowCol(1, 4).ToUtf8(), "10.0000");
  refusing->refuse = false;
  EXPECT_EQ(f.Stored(), "Fillet 45|0.5|10.0|20.0|1.5|1");
  // Locals are destroyed in reverse order, so the fixture goes before this pointer. Without the
  // reset the test's reference would keep the template alive after its document and scope are
  // gone.
  refusing.reset();
}

// Calls the classification directly with records, without a workbook. Weld type, setup time and
// distribution together identify a bead: a match can only be updated in its three costs, while a
// known type with another setup time or distribution is rejected.
TEST(FilletBeadTab, ClassifiesImportedRows) {
  const std::vector<FilletBeadOperationInfo> page = {FilletBead(u"Fillet 45", 0.5, 10, 20, 1.5, 1),
                                                     FilletBead(u"Fillet 30", 0.2, 11, 21, 2.5, 2)};
  // Row 1 of a sheet is its heading, so the first record counts as row 2; the numbers beside the
  // records are those reported in rejected.
  const std::vector<FilletBeadOperationInfo> sheet = {
      FilletBead(u"fillet 45", 0.7, 10, 20, 1.5, 1),   // 2: update of the cost per volume, other case
      FilletBead(u"Fillet 30", 0.2, 11, 21, 2.5, 2),   // 3: the same, nothing
      FilletBead(u"", 1, 1, 1, 1, 1),                   // 4: no weld type
      FilletBead(u"New", -1, 1, 1, 1, 1),               // 5: code 3
      FilletBead(u"New", 1, -1, 1, 1, 1),               // 6: code 4
      FilletBead(u"New", 1, 1, -1, 1, 1),               // 7: code 5
      FilletBead(u"New", 1, 1, 1, -1, 1),               // 8: code 6
      FilletBead(u"New", 1, 1, 1, 1, -1),               // 9: no distribution (another case of its text)
      FilletBead(u"Fillet 45", 1, 1, 1, 9, 1),          // 10: code 1, a known type with another setup time
      FilletBead(u"Added", 1, 2, 3, 4, 0),              // 11: added
      FilletBead(u"Added", 5, 6, 7, 4, 0),              // 12: the same key, the later costs win
      FilletBead(u"Fillet 30", 0.2, 12, 22, 2.5, 2),    // 13: update of both rates
  };
  const Weldment::FilletBeadImportOutcome outcome = FilletBeadTab::ClassifyImportedRows(page, sheet);
  EXPECT_EQ(outcome.rejected, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(outcome.updated.size(), 2u);
  EXPECT_EQ(outcome.updated[0].first.weld_type.ToUtf8(), "Fillet 45") << "the stored name stays";
  EXPECT_DOUBLE_EQ(outcome.updated[0].first.cost_per_volume, 0.7);
  // Each changed cost sets the bit of its grid column: 1 << 3 is the cost per volume, and bits 4
  // and 5 are the machine and labor costs. The page uses this to tell which cells changed.
  EXPECT_EQ(outcome.updated[0].second, 1u << 3);
  EXPECT_EQ(outcome.updated[1].second, (1u << 4) | (1u << 5));
  // Rows 11 and 12 have the same key, so they give one added bead with the costs of row 12: 5 per
  // volume and 7 for labor.
  ASSERT_EQ(outcome.added.size(), 1u);
  EXPECT_DOUBLE_EQ(outcome.added[0].cost_per_volume, 5.0);
  EXPECT_DOUBLE_EQ(outcome.added[0].labor_cost, 7.0);

  struct Code {
    FilletBeadOperationInfo record;
    int code;
  } codes[] = {
      {FilletBead(u"", 1, 1, 1, 1), 2},          {FilletBead(u"X", -1, 1, 1, 1), 3},
      {FilletBead(u"X", 1, -1, 1, 1), 4},        {FilletBead(u"X", 1, 1, -1, 1), 5},
      {FilletBead(u"X", 1, 1, 1, -1), 6},        {FilletBead(u"X", 1, 1, 1, 1, -1), 7},
      {FilletBead(u"Fillet 30", 1, 1, 1, 2.5, 1), 1},  // the same type, another distribution
      {FilletBead(u"FILLET 30", 1, 1, 1, 9, 1), 0},    // other case: not the same type for this test
  };
  // 0 means the row can be added. The last record gets it because this check compares weld types
  // exactly, so FILLET 30 is not taken for Fillet 30.
  for (const Code& c : codes)
    EXPECT_EQ(FilletBeadTab::CanAddImportedRow(c.record, page, {}), c.code) << c.record.weld_type.ToUtf8();
}

namespace {

struct FilletWorkbooks {
  FilletWorkbooks() {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder, which the destructor removes with all its contents.
    folder = std::filesystem::temp_directory_path() / ("mtefillet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~FilletWorkbooks() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  // Read in binary mode, so that two readings can be compared byte for byte.
  std::string Bytes(const char* name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder;
};

// Stands in for the user's choice of a sheet. Sheets count from 1, and 0 means that none is
// chosen.
int FirstFilletSheet(const std::vector<CString>& names) { return names.empty() ? 0 : 1; }

// Gives the first sheet as text, with "|" after each of the seven cells and a line break after
// each row. The workbook is closed before returning, so the caller can go on using the file.
std::string FilletSheet(const CString& path, int rows) {
  mvuExcelWorkbook book(path, 0);
  EXPECT_TRUE(book.ConnectAndOpen());
  EXPECT_TRUE(book.SelectSheet(1));
  std::string text;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= 7; ++c) text += book.GetCellText(r, c).ToUtf8() + "|";
    text += "\n";
  }
  book.CloseWorkbook();
  book.Quit();
  return text;
}

}  // namespace

// The template uses the decimal comma, yet the setup time is exported as 1.5. The headings carry
// the currency and units, and the cell above the running numbers stays empty.
TEST(FilletBeadTab, ExportWritesPointNumbersAndRunningNumbersFromOne) {
  FilletPage f({FilletBead(u"Fillet 45", 0.0000125, 10, 20, 1.5), FilletBead(u"Fillet 30", 0.2, 11, 21, 2.5),
                FilletBead(u"Fillet 60", 0.3, 12, 22, 3.5)},
               1);
  FilletWorkbooks books;
  CString message;
  ASSERT_TRUE(f.page->ExportFilletBeads(books.Path("all.xlsx"), message)) << message.ToUtf8();
  EXPECT_EQ(FilletSheet(books.Path("all.xlsx"), 2),
            "|#4389|#4390 (EUR/#33024)|#4155 (EUR/#33018)|#4156 (EUR/#33018)|#32899 (#33025)|#4034|\n"
            "1|Fillet 45|1.25E-05|10|20|1.5|#4032|\n")
      << "numbers go as point texts and read back as number cells";
  // Rows 1 and 3 selected: numbered 1 and 2.
  f.Grid().SelectRange(CGXRange().SetRows(1));
  // Adds to the selection of row 1, so that rows 1 and 3 are exported without the one between
  // them.
  f.Grid().SelectRange(CGXRange().SetRows(3));
  ASSERT_TRUE(f.page->ExportFilletBeads(books.Path("some.xlsx"), message)) << message.ToUtf8();
  // Four rows are read although three are expected, the heading and two beads, so that a wrongly
  // exported third bead would show up.
  const std::string some = FilletSheet(books.Path("some.xlsx"), 4);
  // The leading line break ties the match to the first cell of a row. Fillet 60 must get number 2,
  // its place in the export, and not its grid row 3.
  EXPECT_NE(some.find("\n1|Fillet 45|"), std::string::npos) << some;
  EXPECT_NE(some.find("\n2|Fillet 60|"), std::string::npos) << some;
  EXPECT_EQ(some.find("Fillet 30"), std::string::npos) << some;
}

TEST(FilletBeadTab, AnExportReadBackChangesNothingAndLeavesTheWorkbookUntouched) {
  // Both separators are tried because the sheet holds point numbers either way; read with the
  // template's comma, 10.125 could otherwise come back as another value.
  for (int delimiter : {0, 1}) {
    SCOPED_TRACE(delimiter);
    FilletPage f({FilletBead(u"Fillet 45", 0.0000125, 10.125, 20, 1.5), FilletBead(u"Fillet 30", 0.2, 11, 21, 2.5)},
                 delimiter);
    FilletWorkbooks books;
    CString message;
    ASSERT_TRUE(f.page->ExportFilletBeads(books.Path("beads.xlsx"), message)) << message.ToUtf8();
    const std::string before = books.Bytes("beads.xlsx");
    const std::string stored = f.Stored();
    const int undos = f.document->GetTemplate()->GetUndoCount();
    // The result gives the number of updated beads and then the number of added ones, both 0 here
    // because every row matches its stored bead.
    EXPECT_EQ(f.page->ImportFilletBeads(books.Path("beads.xlsx"), FirstFilletSheet).ToUtf8(), "0#33017\n0#33016");
    EXPECT_EQ(f.Stored(), stored);
    EXPECT_EQ(f.document->GetTemplate()->GetUndoCount(), undos);
    EXPECT_EQ(books.Bytes("beads.xlsx"), before);
  }
}

TEST(FilletBeadTab, AnImportUpdatesAddsRefusesAndPaintsTheRowsItChanged) {
  FilletPage f;
  FilletWorkbooks books;
  {
    mvuExcelWorkbook book(books.Path("in.xlsx"), 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    const std::vector<std::vector<const char16_t*>> rows = {
        {u"FILLET 30", u"0.5", u"11", u"21", u"2.5", u"#4032"},   // 2: updated cost per volume
        {u"Fillet 90", u"1", u"2", u"3", u"4", u"#4031"},          // 3: added
        {u"Fillet 91", u"abc", u"2", u"3", u"4", u"#4031"},        // 4: a cost that does not read
        {u"Fillet 92", u"1", u"2", u"3", u"4", u"#4031"},          // 5: added
    };
    // Writing starts at row 2 and column 2, since row 1 is for the headings and column 1 for the
    // running numbers, both left empty here.
    int r = 2;
    for (const auto& row : rows) {
      for (int c = 0; c < 6; ++c) book.SetCellText(r, c + 2, row[c]);
      ++r;
    }
    // Reading stops at the first empty row.
    book.SetCellText(7, 2, u"Fillet 99");
    ASSERT_TRUE(book.Save());
    book.CloseWorkbook();
    book.Quit();
  }
  // One bead is updated and two are added. The third line reports the refused row: the 4 that ends
  // "#330024" is its number in the sheet. A bad row does not stop the rows after it.
  EXPECT_EQ(f.page->ImportFilletBeads(books.Path("in.xlsx"), FirstFilletSheet).ToUtf8(), "1#33017\n2#33016\n#330024 #33003");
  // Fillet 30 keeps its stored spelling although the sheet has it in capitals. "#4031" is stored
  // as distribution 0, and Fillet 99 is absent because row 6 is empty.
  EXPECT_EQ(f.Stored(), "Fillet 45|1.25e-05|10.0|20.0|1.5|1\nFillet 30|0.5|11.0|21.0|2.5|1\n"
                        "Fillet 90|1.0|2.0|3.0|4.0|0\nFillet 92|1.0|2.0|3.0|4.0|0");
  // These are grid rows, not sheet rows: the added beads from sheet rows 3 and 5 are shown in rows
  // 3 and 4.
  EXPECT_EQ(f.page->GetUpdatedRows(), std::vector<ROWCOL>{2});
  EXPECT_EQ(f.page->GetNewRows(), (std::vector<ROWCOL>{3, 4}));
  // Asks for the composed style, the one the grid paints with, so colours laid over the stored
  // cell style are seen as well.
  auto interior = [&f](ROWCOL row, ROWCOL column) {
    CGXStyle style;
    f.Grid().ComposeStyleRowCol(row, column, &style);
    return style.GetInterior();
  };
  // In an updated row only the changed cell is coloured, and its neighbour stays white. An added
  // row has a different colour. COLORREF holds blue in the high byte, so 0xFACE87 is a light blue.
  EXPECT_EQ(interior(2, 3), COLORREF(0x90EE90));
  EXPECT_EQ(interior(2, 4), COLORREF(0xFFFFFF));
  EXPECT_EQ(interior(3, 2), COLORREF(0xFACE87));
}

namespace {

// The page after an import that changed one bead's cost per volume and added another.
void CheckFilletPagePicture(int dpi, const std::string& name) {
  // Comes first so that all windows below are created at this scale, and is undone last, after
  // they are gone.
  mtetest::DpiScope scale(dpi);
  // The English texts are loaded here, so the page and the distribution go by their words, "Fillet
  // beads" and "Per batch", and not by "#" and a number as in the other tests.
  mtetest::WeldmentScope scope(mtetest::EnglishModule());
  scope.services.reset();
  scope.services = std::make_unique<mtetest::ServicesScope>(Weldment::mteEditorServices{
      processgridtest::RadioImages(), std::make_shared<mtetest::FakeMaterialManager>(), scope.units, scope.module});
  const CString path = scope.MakeWeldment("picture.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                            "assembly_operation_cost = 50, units = 0, delimiter = 0");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  std::vector<FilletBeadOperationInfo> beads = {FilletBead(u"Fillet 45", 0.0000125, 10, 20, 1.5),
                                                FilletBead(u"Fillet 30", 0.00002, 11, 21, 2.5)};
  for (FilletBeadOperationInfo& bead : beads) document->GetTemplate()->SetFilletBeadCost(bead);
  document->GetTemplate()->SetDefaultFilletBeadId(beads.front().id);
  // Sizes are given for 96 DPI. Multiplying before dividing keeps the integer result exact: 820 by
  // 440 becomes 1230 by 660 at 144.
  scope.top.window.MoveWindow(10, 10, dpi * 820 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 800 / 96, dpi * 420 / 96);
  ASSERT_TRUE(document->SwitchToPage(u"Fillet beads"));
  auto* page = dynamic_cast<FilletBeadTab*>(document->GetCurrentPage());
  ASSERT_NE(page, nullptr);
  const CString book = CString::FromUtf8((scope.folder / "in.xlsx").string());
  {
    mvuExcelWorkbook sheet(book, 1);
    ASSERT_TRUE(sheet.ConnectAndOpen());
    // The first row differs from the stored Fillet 30 only in its cost per volume, and the second
    // is a new type, so the picture shows one changed cell and one added row.
    const char16_t* rows[2][6] = {{u"Fillet 30", u"0.5", u"11", u"21", u"2.5", u"Per batch"},
                                  {u"Fillet 60", u"1", u"2", u"3", u"4", u"Per batch"}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 6; ++c) sheet.SetCellText(r + 2, c + 2, rows[r][c]);
    // Saved and closed before the import, which opens the file by its path.
    ASSERT_TRUE(sheet.Save());
    sheet.CloseWorkbook();
    sheet.Quit();
  }
  page->ImportFilletBeads(book, [](const std::vector<CString>&) { return 1; });
  const std::filesystem::path actual = mtetest::PicturePath(name);
  // The image is written first because both the legibility check and the comparison with the
  // reference work on this file.
  ASSERT_TRUE(::SaveWindowImage(page->m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
  gridtestkit::ExpectLegible(page->m_hWnd, actual);
  mtetest::ComparePicture(actual, name);
}

}  // namespace

TEST(FilletBeadTab, PictureAfterAnImportMatchesItsReference) { CheckFilletPagePicture(96, "WeldmentFilletBeadTab96"); }

TEST(FilletBeadTab, PictureAt144DpiMatchesItsReference) { CheckFilletPagePicture(144, "WeldmentFilletBeadTab144"); }

}  // namespace FilletBeadTabTestFile
