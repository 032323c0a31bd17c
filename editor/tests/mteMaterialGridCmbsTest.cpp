// The material combo cells driven by clicks through the window layer: the class combo clears its grey
// placeholder, the dependent combos open only after a class is chosen and otherwise steer to the class cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "grid/CGXFont.h"
#include "mteMaterialGridCmbs.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMaterialGridCmbsTestFile {

using namespace Weldment;

namespace {

// Looks in the folder named by MRV_TEST_DATA, or in the working folder if that is not set. A
// failed load is reported with the loader's message but does not stop the test, so callers go on
// with a null module.
HINSTANCE LoadModule(const char* name) {
  const char* dir = std::getenv("MRV_TEST_DATA");
  CString error;
  HINSTANCE h = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(dir ? dir : ".") + "/" + name), &error);
  EXPECT_NE(h, nullptr) << error.ToUtf8();
  return h;
}

HINSTANCE Texts() {
  // Loaded at the first call and then shared by the tests of this file.
  static HINSTANCE module = LoadModule("mteMaterialGridCmbResU.mrvres");
  return module;
}

// Adds nothing to the base grid, so what the tests see comes from the combos and the fixture's
// handlers.
class MaterialGrid : public CGXGridWnd {};

// Column 1 the class combo (unless left out), column 2 the dependent combo of the given id.
struct MaterialComboFixture {
  // Sets up the class combo first, because the user-name combo takes it as its source. Without a
  // class combo that source is null and control 110 stays unregistered, though column 1 is still
  // styled with its id.
  explicit MaterialComboFixture(WORD dependentId, bool withClassCombo = true) {
    auto& g = host.grid;
    if (withClassCombo) {
      classCombo = new mteMaterialGeneralGridCmb(&g, Texts(), nullptr);
      classCombo->Create(WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST, kMaterialGeneralCmbId);
      // The key text is the placeholder of the class cell. The cases write the same text, #4171,
      // into the cell to stand for a class not yet chosen.
      classCombo->SetKeyText(mvuLoadString(Texts(), 4171));
      g.RegisterControl(kMaterialGeneralCmbId, classCombo, FALSE, TRUE);
      classCombo->ListOpening += std::make_pair(this, &MaterialComboFixture::OnClassOpening);
      classCombo->CellLeft += std::make_pair(this, &MaterialComboFixture::OnCellLeft);
    }
    if (dependentId == kMaterialSpecificCmbId) {
      auto* combo = new mteMaterialSpecificGridCmb(&g, Texts(), nullptr);
      combo->ListOpening += std::make_pair(this, &MaterialComboFixture::OnDependentOpening);
      combo->CellLeft += std::make_pair(this, &MaterialComboFixture::OnCellLeft);
      dependent = combo;
    } else {
      auto* combo = new mteMaterialUserNameGridCmb(&g, Texts(), nullptr);
      // The user-name combo hands its source to the opening handler, which checks that it is this
      // class combo.
      combo->SetSource(classCombo);
      combo->ListOpening += std::make_pair(this, &MaterialComboFixture::OnUserNameOpening);
      dependent = combo;
    }
    dependent->Create(WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST, dependentId);
    g.RegisterControl(dependentId, dependent, FALSE, TRUE);
    g.SetColCount(3);
    g.SetRowCount(5);
    // Whole columns get the controls, so a test may use any row it likes.
    g.SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetControl(kMaterialGeneralCmbId));
    g.SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetControl(dependentId));
  }
  // The page's part: every opening refills the list.
  void OnClassOpening(mteGridCmb* combo) {
    ++classOpenings;
    combo->ResetContent();
    for (const char16_t* s : {u"Aluminium", u"Steel"}) combo->AddString(s);
  }
  // Serves both dependent combos. The reset keeps the list at one entry even though a single click
  // asks for it twice.
  void OnDependentOpening(mteGridCmb* combo) {
    ++dependentOpenings;
    combo->ResetContent();
    combo->AddString(u"S235");
  }
  void OnUserNameOpening(mteGridCmb* combo, mteGridCmb* source) {
    EXPECT_EQ(source, classCombo);
    OnDependentOpening(combo);
  }
  // Keeps row and column in the order of the reports, for the test on leaving cells.
  void OnCellLeft(unsigned row, unsigned col) { left.push_back({row, col}); }

  mtetest::GridHost<MaterialGrid> host;
  mteMaterialGeneralGridCmb* classCombo = nullptr;
  mteGridCmb* dependent = nullptr;
  int classOpenings = 0;
  int dependentOpenings = 0;
  std::vector<std::pair<unsigned, unsigned>> left;
};

TEST(mteMaterialSpecificGridCmb, OpensOnlyAfterAClassIsChosen) {
  const struct {
    const char* scenario;
    WORD id;
    const char16_t* classText;
    bool opens;
  } cases[] = {
      {"material, class empty", kMaterialSpecificCmbId, u"", false},
      {"material, class shows the key text", kMaterialSpecificCmbId, u"#4171", false},
      {"material, class chosen", kMaterialSpecificCmbId, u"Steel", true},
      {"user name, class empty", kMaterialUserNameCmbId, u"", false},
      {"user name, class shows the key text", kMaterialUserNameCmbId, u"#4171", false},
      {"user name, class chosen", kMaterialUserNameCmbId, u"Steel", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    // A new grid for each case starts the counters at zero and leaves no list open.
    MaterialComboFixture f(c.id);
    auto& g = f.host.grid;
    g.SetValueRange(CGXRange(2, 1), c.classText);
    // The dependent cell is made current before the click, so column 1 afterwards can only come
    // from the steering.
    ASSERT_TRUE(g.SetCurrentCell(2, 2));
    f.host.Click(2, 2);
    EXPECT_EQ(f.dependent->GetDroppedState() != FALSE, c.opens);
    ROWCOL row = 0, col = 0;
    g.GetCurrentCell(row, col);
    EXPECT_EQ(row, 2u);
    if (c.opens) {
      EXPECT_EQ(col, 2u);
      // Once for the choice check, once more by the combo base as the list opens.
      EXPECT_EQ(f.dependentOpenings, 2);
      // A chosen class is read from its cell; its list is not asked for again.
      EXPECT_EQ(f.classOpenings, 0);
      EXPECT_EQ(f.dependent->GetCount(), 1);
    } else {
      EXPECT_EQ(col, 1u) << "steered to the class cell";
      EXPECT_EQ(f.dependentOpenings, 0);
      EXPECT_EQ(f.classOpenings, 1) << "the class list is refilled";
      EXPECT_EQ(f.classCombo->GetCount(), 2);
      // The class combo takes over in the same row, active at 2,1, but its list is left closed for
      // the user to open.
      EXPECT_TRUE(f.classCombo->IsActive());
      EXPECT_EQ(f.classCombo->GetRow(), 2u);
      EXPECT_EQ(f.classCombo->GetCol(), 1u);
      EXPECT_FALSE(f.classCombo->GetDroppedState());
    }
  }
}

TEST(mteMaterialSpecificGridCmb, NoListOpensForASelectionOrWithoutAClassCombo) {
  for (WORD id : {kMaterialSpecificCmbId, kMaterialUserNameCmbId}) {
    MaterialComboFixture selected(id);
    auto& g = selected.host.grid;
    // Both rows have a class, so it is the selection and not a missing class that keeps the list
    // closed.
    g.SetValueRange(CGXRange(2, 1), u"Steel");
    g.SetValueRange(CGXRange(3, 1), u"Steel");
    g.SetCurrentCell(2, 2);
    g.SelectRange(CGXRange(2, 2, 3, 2));
    // The release is passed straight to the combo, since a real click could change the two-cell
    // selection.
    EXPECT_FALSE(selected.dependent->LButtonUp(0, CPoint(0, 0), GX_CELLHIT));
    EXPECT_FALSE(selected.dependent->GetDroppedState());
    // A sum of zero means that neither list was asked for, not even for the choice check.
    EXPECT_EQ(selected.dependentOpenings + selected.classOpenings, 0);

    // The class cell holds Steel here too, but with no class combo registered the dependent list
    // stays closed.
    MaterialComboFixture bare(id, false);
    bare.host.grid.SetValueRange(CGXRange(2, 1), u"Steel");
    bare.host.grid.SetCurrentCell(2, 2);
    bare.host.Click(2, 2);
    EXPECT_FALSE(bare.dependent->GetDroppedState()) << "no control 110 registered";
    EXPECT_EQ(bare.dependentOpenings, 0);
  }
}

TEST(mteMaterialGeneralGridCmb, AClickClearsThePlaceholderAndOpensTheRefilledList) {
  MaterialComboFixture f(kMaterialSpecificCmbId);
  auto& g = f.host.grid;
  // Only the address matters: the cell must still point here after the placeholder is cleared.
  int itemData = 7;
  CGXFont italic;
  italic.SetItalic(TRUE);
  g.SetStyleRange(CGXRange(4, 1), CGXStyle().SetValue(u"#4171").SetTextColor(0x595959).SetFont(italic).SetItemDataPtr(&itemData));
  g.SetCurrentCell(4, 1);
  f.host.Click(4, 1);
  EXPECT_EQ(f.classOpenings, 1) << "refilled once, by the combo base as the list opens";
  EXPECT_TRUE(f.classCombo->GetDroppedState());
  CGXStyle style;
  ASSERT_TRUE(g.GetStyleRowCol(4, 1, style));
  EXPECT_EQ(style.GetTextColor(), RGB(0, 0, 0));
  EXPECT_FALSE(style.GetFont().GetItalic());
  // Clearing resets colour and italics but keeps the rest of the cell, such as the pointer to its
  // class data.
  EXPECT_EQ(style.GetItemDataPtr(), &itemData);
}

TEST(mteMaterialGeneralGridCmb, ASelectionOpensNothingButStillClearsThePlaceholder) {
  MaterialComboFixture f(kMaterialSpecificCmbId);
  auto& g = f.host.grid;
  CGXFont italic;
  italic.SetItalic(TRUE);
  g.SetStyleRange(CGXRange(4, 1), CGXStyle().SetTextColor(0x595959).SetFont(italic));
  g.SetCurrentCell(4, 1);
  g.SelectRange(CGXRange(3, 1, 4, 1));
  // The grid's button release opens nothing; the press on the combo window clears the placeholder.
  EXPECT_FALSE(f.classCombo->LButtonUp(0, CPoint(0, 0), GX_CELLHIT));
  EXPECT_FALSE(f.classCombo->GetDroppedState());
  EXPECT_EQ(f.classOpenings, 0);
  ::SendMessageW(f.classCombo->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  // The press changes the look of the cell and still asks for no list.
  EXPECT_EQ(f.classOpenings, 0);
  CGXStyle style;
  ASSERT_TRUE(g.GetStyleRowCol(4, 1, style));
  EXPECT_EQ(style.GetTextColor(), RGB(0, 0, 0));
  EXPECT_FALSE(style.GetFont().GetItalic());
}

TEST(mteMaterialGeneralGridCmb, LeavingACellReportsItAndNeverVetoes) {
  MaterialComboFixture f(kMaterialSpecificCmbId);
  auto& g = f.host.grid;
  g.SetValueRange(CGXRange(2, 1), u"Steel");
  g.SetCurrentCell(2, 1);
  // The asserted moves show that leaving is allowed. Going from 2,1 to 2,2 reports 2,1, and going
  // on to 3,3, which has no combo, reports 2,2.
  ASSERT_TRUE(g.SetCurrentCell(2, 2));
  ASSERT_TRUE(g.SetCurrentCell(3, 3));
  ASSERT_EQ(f.left.size(), 2u);
  EXPECT_EQ(f.left[0], std::make_pair(2u, 1u));
  EXPECT_EQ(f.left[1], std::make_pair(2u, 2u));
}

TEST(mteGeneralMaterialUIData, GetDisplayText) {
  static HINSTANCE onePlaceholder = LoadModule("mteMaterialGridCmbNoPlaceholderResU.mrvres");
  // The brackets to be removed belong to the text pattern and not to the names, so "Shop <A>" and
  // "a<b>c" come out unchanged. If the pattern cannot be used, the result is an empty text.
  const struct {
    const char* scenario;
    HINSTANCE module;
    const char16_t* database;
    const char16_t* className;
    const char16_t* expected;
  } cases[] = {
      {"no module", nullptr, u"Shop metals", u"Bronze", u""},
      {"fewer than two placeholders", onePlaceholder, u"Shop metals", u"Bronze", u""},
      {"both placeholders filled, brackets gone", Texts(), u"Shop metals", u"Bronze", u"Shop metals: Bronze"},
      {"names keep their own brackets", Texts(), u"Shop <A>", u"a<b>c", u"Shop <A>: a<b>c"},
      {"a name that starts with a bracket", Texts(), u"<x", u"<", u"<x: <"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(mteGeneralMaterialUIData(c.database, c.className, c.module).GetDisplayText(), CString(c.expected));
  }
}

}  // namespace

}  // namespace mteMaterialGridCmbsTestFile
