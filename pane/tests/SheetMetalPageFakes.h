// A sheet-metal body for the sheet-metal page's tests: its template, material and blank data held as plain
// values, every change the page makes logged in order beside the bridge's usage texts; the engine and the
// pane shell as the page sees them.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "../../tree/tests/SheetMetalNeutralEngine.h"
#include "BaseDialogInterface.h"
#include "PaneFakes.h"
#include "PaneModelFakes.h"
#include "mvcSurfaceAreaDataInterface.h"

namespace sheetpagetest {

using Log = std::vector<std::string>;

// Walks over its own copy of the rows with one position that all the methods share, so mixing
// GetNext, ReadNext and Step moves through the same sequence. Step may run past the end; later
// reads then report the end, until Reset goes back to the first row.
template <class T>
class RowsReader : public Weldment::TemplateReaderInterface<T> {
 public:
  explicit RowsReader(std::vector<T> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<T> GetNext() override {
    return m_next < m_rows.size() ? std::make_unique<T>(m_rows[m_next++]) : nullptr;
  }
  // At the end the caller's row is left as it was, so the result has to be checked before the row
  // is used.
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
  // Every call makes a new reader, so each caller starts at the first row and cannot disturb
  // another one.
  Weldment::SheetMetalReader<Weldment::IdNamePair> GetMaterialClasses() override {
    return std::make_unique<RowsReader<Weldment::IdNamePair>>(
        std::vector<Weldment::IdNamePair>{{1, u"Steel"}, {2, u"Aluminium"}});
  }
  Weldment::SheetMetalReader<Weldment::IdNamePair> GetMaterialsOfClass(int32_t classId) override {
    // An unknown class id gives a reader without rows, not a null pointer, so the page can read it
    // like any other.
    std::vector<Weldment::IdNamePair> rows;
    if (classId == 1) rows = {{11, u"S235"}, {12, u"DC01"}};
    if (classId == 2) rows = {{21, u"AlMg3"}};
    return std::make_unique<RowsReader<Weldment::IdNamePair>>(rows);
  }
  Weldment::SheetMetalReader<Weldment::mvcMetricThicknessInfo> GetMaterialThicknesses(int32_t) override {
    return std::make_unique<RowsReader<Weldment::mvcMetricThicknessInfo>>(
        std::vector<Weldment::mvcMetricThicknessInfo>{{1, 1.0}, {2, 2.0}});
  }
  // Material 0 stands for no material and costs nothing; every other id has the same price
  // whatever the second argument is.
  double GetMaterialCostValue(int32_t materialId, int32_t) override { return materialId ? price : 0.0; }
  double price = 2.5;
  bool MaterialCostOfStockTypeExists(int32_t, int32_t, int32_t stockType) override { return stockType == 1; }
  int32_t GetMarkupDiscountShow() override { return markupShow; }
  double GetMarkupDiscount() override { return 0.1; }

  // Built by a function that runs for each new template, so that units can be set to 1 while the
  // other fields keep their defaults. A test may change info afterwards, since GetTemplateInfo
  // copies it out on each call.
  Weldment::mvcTemplateInfo info = [] {
    Weldment::mvcTemplateInfo i;
    i.units = 1;
    return i;
  }();
  int32_t markupShow = 0;
};

// Holds the selected ids and the cost as plain values and writes each change into a log it does
// not own, which must outlive it. A setter logs every call, even when the value stays the same, so
// repeated writes by the page show up.
class PageMaterialData : public rowtest::NeutralMaterialData {
 public:
  explicit PageMaterialData(Log& log) : m_log(log) {}
  int32_t GetMaterialClassId() const override { return classId; }
  int32_t GetMaterialId() const override { return materialId; }
  int32_t GetThicknessId() const override { return thicknessId; }
  void SetMaterialClassId(int32_t id) override { classId = id, m_log.push_back("class " + std::to_string(id)); }
  void SetMaterialId(int32_t id) override { materialId = id, m_log.push_back("material " + std::to_string(id)); }
  void SetThicknessId(int32_t id) override { thicknessId = id, m_log.push_back("thickness " + std::to_string(id)); }
  // A negative cost means that the user has set none, so -1 logs "cost reset". 0 is a real cost:
  // it logs "cost set" and GetMaterialCost returns it in place of the 2.5.
  void SetUserMaterialCost(double c) override { userCost = c, m_log.push_back(c < 0 ? "cost reset" : "cost set"); }
  bool HasUserMaterialCost() const override { return userCost >= 0; }
  double GetUserMaterialCost() const override { return userCost; }
  double GetMaterialCost() const override { return userCost >= 0 ? userCost : 2.5; }
  // Below 1.5 the 1 mm row is taken, from 1.5 on the 2 mm row. It writes no log entry, unlike
  // SetThicknessId.
  void SelectNearestThickness(double t) override { thicknessId = t < 1.5 ? 1 : 2; }

  int32_t classId = 1, materialId = 11, thicknessId = 1;
  double userCost = -1.0;

 private:
  Log& m_log;
};

// Keeps what the page sets without logging it. The areas always read as 0 and their setters drop
// the value, so a test cannot check a calculated area here. Write and Read leave the stream alone,
// and ConvertUnits leaves the numbers as they are.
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
  // Hands out the member itself, so a caller can change the extents without going through the
  // setter.
  mvuVec3d& GetBlankExtents() override { return extents; }

  int32_t type = 0;
  double boxOffset = 5, flatOffset = 2, length = 0, width = 0, area = 0, allowance = 10;
  mvuVec3d extents;
};

// The body logs what the page changes, in order, beside the usage texts of the bridge.
class PageSheetBody : public panetest::NeutralSheetMetalBody {
 public:
  // The material data gets the same log, so its entries fall in order between those of the body. A
  // LogBridge built on that log adds the usage texts to the same sequence.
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
  // The attempt is logged before the answer is given, so a failed reading, with modelReadable set
  // to false, leaves an entry too.
  bool UpdateFromModel(bool reload) override {
    log.push_back(reload ? "read model reload" : "read model");
    return modelReadable;
  }
  bool modelReadable = true;
  bool HasTotalCost() override { return totalCost; }
  bool totalCost = false;
  // The same template comes back on each call, so a price or info changed through costing takes
  // effect at the next question.
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  Weldment::mvcSurfaceAreaDataInterface* GetSurfaceAreaData() override { return &blank; }
  const CString& GetTemplatePath() override { return templatePath; }
  // A path with "broken" in it is logged and refused, and the old template path stays. The third
  // file that PageEngine lists is such a path, so a test can choose it to see the failure.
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
  // The limit itself is allowed: 1000 passes and 1000.5 is refused. The flat pattern below follows
  // the same rule.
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
  int32_t GetBodyType() override { return 0; }
  void ShowFoldedPreview(bool show) override { folded = show; }
  void ShowFlattenedPreview(bool show) override { flattened = show; }
  bool IsFoldedPreviewShown() override { return folded; }
  bool IsFlattenedPreviewShown() override { return flattened; }
  // Derived from the two flags, so it cannot disagree with them. Showing one preview does not
  // switch the other one off here.
  bool IsPreviewShown() override { return folded || flattened; }
  bool folded = false, flattened = false;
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
  Weldment::PartInterface* GetCurrentPart() override { return current; }
  Weldment::PartInterface* current = nullptr;
  bool IsDataLoaded() override { return loaded; }
  void SetDataLoaded(bool on) override { loaded = on; }
  // Replaces the caller's list instead of adding to it, and ignores the folder or filter passed in
  // the first argument.
  void GetTemplateFiles(const CString&, std::list<CString>& out) override { out = templates; }
  bool loaded = true;
  std::list<CString> templates{u"/t/a.mrvcts", u"/t/b.mrvcts", u"/t/broken.mrvcts"};
};

// Counts or stores the calls a test wants to look at and lets the others do nothing, so the page
// can run without a real container.
class TestShell : public Weldment::PaneShellInterface {
 public:
  // The figures the container shows are refreshed from the part.
  void RecalculateNow() override { ++recalculations; }
  int recalculations = 0;
  void MarkResultsOutdated(bool) override {}
  // Hiding the notice stores 0 whatever text id comes with the call, so 0 means that no notice is
  // shown.
  void ShowStockNotice(bool show, uint32_t textId) override { stockNotice = show ? textId : 0; }
  uint32_t stockNotice = 0;
  void ArrangePaneAreas() override {}
  Weldment::PaneState GetPageState() override { return {}; }
  bool HasDashboard() override { return true; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool show) override { dashboardShown = show; }
  // Kept apart from dashboardShown: neither call changes the other flag, so a test can tell which
  // of the two the page used.
  void SetDashboardHidden(bool hidden) override { dashboardHidden = hidden; }
  bool dashboardShown = false, dashboardHidden = false;
};

}  // namespace sheetpagetest
