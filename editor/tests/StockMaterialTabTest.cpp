// The stock material page on a small template: loading and sorting, the filter table, the frame's layout,
// hiding and showing, the row state of a material other costs use, the page's registration, and its
// small text helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GridTestKit.h"
#include "MachiningTemplateForwarder.h"
#include "MachiningDocumentPages.h"
#include "RatebookStore.h"
#include "StockMaterialTab.h"
#include "TemplateManagerInterface.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"

#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace StockMaterialTabTestFile {

using Weldment::Machining::StockMaterialTab;
using namespace Weldment;

HINSTANCE StockTexts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("StockMaterialTabResU.mrvres");
  return module;
}

struct Environment {
  Environment() : services({nullptr, nullptr, std::make_shared<mtetest::FakeUnitSystem>(), StockTexts()}) {}
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// A new machining template:
//   class "Alu" (LibA): "Alu T" with a block (3), priced by one turning row (whose cylinder the template
//   keeps at cost 0);
//   class "Steel" (LibA): "Steel 1" with a block (2.5), plates of 2 (10) and 0 (11), a cylinder (4);
//   class "steel" (LibB): "Soft 1" with a block (1).
struct StockTemplate {
  StockTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(t, nullptr);
    steel1 = Material(u"LibA", u"Steel", u"Steel 1");
    AddBlock(steel1, 2.5);
    AddPlate(steel1, 2.0, 10.0);
    AddPlate(steel1, 0.0, 11.0);
    AddCylinder(steel1, 4.0);
    soft1 = Material(u"LibB", u"steel", u"Soft 1");
    AddBlock(soft1, 1.0);
    aluT = Material(u"LibA", u"Alu", u"Alu T");
    AddBlock(aluT, 3.0);
    mvmTurnMachineCostInfo turn;
    turn.material_id = aluT.id;
    turn.stock_type_id = t->GetStockTypeId(3);
    turn.H = 1;
    turn.Fr = 0.1;
    turn.S = 100;
    t->SetTurnOperationCost(turn);
    t->PushUndoPoint();
    t->ClearUndoHistory();
  }
  mvmMaterialFullInfo Material(const char16_t* database, const char16_t* className, const char16_t* name) {
    mvmMaterialFullInfo info;
    info.material_db_name = database;
    info.general_name = className;
    info.specific_name = name;
    info.name = name;
    t->SetMaterial(info, 0, 1);
    return info;
  }
  template <class Info>
  Info Stock(const mvmMaterialFullInfo& material, int form, double cost) {
    Info stock;
    static_cast<mvmMaterialFullInfo&>(stock) = material;
    stock.stock_material_id = material.id;
    stock.stock_type_id = t->GetStockTypeId(form);
    stock.stock_type = form;
    stock.cost = cost;
    return stock;
  }
  void AddBlock(const mvmMaterialFullInfo& m, double cost) {
    auto block = Stock<mvmBlockFullInfo>(m, 1, cost);
    t->AddBlock(block);
  }
  void AddPlate(const mvmMaterialFullInfo& m, double thickness, double cost) {
    auto plate = Stock<mvmPlateFullInfo>(m, 2, cost);
    plate.thickness = thickness;
    t->AddPlate(plate);
  }
  void AddCylinder(const mvmMaterialFullInfo& m, double cost) {
    auto cylinder = Stock<mvmCylinderFullInfo>(m, 3, cost);
    t->AddCylinder(cylinder);
  }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t = nullptr;
  mvmMaterialFullInfo steel1, soft1, aluT;
};

struct PageHost {
  explicit PageHost(MachiningTemplateInterface* pTemplate, int width = 800, int height = 600, int delimiter = 0)
      : page(nullptr, u"Stock materials", nullptr, StockTexts(), StockTexts()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    mvuResourceScope scope(StockTexts());
    page.Create(StockMaterialTab::kDialogId, &host);
    page.ShowWindow(SW_HIDE);
    page.MoveWindow(0, 0, width, height);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
  }
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  void Show() { page.ShowWindow(SW_SHOW); }
  mteMachiningStockMaterialGrid& Grid() { return page.GetGrid(); }
  CString Cell(ROWCOL row, ROWCOL col) { return Grid().GetValueRowCol(row, col); }
  // The first data row showing this user name, form and thickness.
  ROWCOL FindRow(const std::string& text) {
    for (ROWCOL row = 1; row < Grid().GetRowCount(); ++row)
      if ((Cell(row, 3) + u"/" + Cell(row, 4) + u"/" + Cell(row, 5)).ToUtf8() == text) return row;
    ADD_FAILURE() << "no row " << text;
    return 0;
  }
  // "user name/form/thickness/cost" of every data row, the entry row left out.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (ROWCOL row = 1; row < Grid().GetRowCount(); ++row)
      rows.push_back((Cell(row, 3) + u"/" + Cell(row, 4) + u"/" + Cell(row, 5) + u"/" + Cell(row, 6)).ToUtf8());
    return rows;
  }
  // Chooses the filter's entry showing `text` and tells the bar, as a pick in the list does.
  void Pick(int filterId, const char16_t* text) {
    mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    combo->SetCurSel(index);
    combo->SetRememberedData(combo->GetItemData(index));
    page.GetFilterBar().FilterChanged(filterId);
  }

  CDialog host;
  StockMaterialTab page;
};

struct EventCount {
  int count = 0;
  void Seen() { ++count; }
};

RECT ChildRect(CWnd& parent, CWnd& child) {
  RECT rect{};
  child.GetWindowRect(&rect);
  POINT topLeft{rect.left, rect.top};
  ::ScreenToClient(parent.m_hWnd, &topLeft);
  return RECT{topLeft.x, topLeft.y, topLeft.x + rect.right - rect.left, topLeft.y + rect.bottom - rect.top};
}

bool IsReadOnly(StockMaterialTab& page, ROWCOL row, ROWCOL col) {
  CGXStyle style;
  page.GetGrid().ComposeStyleRowCol(row, col, &style);
  return style.GetReadOnly() || style.GetControl() == kCtrlStatic;
}

TEST(StockMaterialTab, LoadsEveryStockRowSortedByClassWithBlocksBeforePlatesBeforeCylinders) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  EventCount events;
  host.page.StateChanged += std::make_pair(&events, &EventCount::Seen);
  host.Show();
  const std::vector<std::string> rows = host.Rows();
  const std::vector<std::string> expected = {
      "Alu T/Block//3.0000",           "Alu T/Cylinder//0.0000",
      "Steel 1/Block//2.5000",         "Steel 1/Plate/2.0000/10.0000",
      "Steel 1/Plate/0.0000/11.0000",  "Steel 1/Cylinder//4.0000",
      "Soft 1/Block//1.0000",  // "steel" sorts after "Steel"
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(IsReadOnly(host.page, 3, 5)) << "a block has no thickness";
  EXPECT_FALSE(IsReadOnly(host.page, 4, 5));

  const ROWCOL entry = host.Grid().GetRowCount();
  EXPECT_EQ(host.page.GetRowRecords().size(), 7u);
  std::optional<mteStockMaterialUIData> record;
  host.page.GetRowRecord(entry, record);
  EXPECT_FALSE(record) << "the entry row has no record";
  host.page.GetRowRecord(6, record);
  ASSERT_TRUE(record) << "a stored row hands back its record";
  EXPECT_EQ(record->id_material, fixture.steel1.id);
  EXPECT_EQ(record->stockKind, StockMaterialTab::kCylinder);
  EXPECT_FALSE(host.page.HasValidMaterial(6)) << "no material database knows Steel 1 here";
  EXPECT_FALSE(host.page.HasValidMaterial(entry)) << "an empty entry row";
  EXPECT_EQ(host.page.IsModified(), 1);
  EXPECT_GE(events.count, 1) << "the row scan raises the change event";
}

TEST(StockMaterialTab, FiltersNarrowTheRowsAndPresetTheEntryRow) {
  Environment environment;
  StockTemplate fixture;
  struct Case {
    const char* name;
    int filter;
    const char16_t* choice;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"stock form plate", StockMaterialTab::kStockFormFilter, u"Plate",
       {"Steel 1/Plate/2.0000/10.0000", "Steel 1/Plate/0.0000/11.0000"}},
      {"one class", StockMaterialTab::kClassFilter, u"Alu", {"Alu T/Block//3.0000", "Alu T/Cylinder//0.0000"}},
      {"one material", StockMaterialTab::kMaterialFilter, u"Steel 1",
       {"Steel 1/Block//2.5000", "Steel 1/Plate/2.0000/10.0000", "Steel 1/Plate/0.0000/11.0000",
        "Steel 1/Cylinder//4.0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageHost host(fixture.t);
    host.Show();
    host.Pick(c.filter, c.choice);
    std::vector<std::string> rows = host.Rows();
    std::vector<std::string> expected = c.rows;
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    const ROWCOL entry = host.Grid().GetRowCount();
    if (c.filter == StockMaterialTab::kStockFormFilter) {
      EXPECT_EQ(host.Cell(entry, 4), CString(c.choice)) << "the entry row takes the chosen stock form";
    }
  }
}

TEST(StockMaterialTab, ABlockOrCylinderFilterLocksTheEntryRowThickness) {
  Environment environment;
  StockTemplate fixture;
  for (const char16_t* form : {u"Block", u"Cylinder", u"Plate"}) {
    SCOPED_TRACE(CString(form).ToUtf8());
    PageHost host(fixture.t);
    host.Show();
    host.Pick(StockMaterialTab::kStockFormFilter, form);
    const ROWCOL entry = host.Grid().GetRowCount();
    EXPECT_EQ(IsReadOnly(host.page, entry, 5), CString(form) != u"Plate");
    EXPECT_FALSE(host.page.GetPanel()->GetDlgItem(4167)->IsWindowEnabled()) << "update only unfiltered";
  }
}

TEST(StockMaterialTab, LaysOutPanelBarAndGridAndIgnoresResizeBeforeItsWindowsExist) {
  Environment environment;
  StockTemplate fixture;
  {
    StockMaterialTab unborn(nullptr, u"Stock materials", fixture.t, StockTexts(), StockTexts());
    unborn.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    EXPECT_EQ(unborn.GetGrid().m_hWnd, nullptr);
  }
  PageHost host(fixture.t);
  host.Show();
  const RECT panel = ChildRect(host.page, static_cast<CWnd&>(*host.page.GetPanel()));
  const RECT bar = ChildRect(host.page, host.page.GetFilterBar());
  const RECT grid = ChildRect(host.page, host.Grid());
  auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top);
  };
  EXPECT_EQ(text(panel), "0,0,800,30");
  EXPECT_EQ(text(bar), "0,30,800,30");
  EXPECT_EQ(text(grid), "0,60,800,540");
}

TEST(StockMaterialTab, HidingEmptiesTheGridAndShowingRefillsItWithTheFilterKept) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  host.Pick(StockMaterialTab::kClassFilter, u"Alu");
  host.page.ShowWindow(SW_HIDE);
  EXPECT_LE(host.Grid().GetRowCount(), host.Grid().GetHeaderRowCount());
  host.page.ShowWindow(SW_SHOW);
  EXPECT_EQ(host.Rows(), (std::vector<std::string>{"Alu T/Block//3.0000", "Alu T/Cylinder//0.0000"}));
  EXPECT_EQ(StockMaterialTab::GetFilterComboText(host.page.GetFilterCombo(StockMaterialTab::kClassFilter)),
            CString(u"Alu"));
}

TEST(StockMaterialTab, AMaterialOtherCostsUseKeepsItsClassMaterialAndUserName) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  EXPECT_EQ(host.page.IsMaterialUnused(1), 0) << "Alu T is priced by a turning row";
  EXPECT_EQ(host.page.IsMaterialUnused(3), 1);
  EXPECT_EQ(host.page.IsMaterialUnused(host.Grid().GetRowCount()), 1) << "the entry row";
  for (ROWCOL col : {1u, 2u, 3u, 4u}) EXPECT_TRUE(IsReadOnly(host.page, 1, col)) << col;
  for (ROWCOL col : {1u, 2u, 3u}) EXPECT_FALSE(IsReadOnly(host.page, 3, col)) << "an unused material stays editable";
  EXPECT_TRUE(IsReadOnly(host.page, 3, 4)) << "the stock form of a stored row never changes";
}

TEST(StockMaterialTab, ScanWithOnlyTheEntryRowClearsTheFlagAndStillRaisesTheEvent) {
  Environment environment;
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(1);
  PageHost host(dynamic_cast<MachiningTemplateInterface*>(made.get()));
  EventCount events;
  host.page.StateChanged += std::make_pair(&events, &EventCount::Seen);
  host.Show();
  EXPECT_EQ(host.Grid().GetRowCount(), 1u) << "the entry row only";
  events.count = 0;
  host.page.ScanRowAttributes();
  EXPECT_EQ(host.page.IsModified(), 0);
  EXPECT_EQ(events.count, 1);
}

TEST(StockMaterialTab, IsTheMachiningDocumentsStockPage) {
  Environment environment;
  StockTemplate fixture;
  for (const Machining::MachiningPageEntry& entry : Machining::MachiningPageTable()) {
    if (entry.dialogId != StockMaterialTab::kDialogId) continue;
    EXPECT_EQ(entry.captionId, StockMaterialTab::kTitleText);
    std::unique_ptr<mteTabBase> page(entry.create(nullptr, u"Stock", fixture.t, StockTexts(), StockTexts(), entry.dialogId));
    ASSERT_NE(dynamic_cast<StockMaterialTab*>(page.get()), nullptr);
    ASSERT_NE(entry.stateEvent, nullptr);
    EXPECT_EQ(entry.stateEvent(page.get()), &static_cast<StockMaterialTab*>(page.get())->StateChanged);
    return;
  }
  FAIL() << "no page with dialog 4021";
}

TEST(StockMaterialTab, FormatsFixedNumbersAndClassTexts) {
  Environment environment;
  struct Number {
    double value;
    int decimals;
    const char16_t* text;
  };
  for (const Number& n : {Number{2.5, 4, u"2.5000"}, Number{2.5, 0, u"2"}, Number{0.0, 4, u"0.0000"}})
    EXPECT_EQ(StockMaterialTab::FormatFixed(n.value, n.decimals), CString(n.text)) << n.decimals;

  StockMaterialTab page(nullptr, u"Stock", nullptr, StockTexts(), StockTexts());
  // Without a material manager a host class shows its stored name; a custom one names its database.
  EXPECT_EQ(page.GetClassDisplayText(u"MORVANE MATERIALS", u"Steel"), CString(u"Steel"));
  EXPECT_EQ(page.GetClassDisplayText(u"morvane din materials", u"Steel"), CString(u"Steel"));
  const CString custom = page.GetClassDisplayText(u"LibA", u"Steel");
  EXPECT_NE(custom.Find(u"LibA"), -1) << custom.ToUtf8();
  EXPECT_NE(custom.Find(u"Steel"), -1) << custom.ToUtf8();
  EXPECT_EQ(StockMaterialTab::GetFilterComboText(nullptr), CString());
}

TEST(HasUniquePlateThicknesses, FindsTwoEqualThicknessesOfOneMaterialOnly) {
  struct Case {
    const char* name;
    std::vector<mtePlateKey> plates;
    bool unique;
  };
  const Case cases[] = {
      {"none", {}, true},
      {"apart", {{1, 1, 2.0}, {1, 2, 3.0}}, true},
      {"within 1e-8", {{1, 1, 2.0}, {1, 2, 2.000000001}}, false},
      {"the same value on two materials", {{1, 1, 2.0}, {2, 1, 2.0}}, true},
      {"a material without plates of its own", {{7, 1, 2.0}, {7, 2, 2.0}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasUniquePlateThicknesses(std::vector<int32_t>{1, 2}, c.plates), c.unique) << c.name;
  // A pasted key moves the template's plate it names.
  const auto applied = ApplyPastedPlates({{1, 1, 2.0}, {1, 2, 3.0}}, {{1, 2, 2.0}});
  EXPECT_FALSE(HasUniquePlateThicknesses({1}, applied));
}

TEST(StockMaterialTab, PastedThicknessesGoToTheSelectedRowsInTurnAndKeepPlatesApart) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  // Rows 3 to 7: Steel 1 block, two plates, cylinder, Soft 1 block; row 2 (Alu T) too.
  std::vector<mtePlateKey> keys;
  host.page.CollectPastedPlateKeys(keys, {1.0, 2.0, 3.0}, {2, 3, 4, 5, 6});
  std::vector<double> values;
  for (const mtePlateKey& key : keys) values.push_back(key.thickness);
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0, 1.0, 2.0}));
  EXPECT_EQ(keys[2].materialId, fixture.steel1.id);

  const ROWCOL plate2 = host.FindRow("Steel 1/Plate/2.0000");
  const ROWCOL plate0 = host.FindRow("Steel 1/Plate/0.0000");
  EXPECT_EQ(host.page.TestPastedThicknesses({5.0}, {plate2}, 1), 1);
  EXPECT_EQ(host.page.TestPastedThicknesses({0.0}, {plate2}, 1), 0) << "Steel 1 would have two plates of 0";
  EXPECT_EQ(host.page.TestPastedThicknesses({5.0}, {plate2, plate0}, 2), 0) << "one value over rows and columns";
  host.Pick(StockMaterialTab::kStockFormFilter, u"Block");
  EXPECT_EQ(host.page.TestPastedThicknesses({5.0}, {1}, 1), 0) << "no thickness while blocks are shown";
}

TEST(StockMaterialTab, AChangedThicknessFollowsOnEveryOtherPlateRowOfIt) {
  Environment environment;
  StockTemplate fixture;
  fixture.AddPlate(fixture.soft1, 2.0, 7.0);
  PageHost host(fixture.t, 800, 600, 1);
  host.Show();
  const ROWCOL edited = host.FindRow("Steel 1/Plate/2,0000");
  const ROWCOL other = host.FindRow("Soft 1/Plate/2,0000");
  const ROWCOL zero = host.FindRow("Steel 1/Plate/0,0000");
  host.page.PropagateValueChange(12.0, 2.0, edited);
  EXPECT_EQ(host.Cell(other, 5), CString(u"12,0000")) << "read with the page's comma";
  EXPECT_EQ(host.Cell(edited, 5), CString(u"2,0000")) << "the edited row is the caller's";
  EXPECT_EQ(host.Cell(zero, 5), CString(u"0,0000"));
  std::optional<mteStockMaterialUIData> record;
  host.page.GetRowRecord(other, record);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->thickness, 12.0);
}

// Rows handed out from a vector.
template <class T>
class RowsReader : public TemplateReaderInterface<T> {
 public:
  explicit RowsReader(std::vector<T> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<T> GetNext() override {
    return m_next < m_rows.size() ? std::make_unique<T>(m_rows[m_next++]) : nullptr;
  }
  bool ReadNext(T& record) override {
    if (m_next >= m_rows.size()) return false;
    record = m_rows[m_next++];
    return true;
  }
  void Step() override { ++m_next; }

 private:
  std::vector<T> m_rows;
  size_t m_next = 0;
};

// A template whose stock types are not numbered 1-3: the duplicate checks go by its ids.
class RenumberedStockTypes : public tests::ForwardingMachiningTemplate {
 public:
  explicit RenumberedStockTypes(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}
  int32_t GetStockTypeId(int32_t stockType) override { return Inner().GetStockTypeId(stockType) + 10; }
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t c, int32_t m) override { return Shifted(Inner().GetBlocks(c, m)); }
  mvmReader<mvmPlateFullInfo> GetPlates(int32_t c, int32_t m) override { return Shifted(Inner().GetPlates(c, m)); }
  mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t c, int32_t m) override {
    return Shifted(Inner().GetCylinders(c, m));
  }

 private:
  template <class Info>
  mvmReader<Info> Shifted(mvmReader<Info> reader) {
    std::vector<Info> rows;
    while (auto row = reader ? reader->GetNext() : nullptr) {
      row->stock_type_id += 10;
      rows.push_back(*row);
    }
    return std::make_unique<RowsReader<Info>>(std::move(rows));
  }
};

TEST(StockMaterialTab, DuplicateStockIsFoundByTheTemplatesStockTypeIds) {
  Environment environment;
  StockTemplate fixture;
  RenumberedStockTypes renumbered(fixture.t);
  PageHost host(&renumbered);
  host.Show();
  struct Case {
    const char* name;
    const char16_t* material;
    double thickness;
    int block, cylinder, plate;
  };
  const Case cases[] = {
      {"Steel 1 has all three", u"Steel 1", 2.0, 4, 5, 3},
      {"another thickness", u"Steel 1", 2.5, 4, 5, 0},
      {"material names compare exactly", u"steel 1", 2.0, 0, 0, 0},
      {"Soft 1 has a block only", u"Soft 1", 2.0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    mteStockMaterialUIData record;
    record.materialName = c.material;
    record.thickness = c.thickness;
    EXPECT_EQ(host.page.IsDuplicateBlock(record), c.block) << c.name;
    EXPECT_EQ(host.page.IsDuplicateCylinder(record), c.cylinder) << c.name;
    EXPECT_EQ(host.page.IsDuplicatePlate(record), c.plate) << c.name;
  }
}

TEST(StockMaterialTab, RowCheckFailuresShowTheirMessageAndPutTheRowBack) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  host.page.SetActive(1);
  const ROWCOL row = host.FindRow("Steel 1/Block/");
  host.Grid().SetValueRange(CGXRange(row, 6), u"99");
  // A code the page does not list: no message, the row stays as it is.
  host.page.ReportRowCheckFailure(7, row);
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 0u);
  EXPECT_EQ(host.Cell(row, 6), CString(u"99"));
  CString shown;
  mrv::mfc::ModalRunner::Expect([&shown](mrv::mfc::ModalContext& ctx) {
    shown = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
  host.page.ReportRowCheckFailure(4, row);
  EXPECT_NE(shown.Find(u"#4141"), -1) << shown.ToUtf8();
  EXPECT_EQ(host.Cell(row, 6), CString(u"2.5000")) << "rewritten from its record";
}

}  // namespace StockMaterialTabTestFile
