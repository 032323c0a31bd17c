// The defaults pages of the costing options sheet: the material page's selections against the material
// database, the item data of the method and stock lists, the quantity refusals, the template lists, and the
// defaults page that shows one topic at a time and stores every value on OK.
#include <gtest/gtest.h>

#include <functional>

#include "CostingOptionsDefaultsDlg.h"
#include "CostingOptionsSheet.h"
#include "CostingOptionsTestSupport.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/TestInput.h"
#include "ui/ctl/CTreeCtrl.h"

namespace costing_defaults_pages_test {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using optionstest::Choose;
using optionstest::Shown;
using Weldment::CostingDefaults_MaterialDlg;
using Weldment::CostingOptionsDefaultsDlg;
using M = Weldment::CostingDefaults_MaterialDlg;

// Opens the sheet on the defaults page and runs `script` while it is up; the script ends the sheet.
void WithDefaultsPage(const std::function<void(CostingOptionsDefaultsDlg&, ModalContext&)>& script,
                      INT_PTR* result = nullptr) {
  // Declared first, so it is destroyed last and covers the sheet and the page for their whole
  // life.
  mvuResourceScope scope(enginetest::EngineResources());
  Weldment::CostingOptionsSheet sheet(u"Costing Options");
  CostingOptionsDefaultsDlg page(static_cast<Weldment::BodyInterface*>(nullptr), enginetest::EngineResources());
  sheet.AddPage(&page);
  // Registered before DoModal, which returns only once the sheet has ended. The lambda may
  // therefore capture the locals by reference, and a script that never ends the sheet would keep
  // this function from returning.
  ModalRunner::Expect([&](ModalContext& modal) { script(page, modal); });
  const INT_PTR ended = sheet.DoModal();
  if (result) *result = ended;
}

// The shipped defaults name "Steel" / "Plain Carbon Steel", "Plastics" / "ABS", "Cast Iron" / "0.6025 ...".
void AddShippedClasses(defaultstest::MaterialManager& db) {
  // The tests pick classes by position, so this order matters: 0 "Steel 304", 1 "STEEL", 2
  // "Plastics", 3 "Cast Iron", 4 "Aluminium", 5 "Steel", 6 "Empty". Inserting a class shifts the
  // positions used in the steps below.
  db.AddClass(u"Steel 304", {{u"Plain Carbon Steel 2", u"1"}});
  // "Alloy" comes first so that selecting "plain carbon steel" proves a match by name and not just
  // the first entry.
  db.AddClass(u"STEEL", {{u"Alloy", u"6"}, {u"plain carbon steel", u"7"}});
  db.AddClass(u"Plastics", {{u"ABS", u"30"}, {u"PA", u"31x"}});
  db.AddClass(u"Cast Iron", {{u"0.6025 (EN-GJL-250)", u"40"}});
  db.AddClass(u"Aluminium", {{u"6061", u"50"}, {u"7075", u"51"}});
  db.AddClass(u"Steel", {{u"Plain Carbon Steel", u"60"}});
  // Has to stay last: one test removes the last class and expects this position to be gone.
  db.AddClass(u"Empty", {});
}

// The page looks up the stored class and material names when it opens. The expected ids 7 and 30
// come from the database, as the constructed defaults hold 0 for every id.
TEST(CostingDefaults_MaterialDlg, SelectsStoredMaterialsByWholeNameIgnoringCase) {
  optionstest::Environment env;
  AddShippedClasses(*env.bridge.materials);
  env.Start();
  env.Defaults().SetCastingMaterialClass(u"Brass");  // a class the database does not hold
  WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
    M& materials = page.MaterialPage();
    // "Steel" selects the class of that very name (the first one, ignoring case), never "Steel 304".
    EXPECT_EQ(Shown(materials.m_classLists[M::Machining]), CString(u"STEEL"));
    EXPECT_EQ(Shown(materials.m_materialLists[M::Machining]), CString(u"plain carbon steel"));
    // The stored id 0 is replaced by the id of the material found.
    EXPECT_EQ(materials.GetMaterialId(M::Machining), 7);
    EXPECT_EQ(Shown(materials.m_classLists[M::Plastic]), CString(u"Plastics"));
    EXPECT_EQ(materials.GetMaterialId(M::Additive), 30);
    // A class missing from the database: no entry claims to be it, and the stored values stay.
    EXPECT_EQ(materials.m_classLists[M::Casting].GetCurSel(), -1);
    EXPECT_EQ(materials.GetMaterialClass(M::Casting), CString(u"Brass"));
    // "Cast Iron" does hold this material, yet the page does not go looking for it in another
    // class once the stored class is missing.
    EXPECT_EQ(materials.GetMaterialName(M::Casting), CString(u"0.6025 (EN-GJL-250)"));
    modal.Cancel();
  });
  // The ids found on opening belong to the page; cancelling must not save them.
  EXPECT_EQ(env.project->allSaves, 0);
}

// The steps run on one open page and build on each other: "Empty" is expected to keep id 51 only
// because the step before it picked "7075".
TEST(CostingDefaults_MaterialDlg, ClassAndMaterialChoicesTakeTheIdOfTheEntryPicked) {
  optionstest::Environment env;
  AddShippedClasses(*env.bridge.materials);
  env.Start();
  WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
    M& m = page.MaterialPage();
    struct Step {
      const char* what;
      // A step may set both positions; -1 leaves that list alone.
      int classAt;     // -1: choose a material
      int materialAt;
      const char16_t* className;
      const char16_t* name;
      int id;
      int materialCount;
    } steps[] = {
        {"another class takes its first material", 4, -1, u"Aluminium", u"6061", 50, 2},
        {"another material of the class", -1, 1, u"Aluminium", u"7075", 51, 2},
        {"a class without materials keeps the id", 6, -1, u"Empty", u"", 51, 0},
        {"a material id that is not all digits", 2, 1, u"Plastics", u"PA", 31, 2},
        {"the second of two classes named alike gives its own id", 5, -1, u"Steel", u"Plain Carbon Steel", 60, 1},
    };
    for (const Step& s : steps) {
      // The class goes first because choosing it refills the material list, and the material
      // position counts in the new list. In the fourth step class 2 fills in "ABS" and "PA", then
      // entry 1 picks "PA", whose "31x" gives 31.
      if (s.classAt >= 0) Choose(m.m_classLists[M::Machining], s.classAt);
      if (s.materialAt >= 0) Choose(m.m_materialLists[M::Machining], s.materialAt);
      EXPECT_EQ(m.GetMaterialClass(M::Machining), CString(s.className)) << s.what;
      EXPECT_EQ(m.GetMaterialName(M::Machining), CString(s.name)) << s.what;
      EXPECT_EQ(m.GetMaterialId(M::Machining), s.id) << s.what;
      EXPECT_EQ(m.m_materialLists[M::Machining].GetCount(), s.materialCount) << s.what;
    }
    // The database lost its last class while the page was open: the position is ignored and the list
    // shows the classes there are.
    env.bridge.materials->RemoveLastClass();
    const CString nameBefore = m.GetMaterialName(M::SheetMetal);
    const int idBefore = m.GetMaterialId(M::SheetMetal);
    Choose(m.m_classLists[M::SheetMetal], 6);
    EXPECT_EQ(m.m_classLists[M::SheetMetal].GetCount(), 6);
    // The selection goes back to the class the page still holds for sheet metal, as the ignored
    // choice changed nothing.
    EXPECT_EQ(Shown(m.m_classLists[M::SheetMetal]), CString(u"STEEL"));
    EXPECT_EQ(m.GetMaterialName(M::SheetMetal), nameBefore);
    EXPECT_EQ(m.GetMaterialId(M::SheetMetal), idBefore);
    // Refilling for a class the database does not hold leaves the list as it is.
    CComboBox& list = m.m_materialLists[M::Casting];
    const int count = list.GetCount();
    // The call has to find the class before it empties the list; clearing first would lose the
    // entries for a name like this one.
    m.FillMaterialList(u"Brass", list);
    EXPECT_EQ(list.GetCount(), count);
    // Found despite the lower case, and the entries are replaced by the class's two materials, not
    // added to them.
    m.FillMaterialList(u"aluminium", list);
    EXPECT_EQ(list.GetCount(), 2);
    modal.Cancel();
  });
}

// An entry's position is not its code: entry 1 of the general list stores 4, and entry 1 of the
// machining stock stores 3. Reordering a list without moving its codes along fails here.
TEST(CostingDefaults_MethodDlg, ListEntriesCarryTheirCodes) {
  optionstest::Environment env;
  env.Start();
  WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
    Weldment::CostingDefaults_MethodDlg& methods = page.MethodPage();
    Weldment::CostingDefaults_StockDlg& stock = page.StockPage();
    struct Case {
      const char* what;
      CComboBox* list;
      int entry;
      // Points at the page's own member, so it is read after the choice and shows what the choice
      // stored.
      const int* value;
      int expected;
      int count;
    } cases[] = {
        {"general: the second entry is plastic", &methods.m_generalList, 1, &methods.m_generalMethod, 4, 4},
        {"general: additive", &methods.m_generalList, 3, &methods.m_generalMethod, 6, 4},
        {"sheet metal: machining", &methods.m_sheetMetalList, 1, &methods.m_sheetMetalMethod, 1, 2},
        {"structural: weldment first", &methods.m_structuralMemberList, 0, &methods.m_structuralMemberMethod, 3, 5},
        {"machining stock: block, cylinder, plate", &stock.m_machiningList, 1, &stock.m_machiningStock, 3, 3},
        {"machining stock: plate last", &stock.m_machiningList, 2, &stock.m_machiningStock, 2, 3},
        {"blank: flat pattern", &stock.m_sheetMetalList, 1, &stock.m_sheetMetalBlankSizeType, 1, 2},
        {"structural stock: custom", &stock.m_structuralMemberList, 1, &stock.m_structuralMemberStock, 2, 2},
    };
    for (const Case& c : cases) {
      // Checked before the choice, so a missing entry shows up as a wrong count and not only as a
      // wrong code.
      EXPECT_EQ(c.list->GetCount(), c.count) << c.what;
      Choose(*c.list, c.entry);
      EXPECT_EQ(*c.value, c.expected) << c.what;
    }
    CString text;
    stock.m_machiningList.GetLBText(1, text);
    // Ties the text to the code: entry 1, which stored 3 above, has to show this very string.
    EXPECT_EQ(text, mvuLoadString(enginetest::EngineResources(), 3417));
    modal.Cancel();
  });
}

TEST(CostingDefaults_QuantityDlg, TakesOnlyWholeNumbersOfAtLeastOne) {
  optionstest::Environment env;
  env.Start();
  WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
    Weldment::CostingDefaults_QuantityDlg& q = page.QuantityPage();
    HTREEITEM item = page.Tree().GetRootItem();
    // The quantities are the fifth topic, four siblings after the root item. The rows below move
    // the focus between controls of that page, so it has to be the visible one.
    for (int topic = 0; topic < 4; ++topic) item = page.Tree().GetNextSiblingItem(item);
    page.Tree().SelectItem(item);  // the quantities are shown
    ASSERT_TRUE(q.IsWindowVisible());
    struct Case {
      const char16_t* typed;
      bool refused;
      int value;
    } cases[] = {{u"25", false, 25}, {u"25x", true, 25}, {u"-5", true, 25}, {u"0", true, 25}, {u"", true, 25},
                 {u" 7", false, 7}};
    // The rows depend on their order: the first stores 25, the four refusals must leave it there,
    // and the last replaces it with 7, its leading blank ignored.
    for (const Case& c : cases) {
      const std::string what = CString(c.typed).ToUtf8();
      // The edit needs the focus before it is filled, otherwise moving to 3193 would not be a
      // change of focus away from it.
      q.GetDlgItem(3194)->SetFocus();
      q.SetDlgItemText(3194, c.typed);
      int boxes = 0;
      // Set up before the focus moves, since the message box opens during that move and has to be
      // answered for the call to return. Accepted rows expect no box.
      if (c.refused) ModalRunner::Expect([&](ModalContext& box) {
          ++boxes;
          box.End(IDOK);
        });
      q.GetDlgItem(3193)->SetFocus();  // leaving the edit takes its text
      EXPECT_EQ(boxes, c.refused ? 1 : 0) << what;
      EXPECT_EQ(q.m_lotSizeForSingleBody, c.value) << what;
      CString shown;
      q.GetDlgItemText(3194, shown);
      // A refusal also puts the last good value back into the edit, so the shown text and the
      // member agree again.
      if (c.refused) {
        EXPECT_EQ(shown, CString(u"25")) << what;
      }
    }
    modal.Cancel();
  });
}


// One environment serves all rows. Every run ends with Cancel, so the entry picked in one row does
// not reach the defaults used by the next.
TEST(CostingDefaults_TemplateDlg, ListsTheProjectsTemplatesAndSelectsTheStoredOneExactly) {
  optionstest::Environment env;
  // "bb" stands before "b" on purpose: selecting by the beginning of the title would stop at "bb"
  // when "b" is stored.
  env.bridge.templateFiles = {u"/t/bb.mrvcts", u"/t/b.mrvcts", u"/t/c.mrvcts", u"/t/m.mrvctm", u"/t/x.mrvctc"};
  env.Start();
  struct Case {
    const char* what;
    const char16_t* stored;
    const char16_t* shown;  // the selected entry's text, empty: none
    const char16_t* value;
  } cases[] = {
      {"the first file when nothing is stored", u"", u"bb", u"/t/bb.mrvcts"},
      {"a stored file whose title another one begins with", u"/t/b.mrvcts", u"b", u"/t/b.mrvcts"},
      {"a stored file the list does not hold", u"/old/b.mrvcts", u"", u"/old/b.mrvcts"},
  };
  for (const Case& c : cases) {
    // Set before the page is opened, because the page takes its starting selection from the
    // defaults at that point.
    env.Defaults().SetSheetMetalTemplate(c.stored);
    WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
      Weldment::CostingDefaults_TemplateDlg& templates = page.TemplatePage();
      // Of the five files only the three ending in mrvcts belong in this list.
      EXPECT_EQ(templates.m_lists[1].GetCount(), 3) << c.what;
      EXPECT_EQ(Shown(templates.m_lists[1]), CString(c.shown)) << c.what;
      // In the last row nothing is selected, yet the stored path survives, so opening the page
      // does not replace a template that is merely not listed.
      EXPECT_EQ(templates.GetSheetMetalTemplate(), CString(c.value)) << c.what;
      EXPECT_EQ(templates.m_machiningTemplate, CString(u"/t/m.mrvctm")) << c.what;
      // Picking an entry takes its full path.
      Choose(templates.m_lists[1], 2);
      EXPECT_EQ(templates.GetSheetMetalTemplate(), CString(u"/t/c.mrvcts")) << c.what;
      modal.Cancel();
    });
  }
}

TEST(CostingOptionsDefaultsDlg, TheTopicTreeShowsOnePageWithItsCaption) {
  optionstest::Environment env;
  env.Start();
  WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
    CTreeCtrl& tree = page.Tree();
    // Same order as the topics in the tree, since the loop uses one index for both.
    CWnd* pages[5] = {&page.MethodPage(), &page.TemplatePage(), &page.MaterialPage(), &page.StockPage(),
                      &page.QuantityPage()};
    HTREEITEM item = tree.GetRootItem();
    for (int topic = 0; topic < 5; ++topic, item = tree.GetNextSiblingItem(item)) {
      // Ends the test if the tree has fewer than five items, before a null item is passed on.
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(tree.GetItemText(item), mvuLoadString(enginetest::EngineResources(), 3404 + topic));
      tree.SelectItem(item);
      EXPECT_EQ(page.GetShownTopic(), topic);
      // All five pages are checked for each topic, so a page left visible from the topic before is
      // caught too.
      for (int other = 0; other < 5; ++other)
        EXPECT_EQ(pages[other]->IsWindowVisible() != FALSE, other == topic) << topic << " " << other;
      CString caption;
      page.GetDlgItemText(CostingOptionsDefaultsDlg::kCaption, caption);
      // The caption has a text table of its own and need not equal the tree's item text checked
      // above.
      EXPECT_EQ(caption, mvuLoadString(enginetest::EngineResources(), CostingOptionsDefaultsDlg::kCaptionTexts[topic]));
    }
    // Two siblings on from the root is the material topic. The loop ended on the quantities, so
    // this also goes back to an earlier topic.
    item = tree.GetNextSiblingItem(tree.GetRootItem());
    item = tree.GetNextSiblingItem(item);
    tree.SelectItem(item);
    CString caption;
    page.GetDlgItemText(CostingOptionsDefaultsDlg::kCaption, caption);
    // A literal id here, because the loop compares the caption with the same table the page
    // publishes and would not notice a wrong entry in it.
    EXPECT_EQ(caption, mvuLoadString(enginetest::EngineResources(), 3550));
    modal.Cancel();
  });
}

TEST(CostingOptionsDefaultsDlg, OkStoresEveryValueAndWritesAllGroupsOnceCancelWritesNothing) {
  optionstest::Environment env;
  AddShippedClasses(*env.bridge.materials);
  env.bridge.templateFiles = {u"/t/a.mrvctm", u"/t/b.mrvctm", u"/t/s.mrvcts", u"/t/m.mrvctc"};
  env.Start();
  // One edit on each of the five pages, used unchanged for both runs, so the runs differ only in
  // how the sheet is ended.
  auto change = [](CostingOptionsDefaultsDlg& page) {
    Choose(page.MethodPage().m_generalList, 1);
    Choose(page.TemplatePage().m_lists[0], 1);
    // Position 4 is "Aluminium". Only the class is chosen; its first material, "6061" with id 50,
    // has to follow by itself.
    Choose(page.MaterialPage().m_classLists[M::Casting], 4);
    Choose(page.StockPage().m_machiningList, 2);
    // This only sets the text of the edit; the value still has to be taken from it before it can
    // be stored.
    page.QuantityPage().SetDlgItemText(3507, u"12");
  };
  // Cancel: neither the defaults nor the registry change.
  INT_PTR ended = 0;
  WithDefaultsPage(
      [&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
        change(page);
        modal.Cancel();
      },
      &ended);
  EXPECT_EQ(ended, IDCANCEL);
  EXPECT_EQ(env.project->allSaves + env.project->sectionSaves, 0);
  EXPECT_EQ(env.Defaults().GetGeneralMethod(), 1);
  // Absent altogether, not merely unchanged: nothing has been written under this name yet.
  EXPECT_FALSE(enginetest::ReadRaw(env.DefaultsKey(), u"General method").present);

  // OK with the caret in a quantity: the first press only takes the text; the second stores.
  WithDefaultsPage(
      [&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
        change(page);
        // Puts the caret where the first press of OK has to deal with the pending text.
        page.QuantityPage().GetDlgItem(3507)->SetFocus();
        auto* sheet = dynamic_cast<CPropertySheet*>(modal.Dialog());
        ASSERT_NE(sheet, nullptr);
        sheet->PressButton(IDOK);
        // The first press must neither end the sheet nor save, which the save count in the next
        // line confirms.
        EXPECT_TRUE(modal.Dialog()->ContinueModal());
        EXPECT_EQ(env.project->allSaves, 0);
        modal.Click(IDOK);
      },
      &ended);
  EXPECT_EQ(ended, IDOK);
  // One save of all groups for the whole sheet, rather than one save for each page or section.
  EXPECT_EQ(env.project->allSaves, 1);
  EXPECT_EQ(env.project->sectionSaves, 0);
  Weldment::CostingDefaults& d = env.Defaults();
  EXPECT_EQ(d.GetGeneralMethod(), 4);
  EXPECT_EQ(d.GetMachiningTemplate(), CString(u"/t/b.mrvctm"));
  EXPECT_EQ(d.GetCastingMaterialClass(), CString(u"Aluminium"));
  EXPECT_EQ(d.GetCastingMaterialName(), CString(u"6061"));
  EXPECT_EQ(d.GetCastingMaterialId(), 50);
  // Nobody touched the machining material. The 7 is the id the page looked up on opening in place
  // of the constructed 0, and OK stores it with the rest.
  EXPECT_EQ(d.GetMachiningMaterialId(), 7);
  EXPECT_EQ(d.GetMachiningStockBodyType(), 2);
  EXPECT_EQ(d.GetLotSizeForAssembly(), 12);
  // An untouched quantity keeps its constructed 100.
  EXPECT_EQ(d.GetTotalNumberOfPartsForSingleBody(), 100);
  // Every group reached the registry.
  EXPECT_EQ(enginetest::ReadRaw(env.DefaultsKey(), u"General method").Dword(), 4);
  EXPECT_EQ(enginetest::ReadRaw(env.DefaultsKey(), u"Machining template").Text(), CString(u"/t/b.mrvctm"));
  EXPECT_EQ(enginetest::ReadRaw(env.DefaultsKey(), u"Specific material id for casting").Dword(), 50);
  EXPECT_EQ(enginetest::ReadRaw(env.DefaultsKey(), u"Machining stock").Dword(), 2);
  // Quantities are stored as text, unlike the method, stock and id numbers read above.
  EXPECT_EQ(enginetest::ReadRaw(env.DefaultsKey(), u"Lot size for assembly").Text(), CString(u"12"));
}

// Here the bad text is still in the edit when OK is pressed, so the press itself has to run the
// quantity check and show the message.
TEST(CostingOptionsDefaultsDlg, ARefusedQuantityKeepsTheSheetOpenAndStoresNothing) {
  optionstest::Environment env;
  env.Start();
  WithDefaultsPage([&](CostingOptionsDefaultsDlg& page, ModalContext& modal) {
    page.QuantityPage().SetDlgItemText(3195, u"0");
    int boxes = 0;
    // Has to be in place before the click, as the box opens while the click is being handled.
    ModalRunner::Expect([&](ModalContext& box) {
      ++boxes;
      box.End(IDOK);
    });
    modal.Click(IDOK);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(modal.Dialog()->ContinueModal());
    // The refusal left the sheet running, so the script still has to end it for DoModal to return.
    modal.Cancel();
  });
  EXPECT_EQ(env.project->allSaves, 0);
  EXPECT_EQ(env.Defaults().GetTotalNumberOfPartsForMultibody(), 100);
  // One refused quantity holds back the registry too, not just the value in memory.
  EXPECT_FALSE(enginetest::ReadRaw(env.DefaultsKey(), u"Total no of parts for multi body").present);
}

}  // namespace costing_defaults_pages_test
