// The drill page on a template built through the store: what it loads and how the filters narrow it, which
// cells may be edited, its layout, typing, choosing, pasting, deleting and undoing through the window
// layer, a template that fails, the saved file read back with sqlite3, and its pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "DrillTab.h"
#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteCellAttributes.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"

#include "ui/WindowSystem.h"
#include "ui/ctl/Clipboard.h"
#include "ui/draw/Gdiplus.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace DrillTabTestFile {

using Weldment::Machining::DrillTab;
using Weldment::mvmDrillMachineCostInfo;
using Weldment::machiningoperationpagefixture::ClickOperationCell;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::OperationPageTexts;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningoperationpagefixture::TypeIntoCell;
using mrv::ui::TestInput;

// The page's own module: its picture (the one the editor library ships).
HINSTANCE PictureModule() {
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : "../..") + "/editor/resources/RatebookEditor.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// Services (display names as stored, units "u<kind>"), fixed text measuring and clean runners.
struct Environment {
  Environment()
      : services({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  OperationPageTexts()}) {
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
  }
  ~Environment() { Weldment::mteGridBase::SetConfirmDelete(TRUE); }
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// The page in a top-level host, made as the document makes it, with the template's settings.
struct PageHost {
  explicit PageHost(Weldment::MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1100,
                    int height = 600)
      : page(nullptr, u"Drilling", nullptr, OperationPageTexts(), PictureModule()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    {
      mvuResourceScope scope(OperationPageTexts());
      page.Create(DrillTab::kDialogId, &host);
    }
    page.MoveWindow(0, 0, width, height);
    page.SetTemplate(pTemplate);
    Weldment::mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    TestInput::Reset();
  }
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  void Show() { page.ShowWindow(SW_SHOW); }
  Weldment::DrillMainGrid& grid() { return page.GetGrid(); }
  ROWCOL Entry() { return grid().GetRowCount(); }
  std::string Cell(ROWCOL row, ROWCOL col) { return grid().GetValueRowCol(row, col).ToUtf8(); }
  std::string Column(ROWCOL col) { return gridtestkit::Column(grid(), col); }
  int Id(ROWCOL row, ROWCOL col = 0) {
    int id = 0;
    return grid().GetCellDBId(row, col, id) ? id : -1;
  }
  Weldment::mteFilterCombobox& Filter(int id) { return *page.GetFilterCombo(id); }
  std::vector<std::string> FilterItems(int id) {
    std::vector<std::string> items;
    auto& combo = Filter(id);
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      items.push_back(text.ToUtf8());
    }
    return items;
  }
  // Opens a filter's list, moves to the entry with the keys and closes it on it, as the user does.
  void ChooseFilter(int id, const char16_t* text) {
    auto& combo = Filter(id);
    const int index = combo.FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    combo.SetFocus();
    combo.ShowDropDown(TRUE);
    ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < index; ++i) ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    TestInput::Pump();
  }
  // Clicks a combo cell open and picks the entry with this text with the keys.
  void Pick(ROWCOL row, ROWCOL col, const char16_t* text) {
    grid().SetCurrentCell(row, col);
    grid().SetFocus();
    ClickOperationCell(grid(), row, col);
    Weldment::mteGridCmb* combo = Combo(col);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << CString(text).ToUtf8() << " in the list of column " << col;
    TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  Weldment::mteGridCmb* Combo(ROWCOL col) {
    switch (col) {
      case 1: return grid().GetClassCombo();
      case 2: return grid().GetMaterialCombo();
      case 3: return grid().GetMachineCombo();
      default: return grid().GetToolTypeCombo();
    }
  }
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) { TypeIntoCell(grid(), row, col, text); }
  // Types a whole new row on the entry row.
  void TypeRow(const char16_t* cls, const char16_t* material, const char16_t* machine, const char16_t* tool,
               const char16_t* D, const char16_t* Fr, const char16_t* S) {
    const ROWCOL row = Entry();
    Pick(row, 1, cls);
    Pick(row, 2, material);
    Pick(row, 3, machine);
    Pick(row, 4, tool);
    Type(row, 5, D);
    Type(row, 6, Fr);
    Type(row, 7, S);
  }

  CDialog host;
  DrillTab page;
};

// The template of the fixture with three drilling rows (Steel 2, Steel 1, Alu 1 in the table's order). A
// row on a material without a block cannot be made: the store's triggers give its material a block.
struct ThreeRows : OperationPageTemplate {
  ThreeRows() {
    steel2Row = AddDrill(steel2, drillA, 1, 6.0, 0.2, 90.0, u"second");
    steel1Row = AddDrill(steel1, drillB, 2, 5.0, 0.1, 80.0, u"first");
    alu1Row = AddDrill(alu1, drillA, 4, 8.0, 0.3, 120.0);
    Settle();
  }
  mvmDrillMachineCostInfo Stored(int32_t id) {
    auto record = real->GetDrillCostById(id);
    return record ? *record : mvmDrillMachineCostInfo();
  }
  int32_t steel1Row = 0, steel2Row = 0, alu1Row = 0;
};

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : "|") + item;
  return out;
}

TEST(DrillTab, LoadsTheBlockRowsByClassThenMaterialWithTheirIds) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  EXPECT_EQ(host.grid().GetRowCount(), 0u) << "hidden pages hold no rows";
  host.Show();
  ASSERT_EQ(host.grid().GetRowCount(), 4u) << "three rows and the entry row";
  EXPECT_EQ(host.Column(1), "Alu,Steel,Steel,<Class>");
  EXPECT_EQ(host.Column(2), "Alu 1,Steel 1,Steel 2,");
  EXPECT_EQ(host.Column(3), "Drill A,Drill B,Drill A,");
  EXPECT_EQ(host.Column(4), "Counterbore,Center drill,Twist drill,");
  EXPECT_EQ(host.Column(5), "8.0000,5.0000,6.0000,");
  EXPECT_EQ(host.Column(8), ",first,second,");
  EXPECT_EQ(host.Id(1), t.alu1Row);
  EXPECT_EQ(host.Id(2), t.steel1Row);
  EXPECT_EQ(host.Id(2, 1), t.steelClass);
  EXPECT_EQ(host.Id(2, 2), t.steel1);
  EXPECT_EQ(host.Id(2, 3), t.drillB);
  EXPECT_EQ(host.Id(4), -1) << "the entry row has no id";
  EXPECT_EQ(host.page.GetShownRecords().size(), 3u);

  EXPECT_EQ(Joined(host.FilterItems(1)), "None|Steel|Alu");
  EXPECT_EQ(Joined(host.FilterItems(2)), "None|Steel 1|Steel 2|Alu 1");
  EXPECT_EQ(Joined(host.FilterItems(3)), "None|Drill B|Drill A") << "every drilling machine, none for milling";
  EXPECT_EQ(Joined(host.FilterItems(4)), "None|Twist drill|Center drill|Reamer|Counterbore|Tap");

  host.page.ShowWindow(SW_HIDE);
  EXPECT_EQ(host.grid().GetRowCount(), 0u) << "hiding empties the grid";
}

TEST(DrillTab, AnEmptyTemplateShowsTheEntryRowOnly) {
  Environment environment;
  OperationPageTemplate t;
  PageHost host(t.counting.get());
  host.Show();
  ASSERT_EQ(host.grid().GetRowCount(), 1u);
  EXPECT_EQ(host.Cell(1, 1), "<Class>");
}

}  // namespace DrillTabTestFile
