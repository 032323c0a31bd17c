// The multibody purchased components page on the real template store, driven through the window layer:
// the entry row, the duplicate test on both name columns, costs, pasted blocks, deleting and undoing, the
// custom property names, and the update from a workbook.
#include <fstream>

#include "GridTestKit.h"
#include "PurchasedComponentTab.h"
#include "WeldmentTestSupport.h"
#include "grid/mteCellArrayClipboardData.h"

#include "mvuExcelWorkbook.h"

#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace PurchasedComponentTabTestFile {

using Weldment::PurchasedComponentGrid;
using Weldment::PurchasedComponentInfo;
using Weldment::PurchasedComponentTab;
using mrv::ui::TestInput;

namespace {

// Drives the purchased components page of a temporary weldment template through simulated keys,
// pasted blocks, window commands and workbook updates. ComponentPage seeds the template before it
// shows the page; a test then acts on the grid or the property edit and compares what the cells
// display, what the open template returns and how many undo steps were added. An expected message
// box has to be queued before the input that raises it. Import matching is also tested on plain
// lists without a page, and the picture tests build their own scope with English strings.
PurchasedComponentInfo Component(const char16_t* name, const char16_t* config, double cost) {
  PurchasedComponentInfo info;
  info.component_name = name;
  info.config_name = config;
  info.cost = cost;
  return info;
}

// A multibody template with the components given and the separator given; its purchased components page
// shown.
struct ComponentPage {
  // Records go into the template before the page is switched to, so the page is first shown with
  // them in place. The checks here are EXPECT because the fatal ASSERT forms return from the
  // function and cannot be used in a constructor.
  explicit ComponentPage(std::vector<PurchasedComponentInfo> components = {Component(u"Motor", u"24V", 120.5),
                                                                           Component(u"Hinge", u"Default", 3.25)},
                         int delimiter = 0, const char* customProperties = "") {
    // The settings are spliced into quoted assignment text, so customProperties must not contain a
    // single quote. A delimiter of 1 makes the page show and read costs with a comma.
    path = scope.MakeWeldment("p.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', assembly_operation_cost = 50, "
                                          "units = 0, delimiter = " + std::to_string(delimiter) +
                                          ", custom_property = '" + customProperties + "'");
    document = scope.AddWeldmentDocument();
    EXPECT_TRUE(document->OpenTemplate(path));
    Weldment::WeldmentTemplateInterface* t = document->GetTemplate();
    for (PurchasedComponentInfo& component : components) t->SetPurchasedComponent(component);
    // Closes the seeded records into a step of their own, so undoing a later change stops at them.
    // With an empty list no step is added and the undo count still belongs wholly to the test.
    if (!components.empty()) t->PushUndoPoint();
    // Texts appear here as "#" and their resource id. The picture test loads the English module
    // and therefore asks for the page by its English title.
    EXPECT_TRUE(document->SwitchToPage(u"#4395"));
    // Gives null when the current page is of another type; Grid() and Edit() dereference the
    // pointer without checking it.
    page = dynamic_cast<PurchasedComponentTab*>(document->GetCurrentPage());
    TestInput::Reset();
  }
  PurchasedComponentGrid& Grid() { return page->GetGrid(); }
  // Reads what the grid displays, not what is stored. Each of the three columns ends in "|", so an
  // empty cost shows as a doubled bar, and costs carry four decimals: 0.5 reads "0.5000" here but
  // "0.5" in Stored().
  std::string Row(ROWCOL row) {
    std::string text;
    for (ROWCOL column = 1; column <= 3; ++column) text += Grid().GetValueRowCol(row, column).ToUtf8() + "|";
    return text;
  }
  // The components as "name|config|cost;" in id order, asked of the open template.
  std::string Stored() {
    std::string text;
    if (auto reader = document->GetTemplate()->GetPurchasedComponents())
      while (auto c = reader->GetNext()) {
        CString line;
        // %g keeps six significant digits and drops trailing zeros: 120.125 comes out whole and
        // 4.0 as "4". A test cost with more digits would be rounded and could hide a difference.
        line.Format(u"%s|%s|%g;", c->component_name.GetString(), c->config_name.GetString(), c->cost);
        text += line.ToUtf8();
      }
    return text;
  }
  std::string StoredProperties() { return document->GetTemplate()->GetTemplateInfo()->custom_property.ToUtf8(); }
  int Undos() { return document->GetTemplate()->GetUndoCount(); }
  // Typing into a current cell that is not yet being edited replaces its old content. With erase
  // set, one Backspace follows for each typed character, so "x" leaves the cell open and empty
  // before Tab ends the edit.
  void TypeAndTab(ROWCOL row, ROWCOL column, const char16_t* text, bool erase = false) {
    Grid().SetCurrentCell(row, column);
    Grid().SetFocus();
    TestInput::TypeText(text);
    if (erase)
      for (size_t i = 0; i < std::char_traits<char16_t>::length(text); ++i) TestInput::Key(VK_BACK);
    TestInput::Key(VK_TAB);
  }
  CWnd* Edit() { return page->GetPropertyStrip().GetEdit(); }
  // Puts the text into the property edit, as a paste does, and presses the key given (0: none).
  void TypeProperties(const char16_t* text, UINT key) {
    Edit()->SetFocus();
    Edit()->SetWindowText(text);
    // With key 0 the text change itself is the only trigger, which the trailing semicolon case
    // depends on.
    if (key) TestInput::Key(key);
  }

  mtetest::WeldmentScope scope;
  CString path;
  // The document comes from the scope and the page from the document; this struct deletes neither.
  Weldment::WeldmentDocument* document = nullptr;
  PurchasedComponentTab* page = nullptr;
};

}  // namespace

// The configuration is never typed, so the shown default "#4088" is stored as a real value, while
// the name hint "#4097" gives way to the typed name. Storing the row also adds a fresh entry row
// below it.
TEST(PurchasedComponentTab, EnteredRowsAreStoredWithTheDefaultConfiguration) {
  // The empty vector is spelled out because a plain ComponentPage f would bring the default Motor
  // and Hinge rows.
  ComponentPage f(std::vector<PurchasedComponentInfo>{});
  ASSERT_NE(f.page, nullptr);
  ASSERT_EQ(f.Grid().GetRowCount(), 1u);
  EXPECT_EQ(f.Row(1), "#4097|#4088||");
  f.TypeAndTab(1, 3, u"0.5");
  f.TypeAndTab(1, 1, u"Bolt");
  EXPECT_EQ(f.Stored(), "Bolt|#4088|0.5;");
  ASSERT_EQ(f.Grid().GetRowCount(), 2u);
  EXPECT_EQ(f.Row(1), "Bolt|#4088|0.5000|");
  EXPECT_EQ(f.Row(2), "#4097|#4088||");
  // The fixture adds no step for an empty list, so this one step covers both the cost and the
  // name.
  EXPECT_EQ(f.Undos(), 1);
}

TEST(PurchasedComponentTab, RefusesARepeatedComponentInEitherNameColumnAndBadCosts) {
  struct Case {
    const char* scenario;
    ROWCOL row, column;
    const char16_t* typed;
    bool erase;
    const char* message;  // "" none
  };
  const Case cases[] = {
      {"configuration repeating another row in other case", 2, 2, u"24v", false, "#4313"},
      {"name repeating another row in other case", 3, 1, u"motor", false, "#4313"},
      {"name emptied", 1, 1, u"x", true, "#4101"},
      {"negative cost", 1, 3, u"-1", false, ""},
      {"cost with an exponent", 1, 3, u"1e3", false, ""},
  };
  // The rows are chosen so that one edit creates a repeat: "24v" in row 2 gives Motor|24v against
  // row 1, and "motor" in row 3 gives motor|24V against row 1. Motor twice, or 24V twice, is
  // allowed as long as the pair differs.
  const std::string kUnchanged = "Motor|24V|120.5;Motor|12V|80;Hinge|24V|3.25;";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ComponentPage f({Component(u"Motor", u"24V", 120.5), Component(u"Motor", u"12V", 80), Component(u"Hinge", u"24V", 3.25)});
    std::vector<std::string> shown;
    if (*c.message) mtetest::AnswerBoxes(shown, 1);
    f.TypeAndTab(c.row, c.column, c.typed, c.erase);
    // Tab ends the cell and Up then tries to leave the row; the store is read after both.
    TestInput::Key(VK_UP);
    if (*c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
    }
    // Bad costs are dropped whole and without a message: "-1" is not taken as 1, nor "1e3" as
    // 1000.
    EXPECT_EQ(f.Stored(), kUnchanged);
    mrv::mfc::ModalRunner::Reset();
  }
  // A renamed component that repeats nothing is stored; its own name in other letters is no repeat.
  ComponentPage f;
  f.TypeAndTab(1, 1, u"MOTOR");
  TestInput::Key(VK_UP);
  EXPECT_EQ(f.Stored(), "MOTOR|24V|120.5;Hinge|Default|3.25;");
}

TEST(PurchasedComponentTab, AnEmptiedCostKeepsTheOldOneAndCommaCostsReadUnderAComma) {
  {
    ComponentPage f({Component(u"Motor", u"24V", 120.5), Component(u"Hinge", u"Default", 3.25)}, 1);
    f.TypeAndTab(2, 3, u"x", true);
    TestInput::Key(VK_UP);
    // The emptied cell shows the kept 3.25 again, with the template's comma and four decimals.
    EXPECT_EQ(f.Row(2), "Hinge|Default|3,2500|");
  }
  ComponentPage f({Component(u"Motor", u"24V", 120.5), Component(u"Hinge", u"Default", 3.25)}, 1);
  f.TypeAndTab(2, 3, u"99,25");
  TestInput::Key(VK_UP);
  // The typed "99,25" is stored as the number 99.25; Stored() prints a point whatever separator
  // the template uses.
  EXPECT_EQ(f.Stored(), "Motor|24V|120.5;Hinge|Default|99.25;");
}

TEST(PurchasedComponentGrid, PastedCellsAreCheckedAsTypedOnes) {
  struct Case {
    const char* scenario;
    ROWCOL firstRow, firstColumn, lastRow, lastColumn;
    std::vector<std::vector<const char16_t*>> block;
    const char* stored;
  };
  // Cells are judged one by one. A refused -5 in row 1 does not stop the 6 for row 2, and a
  // refused "24v" still lets the 7 beside it into the same row.
  const Case cases[] = {
      {"costs into two rows", 1, 3, 2, 3, {{u"5"}, {u"6"}}, "Motor|24V|5;Hinge|Default|6;"},
      {"a negative cost is left out", 1, 3, 2, 3, {{u"-5"}, {u"6"}}, "Motor|24V|120.5;Hinge|Default|6;"},
      {"a configuration that repeats another row is left out", 2, 2, 2, 3, {{u"24v", u"7"}},
       "Motor|24V|120.5;Motor|Default|7;"},
      {"the entry row takes nothing", 3, 2, 3, 3, {{u"1", u"2"}}, "Motor|24V|120.5;Hinge|Default|3.25;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ComponentPage f;
    Weldment::mteCellArrayClipboardData block;
    for (const auto& row : c.block) {
      Weldment::mteCellArrayClipboardData::Row cells;
      for (const char16_t* cell : row) cells.emplace_back(CString(cell));
      block.AddRow(cells);
    }
    // The second row named Motor too: a configuration "24v" would make it repeat the first.
    if (c.firstColumn == 2) f.Grid().SetValueRange(CGXRange(2, 1), u"Motor");
    f.Grid().SelectRange(CGXRange(c.firstRow, c.firstColumn, c.lastRow, c.lastColumn));
    f.Grid().PasteBlock(block);
    // The rename to Motor shows in the store only when the paste also writes row 2. The last case
    // starts in column 2 as well, but pastes into the entry row, and Hinge is still what the
    // template returns.
    EXPECT_EQ(f.Stored(), c.stored);
  }
}

TEST(PurchasedComponentTab, DeletingThreeRowsIsOneUndoStep) {
  ComponentPage f({Component(u"A", u"x", 1), Component(u"B", u"x", 2), Component(u"C", u"x", 3), Component(u"D", u"x", 4)});
  const int undos = f.Undos();
  // Set on the class, not on one grid. A confirmation box would wait for an answer that this test
  // does not queue.
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  f.Grid().SetCurrentCell(1, 1);
  f.Grid().SelectRange(CGXRange(1, 1, 3, 1));
  // Command 32887 deletes the selected rows and 32883 below undoes; sending them directly needs no
  // menu.
  f.Grid().SendMessage(WM_COMMAND, 32887, 0);
  EXPECT_EQ(f.Stored(), "D|x|4;");
  EXPECT_EQ(f.Undos(), undos + 1);
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Stored(), "A|x|1;B|x|2;C|x|3;D|x|4;");
  // Four restored components and the entry row.
  EXPECT_EQ(f.Grid().GetRowCount(), 5u);
}

TEST(CustomPropertyDialog, StoresAChangedAcceptedListOnly) {
  struct Case {
    const char* scenario;
    const char16_t* typed;
    UINT key;
    const char* message;  // "" none
    const char* stored;
    const char* shown;    // the edit afterwards
    int steps;            // undo steps added
  };
  // Both refusals leave "Vendor" stored, but the edit differs: "a" and "A" keep the typed text for
  // correction, while "a" twice puts the stored list back. An accepted "Mass;" keeps its trailing
  // semicolon in the store.
  const Case cases[] = {
      {"a trailing semicolon stores at once", u"Mass;", 0, "", "Mass;", "Mass;", 1},
      {"Enter stores", u"Mass;Colour", VK_RETURN, "", "Mass;Colour", "Mass;Colour", 1},
      {"a repeat in other letters keeps the typed text", u";;a;;A", VK_RETURN, "#33244", "Vendor", ";;a;;A", 0},
      {"a letter-for-letter repeat shows the stored list", u"x;a;b;a", VK_RETURN, "#33244", "Vendor", "Vendor", 0},
      {"an unchanged list writes nothing", u"Vendor", VK_RETURN, "", "Vendor", "Vendor", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ComponentPage f(std::vector<PurchasedComponentInfo>{}, 0, "Vendor");
    const int undos = f.Undos();
    std::vector<std::string> shown;
    if (*c.message) mtetest::AnswerBoxes(shown, 1);
    f.TypeProperties(c.typed, c.key);
    if (*c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(f.StoredProperties(), c.stored);
    CString edit;
    f.Edit()->GetWindowText(edit);
    EXPECT_EQ(edit.ToUtf8(), c.shown);
    // An unchanged or refused list must add no step, otherwise an undo would appear to do nothing.
    EXPECT_EQ(f.Undos(), undos + c.steps);
    // Leaving a refused list in the edit would ask again when the page goes.
    f.Edit()->SetWindowText(u"Vendor");
  }
}

TEST(PurchasedComponentTab, MatchesImportedRowsIgnoringCase) {
  const std::vector<PurchasedComponentInfo> page = {Component(u"Motor", u"24V", 120.5), Component(u"Hinge", u"Default", 3.25)};
  const std::vector<PurchasedComponentInfo> sheet = {
      Component(u"Pump", u"", 1),          // 2: no configuration
      Component(u"Pump", u"", 1),          // 3
      Component(u"Pump", u"", 1),          // 4
      Component(u"MOTOR", u"24v", 99),     // 5: update, the stored names stay
      Component(u"Hinge", u"Default", 3.25),  // 6: the same cost, nothing
      Component(u"Pump", u"A", -1),        // 7: negative
      Component(u"Pump", u"A", 5),         // 8: added
      Component(u"", u"A", 1),             // 9: no name
      Component(u"", u"A", 1),             // 10
      Component(u"pump", u"a", 6),         // 11: the same new one, the later cost wins
  };
  const Weldment::PurchasedComponentImportOutcome outcome = PurchasedComponentTab::MatchImportedRows(page, sheet);
  // Rejected entries are sheet row numbers, the list index plus 2, so the negative cost at index 5
  // is reported as 7. Rows with a blank name or configuration are each reported, even where they
  // repeat one another.
  EXPECT_EQ(outcome.rejected, (std::vector<int>{2, 3, 4, 7, 9, 10}));
  ASSERT_EQ(outcome.updated.size(), 1u);
  // Row 5 matches regardless of case; the result takes the cost from the sheet but the spelling
  // from the page.
  EXPECT_EQ(outcome.updated[0].component_name.ToUtf8(), "Motor");
  EXPECT_DOUBLE_EQ(outcome.updated[0].cost, 99.0);
  // Rows 8 and 11 are one new component because case is ignored, so a single record is added with
  // the later cost of 6. The rejected row 7 does not block the same pair in row 8.
  ASSERT_EQ(outcome.added.size(), 1u);
  EXPECT_DOUBLE_EQ(outcome.added[0].cost, 6.0);
}

TEST(PurchasedComponentTab, AnExportReadBackChangesNothingAndAnUpdatePaintsItsRows) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("mtecomponents-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto bytes = [&folder](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const CString out = CString::FromUtf8((folder / "out.xlsx").string());
  for (int delimiter : {0, 1}) {
    SCOPED_TRACE(delimiter);
    // 120.125 has three decimals, so an export rounded to two would come back as a changed cost
    // and be counted as an update.
    ComponentPage f({Component(u"Motor", u"24V", 120.125), Component(u"Hinge", u"Default", 3.25)}, delimiter);
    CString message;
    ASSERT_TRUE(f.page->ExportComponents(out, message)) << message.ToUtf8();
    const std::string before = bytes("out.xlsx");
    const int undos = f.Undos();
    // The text holds two counts, one for updated and one for added rows, each followed by its
    // string id.
    EXPECT_EQ(f.page->UpdateFromWorkbook(out, [](const auto&) { return 1; }).ToUtf8(), "0#33017\n0#33016");
    EXPECT_EQ(f.Stored(), "Motor|24V|120.125;Hinge|Default|3.25;");
    EXPECT_EQ(f.Undos(), undos);
    // Identical bytes show that the update only reads the workbook.
    EXPECT_EQ(bytes("out.xlsx"), before);
  }
  ComponentPage f;
  const CString in = CString::FromUtf8((folder / "in.xlsx").string());
  {
    mvuExcelWorkbook book(in, 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    // Data starts in row 2, with name, configuration and cost in columns 2 to 4. Row 3 gets no
    // cost cell on purpose.
    book.SetCellText(2, 2, u"hinge");
    book.SetCellText(2, 3, u"DEFAULT");
    book.SetCellText(2, 4, u"4");
    book.SetCellText(3, 2, u"Pump");
    book.SetCellText(3, 3, u"A");
    // The workbook has to be saved and closed before the page opens the same file.
    ASSERT_TRUE(book.Save());
    book.CloseWorkbook();
    book.Quit();
  }
  EXPECT_EQ(f.page->UpdateFromWorkbook(in, [](const auto&) { return 1; }).ToUtf8(), "1#33017\n1#33016");
  EXPECT_EQ(f.Stored(), "Motor|24V|120.5;Hinge|Default|4;Pump|A|0;") << "an empty cost cell is a cost of 0";
  EXPECT_EQ(f.page->GetUpdatedRows(), std::vector<ROWCOL>{2});
  EXPECT_EQ(f.page->GetAddedRows(), std::vector<ROWCOL>{3});
  CGXStyle style;
  f.Grid().ComposeStyleRowCol(2, 3, &style);
  EXPECT_EQ(style.GetInterior(), COLORREF(0x90EE90));
  f.Grid().ComposeStyleRowCol(3, 1, &style);
  // COLORREF keeps blue in the high byte, so this is red 0x87, green 0xCE, blue 0xFA: light blue
  // for added rows, against light green for updated ones.
  EXPECT_EQ(style.GetInterior(), COLORREF(0xFACE87));
  std::filesystem::remove_all(folder);
}

namespace {

void CheckComponentPagePicture(int dpi, const std::string& name) {
  // Comes before the scope so that the windows are created under the requested scale.
  mtetest::DpiScope scale(dpi);
  mtetest::WeldmentScope scope(mtetest::EnglishModule());
  const CString path = scope.MakeWeldment("picture.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                            "assembly_operation_cost = 50, units = 0, delimiter = 0, "
                                                            "custom_property = 'Vendor;Part number'");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  for (PurchasedComponentInfo c : {Component(u"Motor", u"24V", 120.5), Component(u"Hinge", u"Default", 3.25)})
    document->GetTemplate()->SetPurchasedComponent(c);
  // Sizes are given for 96 dpi and scaled in whole numbers: at 144 dpi the frame is 1230 by 660
  // and the document 1200 by 630, so the picture covers the same layout at both scales.
  scope.top.window.MoveWindow(10, 10, dpi * 820 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 800 / 96, dpi * 420 / 96);
  ASSERT_TRUE(document->SwitchToPage(u"Purchased components"));
  const std::filesystem::path actual = mtetest::PicturePath(name);
  ASSERT_TRUE(::SaveWindowImage(document->GetCurrentPage()->m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
  // Legibility is checked on its own, apart from the comparison with the reference.
  gridtestkit::ExpectLegible(document->GetCurrentPage()->m_hWnd, actual);
  mtetest::ComparePicture(actual, name);
}

}  // namespace

TEST(PurchasedComponentTab, PictureMatchesItsReference) { CheckComponentPagePicture(96, "WeldmentPurchasedComponentTab96"); }

TEST(PurchasedComponentTab, PictureAt144DpiMatchesItsReference) {
  CheckComponentPagePicture(144, "WeldmentPurchasedComponentTab144");
}

}  // namespace PurchasedComponentTabTestFile
