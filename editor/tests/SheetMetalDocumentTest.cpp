// The sheet-metal document on the real template store: opening and its refusals, the command tree and
// its gate, the save state, saving in place and as another file, the copy names and the access code.
#include <gtest/gtest.h>

#include "SheetMetalDocumentTestSupport.h"
#include "SheetMetalRulesTab.h"
#include "shell/mteAccessCode.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace SheetMetalDocumentTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::SheetMetal::SheetMetalDocument;

namespace {

// Answers the next message box and keeps its text.
void ExpectBox(CString& shown) {
  ModalRunner::Expect([&shown](ModalContext& ctx) {
    shown = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
}

// The tree's items at the root and one level down: "<text>:<kind>", children after their heading.
std::string TreeItems(Weldment::mteCommandTree& tree) {
  std::string items;
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
    items += tree.GetItemText(item).ToUtf8() + ":" + std::to_string(tree.GetKind(item)) + " ";
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      items += tree.GetItemText(child).ToUtf8() + ":" + std::to_string(tree.GetKind(child)) + " ";
  }
  return items;
}

HTREEITEM FindItem(Weldment::mteCommandTree& tree, const CString& text) {
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item) == text) return item;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      if (tree.GetItemText(child) == text) return child;
  }
  return nullptr;
}

}  // namespace

TEST(SheetMetalDocument, OpenRefusesOtherKindsNewerVersionsAndProtectedCopiesBeforeInstallingThem) {
  struct Case {
    const char* scenario;
    const char* change;  // SQL run on the file before opening
    bool opens;
    std::string message;  // "" none
  };
  const Case cases[] = {
      {"version 7", "UPDATE Template SET version = 7;", false, "#32896 #32895 <path>"},
      {"protected copy", "UPDATE Template SET protected_copy = 1;", false, "#32927"},
      {"doc type 2", "UPDATE Template SET doc_type = 2;", false, "#32916"},
      {"version 6", "UPDATE Template SET version = 6;", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    mtetest::SheetMetalScope f;
    const std::string path = f.Path("t.mrvcts");
    f.MakeTemplateFile(path);
    mtetest::SqliteQuery(path, c.change);
    const std::string before = mtetest::FileBytesOf(path);
    CString shown;
    if (!c.message.empty()) ExpectBox(shown);
    EXPECT_EQ(f.document->OpenTemplate(CString::FromUtf8(path)), c.opens);
    std::string expected = c.message;
    if (const size_t at = expected.find("<path>"); at != std::string::npos) expected.replace(at, 6, path);
    EXPECT_EQ(shown.ToUtf8(), expected);
    EXPECT_EQ(mtetest::FileBytesOf(path), before);
    if (c.opens) {
      ASSERT_NE(f.Template(), nullptr);
      EXPECT_EQ(f.document->GetTemplateOrigin(), 2);
      // A new store template holds no thicknesses: the operation pages are closed from the start, not
      // offered until the thickness page first fills and finds none.
      EXPECT_EQ(f.Template()->GetThicknessCount(), 0);
      EXPECT_EQ(f.document->GetCommandTree().GetPagesAvailable(), 0);
      f.document->GetThicknessTab()->ScanRowAttributes();
      EXPECT_EQ(f.document->GetCommandTree().GetPagesAvailable(), 0);
      EXPECT_EQ(f.General()->GetTemplate(), f.Template());
      auto* rules = dynamic_cast<Weldment::SheetMetal::RulesTab*>(f.document->GetPages().back());
      ASSERT_NE(rules, nullptr);
      EXPECT_EQ(rules->GetSheetMetalTemplate(), f.Template());
      EXPECT_EQ(f.layoutChanges, 1);
      continue;
    }
    // Refused: nothing installed in the document or a page, and the file is free for another editor.
    EXPECT_EQ(f.Template(), nullptr);
    for (Weldment::mteTabBase* page : f.document->GetPages()) {
      if (auto* costing = dynamic_cast<Weldment::mteCostingTab*>(page)) {
        EXPECT_EQ(costing->GetTemplate(), nullptr);
      }
      if (auto* rules = dynamic_cast<Weldment::SheetMetal::RulesTab*>(page)) {
        EXPECT_EQ(rules->GetSheetMetalTemplate(), nullptr);
      }
    }
    EXPECT_EQ(mtetest::SqliteQuery(path, "BEGIN IMMEDIATE; ROLLBACK;"), "");
    EXPECT_EQ(f.layoutChanges, 0);
  }
}

TEST(SheetMetalDocument, PagesComeInFixedOrderAndTheOperationGroupOpensWithMaterialsAndThicknesses) {
  mtetest::SheetMetalScope f;
  ASSERT_NE(f.document, nullptr);
  std::string titles;
  for (Weldment::mteTabBase* page : f.document->GetPages()) titles += page->GetTitle().ToUtf8() + " ";
  EXPECT_EQ(titles, "#4011 #4012 #4013 #4014 #4015 #4016 #4017 #4547 ");
  auto& tree = f.document->GetCommandTree();
  EXPECT_EQ(TreeItems(tree), ":3 #4011:0 #4012:0 #4013:0 :3 #4068:1 #4014:2 #4015:2 #4016:2 #4017:2 #4547:0 ");
  // The excluded classes went to the material manager, hidden.
  ASSERT_EQ(f.materials->entries.size(), 1u);
  EXPECT_FALSE(f.materials->entries[0].visible);
  ASSERT_EQ(f.materials->entries[0].names.size(), 7u);
  EXPECT_EQ(f.materials->entries[0].names[0], u"Plastics");
  EXPECT_EQ(f.materials->entries[0].names[6], u"Woods");

  f.document->NewTemplate();
  ASSERT_NE(f.Template(), nullptr);
  EXPECT_EQ(f.document->GetCurrentPage(), f.General());
  struct Step {
    const char* scenario;
    int materials, thicknesses;
    bool opens;
  };
  const Step steps[] = {{"new template", 0, 0, false},
                        {"materials only", 1, 0, false},
                        {"thicknesses only", 0, 1, false},
                        {"both", 1, 1, true},
                        {"materials gone again", 0, 1, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scenario);
    f.document->GetMaterialTab()->SetHasRecords(s.materials);
    // The thickness page reads its flag from the template whenever it is shown: the template holds a
    // thickness exactly when the step says so.
    std::vector<int32_t> held;
    for (auto reader = f.Template()->GetThicknesses(); auto row = reader->GetNext();) held.push_back(std::get<0>(*row));
    if (s.thicknesses == 0)
      for (int32_t id : held) f.Template()->DeleteThickness(id);
    if (s.thicknesses == 1 && held.empty()) {
      Weldment::ThicknessTuple made{0, 1.5};
      f.Template()->SetMetricThickness(made);
    }
    f.document->GetThicknessTab()->SetHasRecords(s.thicknesses);
    f.commandStates.clear();
    f.document->UpdateModifiedState();
    EXPECT_EQ(f.commandStates, (std::vector<int>{32873, 32874}));
    // The arrow key from the thickness item: it reaches the cut item only while the group is open.
    ASSERT_TRUE(tree.SelectItem(FindItem(tree, u"#4013")));
    HTREEITEM cuts = FindItem(tree, u"#4014");
    tree.SetFocus();
    mrv::ui::TestInput::Key(VK_DOWN);
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(tree.GetSelectedItem() == cuts, s.opens);
    EXPECT_EQ(f.document->GetCurrentPage()->GetTitle(), s.opens ? u"#4014" : u"#4013");
    // The units follow the thickness flag.
    EXPECT_EQ(f.General()->GetUnitsCombo().IsWindowEnabled() != FALSE, s.thicknesses != 1);
  }
}

TEST(SheetMetalDocument, SaveStateFollowsTheTemplatesOwnModifiedState) {
  struct Case {
    const char* scenario;
    int expected;
  };
  mtetest::SheetMetalScope f;
  const std::string path = f.Path("s.mrvcts");
  f.MakeTemplateFile(path);
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  EXPECT_EQ(f.document->GetSaveState(), 1) << "unchanged";
  // A material only, written by no page and without thicknesses: still a change to save.
  f.document->GetThicknessTab()->SetHasRecords(0);
  f.document->GetMaterialTab()->SetHasRecords(0);
  Weldment::mvcMaterialFullInfo steel;
  steel.general_name = u"Steel";
  steel.specific_name = u"S235";
  steel.material_db_name = u"morvane materials";
  steel.name = u"S235";
  f.Template()->SetMaterial(steel, 0);
  f.Template()->PushUndoPoint();
  EXPECT_EQ(f.document->GetSaveState(), 0) << "changed without thicknesses, no page event";
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(f.document->GetSaveState(), 1) << "saved";

  // A read-only template answers 3.
  mtetest::SheetMetalScope g;
  const std::string readOnly = g.Path("r.mrvcts");
  g.MakeTemplateFile(readOnly);
  mtetest::SqliteQuery(readOnly, "UPDATE Template SET read_only = 1;");
  ASSERT_TRUE(g.document->OpenTemplate(CString::FromUtf8(readOnly)));
  EXPECT_EQ(g.document->GetSaveState(), 3);
  EXPECT_FALSE(g.document->SaveInPlace());
  EXPECT_EQ(g.document->GetAccessLevel(), 2);
}

TEST(SheetMetalDocument, SavesInPlaceAndAsAnotherFileAndTellsTheMultibodyPageOnlyOfRealSaves) {
  mtetest::SheetMetalScope f;
  f.document->NewTemplate();
  std::vector<CString> savedAs;
  std::vector<int> saved;
  f.document->SetSavedAsHandler([&](const CString& path) { savedAs.push_back(path); });
  f.document->SetSavedHandler([&](int value) { saved.push_back(value); });
  Weldment::mvcTemplateInfo info;
  f.Template()->GetTemplateInfo(info);
  info.currency_code = u"EUR";
  f.Template()->SetTemplateInfo(info);
  f.Template()->PushUndoPoint();

  // Save as: the handler once with the path, the document edits the new file.
  const std::string first = f.Path("first.mrvcts");
  f.layoutChanges = 0;
  ASSERT_TRUE(f.document->SaveTemplate(CString::FromUtf8(first), false, true));
  EXPECT_EQ(savedAs, (std::vector<CString>{CString::FromUtf8(first)}));
  EXPECT_EQ(f.layoutChanges, 1);
  EXPECT_EQ(f.document->GetTemplatePath(), CString::FromUtf8(first));
  EXPECT_EQ(f.document->GetFileName(), u"first.mrvcts");
  EXPECT_EQ(mtetest::SqliteQuery(first, "SELECT currency_code FROM Template;"), "EUR");

  // Save in place writes the edit; the handler hears 1.
  f.Template()->GetTemplateInfo(info);
  info.currency_name = u"Euro";
  f.Template()->SetTemplateInfo(info);
  f.Template()->PushUndoPoint();
  EXPECT_EQ(mtetest::SqliteQuery(first, "SELECT currency_name FROM Template;"), "");
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(saved, (std::vector<int>{1}));
  EXPECT_EQ(mtetest::SqliteQuery(first, "SELECT currency_code, currency_name FROM Template;"), "EUR|Euro");

  // Save as onto a read-only template: 4108, the target unchanged, nobody told.
  const std::string readOnly = f.Path("readonly.mrvcts");
  f.MakeTemplateFile(readOnly);
  mtetest::SqliteQuery(readOnly, "UPDATE Template SET read_only = 1;");
  const std::string readOnlyBytes = mtetest::FileBytesOf(readOnly);
  CString shown;
  ExpectBox(shown);
  EXPECT_FALSE(f.document->SaveTemplate(CString::FromUtf8(readOnly), false, true));
  EXPECT_EQ(shown, u"#4108");
  EXPECT_EQ(mtetest::FileBytesOf(readOnly), readOnlyBytes);

  // A save as the store cannot write: reported, no event, no handler, the document keeps its file.
  const std::string nowhere = f.Path("missing-folder/x.mrvcts");
  f.layoutChanges = 0;
  shown = CString();
  ExpectBox(shown);
  EXPECT_FALSE(f.document->SaveTemplate(CString::FromUtf8(nowhere), false, true));
  EXPECT_NE(shown.Find(CString::FromUtf8(nowhere)), -1) << shown.ToUtf8();
  EXPECT_EQ(f.layoutChanges, 0);
  EXPECT_EQ(savedAs.size(), 1u);
  EXPECT_EQ(f.document->GetTemplatePath(), CString::FromUtf8(first));

  // A protected copy keeps the document on its file and still tells the multibody page.
  const std::string copy = f.Path("first_Limited Access Copy_01.mrvcts");
  ASSERT_TRUE(f.document->SaveTemplate(CString::FromUtf8(copy), true, true));
  EXPECT_EQ(savedAs.size(), 2u);
  EXPECT_EQ(f.document->GetTemplatePath(), CString::FromUtf8(first));
  mtetest::SheetMetalScope g;
  CString refused;
  ExpectBox(refused);
  EXPECT_FALSE(g.document->OpenTemplate(CString::FromUtf8(copy)));
  EXPECT_EQ(refused, u"#32927");
}

TEST(SheetMetalDocument, CopyFileNamesCarryTheProtectedCopySuffixOnce) {
  struct Case {
    const char* file;
    bool limited, withCost;
    const char* expected;
  };
  const Case cases[] = {
      {"Steel.mrvcts", true, false, "Steel_Limited Access Copy_No Cost_01"},
      {"Steel.mrvcts", true, true, "Steel_Limited Access Copy_01"},
      {"Steel.mrvcts", false, false, "Steel"},
      {"Steel_Limited Access Copy_No Cost_01.mrvcts", true, false, "Steel_Limited Access Copy_No Cost_01"},
  };
  mtetest::SheetMetalScope f;
  EXPECT_EQ(f.document->GetCopyFileName(true, true), u"");  // no template
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = f.Path(std::to_string(++folder) + "/" + c.file);
    std::filesystem::create_directories(f.Path(std::to_string(folder)));
    f.MakeTemplateFile(path);
    ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
    EXPECT_EQ(f.document->GetCopyFileName(c.limited, c.withCost).ToUtf8(), c.expected);
  }
}

TEST(GetAccessCode, MapsTheTemplatesAccessStateOntoTheDocumentsCode) {
  EXPECT_EQ(Weldment::GetAccessCode(false, 2), 1);
  const int expected[] = {1, 2, 3, 4, 1};
  for (int state = 0; state <= 4; ++state) EXPECT_EQ(Weldment::GetAccessCode(true, state), expected[state]) << state;
}

TEST(RegisterSheetMetalDocument, TheEditorMakesASheetMetalDocumentForKindOne) {
  Weldment::SheetMetal::RegisterSheetMetalDocument();
  std::unique_ptr<Weldment::mteCostingDocument> made = Weldment::ConstructDocument(1, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<SheetMetalDocument*>(made.get()), nullptr);
  EXPECT_EQ(made->GetTemplateKind(), 1);
}

}  // namespace SheetMetalDocumentTestFile
