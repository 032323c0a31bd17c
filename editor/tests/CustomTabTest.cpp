// The multibody custom operations page on the real template store, driven through the window layer: what
// a filled grid shows, the units cell a chosen type gives, the checks of typed values, deleting several
// rows as one undo step and undo reloading the grid, and unit texts read back to their quantity kind.
#include "CustomTab.h"
#include "WeldmentTestSupport.h"
#include "controls/mteGridCmb.h"

#include "TemplateErrorException.h"

#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace CustomTabTestFile {

using Weldment::CustomOperationInfo;
using Weldment::CustomTab;
using mrv::ui::TestInput;

namespace {

CustomOperationInfo CustomTabOp(const char16_t* name, int type, double cost, int unitType, double setup = 0.0) {
  CustomOperationInfo info;
  info.name = name;
  info.type = type;
  info.cost = cost;
  info.unit_type = unitType;
  info.setup_cost = setup;
  info.setup_distribution = 1;
  info.always_include = type == 0;
  return info;
}

// A multibody template with three operations (Deburr per part, Paint per face in kind 21, Hidden with a
// negative cost) and the separator given; its custom operations page shown.
struct CustomPage {
  explicit CustomPage(int delimiter = 0, const mtetest::WeldmentWrappingManager::Wrap& wrap = nullptr) {
    scope.weldmentManager->wrap = wrap;
    path = scope.MakeWeldment("c.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', assembly_operation_cost = 50, "
                                          "units = 0, delimiter = " + std::to_string(delimiter));
    document = scope.AddWeldmentDocument();
    EXPECT_TRUE(document->OpenTemplate(path));
    for (CustomOperationInfo op : {CustomTabOp(u"Deburr", 0, 1.5, 2), CustomTabOp(u"Paint", 2, 12.25, 21, 2.0),
                                   CustomTabOp(u"Hidden", 0, -1.0, 2)})
      document->GetTemplate()->SetCustomOperation(op);
    document->GetTemplate()->PushUndoPoint();
    EXPECT_TRUE(document->SwitchToPage(u"#4321"));
    page = dynamic_cast<CustomTab*>(document->GetCurrentPage());
    TestInput::Reset();
  }
  Weldment::mteCustomOpsGrid& Grid() { return page->GetGrid(); }
  std::string Row(ROWCOL row) {
    std::string text;
    for (ROWCOL column = 1; column <= 7; ++column) text += Grid().GetValueRowCol(row, column).ToUtf8() + "|";
    return text;
  }
  // The template's operations as "name cost unit_type;" in id order, read back after a save.
  std::string Stored() {
    EXPECT_TRUE(document->SaveInPlace());
    return mtetest::Sqlite(path.ToUtf8(), "SELECT name, cost, unit_type FROM CustomOperation ORDER BY id;");
  }
  void Click(ROWCOL row, ROWCOL column) {
    const CRect rect = Grid().CalcRectFromRowCol(row, column);
    TestInput::ClickAt(TestInput::ScreenPoint(Grid().m_hWnd, POINT{rect.left + 5, rect.top + rect.Height() / 2}));
  }
  // Opens the type list of the row and picks the entry with that text.
  void PickType(ROWCOL row, const char16_t* text) {
    Grid().SetCurrentCell(row, 2);
    Grid().SetFocus();
    Click(row, 2);
    Weldment::mteGridCmb* combo = Grid().GetTypeCombo();
    const int at = combo->FindStringExact(-1, text);
    ASSERT_GE(at, 0);
    TestInput::Key(VK_HOME);
    for (int i = 0; i < at; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  void TypeAndTab(ROWCOL row, ROWCOL column, const char16_t* text, bool erase = false) {
    Grid().SetCurrentCell(row, column);
    Grid().SetFocus();
    TestInput::TypeText(text);
    if (erase)
      for (size_t i = 0; i < std::char_traits<char16_t>::length(text); ++i) TestInput::Key(VK_BACK);
    TestInput::Key(VK_TAB);
  }

  mtetest::WeldmentScope scope;
  CString path;
  Weldment::WeldmentDocument* document = nullptr;
  CustomTab* page = nullptr;
};

}  // namespace

TEST(CustomTab, ShowsTheStoredOperationsWithoutNegativeCostsAndAnEntryRow) {
  CustomPage f;
  ASSERT_NE(f.page, nullptr);
  auto& g = f.Grid();
  ASSERT_EQ(g.GetRowCount(), 3u);
  EXPECT_EQ(f.Row(1), "Deburr|#4079|1.5000|u7/u2|0.0000|#4032|#4076|");
  EXPECT_EQ(f.Row(2), "Paint|#4081|12.2500|u7/u21|2.0000|#4032|#4077|");
  EXPECT_EQ(g.GetValueRowCol(3, 1).ToUtf8(), "#4097");
  // Hidden pages hold no rows; showing the page again reloads them.
  f.document->SwitchToPage(u"#4319");
  EXPECT_EQ(g.GetRowCount(), g.GetFirstDataRow() - 1);
  f.document->SwitchToPage(u"#4321");
  EXPECT_EQ(g.GetRowCount(), 3u);
}

TEST(CustomTab, AChosenTypeGivesItsUnitCell) {
  struct Case {
    const char16_t* type;
    const char* unit;
    bool choice;  // a units combo rather than a fixed text
  };
  const Case cases[] = {
      {u"#4082", "u7/u0", true},    // Edge
      {u"#32939", "u7/u17", true},  // Volume
      {u"#4080", "u7/u1", false},   // Weight
      {u"#4170", "u7/u10", false},  // Time
      {u"#33038", "u7/u27", false}, // Assembly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.type).ToUtf8());
    CustomPage f;
    f.PickType(2, c.type);
    EXPECT_EQ(f.Grid().GetValueRowCol(2, 2), CString(c.type));
    EXPECT_EQ(f.Grid().GetValueRowCol(2, 4).ToUtf8(), c.unit);
  }
  // Choosing the row's own type again changes nothing: Paint keeps its unit of kind 21.
  CustomPage f;
  f.PickType(2, u"#4081");
  EXPECT_EQ(f.Grid().GetValueRowCol(2, 4).ToUtf8(), "u7/u21");
}

TEST(CustomTab, ChecksTypedValuesAndStoresAcceptedOnes) {
  struct Case {
    const char* scenario;
    int delimiter;
    ROWCOL column;
    const char16_t* typed;
    bool erase;          // typed and erased again
    const char* message; // "" none
    const char* shown;   // the cell afterwards
    const char* stored;  // the template's operations afterwards
  };
  const char* const kUnchanged = "Deburr|1.5|2\nPaint|12.25|21\nHidden|-1.0|2";
  const Case cases[] = {
      {"name taken", 0, 1, u"Paint", false, "#4313", "Deburr", kUnchanged},
      {"name cleared", 0, 1, u"", true, "#4101", "Deburr", kUnchanged},
      {"name with a semicolon", 0, 1, u"Cut;Weld", false, "#4107", "Deburr",
       kUnchanged},
      {"name renamed", 0, 1, u"Grind", false, "", "Grind", "Grind|1.5|2\nPaint|12.25|21\nHidden|-1.0|2"},
      {"cost not a number", 0, 3, u"abc", false, "#4099", "1.5000", kUnchanged},
      {"cost with the other separator", 0, 3, u"12,5", false, "#4099", "1.5000", kUnchanged},
      {"cost cleared", 0, 3, u"", true, "", "1.5000", kUnchanged},
      {"cost under a comma", 1, 3, u"12,5", false, "", "12,5000", "Deburr|12.5|2\nPaint|12.25|21\nHidden|-1.0|2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    CustomPage f(c.delimiter);
    std::vector<std::string> shown;
    if (*c.message) mtetest::AnswerBoxes(shown, 1);
    f.TypeAndTab(1, c.column, c.typed[0] ? c.typed : u"x", c.erase);
    TestInput::Key(VK_DOWN);
    if (*c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(f.Grid().GetValueRowCol(1, c.column).ToUtf8(), c.shown);
    EXPECT_EQ(f.Stored(), c.stored);
  }
}

TEST(CustomTab, ARowTheTemplateRefusesIsReportedAndShownAsStored) {
  class RefusingTemplate : public Weldment::tests::ForwardingWeldmentTemplate {
   public:
    using ForwardingWeldmentTemplate::ForwardingWeldmentTemplate;
    void SetCustomOperation(CustomOperationInfo& info) override {
      if (refuse) throw TemplateErrorException("the template is locked");
      m_inner->SetCustomOperation(info);
    }
    bool refuse = false;
  };
  std::shared_ptr<RefusingTemplate> refusing;
  CustomPage f(0, [&refusing](auto inner) {
    refusing = std::make_shared<RefusingTemplate>(inner);
    return refusing;
  });
  ASSERT_NE(refusing, nullptr);
  refusing->refuse = true;
  std::vector<std::string> shown;
  mtetest::AnswerBoxes(shown, 1);
  f.TypeAndTab(1, 1, u"Grind");
  TestInput::Key(VK_DOWN);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], f.path.ToUtf8() + ": Grind: the template is locked");
  EXPECT_EQ(f.Grid().GetValueRowCol(1, 1).ToUtf8(), "Deburr");
  refusing->refuse = false;
  EXPECT_EQ(f.Stored(), "Deburr|1.5|2\nPaint|12.25|21\nHidden|-1.0|2");
  // The template goes with the document, before the store that made it.
  refusing.reset();
}

TEST(CustomTab, DeletingSeveralRowsIsOneUndoStepAndUndoReloadsThem) {
  CustomPage f;
  auto& g = f.Grid();
  const int undos = f.document->GetTemplate()->GetUndoCount();
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  g.SetCurrentCell(1, 2);
  g.SelectRange(CGXRange(1, 2, 2, 2));
  g.SendMessage(WM_COMMAND, 32887, 0);
  EXPECT_EQ(g.GetRowCount(), 1u);
  EXPECT_EQ(f.document->GetTemplate()->GetUndoCount(), undos + 1);
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(g.GetRowCount(), 3u);
  EXPECT_EQ(f.Row(1), "Deburr|#4079|1.5000|u7/u2|0.0000|#4032|#4076|");
  EXPECT_EQ(f.Stored(), "Deburr|1.5|2\nPaint|12.25|21\nHidden|-1.0|2");
}

TEST(CustomTab, UnitTextsGoBackToTheLowestKindSharingTheirSymbol) {
  // Kinds 0 and 20 share "m", kinds 18 and 23 share "ft" (as 18 and the edge's 20 do in the inch-based
  // system); every other kind has its own symbol.
  class SharedSymbols : public mtetest::RecordingUnitSystem {
   public:
    CString GetUnitSymbol(int32_t kind) const override {
      if (kind == 18 || kind == 23) return CString(u"ft");
      return kind == 0 || kind == 20 ? CString(u"m") : RecordingUnitSystem::GetUnitSymbol(kind);
    }
  };
  CustomPage f;
  auto shared = std::make_shared<SharedSymbols>();
  Weldment::SetEditorServices({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), shared, f.scope.module});
  const std::pair<const char16_t*, int> cases[] = {
      {u"u7/m", 0}, {u"m", 0}, {u"u7/u21", 21}, {u"u7/u27", 27}, {u"u7/none", -1}};
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(CString(text).ToUtf8());
    EXPECT_EQ(f.page->UnitKindOfText(text), kind);
  }
  // A row's type prefers the kinds it offers: an edge (type 3: kinds 0, 20, 23) in feet stays priced in feet.
  EXPECT_EQ(f.page->UnitKindOfText(u"u7/ft"), 18);
  EXPECT_EQ(f.page->UnitKindOfText(u"u7/ft", 3), 23);
  EXPECT_EQ(f.page->UnitKindOfText(u"u7/m", 3), 0);
  EXPECT_EQ(f.page->UnitKindOfText(u"u7/ft", 2), 18) << "a face offers no feet: the lowest kind";
  Weldment::SetEditorServices({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), f.scope.units, f.scope.module});
}

namespace {

void CheckCustomPagePicture(int dpi, const std::string& name) {
  mtetest::DpiScope scale(dpi);
  mtetest::WeldmentScope scope(mtetest::EnglishModule());
  const CString path = scope.MakeWeldment("picture.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                            "assembly_operation_cost = 50, units = 0, delimiter = 0");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  for (CustomOperationInfo op : {CustomTabOp(u"Deburr", 0, 1.5, 2), CustomTabOp(u"Paint", 2, 12.25, 21, 2.0)})
    document->GetTemplate()->SetCustomOperation(op);
  scope.top.window.MoveWindow(10, 10, dpi * 820 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 800 / 96, dpi * 420 / 96);
  ASSERT_TRUE(document->SwitchToPage(u"Custom operations"));
  mtetest::CheckWindowPicture(document->GetCurrentPage()->m_hWnd, name);
}

}  // namespace

TEST(CustomTab, PictureMatchesItsReference) { CheckCustomPagePicture(96, "WeldmentCustomTab96"); }

TEST(CustomTab, PictureAt144DpiMatchesItsReference) { CheckCustomPagePicture(144, "WeldmentCustomTab144"); }

}  // namespace CustomTabTestFile
