// The sheet-metal page over a sheet-metal body whose template, material and blank data are plain values:
// loading (prompt or dashboard, markup hidden by the template, hidden costs), typed values refused or taken
// (quantity, lot size, allowance, offsets, bad text), the order of usage texts and body changes, template
// choices, the page's arithmetic, the template protection on a private copy, and Tab between the boxes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MessageDialog.h"
#include "PaneBodyFakes.h"
#include "PaneModelFakes.h"
#include "SheetMetalPageFakes.h"
#include "PaneTestSupport.h"
#include "ProtectedTemplateManagerInterface.h"
#include "TemplateManagerInterface.h"
#include "boxes/ValueBoxes.h"
#include "material/MaterialDialog.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "pages/ProtectedTemplateCopy.h"
#include "pages/SheetMetalPageMath.h"
#include "pages/SheetMetalTaskpane.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "templates/CostingTemplateDialog.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace sheet_metal_taskpane_test {

namespace {

using Weldment::SheetMetalTaskpane;
using namespace sheetpagetest;

class SheetMetalTaskpaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge.engine = engine;
    bridge.taskpaneModule = env.module;
    Weldment::SetPaneServices(&bridge);
    page = std::make_unique<SheetMetalTaskpane>(env.module, &shell);
    ASSERT_EQ(page->Create(&env.parent), 1);
    part.active = &body;
    page->AttachPart(&part);
    log.clear();
    engine->notifications.clear();
  }
  void TearDown() override {
    page.reset();
    Weldment::SetPaneServices(nullptr);
  }

  // Pastes the text into a field (past the edit's character filter) and leaves it with Enter.
  void Enter(CWnd* box, int id, const char16_t* text) {
    CWnd* edit = box ? box->GetDlgItem(id) : nullptr;
    ASSERT_NE(edit, nullptr) << id;
    ::SetFocus(edit->m_hWnd);
    edit->SetWindowText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  CString Notice() const { return engine->notifications.empty() ? CString() : engine->notifications.back().text; }

  panetest::PaneEnvironment env;
  Log log;
  std::shared_ptr<PageEngine> engine = std::make_shared<PageEngine>();
  LogBridge bridge{log};
  TestShell shell;
  std::unique_ptr<SheetMetalTaskpane> page;
  PageSheetBody body{log};
  panetest::PagePart part;
};

TEST_F(SheetMetalTaskpaneTest, LoadShowsPromptOrDashboardAndTheTemplatesMarkupChoice) {
  for (bool loaded : {false, true}) {
    engine->loaded = loaded;
    page->AttachPart(&part);
    EXPECT_EQ(page->GetBody(), &body);
    EXPECT_EQ(shell.dashboardShown, loaded);
    EXPECT_EQ(shell.dashboardHidden, !loaded);
    EXPECT_EQ(::IsWindowVisible(page->GetPromptBox()->GetSafeHwnd()) != 0, !loaded);
  }
  EXPECT_TRUE(page->GetMarkupBox()->IsExpanded());
  // Loading shows the body's preview as it is and never switches it.
  body.folded = true;
  log.clear();
  page->AttachPart(&part);
  EXPECT_TRUE(body.folded);
  EXPECT_TRUE(page->GetBlankSizeBox()->IsPreviewChecked());
  EXPECT_TRUE(std::find(log.begin(), log.end(), "recalculate") == log.end()) << "loading recalculates nothing";
  ASSERT_TRUE(page->ApplyPreviewShown(false));
  EXPECT_FALSE(body.folded);
  body.costing->markupShow = 1;
  page->AttachPart(&part);
  EXPECT_FALSE(page->GetMarkupBox()->IsExpanded());
  EXPECT_FALSE(page->GetMarkupBox()->IsWindowEnabled());

  body.costing->info.show_detailed_costing_data = false;
  page->AttachPart(&part);
  CString cost;
  page->GetMaterialBox()->GetDlgItem(3140)->GetWindowText(cost);
  EXPECT_EQ(cost.ToUtf8(), "***");
  EXPECT_FALSE(::IsWindowVisible(page->GetMarkupBox()->GetSafeHwnd()));

  // Another kind of body: the page keeps no body; a null part changes nothing.
  panetest::PagePart other;
  page->AttachPart(&other);
  EXPECT_EQ(page->GetBody(), nullptr);
  page->AttachPart(nullptr);
  EXPECT_EQ(page->GetBody(), nullptr);
}

// Typed quantity and lot size: what the body holds after, and whether a notice was shown at the field.
TEST_F(SheetMetalTaskpaneTest, QuantityAndLotSizeAsTyped) {
  struct Case {
    bool lotField;
    const char16_t* text;
    int quantity, lot, wantQuantity, wantLot;
    bool notice;
  };
  const Case cases[] = {
      {false, u"25", 10, 10, 25, 25, false},    // lot equal to the quantity follows it
      {false, u"25", 10, 4, 25, 4, false},      // a smaller lot stays
      {false, u"3", 10, 4, 3, 3, false},        // a lot above the new quantity comes down
      {false, u"0", 10, 4, 10, 4, true},        // refused at the field
      {false, u"abc", 10, 4, 10, 4, true},
      {false, u"-5", 10, 4, 10, 4, true},
      {false, u"1e400", 10, 4, 10, 4, true},
      {false, u"12a", 10, 4, 10, 4, true},      // pasted or scripted: the whole text must be the count
      {false, u"12.5", 10, 4, 10, 4, true},
      {true, u"5", 10, 4, 10, 5, false},
      {true, u"3abc", 10, 4, 10, 4, true},
      {true, u"12", 10, 5, 10, 5, false},       // above the quantity: the last lot accepted (5) comes back
      {true, u"0", 10, 4, 10, 4, true},
  };
  for (const Case& c : cases) {
    body.quantity = c.quantity;
    body.lot = c.lot;
    page->AttachPart(&part);
    engine->notifications.clear();
    shell.recalculations = 0;
    log.clear();
    Enter(page->GetQuantityBox(), c.lotField ? Weldment::TaskpaneQuantityDialog::kLotEdit
                                             : Weldment::TaskpaneQuantityDialog::kTotalEdit,
          c.text);
    const std::string what = CString(c.text).ToUtf8();
    EXPECT_EQ(body.quantity, c.wantQuantity) << what;
    EXPECT_EQ(body.lot, c.wantLot) << what;
    EXPECT_EQ(page->GetQuantityBox()->GetLotSize(), c.wantLot) << what;
    // Every change the body took costs it once: its announcement brings the dashboard, the page tells
    // the shell nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "recalculate"), c.wantQuantity != c.quantity || c.wantLot != c.lot ? 1 : 0)
        << what;
    EXPECT_EQ(shell.recalculations, 0) << what;
    EXPECT_EQ(!engine->notifications.empty(), c.notice) << what;
    // The notice names the field and the form a count takes.
    if (c.notice) {
      EXPECT_NE(Notice().Find(u"please type a whole number, for example 12, from 1 to 2147483647"), -1)
          << what << ": " << Notice().ToUtf8();
    }
  }
}

// Allowance and offsets: accepted values are stored, others put the stored value back with the notice that
// names the field and its range.
TEST_F(SheetMetalTaskpaneTest, AllowanceAndOffsetLimits) {
  struct Case {
    int field;  // 0 allowance, 1 bounding-box offset
    int units;
    const char16_t* text;
    double want;
    const char16_t* notice;  // the range the notice gives; null: no notice
  };
  const char16_t* percent = u"from 0 to 100.";
  const char16_t* millimetres = u"from 0 to 1000000.";
  const Case cases[] = {
      {0, 1, u"100", 100, nullptr},     {0, 1, u"100.5", 10, percent},      {0, 1, u"abc", 10, percent},
      {0, 1, u"-5", 10, percent},       {0, 1, u"1e400", 10, percent},      {0, 1, u"12abc", 10, percent},
      {1, 0, u"100", 100, nullptr},     {1, 0, u"100.01", 5, percent},      {1, 1, u"1000", 1000, nullptr},
      {1, 1, u"1000001", 5, millimetres}, {1, 1, u"-5", 5, millimetres},   {1, 1, u"abc", 5, millimetres},
      {1, 1, u"1,000.50", 5, millimetres},
  };
  for (const Case& c : cases) {
    body.blank.allowance = 10;
    body.blank.boxOffset = 5;
    body.costing->info.units = c.units;
    page->AttachPart(&part);
    engine->notifications.clear();
    log.clear();
    const std::string what = CString(c.text).ToUtf8();
    if (c.field == 0) {
      Enter(page->GetBlankSizeBox(), 3237, c.text);
      EXPECT_DOUBLE_EQ(body.blank.allowance, c.want) << what;
    } else {
      Enter(page->GetBlankSizeBox()->GetBoundingBoxPage(), 3060, c.text);
      EXPECT_DOUBLE_EQ(body.blank.boxOffset, c.want) << what;
    }
    if (c.notice) {
      EXPECT_NE(Notice().Find(u"please type a number, for example 12.50, "), -1) << what << ": " << Notice().ToUtf8();
      EXPECT_NE(Notice().Find(c.notice), -1) << what << ": " << Notice().ToUtf8();
      EXPECT_TRUE(std::find(log.begin(), log.end(), "recalculate") == log.end()) << what;
    } else {
      EXPECT_TRUE(engine->notifications.empty()) << what;
      EXPECT_EQ(std::count(log.begin(), log.end(), "recalculate"), 1) << what;
    }
  }
}

// Typed key by key into the custom sheet and area, as the user types: the edit refuses a minus sign or a
// letter, and what is left of the entry ("5" of "-5") must not be taken for the value meant; Enter, Tab and
// Backspace are no refused characters.
TEST_F(SheetMetalTaskpaneTest, CustomBlankSizesAsTypedKeyByKey) {
  struct Case {
    int field;  // 3068 sheet width, 3070 sheet length, 3073 area
    const char16_t* typed;
    UINT leaveBy;  // VK_RETURN or VK_TAB
    double want;   // the body's value after, as shown (m, m²)
    bool refused;  // a notice at the field, the field showing the body's value
  };
  const Case cases[] = {
      {3073, u"0.2", VK_RETURN, 0.2, false},  {3073, u"0,25", VK_RETURN, 0.25, false},
      {3073, u"0.3", VK_TAB, 0.3, false},     {3073, u"12\b5", VK_RETURN, 15, false},
      {3073, u"-5", VK_RETURN, 0.05, true},   {3073, u"abc", VK_RETURN, 0.05, true},
      {3073, u"1e400", VK_RETURN, 0.05, true}, {3073, u"0", VK_RETURN, 0.05, true},
      {3068, u"0.4", VK_RETURN, 0.4, false},  {3068, u"-5", VK_RETURN, 0.5, true},
      {3070, u"0.3", VK_RETURN, 0.3, false},  {3070, u"-5", VK_RETURN, 0.5, true},
  };
  body.costing->info.units = 1;
  const double k = Weldment::sheetpage::DisplayFactor(1);  // the body holds mm
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.field) + " " + CString(c.typed).ToUtf8();
    body.blank.type = c.field == 3073 ? 3 : 2;
    body.blank.area = 0.05 * k * k;
    body.blank.width = body.blank.length = 0.5 * k;
    page->AttachPart(&part);
    engine->notifications.clear();
    CWnd* box = c.field == 3073 ? static_cast<CWnd*>(page->GetBlankSizeBox()->GetCustomAreaPage())
                                : static_cast<CWnd*>(page->GetBlankSizeBox()->GetCustomSheetPage());
    CWnd* edit = box->GetDlgItem(c.field);
    ASSERT_NE(edit, nullptr) << what;
    ::SetFocus(edit->m_hWnd);
    ::SendMessageW(edit->m_hWnd, EM_SETSEL, 0, -1);
    mrv::ui::TestInput::TypeText(c.typed);
    mrv::ui::TestInput::Key(c.leaveBy);
    const double held = c.field == 3073   ? body.blank.area / (k * k)
                        : c.field == 3068 ? body.blank.width / k
                                          : body.blank.length / k;
    EXPECT_DOUBLE_EQ(held, c.want) << what;
    EXPECT_EQ(!engine->notifications.empty(), c.refused) << what;
    if (c.refused) {
      // A number that is no size is told as such; any other text by the reading, naming the form.
      if (CString(c.typed) == u"0")
        EXPECT_EQ(Notice(), env.Text(3202)) << what;
      else
        EXPECT_NE(Notice().Find(u"please type a number"), -1) << what << ": " << Notice().ToUtf8();
      CString shown;
      edit->GetWindowText(shown);
      EXPECT_EQ(shown.Left(6).ToUtf8(), c.field == 3073 ? "0.0500" : "0.5000") << what;
    }
  }
}

// One usage text before the body changes; a class change resets material, thickness and the user's cost
// before the body recalculates.
TEST_F(SheetMetalTaskpaneTest, UsageTextFirstAndAClassChangeResetsBeforeRecalculating) {
  ASSERT_TRUE(page->ApplyMaterialClass(u"Aluminium"));
  const Log wantClass = {"usage General material changed", "class 2", "material 0", "thickness 0", "cost reset"};
  ASSERT_GE(log.size(), wantClass.size());
  EXPECT_EQ(Log(log.begin(), log.begin() + 5), wantClass);
  EXPECT_EQ(std::count(log.begin(), log.end(), "usage General material changed"), 1);
  EXPECT_EQ(log.back(), "recalculate");
  EXPECT_EQ(body.material.materialId, 21) << "the class's first material is taken";

  log.clear();
  ASSERT_TRUE(page->ApplyMaterialClass(u"Aluminium"));
  EXPECT_TRUE(log.empty()) << "the same class again changes nothing";

  log.clear();
  ASSERT_TRUE(page->ApplyMaterialClass(u"Steel"));
  log.clear();
  ASSERT_TRUE(page->ApplyMaterial(u"DC01"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "usage Specific material changed");
  EXPECT_EQ(body.material.materialId, 12);
  EXPECT_FALSE(page->ApplyMaterial(u"Unobtainium"));

  log.clear();
  ASSERT_TRUE(page->ApplyMaterialCost(4.0));
  EXPECT_EQ(log, (Log{"usage Material cost overrided", "cost set", "recalculate"}));
  EXPECT_DOUBLE_EQ(body.material.userCost, 4.0);
  log.clear();
  Enter(page->GetMaterialBox(), 3140, u"4abc");
  EXPECT_DOUBLE_EQ(body.material.userCost, 4.0);
  EXPECT_TRUE(log.empty());
  EXPECT_NE(Notice().Find(u"please type a number, for example 12.50, from 0 to 1000000000"), -1) << Notice().ToUtf8();
}

// A sheet the template has no price for says so above the page, as the machining page does for its stock,
// until the material is priced again; the cost field shows no price of its own then.
TEST_F(SheetMetalTaskpaneTest, MaterialWithoutAPriceShowsTheNotice) {
  EXPECT_EQ(shell.stockNotice, 0u);
  body.costing->price = 0.0;
  page->AttachPart(&part);
  EXPECT_EQ(shell.stockNotice, 3951u);
  EXPECT_FALSE(page->GetMaterialBox()->GetDlgItem(3140)->IsWindowEnabled());
  body.costing->price = 2.5;
  page->AttachPart(&part);
  EXPECT_EQ(shell.stockNotice, 0u);
}

TEST_F(SheetMetalTaskpaneTest, TemplateChoices) {
  // The same template: the boxes are enabled, nothing is logged or loaded.
  EXPECT_TRUE(page->ApplyCostingTemplate(u"/t/a.mrvcts"));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(page->GetMaterialBox()->IsWindowEnabled());

  EXPECT_TRUE(page->ApplyCostingTemplate(u"/t/b.mrvcts"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "usage Costing template changed");
  EXPECT_EQ(log[1], "template /t/b.mrvcts");
  EXPECT_EQ(log.back(), "recalculate");
  EXPECT_EQ(body.templatePath.ToUtf8(), "/t/b.mrvcts");

  // A template the body refuses: the notice, the boxes disabled, the prompt shown and the dashboard hidden.
  log.clear();
  EXPECT_TRUE(page->ApplyCostingTemplate(u"/t/broken.mrvcts"));
  EXPECT_EQ(body.templatePath.ToUtf8(), "/t/b.mrvcts");
  EXPECT_EQ(Notice(), env.Text(3445));
  EXPECT_TRUE(page->GetChosenTemplatePath().IsEmpty());
  EXPECT_FALSE(page->GetMaterialBox()->IsWindowEnabled());
  EXPECT_TRUE(::IsWindowVisible(page->GetPromptBox()->GetSafeHwnd()));
  EXPECT_TRUE(shell.dashboardHidden);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "recalculate") == log.end());

  EXPECT_FALSE(page->ApplyCostingTemplate(u"/t/not-listed.mrvcts"));
}

// The editor starts only for an existing sheet-metal template file; a missing path, a folder or another
// kind of file gets the notice and starts nothing.
TEST_F(SheetMetalTaskpaneTest, EditTemplateOnlyForAnExistingTemplateFile) {
  char pattern[] = "/tmp/mrv-sheet-edit-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  std::ofstream(folder / "good.mrvcts") << "t";
  std::ofstream(folder / "other.mrvctm") << "t";
  std::filesystem::create_directory(folder / "dir.mrvcts");
  struct Case {
    std::string path;
    bool starts;
  };
  const Case cases[] = {{(folder / "good.mrvcts").string(), true},
                        {(folder / "missing.mrvcts").string(), false},
                        {(folder / "dir.mrvcts").string(), false},
                        {(folder / "other.mrvctm").string(), false},
                        {"", false}};
  for (const Case& c : cases) {
    bridge.launchedEditors.clear();
    engine->notifications.clear();
    log.clear();
    body.templatePath = CString::FromUtf8(c.path);
    EXPECT_NO_THROW(page->GetTemplateBox()->EditTemplateClicked());
    EXPECT_EQ(bridge.launchedEditors.size(), c.starts ? 1u : 0u) << c.path;
    EXPECT_EQ(engine->notifications.empty(), c.starts) << c.path;
    EXPECT_EQ(log, c.starts ? Log{"usage Template editor launched"} : Log{}) << c.path;
  }
  std::filesystem::remove_all(folder);
}

// The prompt's button: the dashboard comes back, the data counts as loaded and the body is costed.
TEST_F(SheetMetalTaskpaneTest, StartCostingFromThePrompt) {
  engine->loaded = false;
  engine->current = &part;
  page->AttachPart(&part);
  ASSERT_TRUE(::IsWindowVisible(page->GetPromptBox()->GetSafeHwnd()));
  log.clear();
  page->GetPromptBox()->ButtonClicked();
  EXPECT_TRUE(engine->loaded);
  EXPECT_TRUE(shell.dashboardShown);
  EXPECT_FALSE(shell.dashboardHidden);
  EXPECT_FALSE(::IsWindowVisible(page->GetPromptBox()->GetSafeHwnd()));
  EXPECT_TRUE(page->GetPromptBox()->IsWindowEnabled());
  // The body reads its model first (weight and blank), which costs it: the container's figures follow its
  // announcement, the page tells the shell nothing.
  EXPECT_EQ(log, Log{"read model reload"});
  EXPECT_EQ(shell.recalculations, 0);
  // A model that cannot be read still gets the body's recalculation.
  body.modelReadable = false;
  log.clear();
  page->GetPromptBox()->ButtonClicked();
  EXPECT_EQ(log, (Log{"read model reload", "recalculate"}));
  EXPECT_EQ(part.announcements, 0) << "the body's recalculation announces";
  // A body costed before is not costed again: the part announces the figures it holds, once.
  body.totalCost = true;
  log.clear();
  page->GetPromptBox()->ButtonClicked();
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(part.announcements, 1);
}

// A missing bridge or engine shows the registration message once and leaves everything as it was.
TEST_F(SheetMetalTaskpaneTest, MissingServicesShowOneMessage) {
  Weldment::SetPaneServices(nullptr);
  int messages = 0;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    ++messages;
    ctx.Answer(IDOK);
  });
  EXPECT_NO_THROW(page->AttachPart(&part));
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
  EXPECT_EQ(body.quantity, 10);
}

TEST_F(SheetMetalTaskpaneTest, TabMovesBetweenTheBoxes) {
  Weldment::SheetMetalTaskpane& p = *page;
  struct Case {
    CWnd* from;
    bool backward;
    CWnd* to;
  };
  // The nesting box is left out while its stock selection is off.
  p.GetNestingBox()->EnableWindow(FALSE);
  const Case cases[] = {
      {p.GetTemplateBox(), false, p.GetMaterialBox()},    {p.GetTemplateBox(), true, p.GetMaterialBox()},
      {p.GetMaterialBox(), false, p.GetBlankSizeBox()},   {p.GetMaterialBox(), true, p.GetTemplateBox()},
      {p.GetBlankSizeBox(), false, p.GetQuantityBox()},   {p.GetBlankSizeBox(), true, p.GetMaterialBox()},
      {p.GetQuantityBox(), false, p.GetMarkupBox()},      {p.GetQuantityBox(), true, p.GetBlankSizeBox()},
      {p.GetMarkupBox(), false, p.GetTemplateBox()},      {p.GetMarkupBox(), true, p.GetQuantityBox()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.NextBoxForTab(c.from, c.backward), c.to) << c.from->GetRuntimeClass()->m_lpszClassName << (c.backward ? " backward" : " forward");
  p.GetNestingBox()->EnableWindow(TRUE);
  EXPECT_EQ(p.NextBoxForTab(p.GetBlankSizeBox(), false), p.GetNestingBox());
  p.GetMarkupBox()->SetMarkupEnabled(false);
  EXPECT_EQ(p.NextBoxForTab(p.GetQuantityBox(), false), p.GetTemplateBox());
}

// ---- arithmetic ----

TEST(SheetMetalPageMath, BlankAreaByTypeAllowanceAndUnitFactor) {
  using namespace Weldment::sheetpage;
  struct Case {
    int type;
    double allowance;
    int units;
    double shown;  // blank area / k²
  };
  // Bounding box 2, flat pattern 1.5, custom sheet 3 x 4, custom area 6 (template units).
  const Case cases[] = {
      {0, 0, 1, 2.0 / 1e6},   {1, 10, 1, 1.65 / 1e6}, {2, 50, 0, 18.0 / 144}, {3, 100, 0, 12.0 / 144},
      {3, 0, 2, 6.0},         {4, 10, 1, 0.0},
  };
  for (const Case& c : cases) {
    const double k = DisplayFactor(c.units);
    EXPECT_NEAR(BlankArea(c.type, 2.0, 1.5, 3.0, 4.0, 6.0, c.allowance) / (k * k), c.shown, 1e-12) << c.type;
  }
  EXPECT_EQ(DisplayFactor(0), 12.0);
  EXPECT_EQ(DisplayFactor(1), 1000.0);
  EXPECT_EQ(DisplayFactor(7), 1.0);
}

TEST(SheetMetalPageMath, NestingFitByRotationMode) {
  using namespace Weldment::sheetpage;
  struct Case {
    double g, f, offset, gx, gy, u, v;
    int mode;
    bool footprint, nests;
  };
  const Case cases[] = {
      {2.0, 1.0, 0.0, 0.0, 0.0, 3.0, 1.5, 0, true, true},     // lengthwise on a 3 x 1.5 sheet
      {2.0, 1.0, 0.0, 0.0, 0.0, 3.0, 1.5, 1, false, false},   // turned: 2 > 1.5
      {2.0, 1.0, 0.0, 0.0, 0.0, 3.0, 1.5, 2, true, true},
      {2.0, 1.0, 0.3, 0.0, 0.0, 3.0, 1.5, 0, true, false},    // the offsets make it too wide
      {2.0, 1.0, 0.0, 0.6, 0.0, 3.0, 1.5, 0, true, false},    // so does the gap across
      {1.0, 0.5, 0.0, 0.0, 0.0, 1.5, 3.0, 1, true, true},     // turned on a sheet given short side first
      {2.0, 1.0, 0.0, 0.0, 0.0, 3.0, 1.5, 3, false, false},   // unknown mode
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FootprintFits(c.g, c.f, c.u, c.v, c.mode), c.footprint) << c.mode << " " << c.offset << " " << c.gx;
    EXPECT_EQ(NestingFits(c.g, c.f, c.offset, c.gx, c.gy, c.u, c.v, c.mode), c.nests)
        << c.mode << " " << c.offset << " " << c.gx;
  }
  EXPECT_TRUE(OffsetAccepted(100.0, 0));
  EXPECT_FALSE(OffsetAccepted(100.01, 0));
  EXPECT_TRUE(OffsetAccepted(1e6, 1));
  EXPECT_FALSE(OffsetAccepted(1e6 + 1, 1));
  EXPECT_FALSE(OffsetAccepted(-1, 1));
  EXPECT_TRUE(AllowanceAccepted(100));
  EXPECT_FALSE(AllowanceAccepted(100.5));
}

// ---- template protection ----

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A template whose save appends "+flag" to its file, and a protection that appends "+sealed" (or fails).
class FileTemplate : public rowtest::NeutralSheetMetalTemplate {
 public:
  explicit FileTemplate(std::filesystem::path path) : m_path(std::move(path)) {}
  void SetProtectedCopy(bool value) override { m_flag = value; }
  void Save() override {
    if (m_flag) WriteBytes(m_path, ReadBytes(m_path) + "+flag");
  }

 private:
  std::filesystem::path m_path;
  bool m_flag = false;
};

class Sealer : public ProtectedTemplateManagerInterface {
 public:
  int32_t ProtectTemplate(const CString& path) override {
    protectedPaths.push_back(path.ToUtf8());
    if (fail) return 0;
    WriteBytes(path.ToUtf8(), ReadBytes(path.ToUtf8()) + "+sealed");
    return 1;
  }
  int32_t ExtractTemplate(const CString&, CString&) override { return 0; }
  CString GetExtractedPath(const CString&) override { return CString(); }
  bool fail = false;
  std::vector<std::string> protectedPaths;
};

class FileTemplates : public TemplateManagerInterface {
 public:
  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t, const CString&) override { return nullptr; }
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) override {
    opened.push_back(path.ToUtf8());
    if (kind != 0 || !std::filesystem::is_regular_file(path.ToUtf8())) return nullptr;
    return std::make_unique<FileTemplate>(path.ToUtf8());
  }
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t) override { return nullptr; }
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override { return sealer; }
  std::shared_ptr<Sealer> sealer = std::make_shared<Sealer>();
  std::vector<std::string> opened;
};

class MakeProtectedCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mrv-protect-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    original = folder / "maker.mrvcts";
    WriteBytes(original, "template");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::vector<std::filesystem::path> Entries() const {
    std::vector<std::filesystem::path> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) all.push_back(entry.path());
    return all;
  }
  std::filesystem::path folder, original;
  FileTemplates manager;
};

TEST_F(MakeProtectedCopyTest, ProtectsAPrivateCopyThenReplacesTheOriginal) {
  EXPECT_TRUE(Weldment::MakeProtectedCopy(CString::FromUtf8(original.string()), manager));
  EXPECT_EQ(ReadBytes(original), "template+flag+sealed");
  ASSERT_EQ(manager.sealer->protectedPaths.size(), 1u);
  EXPECT_NE(manager.sealer->protectedPaths[0], original.string()) << "the original is never worked on in place";
  EXPECT_EQ(Entries(), std::vector<std::filesystem::path>{original}) << "the private folder is gone";
}

TEST_F(MakeProtectedCopyTest, AFailedProtectionLeavesTheOriginalByteForByte) {
  manager.sealer->fail = true;
  ::chmod(original.c_str(), 0444);
  EXPECT_FALSE(Weldment::MakeProtectedCopy(CString::FromUtf8(original.string()), manager));
  EXPECT_EQ(ReadBytes(original), "template");
  struct stat info {};
  ASSERT_EQ(::stat(original.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u) << "the original keeps its read-only mode";
  EXPECT_EQ(Entries(), std::vector<std::filesystem::path>{original});
  // Neither a missing file nor a folder is worked on.
  EXPECT_FALSE(Weldment::MakeProtectedCopy(CString::FromUtf8((folder / "none.mrvcts").string()), manager));
  EXPECT_FALSE(Weldment::MakeProtectedCopy(CString::FromUtf8(folder.string()), manager));
}

TEST_F(MakeProtectedCopyTest, ALinkPlantedAtTheCopysNameIsNotFollowed) {
  const std::filesystem::path victim = folder / "victim";
  WriteBytes(victim, "keep");
  const std::filesystem::path planted = folder / "copy.mrvcts";
  std::filesystem::create_symlink(victim, planted);
  EXPECT_FALSE(Weldment::CopyToNewFile(original, planted));
  EXPECT_EQ(ReadBytes(victim), "keep");
  WriteBytes(folder / "existing", "old");
  EXPECT_FALSE(Weldment::CopyToNewFile(original, folder / "existing"));
  EXPECT_EQ(ReadBytes(folder / "existing"), "old");
  EXPECT_TRUE(Weldment::CopyToNewFile(original, folder / "fresh"));
  EXPECT_EQ(ReadBytes(folder / "fresh"), "template");
}

}  // namespace

}  // namespace sheet_metal_taskpane_test
