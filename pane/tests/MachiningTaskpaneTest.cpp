// The machining page over a plain machined body: attaching (notice or dashboard by the data-loaded flag,
// a sheet-metal body leaves the page alone), quantity and lot size as typed, shop rate and markup within
// and beyond 1e-8, every forwarded pane call, and the wheel and Tab hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <vector>
#include <memory>
#include <string>

#include "MessageDialog.h"
#include "PaneBodyFakes.h"
#include "PaneModelFakes.h"
#include "PaneTestSupport.h"
#include "boxes/TemplateBoxes.h"
#include "boxes/ValueBoxes.h"
#include "molding/MoldingDialog.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockDialog.h"
#include "pages/MachiningTaskpane.h"
#include "ui/TestInput.h"
#include "ui/mfc/ModalRunner.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace machining_taskpane_test {

namespace {

using Weldment::MachiningTaskpane;

class LoadedEngine : public panetest::RecordingEngine {
 public:
  bool IsDataLoaded() override { return loaded; }
  void SetDataLoaded(bool on) override { loaded = on; }
  void GetTemplateFiles(const CString&, std::list<CString>& out) override { out = templates; }
  bool loaded = true;
  std::list<CString> templates;
};

// A body whose template loads unless its path names "broken"; as the engine's body, its previous template
// is the last one it accepted.
class TemplateBody : public panetest::PageBody {
 public:
  bool SetTemplate(CString path, bool) override {
    loads.push_back(path.ToUtf8());
    if (path.Find(u"broken") >= 0) return false;
    previous = path;
    templatePath = path;
    return true;
  }
  CString& GetPreviousTemplatePath(CString& out) override {
    out = previous;
    return out;
  }
  std::vector<std::string> loads;
  CString previous;
};

// The pane shell as the page sees it: what it was asked, in order.
class TestPane : public Weldment::PaneShellInterface {
 public:
  void RecalculateNow() override { calls.push_back("recalculate"); }
  void MarkResultsOutdated(bool) override { calls.push_back("outdated"); }
  void ShowStockNotice(bool show, uint32_t) override { calls.push_back(show ? "notice" : "no notice"); }
  void ArrangePaneAreas() override { calls.push_back("arrange"); }
  Weldment::PaneState GetPageState() override { return {4, dashboardHidden, false}; }
  bool HasDashboard() override { return true; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool show) override { dashboardShown = show; }
  void SetDashboardHidden(bool hidden) override { dashboardHidden = hidden; }
  std::vector<std::string> calls;
  bool dashboardShown = false;
  bool dashboardHidden = false;
};

class MachiningTaskpaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_shared<LoadedEngine>();
    env.bridge.engine = engine;
    Weldment::SetPaneServices(&env.bridge);
    page = std::make_unique<MachiningTaskpane>(env.module, &pane);
    ASSERT_EQ(page->Create(&env.parent), 1);
    part.active = &body;
  }
  void TearDown() override { page.reset(); }

  // Puts the text into an edit of a panel (as a paste does, past the edit's character filter) and presses
  // Enter.
  void EnterText(CWnd* box, int editId, const char16_t* text) {
    CWnd* edit = box->GetDlgItem(editId);
    ASSERT_NE(edit, nullptr);
    ::SetFocus(edit->m_hWnd);
    edit->SetWindowText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  // Types into an edit of a panel and presses Enter, as the user does.
  void TypeInto(CWnd* box, int editId, const char16_t* text) {
    CWnd* edit = box->GetDlgItem(editId);
    ASSERT_NE(edit, nullptr);
    ::SetFocus(edit->m_hWnd);
    ::SendMessageW(edit->m_hWnd, EM_SETSEL, 0, -1);
    mrv::ui::TestInput::TypeText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }

  panetest::PaneEnvironment env;
  std::shared_ptr<LoadedEngine> engine;
  TestPane pane;
  std::unique_ptr<MachiningTaskpane> page;
  panetest::PageBody body;
  panetest::PagePart part;
};

TEST_F(MachiningTaskpaneTest, AttachShowsDashboardOrNoticeByDataLoaded) {
  for (bool loaded : {true, false}) {
    engine->loaded = loaded;
    page->AttachPart(&part);
    EXPECT_EQ(page->GetBody(), &body);
    EXPECT_EQ(pane.dashboardShown, loaded);
    EXPECT_EQ(pane.dashboardHidden, !loaded);
    EXPECT_EQ(::IsWindowVisible(page->GetUpdateNotice()->GetSafeHwnd()) != 0, !loaded);
  }
}

TEST_F(MachiningTaskpaneTest, SheetMetalOrNullPartLeavesPageAlone) {
  panetest::NeutralSheetMetalBody sheet;
  panetest::PagePart sheetPart;
  sheetPart.active = &sheet;
  page->AttachPart(&sheetPart);
  EXPECT_EQ(page->GetBody(), nullptr);
  page->AttachPart(&part);
  page->AttachPart(&sheetPart);
  EXPECT_EQ(page->GetBody(), &body);
  page->AttachPart(nullptr);
  EXPECT_EQ(page->GetBody(), &body);
}

// Quantity then lot size, as typed: (quantity, lot) before, the entry, the stored pair after.
TEST_F(MachiningTaskpaneTest, QuantityAndLotSizeAsTyped) {
  struct Case {
    int quantity, lot;
    bool typeLot;
    const char16_t* text;
    int wantQuantity, wantLot;
  };
  const Case cases[] = {
      {10, 10, false, u"4", 4, 4},     // lot equal to quantity follows it
      {10, 3, false, u"20", 20, 3},    // a smaller lot stays
      {10, 3, false, u"2", 2, 2},      // a lot above the new quantity comes down
      {10, 3, true, u"5", 10, 5},
      {10, 5, true, u"12", 10, 5},     // a lot above the quantity falls back to the last that fitted
      {10, 3, false, u"0", 10, 3},     // not positive: refused with a notice
  };
  for (const Case& c : cases) {
    body.quantity = c.quantity;
    body.lotSize = c.lot;
    page->AttachPart(&part);
    page->GetQuantityPanel()->SetTotalQuantity(c.quantity);
    page->GetQuantityPanel()->SetLotSize(c.lot);
    TypeInto(page->GetQuantityPanel(), c.typeLot ? Weldment::TaskpaneQuantityDialog::kLotEdit
                                                 : Weldment::TaskpaneQuantityDialog::kTotalEdit,
             c.text);
    EXPECT_EQ(body.quantity, c.wantQuantity) << std::string(CString(c.text).ToUtf8());
    EXPECT_EQ(body.lotSize, c.wantLot) << std::string(CString(c.text).ToUtf8());
    EXPECT_EQ(page->GetQuantityPanel()->GetLotSize(), c.wantLot);
  }
  EXPECT_FALSE(env.bridge.engine->notifications.empty());
  // The keys keep letters out; a paste brings them, and the whole text must then be the count.
  for (const auto& [typeLot, text] : {std::pair{false, u"12a"}, std::pair{true, u"2.5"}}) {
    body.quantity = 10;
    body.lotSize = 3;
    page->AttachPart(&part);
    env.bridge.engine->notifications.clear();
    CWnd* edit = page->GetQuantityPanel()->GetDlgItem(typeLot ? Weldment::TaskpaneQuantityDialog::kLotEdit
                                                              : Weldment::TaskpaneQuantityDialog::kTotalEdit);
    ::SetFocus(edit->m_hWnd);
    edit->SetWindowText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
    EXPECT_EQ(body.quantity, 10) << CString(text).ToUtf8();
    EXPECT_EQ(body.lotSize, 3) << CString(text).ToUtf8();
    ASSERT_FALSE(env.bridge.engine->notifications.empty()) << CString(text).ToUtf8();
    EXPECT_NE(env.bridge.engine->notifications.back().text.Find(u"whole number"), -1);
  }
}

// Every forwarded call: its answer and what the body holds after it.
TEST_F(MachiningTaskpaneTest, ForwardedPaneCalls) {
  EXPECT_FALSE(page->ApplyTotalQuantity(5)) << "no body attached yet";
  page->AttachPart(&part);
  pane.calls.clear();
  EXPECT_TRUE(page->ApplyTotalQuantity(5));
  EXPECT_EQ(body.quantity, 5);
  EXPECT_FALSE(page->ApplyTotalQuantity(0));
  EXPECT_TRUE(page->ApplyLotSize(2));
  EXPECT_EQ(body.lotSize, 2);
  EXPECT_TRUE(page->ApplyMarkUpPercent(15.0));
  EXPECT_DOUBLE_EQ(body.markupFraction, 0.15) << "the caller's percentage is kept as a fraction";
  EXPECT_TRUE(page->ApplyShopRate(80.0));
  EXPECT_DOUBLE_EQ(body.customRate, 80.0);
  const int before = static_cast<int>(pane.calls.size());
  EXPECT_TRUE(page->ApplyShopRate(80.0 + 1e-9));
  EXPECT_EQ(static_cast<int>(pane.calls.size()), before) << "a rate within 1e-8 is no change";
  EXPECT_TRUE(page->ResetShopRate());
  EXPECT_LT(body.customRate, 0.0);
  // The shop-rate box has no switch of its own: the value reaches the body either way.
  EXPECT_TRUE(page->ApplyShopRateApplied(true));
  EXPECT_TRUE(body.rateApplied);
  EXPECT_TRUE(page->ApplyShopRateApplied(false));
  EXPECT_FALSE(body.rateApplied);
  EXPECT_FALSE(page->ApplyCostingTemplate(u"/nowhere/none.mrvctm")) << "not in the template list";
  EXPECT_FALSE(page->ApplyMaterial(u"Unknown"));
  EXPECT_FALSE(page->ApplyMaterialClass(u"Unknown"));
  // A block's six margins, per axis the minus side then the plus side, as the body reads them back.
  const double sides[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(page->ApplyMargins(sides, 6));
  EXPECT_EQ(body.minusOffsets, mvuVec3d(1, 3, 5));
  EXPECT_EQ(body.plusOffsets, mvuVec3d(2, 4, 6));
  const double margins[3] = {1, 1, 1};
  body.stockType = 2;
  EXPECT_FALSE(page->ApplyMargins(margins, 6)) << "margins of a block on a plate";
  EXPECT_GE(std::count(pane.calls.begin(), pane.calls.end(), "recalculate"), 4);
}

// Choosing a template: (path chosen) -> the loads the body was asked for, the template it ends on and
// whether one message names the path.
TEST_F(MachiningTaskpaneTest, TemplateChoiceKeepsAWorkingTemplate) {
  TemplateBody templ;
  templ.templatePath = u"/t/a.mrvctm";
  templ.previous = templ.templatePath;
  engine->templates = {u"/t/a.mrvctm", u"/t/b.mrvctm", u"/t/broken.mrvctm"};
  panetest::PagePart templPart;
  templPart.active = &templ;
  page->AttachPart(&templPart);
  page->GetTemplatePanel()->TemplateListNeeded(true);
  struct Case {
    const char16_t* path;
    std::vector<std::string> loads;
    const char* after;
    bool message;
  };
  const Case cases[] = {
      {u"/t/a.mrvctm", {}, "/t/a.mrvctm", false},                  // the same template: nothing loads
      {u"/t/b.mrvctm", {"/t/b.mrvctm"}, "/t/b.mrvctm", false},
      {u"/t/broken.mrvctm", {"/t/broken.mrvctm"}, "/t/b.mrvctm", true},  // put back, one message
  };
  for (const Case& c : cases) {
    templ.loads.clear();
    std::vector<std::string> messages;
    if (c.message)
      mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
        messages.push_back(ctx.Record().text.ToUtf8());
        ctx.Answer(IDOK);
      });
    EXPECT_TRUE(page->ApplyCostingTemplate(c.path));
    EXPECT_EQ(templ.loads, c.loads) << CString(c.path).ToUtf8();
    EXPECT_EQ(templ.templatePath.ToUtf8(), c.after);
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages.front().find("broken.mrvctm"), std::string::npos) << messages.front();
    }
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  }
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

// "Edit template" starts the editor only for an existing template file; a folder or a missing path gets
// one message and starts nothing.
TEST_F(MachiningTaskpaneTest, EditTemplateOnlyForAnExistingTemplateFile) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "machining-page-edit";
  std::filesystem::create_directories(folder / "folder.mrvctm");
  { std::ofstream(folder / "real.mrvctm") << "x"; }
  struct Case {
    std::filesystem::path path;
    bool starts;
  };
  const Case cases[] = {{folder / "real.mrvctm", true},
                        {folder / "folder.mrvctm", false},
                        {folder / "missing.mrvctm", false}};
  page->AttachPart(&part);
  for (const Case& c : cases) {
    env.bridge.launchedEditors.clear();
    body.templatePath = CString::FromUtf8(c.path.string());
    if (!c.starts) mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& ctx) { ctx.Answer(IDOK); });
    page->GetTemplatePanel()->EditTemplateClicked();
    EXPECT_EQ(env.bridge.launchedEditors.size(), c.starts ? 1u : 0u) << c.path;
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u) << c.path;
  }
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
  std::filesystem::remove_all(folder);
}

TEST_F(MachiningTaskpaneTest, MarkupWithinAndBeyondTolerance) {
  page->AttachPart(&part);
  body.markupFraction = 0.1;
  pane.calls.clear();
  page->ApplyMarkUpPercent(10.0 + 1e-7);
  EXPECT_TRUE(pane.calls.empty()) << "within 1e-8 of the stored fraction";
  page->ApplyMarkUpPercent(12.0);
  EXPECT_DOUBLE_EQ(body.markupFraction, 0.12);
  EXPECT_EQ(pane.calls, std::vector<std::string>{"recalculate"});
}

// The wheel over a control of a panel scrolls the page; over a combo box the combo box keeps it.
TEST_F(MachiningTaskpaneTest, WheelScrollsThePageButNotOverComboBoxes) {
  page->SetWindowPos(nullptr, 0, 0, 300, 120, SWP_NOZORDER);
  page->SetScrollSizes(MM_TEXT, CSize(0, 1000));
  CWnd* edit = page->GetQuantityPanel()->GetDlgItem(Weldment::TaskpaneQuantityDialog::kTotalEdit);
  page->GetQuantityPanel()->SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOZORDER);
  ASSERT_NE(edit, nullptr);
  mrv::ui::TestInput::WheelAt(mrv::ui::TestInput::ScreenPoint(edit->m_hWnd), -120);
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(page->GetScrollPosition().y, 48);
  CWnd* combo = page->GetMarkupPanel()->GetDlgItem(Weldment::TaskpaneMarkupDiscountDialog::kTypeCombo);
  ASSERT_NE(combo, nullptr);
  page->GetMarkupPanel()->SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
  page->GetMarkupPanel()->SetExpanded(true);
  combo->ShowWindow(SW_SHOW);
  mrv::ui::TestInput::WheelAt(mrv::ui::TestInput::ScreenPoint(combo->m_hWnd), -120);
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(page->GetScrollPosition().y, 48) << "the combo box keeps its wheel";
}

TEST_F(MachiningTaskpaneTest, HookIsRemovedWithThePageInAnyOrder) {
  EXPECT_EQ(MachiningTaskpane::GetProcessPage(), page.get());
  page.reset();
  EXPECT_EQ(MachiningTaskpane::GetProcessPage(), nullptr);
  // A second page made and destroyed after the first still serves the hook.
  auto second = std::make_unique<MachiningTaskpane>(env.module, &pane);
  ASSERT_EQ(second->Create(&env.parent), 1);
  EXPECT_EQ(MachiningTaskpane::GetProcessPage(), second.get());
}

}  // namespace

namespace {

// Entries committed in the molding panel of a cast body and the printed part of the stock panel: (field,
// text) -> whether the record changed, and the value it holds after. Refused entries show the stored value
// again and store nothing.
TEST_F(MachiningTaskpaneTest, MoldingAndAdditiveEntriesAcceptOnlyValidValues) {
  panetest::GeneralPageBody general;
  panetest::PagePart generalPart;
  generalPart.active = &general;
  general.molded = {1, 0, 0.002, 0.01, 100.0, 0.1, true};
  general.additive.infillFraction = 0.2;
  general.additive.structuralMaterialCost = 5.0;
  general.additive.wallThickness = 0.001;
  enum Field { Scrap, MoldCost, Cycle, Wall, Infill, StructuralCost, AdditiveWall };
  struct Case {
    Field field;
    const char16_t* text;
    bool stored;
    double value;
  };
  const Case cases[] = {
      {Scrap, u"5", true, 0.05},        {Scrap, u"-5", false, 0.05},         // percent in, fraction kept
      {Scrap, u"5", false, 0.05},                                            // unchanged: nothing stored
      {MoldCost, u"250", true, 250.0},  {MoldCost, u"-1", false, 250.0},
      {Cycle, u"72", true, 0.02},       {Cycle, u"-3", false, 0.02},         // seconds in, hours kept
      {Wall, u"0.003", true, 0.003},    {Wall, u"-1", false, 0.003},
      {Infill, u"40", true, 0.4},       {Infill, u"120", false, 0.4},        // above 100 %: refused
      {Infill, u"-10", false, 0.4},
      {StructuralCost, u"12", true, 12.0}, {StructuralCost, u"-2", false, 12.0},
      {AdditiveWall, u"0.004", true, 0.004}, {AdditiveWall, u"-1", false, 0.004},
  };
  for (const Case& c : cases) {
    const bool additive = c.field >= Infill;
    general.bodyType = additive ? 6 : 5;
    page->AttachPart(&generalPart);
    CWnd* box = additive ? static_cast<CWnd*>(page->GetStockPanel()->GetAdditivePage()) : page->GetMoldingPanel();
    ASSERT_NE(box, nullptr);
    // The cycle time is entered with its switch on (the fake body has no template to fill the panel from).
    if (!additive) page->GetMoldingPanel()->SetCalculationMethod(c.field == Cycle ? 1 : 0);
    const int edit = c.field == Scrap ? 3253 : c.field == MoldCost ? 3224 : c.field == Cycle ? 3263
                   : c.field == Wall ? 3257 : c.field == Infill ? 3226 : c.field == StructuralCost ? 3225 : 3224;
    const int before = general.stores;
    EnterText(box, edit, c.text);
    const double value = c.field == Scrap ? general.molded.wasteFraction
                       : c.field == MoldCost ? general.molded.moldCost
                       : c.field == Cycle ? general.molded.cycleTime
                       : c.field == Wall ? general.molded.wallThickness
                       : c.field == Infill ? general.additive.infillFraction
                       : c.field == StructuralCost ? general.additive.structuralMaterialCost
                                                   : general.additive.wallThickness;
    const std::string label = std::to_string(c.field) + " " + CString(c.text).ToUtf8();
    EXPECT_EQ(general.stores > before, c.stored) << label;
    EXPECT_NEAR(value, c.value, 1e-12) << label;
  }
}

TEST_F(MachiningTaskpaneTest, MoldedWallThickerThanTheBodyIsStoredWithTheNotice) {
  panetest::GeneralPageBody general;
  panetest::PagePart generalPart;
  generalPart.active = &general;
  general.bodyType = 4;
  general.extents = mvuVec3d(0.1, 0.05, 0.2);
  page->AttachPart(&generalPart);
  engine->notifications.clear();
  TypeInto(page->GetMoldingPanel(), 3257, u"0.06");
  EXPECT_DOUBLE_EQ(general.molded.wallThickness, 0.06);
  ASSERT_EQ(engine->notifications.size(), 1u);
  EXPECT_EQ(engine->notifications.front().text, env.Text(3329));
}

// The custom stock's forwarded calls: (saved names, source, text) -> answer and what the body holds.
TEST_F(MachiningTaskpaneTest, CustomStockNamesAndFiles) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "machining-page-custom";
  std::filesystem::create_directories(folder / "dir.mrvprt");
  { std::ofstream(folder / "stock.mrvprt") << "x"; }
  const CString file = CString::FromUtf8((folder / "stock.mrvprt").string());
  panetest::GeneralPageBody general;
  general.bodyType = 1;
  general.stockType = 5;
  panetest::PagePart generalPart;
  generalPart.active = &general;
  page->AttachPart(&generalPart);
  struct Case {
    std::vector<CString> names;
    int source;
    CString text;
    bool answer;
    const char* bodyName;
    CString path;
  };
  const Case cases[] = {
      {{u"Body-A", u"Body-B"}, 0, u"Body-B", true, "Body-B", u""},
      {{u"Body-A", u"Body-B"}, 0, u"body-b", false, "", u""},       // names are matched exactly
      {{u"Body-A"}, 0, u"", false, "", u""},
      {{}, 1, file, true, "", file},
      {{}, 1, CString::FromUtf8((folder / "dir.mrvprt").string()), false, "", u""},  // a folder is no file
      {{}, 1, CString::FromUtf8((folder / "missing.mrvprt").string()), false, "", u""},
      {{}, 0, u"Body-A", false, "", u""},                            // no names to choose from
  };
  for (const Case& c : cases) {
    generalPart.savedNames = c.names;
    general.custom = Weldment::CustomStockSettings();
    general.custom.sourceKind = c.source;
    EXPECT_EQ(page->ApplyGeneralText(c.text), c.answer) << c.text.ToUtf8();
    EXPECT_EQ(general.custom.bodyName.ToUtf8(), c.bodyName) << c.text.ToUtf8();
    EXPECT_EQ(general.custom.filePath, c.path) << c.text.ToUtf8();
  }
  EXPECT_TRUE(general.customPreview) << "a part file's stock shows";
  // The cost option: stored at once; an unknown one is refused.
  EXPECT_TRUE(page->ApplyGeneralValue(2));
  EXPECT_EQ(general.custom.secondValue, 2);
  EXPECT_FALSE(page->ApplyGeneralValue(7));
  std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace machining_taskpane_test
