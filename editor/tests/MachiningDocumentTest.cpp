// The machining template document: which files it opens, the navigation lock, the save state, copy
// names, the rules question before saving, save as and its callbacks, failed saves, the settings handed
// to the unit system and the pages, and pictures of the document with its tree.
#include <fstream>
#include <iterator>

#include "MachiningDocumentPages.h"
#include "MachiningDocumentTestSupport.h"
#include "MachiningGeneralTab.h"
#include "MaterialPageTestFakes.h"
#include "PlasticMaterialTab.h"
#include "StructuralMemberTab.h"
#include "ThreeDPrintingTab.h"
#include "materials/mteStockDataGrid.h"
#include "mteShellPictureSupport.h"

#include "TemplateErrorException.h"
#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachiningDocumentTestFile {

using Weldment::Machining::MachiningDocument;
using Weldment::Machining::MachiningGeneralTab;
using Weldment::tests::ForwardingMachiningTemplate;
namespace fs = std::filesystem;

namespace {

// A template whose settings row claims a newer version than the editor knows.
class NewerTemplate : public ForwardingMachiningTemplate {
 public:
  using ForwardingMachiningTemplate::ForwardingMachiningTemplate;
  // Reads the real settings row through m_inner and raises the version on the returned object
  // alone, so the file on disk keeps its own version. A null row is passed on as null.
  std::unique_ptr<Weldment::mvmTemplateInfo> GetTemplateInfo() override {
    auto info = m_inner->GetTemplateInfo();
    if (info) info->version = 6;
    return info;
  }
};

// A template whose file cannot be written.
class UnwritableTemplate : public ForwardingMachiningTemplate {
 public:
  using ForwardingMachiningTemplate::ForwardingMachiningTemplate;
  // Throws instead of forwarding to m_inner, so no save through this class reaches the file. That
  // is what lets the failed-save test compare the file's bytes before and after.
  void Save() override { throw TemplateErrorException("disk full"); }
  std::shared_ptr<MachiningTemplateInterface> SaveAs(const CString&, bool, bool) override {
    throw TemplateErrorException("disk full");
  }
};

// Reads in binary mode so that no line-end translation hides a changed byte. A file that cannot be
// opened yields an empty string, not an error.
std::string Bytes(const CString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Flattens the tree in display order into text and kind pairs. Children get two leading spaces, so
// an item that moves to another level changes the result. Two levels are walked; anything deeper
// would not be listed.
std::vector<std::pair<std::string, int>> TreeItems(Weldment::mteCommandTree& tree) {
  std::vector<std::pair<std::string, int>> items;
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
    items.emplace_back(tree.GetItemText(item).ToUtf8(), tree.GetKind(item));
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      items.emplace_back("  " + tree.GetItemText(child).ToUtf8(), tree.GetKind(child));
  }
  return items;
}

// Returns the first match, checking a root item before its children and before the next root.
// Texts must therefore be unique in the tree for a click to land on the intended item.
HTREEITEM FindItem(Weldment::mteCommandTree& tree, const CString& text) {
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item) == text) return item;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      if (tree.GetItemText(child) == text) return child;
  }
  return nullptr;
}

// A click on the item's text through the window layer.
void ClickItem(Weldment::mteCommandTree& tree, const CString& text) {
  // A failed ASSERT leaves this helper but not the calling test, so callers check the current page
  // after the click.
  HTREEITEM item = FindItem(tree, text);
  ASSERT_NE(item, nullptr) << text.ToUtf8();
  RECT rect{};
  // TRUE asks for the rectangle of the text alone, without the rest of the row. The call fails for
  // an item that is not visible, such as a child under a collapsed heading.
  ASSERT_TRUE(tree.GetItemRect(item, &rect, TRUE));
  mrv::ui::TestInput::Click(tree.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Asks Windows for the state of the real control instead of a flag in the document. A missing
// control would also read as disabled, because IsWindowEnabled answers FALSE for a null handle.
bool UnitsComboEnabled(MachiningDocument& document) {
  return ::IsWindowEnabled(::GetDlgItem(document.GetGeneralPage()->m_hWnd, MachiningGeneralTab::kUnitsCombo)) != FALSE;
}

}  // namespace

TEST(MachiningDocument, OpensOnlyMachiningTemplatesItCanEdit) {
  struct Case {
    const char* what;
    // Runs once the case's scope exists, creates the file inside it and returns its path. The
    // missing-file case returns a path without creating anything.
    std::function<CString(mtetest::MachiningScope&)> file;
    bool newer;  // the store reads a newer version
    bool opens;
    // When set, OpenTemplate has to throw and the value of opens is not looked at.
    bool throws;
    // The expected box texts in order. Their number is also how many boxes the test prepares
    // answers for.
    std::vector<std::string> messages;  // "<path>" stands for the file
  };
  const std::vector<Case> cases = {
      {"missing file", [](auto& s) { return s.Path("none.mrvctm"); }, false, false, false, {}},
      {"a folder", [](auto& s) { return CString::FromUtf8(s.folder.string()); }, false, false, false, {}},
      {"sheet-metal file named .mrvctm", [](auto& s) { return s.MakeTemplate(0, "sheet.mrvctm"); }, false, false,
       false, {"#32916"}},
      {"multibody file named .mrvctm", [](auto& s) { return s.MakeTemplate(2, "multi.mrvctm"); }, false, false,
       false, {"#32916"}},
      {"version 5", [](auto& s) { return s.MakeTemplate(1, "five.mrvctm"); }, false, true, false, {}},
      {"version 6, the path holding format characters",
       [](auto& s) { return s.MakeTemplate(1, "six %s%n%d.mrvctm"); }, true, false, false,
       {"#32896 #32895 <path>"}},
      {"protected copy",
       [](auto& s) {
         const CString path = s.Path("copy.mrvctm");
         // Kind 1 is the machining template here; the cases above use kinds 0 and 2 as files the
         // document refuses.
         std::unique_ptr<TemplateInterface> created = s.manager->Store().CreateTemplate(1);
         dynamic_cast<Weldment::MachiningTemplateInterface&>(*created).SaveAs(path, true, true);
         return path;
       },
       false, false, false, {"#32927"}},
      {"damaged file",
       [](auto& s) {
         // The stream is a temporary, so it is flushed and closed at the end of this statement,
         // before the path is handed to the document.
         std::ofstream(s.folder / "damaged.mrvctm") << "not a database at all, but long enough to be read";
         return s.Path("damaged.mrvctm");
       },
       false, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scope for each case keeps the wrap function and the files of one case out of the
    // next.
    mtetest::MachiningScope scope;
    const CString path = c.file(scope);
    // Set before OpenTemplate, so that the template the store hands out is already wrapped when
    // the document reads its version.
    if (c.newer) scope.manager->wrap = [](auto inner) { return std::make_shared<NewerTemplate>(inner); };
    MachiningDocument* document = scope.NewDocument();
    ASSERT_NE(document, nullptr);
    std::vector<std::string> texts;
    // The answers are prepared before the call that shows the boxes, since a modal box would
    // otherwise hold up the test. With no expected message the count is 0.
    mtetest::AnswerBoxes(texts, static_cast<int>(c.messages.size()));
    if (c.throws) {
      EXPECT_THROW(document->OpenTemplate(path), TemplateErrorException);
    } else {
      EXPECT_EQ(document->OpenTemplate(path), c.opens);
    }
    std::vector<std::string> expected;
    for (std::string m : c.messages) {
      // The 6 is the length of "<path>". For the version 6 case the text becomes "#32896 #32895 "
      // followed by the path with its %s, %n and %d unchanged, which shows that the path is not
      // used as a format string.
      if (const size_t at = m.find("<path>"); at != std::string::npos) m.replace(at, 6, path.ToUtf8());
      expected.push_back(m);
    }
    EXPECT_EQ(texts, expected);
    if (c.opens) {
      // Origin 2 stands for a template opened from a file; after NewTemplate the origin is 1, as
      // the lock test checks.
      EXPECT_EQ(document->GetTemplateOrigin(), 2);
      EXPECT_EQ(scope.tabs.GetMainKind(), 2);
      // The page and the document must hold the same template object, or edits on the page would
      // miss the one that gets saved.
      EXPECT_EQ(document->GetGeneralPage()->GetTemplate(), document->GetTemplate());
      EXPECT_EQ(document->GetMachinePage() != nullptr, true);
    }
  }
}

TEST(MachiningDocument, ListsItsPagesInTheTreeInOrder) {
  mtetest::MachiningScope scope;
  MachiningDocument* document = scope.NewDocument();
  ASSERT_NE(document, nullptr);
  // Each pair is the item's text and its kind. The tree has 17 items but the document has 15
  // pages: the headings #4012 (kind 5) and #4068 (kind 1) have no page of their own.
  const std::vector<std::pair<std::string, int>> expected = {
      {"#4118", 0},   {"#4012", 5},    {"  #4316", 4}, {"  #32931", 4}, {"  #32938", 4}, {"  #32934", 4},
      {"  #32935", 4}, {"#4324", 0},   {"#4068", 1},   {"  #4112", 2},  {"  #4113", 2},  {"  #4114", 2},
      {"  #4323", 2},  {"  #32987", 2}, {"  #4116", 2}, {"  #4117", 2},  {"#4405", 0}};
  EXPECT_EQ(TreeItems(document->GetCommandTree()), expected);
  std::vector<std::pair<std::string, UINT>> pages;
  for (Weldment::mteTabBase* page : document->GetPages()) pages.emplace_back(page->GetTitle().ToUtf8(), page->GetDialogId());
  // The same order as the tree with the two headings left out, each title paired with its dialog
  // id. A page added to the document needs an entry in both lists.
  const std::vector<std::pair<std::string, UINT>> expectedPages = {
      {"#4118", 4020}, {"#4316", 4021},  {"#32931", 4055}, {"#32938", 4314}, {"#32934", 4057},
      {"#32935", 4058}, {"#4324", 4059}, {"#4112", 4023},  {"#4113", 4024},  {"#4114", 4025},
      {"#4323", 4053}, {"#32987", 4065}, {"#4116", 4027},  {"#4117", 4028},  {"#4405", 4406}};
  EXPECT_EQ(pages, expectedPages);
  // The general page is shown; a click on the material heading keeps it.
  ASSERT_NE(document->GetCurrentPage(), nullptr);
  EXPECT_EQ(document->GetCurrentPage(), document->GetGeneralPage());
  // The heading has no page to show, so the current page has to stay as it was.
  ClickItem(document->GetCommandTree(), u"#4012");
  EXPECT_EQ(document->GetCurrentPage(), document->GetGeneralPage());
  ClickItem(document->GetCommandTree(), u"#4324");
  EXPECT_EQ(document->GetCurrentPage(), document->GetMachinePage());
  // New keeps the machine page; from any other page it goes to the general page.
  document->NewTemplate();
  EXPECT_EQ(document->GetCurrentPage(), document->GetMachinePage());
  ClickItem(document->GetCommandTree(), u"#32931");
  ASSERT_NE(document->GetCurrentPage(), nullptr);
  EXPECT_EQ(document->GetCurrentPage()->GetTitle(), CString(u"#32931"));
  document->NewTemplate();
  EXPECT_EQ(document->GetCurrentPage(), document->GetGeneralPage());
}

TEST(MachiningDocument, OperationPagesFollowTheMaterialPages) {
  mtetest::MachiningScope scope;
  const CString path = scope.MakeTemplate(1, "lock.mrvctm");
  MachiningDocument* document = scope.NewDocument();
  ASSERT_NE(document, nullptr);
  auto& tree = document->GetCommandTree();
  // Tries to reach the first operation page by a click and reports whether it was shown. The
  // result is taken before the second click, which goes back to the general page so that the next
  // call starts from the same place.
  auto reachable = [&] {
    ClickItem(tree, u"#4112");
    const bool shown = document->GetCurrentPage() && document->GetCurrentPage()->GetTitle() == u"#4112";
    ClickItem(tree, u"#4118");
    return shown;
  };

  // After New: the operation pages are locked and the unit system may change.
  document->NewTemplate();
  EXPECT_EQ(document->GetTemplateOrigin(), 1);
  EXPECT_FALSE(reachable());
  EXPECT_TRUE(UnitsComboEnabled(*document));

  // After Open: reachable at once, the unit system locked.
  ASSERT_TRUE(document->OpenTemplate(path));
  EXPECT_TRUE(reachable());
  EXPECT_FALSE(UnitsComboEnabled(*document));

  // A material page's report recomputes both from all five pages.
  const auto& materials = document->GetMaterialPages();
  // The reports below use indexes 0 and 4, so the test has to stop here if the number of pages
  // differs.
  ASSERT_EQ(materials.size(), 5u);
  // Sets the page's state, 1 for rows and 0 for none, and then raises its event. The state must be
  // set first, because the document reads it while handling the event.
  auto report = [&](size_t index, int hasRows) {
    materials[index]->SetModified(hasRows);
    // Raised through the page table's event finder, whichever class the page has.
    for (const auto& entry : Weldment::Machining::MachiningPageTable()) {
      // A table entry may have no finder, and a finder answers null for a page it does not serve.
      // The first event found is raised and the loop ends, so one report raises one event.
      if (auto* event = entry.stateEvent ? entry.stateEvent(materials[index]) : nullptr) {
        (*event)();
        return;
      }
    }
  };
  // No material page reports rows now, so the operation pages lock and the unit system is free
  // again, although the template was opened from a file.
  report(0, 0);
  EXPECT_FALSE(reachable());
  EXPECT_TRUE(UnitsComboEnabled(*document));
  // One page with rows is enough to unlock the operations, whichever of the five it is. Taking the
  // rows away again with report(4, 0) locks them once more.
  report(4, 1);  // the structural member page holds rows
  EXPECT_TRUE(reachable());
  EXPECT_FALSE(UnitsComboEnabled(*document));
  report(4, 0);
  EXPECT_FALSE(reachable());
}

TEST(MachiningDocument, SaveStateFollowsTheTemplatesOwnEdits) {
  mtetest::MachiningScope scope;
  // Currency texts present, so that showing the general page writes no defaults.
  const char* named = "UPDATE Template SET currency_code='EUR', currency_name='Euro';";
  const CString path = scope.MakeTemplate(1, "state.mrvctm");
  mtetest::Sqlite(path.ToUtf8(), named);
  const CString readOnly = scope.MakeTemplate(1, "readonly.mrvctm");
  mtetest::Sqlite(readOnly.ToUtf8(), std::string(named) + "UPDATE Template SET read_only=1;");
  auto edit = [](Weldment::MachiningTemplateInterface& t) {
    t.SetMarkupDiscount(12.5);  // no page event, no undo point of its own
    t.PushUndoPoint();
  };
  {
    MachiningDocument* document = scope.NewDocument();
    // The states seen in this test are 0 for changes to save, 1 for nothing to save or no way to
    // save it, and 3 for a read-only template.
    EXPECT_EQ(document->GetSaveState(), 1) << "no template";
    ASSERT_TRUE(document->OpenTemplate(path));
    EXPECT_EQ(document->GetSaveState(), 1) << "opened, untouched";
    edit(*document->GetTemplate());
    EXPECT_EQ(document->GetSaveState(), 0) << "edited without any page telling the document";
    EXPECT_TRUE(document->SaveInPlace());
    EXPECT_EQ(document->GetSaveState(), 1) << "saved";
    // A second editor of the same file finds it in use.
    MachiningDocument second(scope.module, nullptr);
    // The first document still has the same file open at this point, which is what puts it in use
    // for the second one.
    ASSERT_TRUE(second.OpenTemplate(path));
    edit(*second.GetTemplate());
    EXPECT_EQ(second.GetSaveState(), 1) << "in use by another editor";
  }
  {
    MachiningDocument* document = scope.NewDocument();
    ASSERT_TRUE(document->OpenTemplate(readOnly));
    edit(*document->GetTemplate());
    // Read only takes precedence over changed: the same edit gave state 0 on the writable file.
    EXPECT_EQ(document->GetSaveState(), 3) << "read only, even with changes";
    EXPECT_EQ(document->GetAccessLevel(), 2);
  }
  {
    // Pages not made yet: nothing to ask about.
    MachiningDocument bare(scope.module, nullptr);
    ASSERT_TRUE(bare.OpenTemplate(path));
    edit(*bare.GetTemplate());
    EXPECT_EQ(bare.GetSaveState(), 1);
  }
}

// Types into a grid cell through the keyboard and ends the edit with Return.
void TypeInto(CGXGridWnd& grid, ROWCOL row, ROWCOL col, const char16_t* text) {
  // The cell is chosen before the grid gets the focus, and the focus is needed because typed keys
  // go to the window that holds it.
  grid.SetCurrentCell(row, col);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_RETURN);
}

TEST(MachiningDocument, StructuralThreeDPrintingAndPlasticEditsAskBeforeCloseAndReachTheSavedFile) {
  mtetest::MachiningScope scope;
  // The databases know the shop's steel S235, so that the rows carry their material.
  scope.services.reset();
  // The old scope is reset first because a plain assignment would build the new one before
  // destroying the old. This must also happen before the document is made, so that its pages find
  // these databases.
  scope.services = std::make_unique<mtetest::ServicesScope>(Weldment::mteEditorServices{
      nullptr, std::make_shared<materialpagefakes::ShopDatabases>(), scope.units, scope.module});
  const CString path = scope.Path("materials.mrvctm");
  {
    std::unique_ptr<TemplateInterface> made = scope.manager->Store().CreateTemplate(1);
    auto* t = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    ASSERT_NE(t, nullptr);
    Weldment::mvmMaterialFullInfo steel;
    steel.material_db_name = u"Shop";
    steel.general_name = u"Steel";
    steel.specific_name = u"S235";
    Weldment::mvmAdditiveMfgFullMaterialInfo additive;
    // Copies just the shared material part into the base of the additive record; the fields that
    // belong to the additive record itself are set below.
    static_cast<Weldment::mvmMaterialFullInfo&>(additive) = steel;
    additive.name = u"Fine";
    additive.cooling_time_per_layer = 2.5;
    // The cost of 80 is replaced by 7.25 below, while the cooling time of 2.5 is left alone and
    // must come through the save unchanged.
    additive.cost = 80;
    t->AddAdditiveMfgMaterial(additive);
    Weldment::mvmPlasticMaterialInfo plastic;
    plastic.material = steel;
    plastic.material.name = u"Filled";
    plastic.cost = 2;
    t->AddPlasticMaterial(plastic);
    Weldment::mvmBarFullInfo bar;
    static_cast<Weldment::mvmMaterialFullInfo&>(bar) = steel;
    bar.name = u"Pipe";
    // The id is looked up in this template instead of being written as a fixed number, so that the
    // bar refers to a stock type the template really has.
    bar.stock_type = t->GetStockTypeId(4);
    bar.standard = u"iso";
    bar.shape = u"pipe";
    bar.size = u"21.3 x 2";
    bar.structural_stock_type = 2;
    bar.unitlength = 6000;
    bar.cost = 12.5;
    t->AddBar(bar);
    // The first flag is off: with it on, the file would be the protected copy that OpenTemplate
    // refuses with #32927.
    t->SaveAs(path, false, true);
  }
  // With the currency texts filled in, showing the general page writes no defaults. Otherwise the
  // document would not count as untouched after opening.
  mtetest::Sqlite(path.ToUtf8(), "UPDATE Template SET currency_code='EUR', currency_name='Euro';");
  MachiningDocument* document = scope.NewDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  ASSERT_EQ(document->GetSaveState(), 1) << "opened, untouched";
  Weldment::Machining::ThreeDPrintingTab* printing = nullptr;
  Weldment::Machining::PlasticMaterialTab* plastic = nullptr;
  Weldment::Machining::StructuralMemberTab* structural = nullptr;
  // Finds the pages by class, so the test does not depend on their order among the material pages.
  for (Weldment::mteTabBase* page : document->GetMaterialPages()) {
    if (auto* p = dynamic_cast<Weldment::Machining::StructuralMemberTab*>(page)) structural = p;
    if (auto* p = dynamic_cast<Weldment::Machining::ThreeDPrintingTab*>(page)) printing = p;
    if (auto* p = dynamic_cast<Weldment::Machining::PlasticMaterialTab*>(page)) plastic = p;
  }
  ASSERT_TRUE(printing && plastic && structural);

  // The 3D printing page raises no change event of its own: its edit still makes closing ask to save.
  ClickItem(document->GetCommandTree(), printing->GetTitle());
  // One material was added but the grid counts two rows; the material is in row 1, which the next
  // line edits.
  ASSERT_EQ(printing->GetGrid().GetRowCount(), 2u);
  TypeInto(printing->GetGrid(), 1, 5, u"7.25");
  EXPECT_EQ(document->GetSaveState(), 0) << "closing now asks to save";
  // Row 1, column 2 of the stock grid is the infill, read back below as 35.0 from percent_infill.
  TypeInto(*printing->GetStockGrid(), 1, 2, u"35");

  ClickItem(document->GetCommandTree(), plastic->GetTitle());
  ASSERT_EQ(plastic->GetGrid().GetRowCount(), 2u);
  TypeInto(plastic->GetGrid(), 1, 4, u"5.5");
  // Row 2 is edited here, which is why the mold cost query below skips one row with OFFSET 1.
  TypeInto(*plastic->GetStockGrid(), 2, 3, u"123.5");

  // A bar's cost and unit length typed on the structural page.
  ClickItem(document->GetCommandTree(), structural->GetTitle());
  ASSERT_EQ(structural->GetGrid().GetRowCount(), 2u);
  // Column 9 is the cost and column 8 the unit length. The cost is typed first, so the test also
  // shows that changing the length from 6000 to 3000 leaves the typed 13.75 as it is.
  TypeInto(structural->GetGrid(), 1, 9, u"13.75");
  TypeInto(structural->GetGrid(), 1, 8, u"3000");

  ASSERT_TRUE(document->SaveInPlace());
  EXPECT_EQ(document->GetSaveState(), 1) << "saved";
  const std::string file = path.ToUtf8();
  // Reads the file directly with SQL, not through the document, so the values are known to be on
  // disk and not just in memory.
  EXPECT_EQ(mtetest::Sqlite(file, "SELECT custom_material, cooling_time_per_layer, cost FROM AdditiveMfgMaterial;"),
            "Fine|2.5|7.25");
  EXPECT_EQ(mtetest::Sqlite(file, "SELECT percent_infill FROM AdditiveStockData;"), "35.0");
  EXPECT_EQ(mtetest::Sqlite(file, "SELECT custom_material, cost FROM PlasticMaterial;"), "Filled|5.5");
  EXPECT_EQ(mtetest::Sqlite(file, "SELECT mold_cost FROM PlasticStockData ORDER BY rowid LIMIT 1 OFFSET 1;"), "123.5");
  EXPECT_EQ(mtetest::Sqlite(file, "SELECT custom_material, standard, size, unitlength, cost FROM Bar;"),
            "Pipe|iso|21.3 x 2|3000.0|13.75");
}

TEST(MachiningDocument, CopyNamesCarryTheLimitedAccessSuffixOnce) {
  mtetest::MachiningScope scope;
  struct Case {
    const char* file;
    bool limited, withCost;
    const char* copy;
  };
  // Without limited access, withCost changes nothing. A name that already ends in the wanted
  // suffix is kept. The last case asks for the No Cost suffix, which the name does not end in, so
  // the whole suffix is added after the old one.
  const Case cases[] = {
      {"Shop.mrvctm", false, true, "Shop"},
      {"Shop.mrvctm", false, false, "Shop"},
      {"Shop.mrvctm", true, true, "Shop_Limited Access Copy_01"},
      {"Shop.mrvctm", true, false, "Shop_Limited Access Copy_No Cost_01"},
      {"Shop_Limited Access Copy_01.mrvctm", true, true, "Shop_Limited Access Copy_01"},
      {"Shop_Limited Access Copy_01.mrvctm", true, false, "Shop_Limited Access Copy_01_Limited Access Copy_No Cost_01"},
  };
  MachiningDocument* document = scope.NewDocument();
  EXPECT_EQ(document->GetCopyFileName(true, true), CString()) << "no template";
  EXPECT_EQ(document->GetFileName(), CString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The scope is shared by all the cases, so Shop.mrvctm is made by the first one and opened
    // again by the next three.
    const CString path = fs::exists(scope.folder / c.file) ? scope.Path(c.file) : scope.MakeTemplate(1, c.file);
    ASSERT_TRUE(document->OpenTemplate(path));
    EXPECT_EQ(document->GetCopyFileName(c.limited, c.withCost).ToUtf8(), c.copy);
    EXPECT_EQ(document->GetFileName().ToUtf8(), c.file);
    EXPECT_EQ(document->GetTemplatePath(), path);
  }
}

TEST(MachiningDocument, AsksBeforeSavingRulesWithoutParameters) {
  mtetest::MachiningScope scope;
  MachiningDocument* document = scope.NewDocument();
  // False tells the caller not to go on with the save, so a document without a template stops here
  // without a question.
  EXPECT_FALSE(document->CheckRulesBeforeSave()) << "no template";
  document->NewTemplate();
  EXPECT_TRUE(document->CheckRulesBeforeSave()) << "no rules: no question";
  // The rule gets a name, category and structure but no parameters, which is what brings up
  // question #4497.
  Weldment::mvcRuleStructureInfo rule;
  rule.name = u"Deburr";
  rule.category = 0;
  rule.structure = 1;
  document->GetTemplate()->SetRule(rule);
  for (const auto& [answer, goesOn] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
    std::vector<std::string> texts;
    mtetest::AnswerBoxes(texts, 1, answer);
    EXPECT_EQ(document->CheckRulesBeforeSave(), goesOn);
    EXPECT_EQ(texts, std::vector<std::string>{"#4497"});
  }
  // The main window asks the same through the document base before Save and Save As.
  std::vector<std::string> texts;
  mtetest::AnswerBoxes(texts, 1, IDNO);
  // Called through the base class, as the main window does; answering No has to come back as false
  // here too.
  EXPECT_FALSE(static_cast<Weldment::mteCostingDocument*>(document)->ConfirmSave());
  EXPECT_EQ(texts, std::vector<std::string>{"#4497"});
}

TEST(MachiningDocument, SavesAsANewFileAndTellsItsListeners) {
  mtetest::MachiningScope scope;
  MachiningDocument* document = scope.NewDocument();
  document->NewTemplate();
  std::vector<std::string> savedAs;
  std::vector<int> saved;
  document->SetSavedAsHandler([&](const CString& path) { savedAs.push_back(path.ToUtf8()); });
  document->SetSavedHandler([&](int value) { saved.push_back(value); });

  // The refusal must not reach the handlers either: the lists checked below begin with the first
  // real save.
  EXPECT_FALSE(document->SaveInPlace()) << "a new template has no file yet";
  const CString first = scope.Path("first.mrvctm");
  ASSERT_TRUE(document->SaveTemplate(first, false, true));
  EXPECT_EQ(document->GetTemplatePath(), first);
  // After a save as, the page has to follow the document to its current template object, or later
  // edits would go to the one left behind.
  EXPECT_EQ(document->GetGeneralPage()->GetTemplate(), document->GetTemplate());
  EXPECT_EQ(document->GetAccessLevel(), 3);

  // A Limited Access Copy leaves the document on its template; the callback still hears the copy's path.
  const CString copy = scope.Path("copy.mrvctm");
  ASSERT_TRUE(document->SaveTemplate(copy, true, false));
  EXPECT_EQ(document->GetTemplatePath(), first);
  EXPECT_TRUE(fs::exists(copy.ToUtf8()));

  EXPECT_TRUE(document->SaveInPlace());
  EXPECT_TRUE(document->SaveAndRefresh());
  // Two entries, one for each save as, in order. Saving in place and saving with a refresh add
  // nothing to this list.
  EXPECT_EQ(savedAs, (std::vector<std::string>{first.ToUtf8(), copy.ToUtf8()}));
  // Four saves have succeeded by now, yet the saved handler was called once, with the value 1.
  EXPECT_EQ(saved, std::vector<int>{1});

  // Onto a read-only machining template: refused, the file untouched.
  const CString locked = scope.MakeTemplate(1, "locked.mrvctm");
  mtetest::Sqlite(locked.ToUtf8(), "UPDATE Template SET read_only=1;");
  // Taken after the read-only flag is written, so any later difference would come from the refused
  // save.
  const std::string before = Bytes(locked);
  std::vector<std::string> texts;
  mtetest::AnswerBoxes(texts, 1);
  EXPECT_FALSE(document->SaveTemplate(locked, false, true));
  EXPECT_EQ(texts, std::vector<std::string>{"#4108"});
  EXPECT_EQ(Bytes(locked), before);
  EXPECT_EQ(document->GetTemplatePath(), first);
  // Still the two earlier entries: a refused save as does not call the handler.
  EXPECT_EQ(savedAs.size(), 2u);
}

TEST(MachiningDocument, AFailedSaveAnswersFalseAndNamesTheFile) {
  mtetest::MachiningScope scope;
  const CString path = scope.MakeTemplate(1, "kept.mrvctm");
  const std::string before = Bytes(path);
  // Must be set before OpenTemplate, so that the document works on the wrapper. Reading still goes
  // through to the real template, so opening succeeds.
  scope.manager->wrap = [](auto inner) { return std::make_shared<UnwritableTemplate>(inner); };
  MachiningDocument* document = scope.NewDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  int callbacks = 0;
  // Both handlers raise the same counter, so the single check for 0 at the end covers every failed
  // save in this test.
  document->SetSavedAsHandler([&](const CString&) { ++callbacks; });
  document->SetSavedHandler([&](int) { ++callbacks; });
  document->GetTemplate()->SetMarkupDiscount(3.0);
  document->GetTemplate()->PushUndoPoint();

  std::vector<std::string> texts;
  mtetest::AnswerBoxes(texts, 2);
  EXPECT_FALSE(document->SaveInPlace());
  EXPECT_FALSE(document->SaveAndRefresh());
  // Each of the two failed saves shows its own box, and both name the file that is open.
  const std::string named = "#33201 " + path.ToUtf8();
  EXPECT_EQ(texts, (std::vector<std::string>{named, named}));
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(document->GetSaveState(), 0) << "the edits are still there to save";

  // Save as under another name.
  const CString nowhere = scope.Path("elsewhere.mrvctm");
  // The list is compared as a whole, so the texts of the earlier boxes have to go first.
  texts.clear();
  mtetest::AnswerBoxes(texts, 1);
  EXPECT_FALSE(document->SaveTemplate(nowhere, false, true));
  EXPECT_EQ(texts, std::vector<std::string>{"#33201 " + nowhere.ToUtf8()});
  // A failed save as leaves the document on its old file; the box names the target instead.
  EXPECT_EQ(document->GetTemplatePath(), path);

  // Without a store nothing can be written.
  scope.bridge.templateManager = nullptr;
  const CString other = scope.Path("other.mrvctm");
  texts.clear();
  mtetest::AnswerBoxes(texts, 1);
  EXPECT_FALSE(document->SaveTemplate(other, false, true));
  EXPECT_EQ(texts, std::vector<std::string>{"#33201 " + other.ToUtf8()});
  EXPECT_FALSE(fs::exists(other.ToUtf8()));
  EXPECT_EQ(callbacks, 0);
}

TEST(MachiningDocument, HandsTheSettingsToTheUnitSystemAndEveryPage) {
  struct Case {
    int32_t units, delimiter;
    int32_t system;
    const char16_t* separator;
  };
  // Units 0 and 1 are handed on as systems 0 and 1, and delimiters 0 and 1 as a point and a comma.
  // The last case holds values outside the known ones: units 7 gives system -1 and delimiter 5 an
  // empty separator.
  const Case cases[] = {{0, 0, 0, u"."}, {1, 1, 1, u","}, {7, 5, -1, u""}};
  mtetest::MachiningScope scope;
  MachiningDocument* document = scope.NewDocument();
  document->NewTemplate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Reads the whole settings row, changes three fields and writes it back, so the other settings
    // keep their values.
    auto info = document->GetTemplate()->GetTemplateInfo();
    info->units = c.units;
    info->delimiter = c.delimiter;
    info->currency_code = u"EUR";
    document->GetTemplate()->SetTemplateInfo(*info);
    // Drops calls recorded earlier, so that the count of 1 below belongs to this one change.
    scope.units->calls.clear();
    document->OnGeneralSettingsChanged();
    ASSERT_EQ(scope.units->calls.size(), 1u);
    EXPECT_EQ(scope.units->calls[0].system, c.system);
    EXPECT_EQ(scope.units->calls[0].separator, CString(c.separator));
    EXPECT_EQ(scope.units->calls[0].currency, CString(u"EUR"));
    for (Weldment::mteTabBase* page : document->GetPages()) {
      if (auto* machining = dynamic_cast<Weldment::mteMachiningTab*>(page)) {
        // The pages get the stored number, not the separator made from it: in the last case they
        // hold 5 while the unit system gets an empty text. Pages that are not machining tabs are
        // skipped.
        EXPECT_EQ(machining->GetGeneralSettings().delimiter, c.delimiter) << page->GetTitle().ToUtf8();
      }
    }
  }
}

namespace {

void CheckDocumentPicture(int dpi, const std::string& name) {
  // Declared before the scope, so that the windows are created at this scale and destroyed before
  // the scale is restored.
  mtetest::DpiScope scale(dpi);
  mtetest::MachiningScope scope(mtetest::EnglishModule());
  const CString path = scope.MakeTemplate(1, "picture.mrvctm");
  MachiningDocument* document = scope.NewDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  // Multiplies before dividing, because dpi / 96 in whole numbers would give 1 at 144 dpi. The
  // window is 900 by 440 at 96 dpi and 1350 by 660 at 144; the document inside it grows from 880
  // by 420 to 1320 by 630.
  scope.top.window.MoveWindow(10, 10, dpi * 900 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 880 / 96, dpi * 420 / 96);
  mtetest::CheckWindowPicture(document->m_hWnd, name);
}

}  // namespace

TEST(MachiningDocument, PictureWithItsTreeMatchesItsReference) { CheckDocumentPicture(96, "MachiningDocument96"); }

// The larger scale has a reference picture of its own, since its window has one and a half times
// the width and height.
TEST(MachiningDocument, PictureAt144DpiMatchesItsReference) { CheckDocumentPicture(144, "MachiningDocument144"); }

}  // namespace MachiningDocumentTestFile
