// The multibody weld bead page on the real template store, driven through the window layer: the weld
// methods and their default, deleting a method beads still use, the beads' duplicate test, the filters
// and what they lock, deleting and undoing, and the beads' workbook exchange.
#include <fstream>

#include "GridTestKit.h"
#include "ProcessGridFixture.h"
#include "WeldBeadTab.h"
#include "WeldmentTestSupport.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridCmbs.h"

#include "mvuExcelWorkbook.h"

#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace WeldBeadTabTestFile {

using Weldment::mteGridBase;
using Weldment::WeldBeadTab;
using Weldment::WeldmentBeadInfo;
using Weldment::WeldmentSetUpCostInfo;
using mrv::ui::TestInput;

namespace {

// Catalogue of allowed types per category, shared by the page fixtures and the direct calls to the
// import classifier. The function-local static is built once, so the returned reference stays
// valid for the whole run.
const std::map<CString, std::vector<CString>>& BeadCatalogue() {
  static const std::map<CString, std::vector<CString>> types = {
      {u"Butt", {u"Square", u"V"}}, {u"Fillet", {u"Convex", u"Flat"}}};
  return types;
}

// The method argument is stored as given. BeadPage reads it as 1 or 2 and swaps it for a real id,
// while the classifier and picture tests treat it as the id itself.
WeldmentBeadInfo Bead(const char16_t* category, const char16_t* type, int32_t method, double size, double cost) {
  WeldmentBeadInfo bead;
  bead.weld_bead_category = category;
  bead.weld_bead_type = type;
  bead.id_weld_method = method;
  bead.weld_bead_size = size;
  bead.cost_per_length = cost;
  return bead;
}

// A multibody template with the methods MIG (default) and TIG and the beads given (methods named by
// 1 MIG, 2 TIG); its weld bead page shown.
struct BeadPage {
  // Builds in a fixed order: catalogue and services, template file, open document, methods, beads,
  // then the page, so the page finds its data in place when it is shown. Pass methods as false for
  // a template with neither methods nor beads; the beads argument is then ignored.
  explicit BeadPage(std::vector<WeldmentBeadInfo> beads = {Bead(u"Butt", u"V", 1, 2, 1.5), Bead(u"Fillet", u"Flat", 1, 3, 2.5),
                                                           Bead(u"Fillet", u"Convex", 2, 3, 3.5)},
                    int delimiter = 0, bool methods = true) {
    scope.bridge.weldBeadTypes = BeadCatalogue();
    // The old services scope has to go first. A plain assignment would construct the new one while
    // the old still exists and run the old destructor afterwards, undoing whatever the new scope
    // had set up.
    scope.services.reset();
    scope.services = std::make_unique<mtetest::ServicesScope>(Weldment::mteEditorServices{
        processgridtest::RadioImages(), std::make_shared<mtetest::FakeMaterialManager>(), scope.units, scope.module});
    // Delimiter 1 makes the grids show and accept a decimal comma, as in "12,5000"; 0 gives the
    // point.
    path = scope.MakeWeldment("w.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', assembly_operation_cost = 50, "
                                          "units = 0, delimiter = " + std::to_string(delimiter));
    document = scope.AddWeldmentDocument();
    EXPECT_TRUE(document->OpenTemplate(path));
    Weldment::WeldmentTemplateInterface* t = document->GetTemplate();
    if (methods) {
      // Slot 0 stays unused so that the 1 and 2 given to Bead index straight into this array. The
      // loop variable k also scales the costs: MIG gets 10, 20 and 1, TIG gets 20, 40 and 2.
      int32_t ids[3] = {};
      int k = 1;
      for (const char16_t* name : {u"MIG", u"TIG"}) {
        WeldmentSetUpCostInfo method;
        method.weld_method = name;
        method.machine_cost = 10 * k;
        method.labor_cost = 20 * k;
        method.operation_setup_time = k;
        method.setup_distribution = 1;
        t->SetWeldmentSetUpCost(method);
        // The id can only be read after the method was stored, because storing it writes the id
        // back into the struct.
        ids[k++] = method.id;
      }
      t->SetDefaultMethodId(ids[1]);
      // The vector was taken by value, so the placeholder method numbers can be overwritten in
      // place. This must follow the method loop, which supplies the ids.
      for (WeldmentBeadInfo& bead : beads) {
        bead.id_weld_method = ids[bead.id_weld_method];
        t->SetWeldBead(bead);
      }
      // Closes the setup as its own undo step, so tests compare against a count taken after
      // construction. Without methods no step is pushed here.
      t->PushUndoPoint();
    }
    // Texts appear as "#" and their number under this scope's default module, so the page goes by
    // "#32959"; the picture test loads the English module and asks for "Weld beads" instead.
    EXPECT_TRUE(document->SwitchToPage(u"#32959"));
    page = dynamic_cast<WeldBeadTab*>(document->GetCurrentPage());
    TestInput::Reset();
  }
  Weldment::mteWeldBeadsMainGrid& Beads() { return page->GetBeadGrid(); }
  Weldment::mteWeldBeadsOperationGrid& Methods() { return page->GetMethodGrid(); }
  // Joins the cell texts as displayed, so numbers carry four decimals and the template's decimal
  // sign. Compare StoredBeads, which bypasses the grid; a test that checks both catches a grid and
  // a template that have drifted apart.
  std::string BeadRow(ROWCOL row) {
    std::string text;
    for (ROWCOL column = 1; column <= 5; ++column) text += Beads().GetValueRowCol(row, column).ToUtf8() + "|";
    return text;
  }
  std::string MethodRow(ROWCOL row) {
    std::string text;
    for (ROWCOL column = 1; column <= 6; ++column) text += Methods().GetValueRowCol(row, column).ToUtf8() + "|";
    return text;
  }
  // The beads as "category|type|method|size|cost" in id order, asked of the open template.
  std::string StoredBeads() {
    std::string text;
    Weldment::WeldmentTemplateInterface* t = document->GetTemplate();
    if (auto reader = t->GetWeldBeads(CString(), CString(), 0))
      while (auto bead = reader->GetNext()) {
        CString line;
        // The method is written by name so expected strings do not depend on ids, and %g drops
        // trailing zeros: a size of 2 reads "2" here but "2.0000" in BeadRow.
        line.Format(u"%s|%s|%s|%g|%g;", bead->weld_bead_category.GetString(), bead->weld_bead_type.GetString(),
                    t->GetWeldMethodName(bead->id_weld_method).GetString(), bead->weld_bead_size, bead->cost_per_length);
        text += line.ToUtf8();
      }
    return text;
  }
  // Depth of the template's undo stack. Tests mostly take it before an action and expect one more
  // afterwards, however many records the action touched.
  int Undos() { return document->GetTemplate()->GetUndoCount(); }
  // Goes through real mouse input: the point is worked out in grid coordinates, at half the row's
  // height, and then converted to the screen.
  void Click(mteGridBase& grid, ROWCOL row, ROWCOL column, bool middle = false) {
    const CRect rect = grid.CalcRectFromRowCol(row, column);
    const LONG x = middle ? (rect.left + rect.right) / 2 - 6 : rect.left + 5;
    TestInput::ClickAt(TestInput::ScreenPoint(grid.m_hWnd, POINT{x, rect.top + rect.Height() / 2}));
  }
  // Tab ends the edit of this one cell. Bead tests that edit a size or fill the entry row send Up
  // afterwards to leave the row as well.
  void TypeAndTab(mteGridBase& grid, ROWCOL row, ROWCOL column, const char16_t* text) {
    grid.SetCurrentCell(row, column);
    grid.SetFocus();
    TestInput::TypeText(text);
    TestInput::Key(VK_TAB);
  }
  // Opens the list of a combo cell and picks the entry with that text.
  void PickIn(mteGridBase& grid, Weldment::mteGridCmb* combo, ROWCOL row, ROWCOL column, const char16_t* text) {
    // The cell must be current and focused before the click, which then opens its list instead of
    // merely moving to the cell.
    grid.SetCurrentCell(row, column);
    grid.SetFocus();
    Click(grid, row, column);
    ASSERT_NE(combo, nullptr);
    // Looked up only after the click, so the index belongs to the list as filled for this row. A
    // failed assertion leaves just this helper; the calling test carries on.
    const int at = combo->FindStringExact(-1, text);
    ASSERT_GE(at, 0) << CString(text).ToUtf8();
    // Home gives a known start, whatever was selected before. In "#32961,Square,V" the entry
    // Square has index 1, so the keys are Home, one Down, Return.
    TestInput::Key(VK_HOME);
    for (int i = 0; i < at; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  void PickCategory(ROWCOL row, const char16_t* text) { PickIn(Beads(), Beads().GetClassCombo(), row, 1, text); }
  void PickType(ROWCOL row, const char16_t* text) { PickIn(Beads(), Beads().GetMaterialCombo(), row, 2, text); }
  void PickMethod(ROWCOL row, const char16_t* text) { PickIn(Beads(), Beads().GetWeldMethodCombo(), row, 3, text); }
  void Filter(int filterId, const char16_t* text) {
    Weldment::mteFilterCombobox* combo = page->GetFilterCombo(filterId);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    // SetCurSel sends no notification to the parent, so the close-up message is sent by hand;
    // without it the page would never learn of the choice.
    combo->SetCurSel(index);
    page->GetFilterBar().SendMessage(WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), CBN_CLOSEUP),
                                     reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  // A combo's items, each followed by a comma.
  static std::string ListItems(CComboBox* combo) {
    std::string text;
    // A null combo gives an empty string instead of a crash, so a missing list shows up as a
    // failed comparison.
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
      CString item;
      combo->GetLBText(i, item);
      text += item.ToUtf8() + ",";
    }
    return text;
  }
  // Like ListItems, but with a star after the selected entry, so one string checks both contents
  // and selection: "#4078*,Butt,Fillet," means no category is chosen.
  std::string FilterItems(int filterId) {
    std::string text;
    Weldment::mteFilterCombobox* combo = page->GetFilterCombo(filterId);
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
      CString item;
      combo->GetLBText(i, item);
      text += item.ToUtf8() + (i == combo->GetCurSel() ? "*" : "") + ",";
    }
    return text;
  }

  // Declared first, so it is built before and destroyed after the other members. The document and
  // page pointers below are borrowed and are not deleted here.
  mtetest::WeldmentScope scope;
  CString path;
  Weldment::WeldmentDocument* document = nullptr;
  WeldBeadTab* page = nullptr;
};

}  // namespace

// Row counts include the entry row: two methods make 3 rows and three beads make 4. In the method
// grid the first column holds a space for the default method and nothing for the others.
TEST(WeldBeadTab, ShowsTheMethodsAndTheBeadsWithTheirEntryRows) {
  BeadPage f;
  ASSERT_NE(f.page, nullptr);
  ASSERT_EQ(f.Methods().GetRowCount(), 3u);
  EXPECT_EQ(f.MethodRow(1), " |MIG|10.0000|20.0000|1.0000|#4032|");
  EXPECT_EQ(f.MethodRow(2), "|TIG|20.0000|40.0000|2.0000|#4032|");
  ASSERT_EQ(f.Beads().GetRowCount(), 4u);
  EXPECT_EQ(f.BeadRow(1), "Butt|V|MIG|2.0000|1.5000|");
  EXPECT_EQ(f.BeadRow(3), "Fillet|Convex|TIG|3.0000|3.5000|");
  EXPECT_EQ(f.FilterItems(WeldBeadTab::kCategoryFilter), "#4078*,Butt,Fillet,");
  // Every stored row carries its own bead's id, and the entry row lists every method.
  ASSERT_EQ(f.page->GetBeadRows().size(), 3u);
  for (ROWCOL row = 1; row <= 3; ++row) {
    int id = 0;
    ASSERT_TRUE(f.Beads().GetCellDBId(row, 0, id, 194)) << row;
    EXPECT_EQ(id, f.page->GetBeadRows()[row - 1].id) << row;
  }
  EXPECT_EQ(BeadPage::ListItems(f.Beads().GetWeldMethodCombo()), "MIG,TIG,");
}

// With no beads stored, row 1 is the entry row itself. A bead needs a method, so the category cell
// stays read-only until one exists.
TEST(WeldBeadTab, WithoutMethodsTheBeadEntryRowOffersNoLists) {
  BeadPage f({}, 0, false);
  ASSERT_EQ(f.Methods().GetRowCount(), 1u);
  CGXStyle style;
  f.Beads().ComposeStyleRowCol(1, 1, &style);
  EXPECT_TRUE(style.GetIncludeReadOnly() && style.GetReadOnly()) << "the category cell is static";
}

// Runs with a decimal comma and an empty template. The method is stored once its last column, the
// distribution, is picked; the second row that then appears is the new entry row.
TEST(WeldBeadTab, TheFirstMethodBecomesTheDefaultAndMethodNamesAreChecked) {
  BeadPage f({}, 1, false);
  auto& m = f.Methods();
  f.TypeAndTab(m, 1, 2, u"MAG");
  f.TypeAndTab(m, 1, 3, u"12,5");
  f.TypeAndTab(m, 1, 4, u"20");
  f.TypeAndTab(m, 1, 5, u"1");
  f.PickIn(m, m.GetDistributionCombo(), 1, 6, u"#4031");
  ASSERT_EQ(m.GetRowCount(), 2u);
  EXPECT_EQ(f.MethodRow(1), " |MAG|12,5000|20,0000|1,0000|#4031|");
  Weldment::WeldmentTemplateInterface* t = f.document->GetTemplate();
  EXPECT_EQ(t->GetWeldMethodName(t->GetDefaultMethodId()).ToUtf8(), "MAG");
  // An absolute count works here because the fixture pushes no undo step when it is built without
  // methods.
  EXPECT_EQ(f.Undos(), 1) << "the method and its default mark are one step";

  // Each case types one refused value into the entry row, now row 2. A taken name puts the
  // column's prompt back, while a refused number leaves the cell empty.
  struct Case {
    ROWCOL column;
    const char16_t* typed;
    const char* message;
    const char* shown;
  } cases[] = {
      {2, u"MAG", "#4313", "#4097"}, {3, u"abc", "#4099", ""}, {5, u"1.5", "#4162", ""}, {3, u"-1", "#4099", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> shown;
    // Answers one message box and records its text. The vector is new for each case, so the
    // comparison also fails if no box or the wrong one appeared.
    mtetest::AnswerBoxes(shown, 1);
    f.TypeAndTab(m, 2, c.column, c.typed);
    // Drops whatever is left of the refused edit, so the next case starts from a clean entry row.
    TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(shown, std::vector<std::string>{c.message});
    EXPECT_EQ(m.GetValueRowCol(2, c.column).ToUtf8(), c.shown);
  }
  EXPECT_EQ(m.GetRowCount(), 2u);
}

// Three beads use MIG and one uses TIG, so the bead that survives shows that only the deleted
// method's beads went.
TEST(WeldBeadTab, DeletingAMethodBeadsUseWarnsNamingThemAndUndoBringsAllBack) {
  BeadPage f({Bead(u"Butt", u"V", 1, 2, 1.5), Bead(u"Fillet", u"Flat", 1, 3, 2.5), Bead(u"Fillet", u"Convex", 1, 4, 3.5),
              Bead(u"Butt", u"Square", 2, 4, 3.5)});
  const int undos = f.Undos();
  ASSERT_EQ(f.StoredBeads(), "Butt|V|MIG|2|1.5;Fillet|Flat|MIG|3|2.5;Fillet|Convex|MIG|4|3.5;Butt|Square|TIG|4|3.5;");
  // Turns off the general delete question, so the one box recorded is the warning about beads in
  // use. The trailing 3 in "#33243 3" is the number of MIG beads.
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  std::vector<std::string> shown;
  mtetest::AnswerBoxes(shown, 1);
  f.Methods().SetCurrentCell(1, 2);
  f.Methods().SelectRange(CGXRange(1, 2, 1, 2));
  f.Methods().SendMessage(WM_COMMAND, 32887, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"#33243 3"});
  // The template's own rule deletes the method's beads with it.
  EXPECT_EQ(f.StoredBeads(), "Butt|Square|TIG|4|3.5;");
  Weldment::WeldmentTemplateInterface* t = f.document->GetTemplate();
  // MIG was the default, and a deleted method cannot stay so; TIG is the one left to take the
  // mark.
  EXPECT_EQ(t->GetWeldMethodName(t->GetDefaultMethodId()).ToUtf8(), "TIG") << "the default moved";
  // Method, its three beads and the moved default form a single step, which is why one undo below
  // restores them together.
  EXPECT_EQ(f.Undos(), undos + 1);
  EXPECT_EQ(f.BeadRow(1), "Butt|Square|TIG|4.0000|3.5000|") << "the bead grid was refilled";
  // Undo rebuilds both grids.
  f.Methods().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.MethodRow(1), " |MIG|10.0000|20.0000|1.0000|#4032|");
  EXPECT_EQ(f.BeadRow(1), "Butt|V|MIG|2.0000|1.5000|");
}

// The key is category, type, method and size; cost is not part of it. The new bead is refused with
// cost 9 although the stored one costs 2.5. All three cases collide with row 2, Fillet, Flat, MIG,
// 3, each by a different route.
TEST(WeldBeadTab, ABeadWithTheKeyOfAnotherIsRefused) {
  struct Case {
    const char* scenario;
    std::function<void(BeadPage&)> act;
    ROWCOL row;        // the row afterwards
    const char* shown;
  };
  const Case cases[] = {
      {"a new bead in the entry row",
       [](BeadPage& f) {
         f.PickCategory(5, u"Fillet");
         f.PickType(5, u"Flat");
         f.PickMethod(5, u"MIG");
         // Cost goes in before size, so the row matches row 2 only once its last cell is filled.
         f.TypeAndTab(f.Beads(), 5, 5, u"9");
         f.TypeAndTab(f.Beads(), 5, 4, u"3");
         TestInput::Key(VK_UP);
       },
       5, "#32960|||||"},
      {"a method change of a stored bead", [](BeadPage& f) { f.PickMethod(3, u"MIG"); }, 3,
       "Fillet|Flat|TIG|3.0000|3.5000|"},
      {"a size edit of a stored bead",
       [](BeadPage& f) {
         f.TypeAndTab(f.Beads(), 4, 4, u"3");
         TestInput::Key(VK_UP);
       },
       4, "Fillet|Flat|MIG|4.0000|4.5000|"},
  };
  const std::string kUnchanged = "Butt|V|MIG|2|1.5;Fillet|Flat|MIG|3|2.5;Fillet|Flat|TIG|3|3.5;Fillet|Flat|MIG|4|4.5;";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // A new page for every case, so a bead wrongly stored by one cannot upset the next. Row 3
    // differs from row 2 only in method and row 4 only in size, apart from cost, so one edit is
    // enough to collide.
    BeadPage f({Bead(u"Butt", u"V", 1, 2, 1.5), Bead(u"Fillet", u"Flat", 1, 3, 2.5), Bead(u"Fillet", u"Flat", 2, 3, 3.5),
                Bead(u"Fillet", u"Flat", 1, 4, 4.5)});
    std::vector<std::string> shown;
    mtetest::AnswerBoxes(shown, 1);
    c.act(f);
    // Exactly one box: leaving the cell and then the row must not report the same duplicate twice.
    EXPECT_EQ(shown, std::vector<std::string>{"#4284"});
    EXPECT_EQ(f.StoredBeads(), kUnchanged);
    EXPECT_EQ(f.BeadRow(c.row), c.shown) << "the entry row cleared, a stored row as the template holds it";
  }
}

// Row 4 is the entry row below three beads. Choosing a category resets the type to its prompt and
// refills the type list from the catalogue, so Square is offered although no stored bead uses it.
TEST(WeldBeadTab, ANewBeadIsStoredAndACategoryChoiceStartsItsTypesOver) {
  BeadPage f;
  const int undos = f.Undos();
  f.PickCategory(4, u"Butt");
  EXPECT_EQ(f.Beads().GetValueRowCol(4, 2).ToUtf8(), "#32961");
  EXPECT_EQ(BeadPage::ListItems(f.Beads().GetMaterialCombo()), "#32961,Square,V,");
  f.PickType(4, u"Square");
  f.PickMethod(4, u"TIG");
  f.TypeAndTab(f.Beads(), 4, 4, u"5");
  f.TypeAndTab(f.Beads(), 4, 5, u"7");
  // Leaving the row is what completes the entry. The bead then counts as one undo step, and a new
  // entry row brings the grid to 5.
  TestInput::Key(VK_UP);
  EXPECT_EQ(f.StoredBeads(), "Butt|V|MIG|2|1.5;Fillet|Flat|MIG|3|2.5;Fillet|Convex|TIG|3|3.5;Butt|Square|TIG|5|7;");
  EXPECT_EQ(f.Undos(), undos + 1);
  EXPECT_EQ(f.Beads().GetRowCount(), 5u);
}

// Filter numbers in the picks are 1 category, 2 type, 3 method. The type and method lists come
// from stored beads, not from the catalogue: Square is missing, and Flat precedes Convex because
// its bead was stored first. The category list keeps both entries in all four cases.
TEST(WeldBeadTab, FiltersNarrowEachOtherAndLockTheirColumns) {
  struct Case {
    const char* scenario;
    std::vector<std::pair<int, const char16_t*>> picks;
    const char* categories;
    const char* types;
    const char* methods;
    ROWCOL rows;  // bead rows shown, entry row included
  };
  const Case cases[] = {
      {"category", {{1, u"Fillet"}}, "#4078,Butt,Fillet*,", "#4078*,Flat,Convex,", "#4078*,MIG,TIG,", 3},
      {"type without category selects its category", {{2, u"Convex"}}, "#4078,Butt,Fillet*,", "#4078,Convex*,",
       "#4078*,TIG,", 2},
      // The method list offers the methods of the chosen category and type, never narrowed by itself.
      {"method", {{3, u"TIG"}}, "#4078*,Butt,Fillet,", "#4078*,Convex,", "#4078,MIG,TIG*,", 2},
      {"back to no category", {{1, u"Fillet"}, {1, u"#4078"}}, "#4078*,Butt,Fillet,", "#4078*,V,Flat,Convex,",
       "#4078*,MIG,TIG,", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    BeadPage f;
    // Picks run in order on the same page, so the last case sets Fillet and then clears it again.
    for (const auto& [id, text] : c.picks) f.Filter(id, text);
    EXPECT_EQ(f.FilterItems(WeldBeadTab::kCategoryFilter), c.categories);
    EXPECT_EQ(f.FilterItems(WeldBeadTab::kTypeFilter), c.types);
    EXPECT_EQ(f.FilterItems(WeldBeadTab::kMethodFilter), c.methods);
    EXPECT_EQ(f.Beads().GetRowCount(), c.rows);
  }
  // A filtered column is read-only in the data rows and preset in the entry row.
  BeadPage f;
  f.Filter(WeldBeadTab::kCategoryFilter, u"Fillet");
  CGXStyle style;
  f.Beads().ComposeStyleRowCol(1, 1, &style);
  EXPECT_TRUE(style.GetIncludeReadOnly() && style.GetReadOnly());
  f.Beads().ComposeStyleRowCol(1, 2, &style);
  EXPECT_FALSE(style.GetIncludeReadOnly() && style.GetReadOnly());
  // Two Fillet beads are left, which makes row 3 the entry row.
  EXPECT_EQ(f.Beads().GetValueRowCol(3, 1).ToUtf8(), "Fillet");
}

// The fill writes stored rows' key cells as the editability walk leaves them, and the walk skips cells
// already so: writing each cell again the old way (the combo, or static under a filter) changes nothing.
TEST(WeldBeadTab, FilledKeyCellsAreAsTheEditabilityWalkLeavesThem) {
  // Flattens the style attributes that matter into one comparable string. An attribute that is not
  // set prints as -1, so "not set" and "set to the default" count as different.
  auto look = [](const CGXStyle& s) {
    std::string text = std::to_string(s.GetIncludeControl() ? s.GetControl() : -1) + "/" +
                       std::to_string(s.GetIncludeInterior() ? static_cast<long>(s.GetInterior()) : -1) + "/" +
                       std::to_string(s.GetIncludeTextColor() ? static_cast<long>(s.GetTextColor()) : -1) + "/" +
                       std::to_string(s.GetFont().GetIncludeItalic() ? s.GetFont().GetItalic() : -1) + "/" +
                       std::to_string(s.GetIncludeReadOnly() ? s.GetReadOnly() : -1) + "/" + s.GetValue().ToUtf8();
    return text;
  };
  // Indexed by column number, hence the unused first slot: column 1 takes the category combo, 2
  // the type combo and 3 the method combo.
  const WORD controls[] = {0, Weldment::mteMaterialGeneralCmbId, Weldment::mteMaterialSpecificCmbId,
                           Weldment::mteWeldBeadsMethodsCmbId};
  // The cast gives both list elements one type; a bare nullptr beside a string literal would not
  // compile in this loop.
  for (const char16_t* filter : {static_cast<const char16_t*>(nullptr), u"Fillet"}) {
    SCOPED_TRACE(filter ? "category filter" : "no filter");
    BeadPage f;
    if (filter) f.Filter(WeldBeadTab::kCategoryFilter, filter);
    f.page->FillGrids();
    auto& grid = f.Beads();
    // Guarantees at least two stored rows, so the loops below cannot pass by checking nothing.
    // With the Fillet filter the count is exactly 3.
    ASSERT_GE(grid.GetRowCount(), 3u);
    // Stops before the last row, which is the entry row and follows other rules.
    for (ROWCOL row = 1; row < grid.GetRowCount(); ++row) {
      for (ROWCOL column = 1; column <= 3; ++column) {
        CGXStyle filled;
        // The filled style has to be copied before the cell is rewritten; read afterwards, it
        // would only be compared with itself.
        grid.GetStyleRowCol(row, column, filled);
        if (filter && column == 1) {
          grid.MakeCellStatic(row, column);
          grid.ResetCellTextColor(row, column);
        } else {
          grid.SetCellControl(row, column, controls[column]);
        }
        CGXStyle written;
        grid.GetStyleRowCol(row, column, written);
        EXPECT_EQ(look(filled), look(written)) << "row " << row << " column " << column;
        EXPECT_EQ(filled.GetInterior(), Weldment::kGreyInterior);
      }
    }
  }
}

// The lists are rebuilt from the beads after an edit. Row 3 holds the only TIG bead, so turning it
// to MIG takes TIG out of the filter although the method itself still exists. The new key, Fillet,
// Convex, MIG, 3, is not taken, so no duplicate warning interferes.
TEST(WeldBeadTab, AStoredBeadKeepsTheFilterListsInStepWithTheTemplate) {
  struct Case {
    const char* scenario;
    void (*act)(BeadPage&);
    const char* methods;
  };
  const Case cases[] = {
      {"a size edit lists the same methods",
       [](BeadPage& f) {
         f.TypeAndTab(f.Beads(), 3, 4, u"4");
         TestInput::Key(VK_UP);
       },
       "#4078*,MIG,TIG,"},
      {"the last TIG bead turned MIG drops TIG", [](BeadPage& f) { f.PickMethod(3, u"MIG"); }, "#4078*,MIG,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    BeadPage f;
    c.act(f);
    EXPECT_EQ(f.FilterItems(WeldBeadTab::kMethodFilter), c.methods);
    EXPECT_EQ(f.FilterItems(WeldBeadTab::kCategoryFilter), "#4078*,Butt,Fillet,");
  }
}

TEST(WeldBeadTab, DeletingSeveralBeadsIsOneUndoStep) {
  BeadPage f;
  const int undos = f.Undos();
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  f.Beads().SetCurrentCell(1, 4);
  // Cells of one column across three rows are enough: the delete removes the beads of every row
  // the selection touches.
  f.Beads().SelectRange(CGXRange(1, 4, 3, 4));
  f.Beads().SendMessage(WM_COMMAND, 32887, 0);
  EXPECT_EQ(f.StoredBeads(), "");
  EXPECT_EQ(f.Undos(), undos + 1);
  f.Beads().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Beads().GetRowCount(), 4u);
  // The filter lists must come back with the beads, not just the grid rows.
  EXPECT_EQ(f.FilterItems(WeldBeadTab::kCategoryFilter), "#4078*,Butt,Fillet,");
}

// --- Workbook exchange ---

TEST(WeldBeadTab, ClassifiesImportedBeads) {
  const std::vector<WeldmentBeadInfo> page = {Bead(u"Butt", u"V", 1, 2, 1.5), Bead(u"Fillet", u"Flat", 1, 3, 2.5)};
  // The numbers beside the entries are workbook rows: index plus 2, since row 1 is the header. The
  // rejected list uses the same numbering.
  const std::vector<WeldmentBeadInfo> sheet = {
      Bead(u"butt", u"v", 1, 2, 1.75),     // 2: update
      Bead(u"Fillet", u"Flat", 1, 3, 2.5), // 3: the same, nothing
      Bead(u"", u"V", 1, 2, 1),            // 4: no category
      Bead(u"Tee", u"V", 1, 2, 1),         // 5: code 1
      Bead(u"Butt", u"Round", 1, 2, 1),    // 6: code 2
      Bead(u"Butt", u"Square", 0, 2, 1),   // 7: code 3
      Bead(u"Butt", u"Square", 1, -2, 1),  // 8: code 4
      Bead(u"Butt", u"Square", 1, 2, -1),  // 9: code 5
      Bead(u"Butt", u"Square", 1, 2, 4),   // 10: added
      Bead(u"Butt", u"Square", 1, 2, 5),   // 11: the later cost wins
  };
  const Weldment::WeldBeadImportOutcome outcome = WeldBeadTab::ClassifyImportedBeads(page, sheet, BeadCatalogue());
  EXPECT_EQ(outcome.rejected, (std::vector<int>{4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(outcome.updated.size(), 1u);
  EXPECT_EQ(outcome.updated[0].weld_bead_category.ToUtf8(), "Butt");
  EXPECT_DOUBLE_EQ(outcome.updated[0].cost_per_length, 1.75);
  // Rows 10 and 11 share a key that the page lacks, so they merge into one added bead with the
  // cost of row 11.
  ASSERT_EQ(outcome.added.size(), 1u);
  EXPECT_DOUBLE_EQ(outcome.added[0].cost_per_length, 5.0);
  const int codes[] = {1, 2, 3, 4, 5};
  // Index k + 3 skips the first three entries, so k = 0 checks row 5 (unknown category) and k = 4
  // checks row 9 (negative cost). Each of these beads breaks a single rule, so its code is
  // unambiguous.
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(WeldBeadTab::CheckNewBead(sheet[k + 3], BeadCatalogue()), codes[k]);
}

namespace {

// A folder of its own for the workbooks, named by process id so parallel test processes do not
// meet. Two objects alive in one process would share it, and the first destroyed would delete the
// other's files; keep to one at a time.
struct BeadWorkbooks {
  BeadWorkbooks() {
    folder = std::filesystem::temp_directory_path() / ("mtebeads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~BeadWorkbooks() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  std::string Bytes(const char* name) const {
    // Binary mode keeps the comparison exact, with no line-end translation.
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder;
};

// Stands in for the sheet choice during an import. Sheets count from 1, and 0 is returned when
// there is none to choose.
int FirstBeadSheet(const std::vector<CString>& names) { return names.empty() ? 0 : 1; }

// Reads the first six columns as text, one line per row. Asking for one row more than expected
// shows that nothing follows the data.
std::string BeadSheet(const CString& path, int rows) {
  mvuExcelWorkbook book(path, 0);
  EXPECT_TRUE(book.ConnectAndOpen());
  EXPECT_TRUE(book.SelectSheet(1));
  std::string text;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= 6; ++c) text += book.GetCellText(r, c).ToUtf8() + "|";
    text += "\n";
  }
  book.CloseWorkbook();
  book.Quit();
  return text;
}

}  // namespace

TEST(WeldBeadTab, ExportWritesUnitsInTheHeaderAndRunningNumbersFromOne) {
  BeadPage f({Bead(u"Butt", u"V", 1, 2.25, 1.5), Bead(u"Fillet", u"Flat", 1, 3, 2.5),
              Bead(u"Fillet", u"Convex", 2, 3, 3.5)},
             1);
  BeadWorkbooks books;
  // The second selection adds to the first, so rows 2 and 3 are exported and the Butt bead is left
  // out. Numbering counts exported rows, so grid row 2 becomes number 1.
  f.Beads().SelectRange(CGXRange().SetRows(2));
  f.Beads().SelectRange(CGXRange().SetRows(3));
  CString message;
  ASSERT_TRUE(f.page->ExportBeadsTo(books.Path("some.xlsx"), message)) << message.ToUtf8();
  // The page uses a decimal comma, yet the cells read back as 2.5 and 3.5: the display setting
  // does not reach the workbook's numbers.
  EXPECT_EQ(BeadSheet(books.Path("some.xlsx"), 4),
            "|#33019|#33020|#33021|#33022 (#33044)|#33023 (EUR/#33044)|\n"
            "1|Fillet|Flat|MIG|3|2.5|\n"
            "2|Fillet|Convex|TIG|3|3.5|\n"
            "||||||\n");
}

// Sizes and costs with decimals, run under both decimal signs, would show up as updates if writing
// and reading disagreed about the separator or lost digits.
TEST(WeldBeadTab, AnExportReadBackChangesNothingAndLeavesTheWorkbookUntouched) {
  for (int delimiter : {0, 1}) {
    SCOPED_TRACE(delimiter);
    BeadPage f({Bead(u"Butt", u"V", 1, 2.125, 1.3333), Bead(u"Fillet", u"Flat", 2, 3, 2.5)}, delimiter);
    BeadWorkbooks books;
    CString message;
    ASSERT_TRUE(f.page->ExportBeadsTo(books.Path("beads.xlsx"), message)) << message.ToUtf8();
    const std::string before = books.Bytes("beads.xlsx");
    const std::string stored = f.StoredBeads();
    const int undos = f.Undos();
    EXPECT_EQ(f.page->ImportBeadsFrom(books.Path("beads.xlsx"), FirstBeadSheet).ToUtf8(), "0#33017\n0#33016");
    EXPECT_EQ(f.StoredBeads(), stored);
    // An import that finds nothing to change must not leave an empty undo step behind.
    EXPECT_EQ(f.Undos(), undos);
    EXPECT_EQ(books.Bytes("beads.xlsx"), before);
  }
}

TEST(WeldBeadTab, AnImportPaintsItsRowsAndTheyStayPaintedThroughFilters) {
  BeadPage f;
  BeadWorkbooks books;
  {
    mvuExcelWorkbook book(books.Path("in.xlsx"), 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    const std::vector<std::vector<const char16_t*>> rows = {
        {u"Fillet", u"Flat", u"MIG", u"3", u"9"},      // 2: update
        {u"Butt", u"Square", u"TIG", u"1", u"4"},      // 3: added
        {u"Butt", u"Square", u"MAG", u"1", u"4"},      // 4: no such method
        {u"Butt", u"Square", u"TIG", u"abc", u"4"},    // 5: a size that does not read
    };
    int r = 2;
    for (const auto& row : rows) {
      // Columns start at 2 because an export puts the running number in column 1, and r starts at
      // 2 to leave the header row free.
      for (int c = 0; c < 5; ++c) book.SetCellText(r, c + 2, row[c]);
      ++r;
    }
    // Row 6 is empty and ends the reading. If row 7 were read, its missing type would put it among
    // the rejected rows in the message.
    book.SetCellText(7, 2, u"Butt");  // after the first empty row: not read
    ASSERT_TRUE(book.Save());
    book.CloseWorkbook();
    book.Quit();
  }
  std::vector<CString> offered;
  EXPECT_EQ(f.page->ImportBeadsFrom(books.Path("in.xlsx"),
                                    [&offered](const std::vector<CString>& names) {
                                      offered = names;
                                      return 1;
                                    })
                .ToUtf8(),
            "1#33017\n1#33016\n#330024, 5 #33003");
  EXPECT_EQ(f.StoredBeads(), "Butt|V|MIG|2|1.5;Fillet|Flat|MIG|3|9;Fillet|Convex|TIG|3|3.5;Butt|Square|TIG|1|4;");
  auto interior = [&f](ROWCOL row, ROWCOL column) {
    CGXStyle style;
    f.Beads().ComposeStyleRowCol(row, column, &style);
    return style.GetInterior();
  };
  // Grid rows follow id order: the updated bead keeps row 2, and the added one comes after the
  // three existing beads in row 4.
  EXPECT_EQ(f.page->GetUpdatedRows(), std::vector<ROWCOL>{2});
  EXPECT_EQ(f.page->GetAddedRows(), std::vector<ROWCOL>{4});
  EXPECT_EQ(interior(2, 5), COLORREF(0x90EE90));
  // A COLORREF keeps blue in the high byte, so this is red 0x87, green 0xCE, blue 0xFA, a light
  // blue. The green of updated rows reads the same in either order.
  EXPECT_EQ(interior(4, 1), COLORREF(0xFACE87));
  // A filter and back: the rows are found again and painted again.
  f.Filter(WeldBeadTab::kCategoryFilter, u"Butt");
  // Under Butt the added bead moves from row 4 to row 2, so painted rows have to be found again by
  // bead after each refill, not remembered by row number.
  EXPECT_EQ(f.page->GetAddedRows(), std::vector<ROWCOL>{2});
  f.Filter(WeldBeadTab::kCategoryFilter, u"#4078");
  EXPECT_EQ(f.page->GetUpdatedRows(), std::vector<ROWCOL>{2});
  EXPECT_EQ(interior(2, 5), COLORREF(0x90EE90));
  EXPECT_EQ(interior(4, 1), COLORREF(0xFACE87));
}

namespace {

// Sets up its own document instead of using BeadPage, because the picture needs the real English
// texts. The scale is set before any window exists, so all of them are created at that resolution.
void CheckBeadPagePicture(int dpi, const std::string& name) {
  mtetest::DpiScope scale(dpi);
  mtetest::WeldmentScope scope(mtetest::EnglishModule());
  scope.bridge.weldBeadTypes = BeadCatalogue();
  scope.services.reset();
  scope.services = std::make_unique<mtetest::ServicesScope>(Weldment::mteEditorServices{
      processgridtest::RadioImages(), std::make_shared<mtetest::FakeMaterialManager>(), scope.units, scope.module});
  const CString path = scope.MakeWeldment("picture.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                            "assembly_operation_cost = 50, units = 0, delimiter = 0");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  Weldment::WeldmentTemplateInterface* t = document->GetTemplate();
  WeldmentSetUpCostInfo method;
  method.weld_method = u"MIG";
  method.machine_cost = 10;
  method.labor_cost = 20;
  method.operation_setup_time = 1;
  t->SetWeldmentSetUpCost(method);
  t->SetDefaultMethodId(method.id);
  for (WeldmentBeadInfo bead : {Bead(u"Butt", u"V", method.id, 2, 1.5), Bead(u"Fillet", u"Flat", method.id, 3, 2.5)})
    t->SetWeldBead(bead);
  // Sizes are given for 96 dpi and multiplied before dividing, to keep integer precision: at 144
  // dpi the 820 by 440 window becomes 1230 by 660.
  scope.top.window.MoveWindow(10, 10, dpi * 820 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 800 / 96, dpi * 420 / 96);
  ASSERT_TRUE(document->SwitchToPage(u"Weld beads"));
  const std::filesystem::path actual = mtetest::PicturePath(name);
  // The picture is saved before both checks, since the legibility check and the comparison each
  // work from that file.
  ASSERT_TRUE(::SaveWindowImage(document->GetCurrentPage()->m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
  gridtestkit::ExpectLegible(document->GetCurrentPage()->m_hWnd, actual);
  mtetest::ComparePicture(actual, name);
}

}  // namespace

TEST(WeldBeadTab, PictureMatchesItsReference) { CheckBeadPagePicture(96, "WeldmentWeldBeadTab96"); }

// One and a half times the base scale, with its own reference picture, to catch layout that does
// not grow with the resolution.
TEST(WeldBeadTab, PictureAt144DpiMatchesItsReference) { CheckBeadPagePicture(144, "WeldmentWeldBeadTab144"); }

}  // namespace WeldBeadTabTestFile
