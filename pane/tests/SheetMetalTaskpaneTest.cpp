// The sheet-metal page over a sheet-metal body whose template, material and blank data are plain values:
// loading (prompt or dashboard, markup hidden by the template, hidden costs), typed values refused or taken
// (quantity, lot size, allowance, offsets, bad text), the order of usage texts and body changes, template
// choices, the page's arithmetic, the template protection on a private copy, and Tab between the boxes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../tree/tests/SheetMetalNeutralEngine.h"
#include "MessageDialog.h"
#include "PaneBodyFakes.h"
#include "PaneModelFakes.h"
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

namespace {

using Weldment::SheetMetalTaskpane;
using Log = std::vector<std::string>;

template <class T>
class RowsReader : public Weldment::TemplateReaderInterface<T> {
 public:
  explicit RowsReader(std::vector<T> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<T> GetNext() override {
    return m_next < m_rows.size() ? std::make_unique<T>(m_rows[m_next++]) : nullptr;
  }
  bool ReadNext(T& row) override {
    if (m_next >= m_rows.size()) return false;
    row = m_rows[m_next++];
    return true;
  }
  void Step() override { ++m_next; }

 private:
  std::vector<T> m_rows;
  size_t m_next = 0;
};

// Two classes (Steel with S235 and DC01, Aluminium with AlMg3), metric thicknesses 1 and 2 mm, a price for
// blanks (stock type 1) of every pair.
class PageTemplate : public rowtest::NeutralSheetMetalTemplate {
 public:
  void GetTemplateInfo(Weldment::mvcTemplateInfo& out) override { out = info; }
  Weldment::SheetMetalReader<Weldment::IdNamePair> GetMaterialClasses() override {
    return std::make_unique<RowsReader<Weldment::IdNamePair>>(
        std::vector<Weldment::IdNamePair>{{1, u"Steel"}, {2, u"Aluminium"}});
  }
  Weldment::SheetMetalReader<Weldment::IdNamePair> GetMaterialsOfClass(int32_t classId) override {
    std::vector<Weldment::IdNamePair> rows;
    if (classId == 1) rows = {{11, u"S235"}, {12, u"DC01"}};
    if (classId == 2) rows = {{21, u"AlMg3"}};
    return std::make_unique<RowsReader<Weldment::IdNamePair>>(rows);
  }
  Weldment::SheetMetalReader<Weldment::mvcMetricThicknessInfo> GetMaterialThicknesses(int32_t) override {
    return std::make_unique<RowsReader<Weldment::mvcMetricThicknessInfo>>(
        std::vector<Weldment::mvcMetricThicknessInfo>{{1, 1.0}, {2, 2.0}});
  }
  double GetMaterialCostValue(int32_t materialId, int32_t) override { return materialId ? 2.5 : 0.0; }
  bool MaterialCostOfStockTypeExists(int32_t, int32_t, int32_t stockType) override { return stockType == 1; }
  int32_t GetMarkupDiscountShow() override { return markupShow; }
  double GetMarkupDiscount() override { return 0.1; }

  Weldment::mvcTemplateInfo info = [] {
    Weldment::mvcTemplateInfo i;
    i.units = 1;
    return i;
  }();
  int32_t markupShow = 0;
};

class PageMaterialData : public rowtest::NeutralMaterialData {
 public:
  explicit PageMaterialData(Log& log) : m_log(log) {}
  int32_t GetMaterialClassId() const override { return classId; }
  int32_t GetMaterialId() const override { return materialId; }
  int32_t GetThicknessId() const override { return thicknessId; }
  void SetMaterialClassId(int32_t id) override { classId = id, m_log.push_back("class " + std::to_string(id)); }
  void SetMaterialId(int32_t id) override { materialId = id, m_log.push_back("material " + std::to_string(id)); }
  void SetThicknessId(int32_t id) override { thicknessId = id, m_log.push_back("thickness " + std::to_string(id)); }
  void SetUserMaterialCost(double c) override { userCost = c, m_log.push_back(c < 0 ? "cost reset" : "cost set"); }
  bool HasUserMaterialCost() const override { return userCost >= 0; }
  double GetUserMaterialCost() const override { return userCost; }
  double GetMaterialCost() const override { return userCost >= 0 ? userCost : 2.5; }
  void SelectNearestThickness(double t) override { thicknessId = t < 1.5 ? 1 : 2; }

  int32_t classId = 1, materialId = 11, thicknessId = 1;
  double userCost = -1.0;

 private:
  Log& m_log;
};

class PageBlankData : public Weldment::mvcSurfaceAreaDataInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& w) override { return w; }
  mvuStreamReader& Read(mvuStreamReader& r) override { return r; }
  void SetBlankSizeType(int32_t t) override { type = t; }
  int32_t GetBlankSizeType() const override { return type; }
  double GetBoundingBoxArea() const override { return 0; }
  void SetBoundingBoxArea(double) override {}
  double GetBoundingBoxOffset() const override { return boxOffset; }
  void SetBoundingBoxOffset(double v) override { boxOffset = v; }
  double GetFlatPatternArea() const override { return 0; }
  void SetFlatPatternArea(double) override {}
  double GetFlatPatternOffset() const override { return flatOffset; }
  void SetFlatPatternOffset(double v) override { flatOffset = v; }
  double GetCustomBlankLength() const override { return length; }
  void SetCustomBlankLength(double v) override { length = v; }
  double GetCustomBlankWidth() const override { return width; }
  void SetCustomBlankWidth(double v) override { width = v; }
  double GetCustomBlankArea() const override { return area; }
  void SetCustomBlankArea(double v) override { area = v; }
  double GetBlankArea() const override { return 0; }
  void ConvertUnits(int32_t, int32_t) override {}
  void SetAreaAllowancePercent(double p) override { allowance = p; }
  double GetAreaAllowancePercent() const override { return allowance; }
  void SetBlankExtents(const mvuVec3d& e) override { extents = e; }
  mvuVec3d& GetBlankExtents() override { return extents; }

  int32_t type = 0;
  double boxOffset = 5, flatOffset = 2, length = 0, width = 0, area = 0, allowance = 10;
  mvuVec3d extents;
};

// The body logs what the page changes, in order, beside the usage texts of the bridge.
class PageSheetBody : public panetest::NeutralSheetMetalBody {
 public:
  explicit PageSheetBody(Log& log) : log(log), material(log) {}
  int32_t GetTotalQuantity() override { return quantity; }
  int32_t GetLotSize() override { return lot; }
  void SetTotalQuantity(int32_t q) override { quantity = q, log.push_back("quantity " + std::to_string(q)); }
  void SetLotSize(int32_t l) override { lot = l, log.push_back("lot " + std::to_string(l)); }
  double GetMarkUpPercent() override { return markup; }
  void SetMarkUpPercent(double m) override { markup = m; }
  bool IsMarkUpApplied() override { return markupApplied; }
  void SetMarkUpApplied(bool on) override { markupApplied = on; }
  void Recalculate(bool) override { log.push_back("recalculate"); }
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  Weldment::mvcSurfaceAreaDataInterface* GetSurfaceAreaData() override { return &blank; }
  const CString& GetTemplatePath() override { return templatePath; }
  bool SetTemplate(CString path, bool) override {
    log.push_back("template " + path.ToUtf8());
    if (path.Find(u"broken") >= 0) return false;
    templatePath = path;
    return true;
  }
  int32_t GetSheetStock(double& x, double& y) override {
    x = 0, y = 0;
    return 1;
  }
  double GetModelThickness() override { return 1.0; }
  bool PreviewBoundingBoxOffset(double v) override { return v <= 1000; }
  bool PreviewFlatPatternOffset(double v) override { return v <= 1000; }
  double GetBoundingBoxBlankArea() override { return 2.0; }
  double GetFlatPatternBlankArea() override { return 1.5; }

  Log& log;
  PageMaterialData material;
  PageBlankData blank;
  std::shared_ptr<PageTemplate> costing = std::make_shared<PageTemplate>();
  CString templatePath = u"/t/a.mrvcts";
  int32_t quantity = 10, lot = 10;
  double markup = 0.2;
  bool markupApplied = true;
};

class LogBridge : public panetest::PaneBridge {
 public:
  explicit LogBridge(Log& log) : m_log(log) {}
  void SendUsageText(CString text) override { m_log.push_back("usage " + text.ToUtf8()); }

 private:
  Log& m_log;
};

class PageEngine : public panetest::RecordingEngine {
 public:
  bool IsDataLoaded() override { return loaded; }
  void SetDataLoaded(bool on) override { loaded = on; }
  void GetTemplateFiles(const CString&, std::list<CString>& out) override { out = templates; }
  bool loaded = true;
  std::list<CString> templates{u"/t/a.mrvcts", u"/t/b.mrvcts", u"/t/broken.mrvcts"};
};

class TestShell : public Weldment::PaneShellInterface {
 public:
  void RecalculateNow() override {}
  void MarkResultsOutdated(bool) override {}
  void ShowStockNotice(bool, uint32_t) override {}
  void ArrangePaneAreas() override {}
  Weldment::PaneState GetPageState() override { return {}; }
  bool HasDashboard() override { return true; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool show) override { dashboardShown = show; }
  void SetDashboardHidden(bool hidden) override { dashboardHidden = hidden; }
  bool dashboardShown = false, dashboardHidden = false;
};

class SheetMetalTaskpaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge.engine = engine;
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
      {true, u"5", 10, 4, 10, 5, false},
      {true, u"12", 10, 5, 10, 5, false},       // above the quantity: the last lot accepted (5) comes back
      {true, u"0", 10, 4, 10, 4, true},
  };
  for (const Case& c : cases) {
    body.quantity = c.quantity;
    body.lot = c.lot;
    page->AttachPart(&part);
    engine->notifications.clear();
    Enter(page->GetQuantityBox(), c.lotField ? Weldment::TaskpaneQuantityDialog::kLotEdit
                                             : Weldment::TaskpaneQuantityDialog::kTotalEdit,
          c.text);
    const std::string what = CString(c.text).ToUtf8();
    EXPECT_EQ(body.quantity, c.wantQuantity) << what;
    EXPECT_EQ(body.lot, c.wantLot) << what;
    EXPECT_EQ(page->GetQuantityBox()->GetLotSize(), c.wantLot) << what;
    EXPECT_EQ(!engine->notifications.empty(), c.notice) << what;
    if (c.notice) {
      EXPECT_EQ(Notice(), env.Text(3202));
    }
  }
}

// Allowance and offsets: accepted values are stored, others put the stored value back with the notice.
TEST_F(SheetMetalTaskpaneTest, AllowanceAndOffsetLimits) {
  struct Case {
    int field;  // 0 allowance, 1 bounding-box offset
    int units;
    const char16_t* text;
    double want;
    UINT notice;  // 0: none
  };
  const Case cases[] = {
      {0, 1, u"100", 100, 0},      {0, 1, u"100.5", 10, 3222}, {0, 1, u"abc", 10, 3222},
      {0, 1, u"-5", 10, 3222},     {0, 1, u"1e400", 10, 3222}, {1, 0, u"100", 100, 0},
      {1, 0, u"100.01", 5, 3222},  {1, 1, u"1000", 1000, 0},   {1, 1, u"1000001", 5, 3223},
      {1, 1, u"-5", 5, 3222},      {1, 1, u"abc", 5, 3222},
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
      EXPECT_EQ(Notice(), env.Text(c.notice)) << what;
      EXPECT_TRUE(std::find(log.begin(), log.end(), "recalculate") == log.end()) << what;
    } else {
      EXPECT_TRUE(engine->notifications.empty()) << what;
      EXPECT_EQ(std::count(log.begin(), log.end(), "recalculate"), 1) << what;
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
  Enter(page->GetMaterialBox(), 3140, u"abc");
  EXPECT_DOUBLE_EQ(body.material.userCost, 4.0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Notice(), env.Text(3202));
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
