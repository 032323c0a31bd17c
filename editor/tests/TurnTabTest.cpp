// The turning page over a template built through the store: cylinder materials of two classes, a lathe and
// a mill, rows of several tool types. Loading (hidden tool types), editability per tool type and finish, the
// five filters, layout, then typing, choosing, pasting, deleting and undoing through the window layer, the
// row checks, equal rows, failures of the template and the saved file.
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "MachiningDocumentTestSupport.h"
#include "MachiningOperationPageFixture.h"
#include "ProcessGridFixture.h"
#include "TurnTab.h"
#include "controls/mteFilterCombobox.h"
#include "mteShellPictureSupport.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace TurnTabTestFile {

using Weldment::Machining::TurnTab;
using Weldment::mvmTurnMachineCostInfo;
using namespace Weldment::machiningoperationpagefixture;

struct Environment {
  Environment()
      : services({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  OperationPageTexts()}) {
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
  }
  ~Environment() { Weldment::mteGridBase::SetConfirmDelete(TRUE); }
  mtetest::GdiplusScope gdiplus;  // the message boxes draw with it
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// Forwards to the real template; counts the turning calls by name and throws TemplateErrorException on the
// chosen one (its `failAt`-th call) while `failOn` is set.
class CountingTurnTemplate : public Weldment::tests::ForwardingMachiningTemplate {
 public:
  explicit CountingTurnTemplate(Weldment::MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(
            std::shared_ptr<Weldment::MachiningTemplateInterface>(real, [](Weldment::MachiningTemplateInterface*) {})) {}
  std::map<std::string, int> counts;
  std::string failOn;
  int failAt = 1;
  int Count(const std::string& name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  void PushUndoPoint() override { See("PushUndoPoint"); Inner().PushUndoPoint(); }
  Weldment::mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t c, int32_t m, int32_t machine,
                                                                         int32_t t, int32_t f) override {
    See("GetTurnOperationCostTable");
    return Inner().GetTurnOperationCostTable(c, m, machine, t, f);
  }
  void SetTurnOperationCost(mvmTurnMachineCostInfo& cost) override {
    See("SetTurnOperationCost");
    Inner().SetTurnOperationCost(cost);
  }
  void DeleteTurnOperationCost(int32_t id) override {
    See("DeleteTurnOperationCost");
    Inner().DeleteTurnOperationCost(id);
  }

 private:
  void See(const char* name) {
    const int count = ++counts[name];
    if (!failOn.empty() && failOn == name && count == failAt) throw TemplateErrorException(std::string("failing ") + name);
  }
};

// A new machining template with:
//   class "Steel" (LibA): cylinders "Steel 1" and "Steel 2"; class "Alu" (LibB): cylinder "Alu 1";
//   material "Steel bare" of class "Steel" without a cylinder;
//   lathe "Lathe A" (turning), mill "Mill A" (milling only).
struct TurnTemplate {
  TurnTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    real = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    EXPECT_NE(real, nullptr);
    counting = std::make_unique<CountingTurnTemplate>(real);
    cylinderStockTypeId = real->GetStockTypeId(3);
    steel1 = AddCylinder(u"LibA", u"Steel", u"Steel 1");
    steel2 = AddCylinder(u"LibA", u"Steel", u"Steel 2");
    alu1 = AddCylinder(u"LibB", u"Alu", u"Alu 1");
    steelClass = real->GetMaterialClassIdInDatabase(u"LibA", u"Steel");
    aluClass = real->GetMaterialClassIdInDatabase(u"LibB", u"Alu");
    Weldment::mvmMaterialFullInfo bare;
    bare.material_db_name = u"LibA";
    bare.general_name = u"Steel";
    bare.specific_name = u"Steel bare";
    bare.name = u"Steel bare";
    real->SetMaterial(bare, 0, 1);
    lathe = AddMachine(u"Lathe A", 4);
    mill = AddMachine(u"Mill A", 2);
    Settle();
  }
  int32_t AddCylinder(const char16_t* database, const char16_t* className, const char16_t* material) {
    Weldment::mvmCylinderFullInfo cylinder;
    cylinder.material_db_name = database;
    cylinder.general_name = className;
    cylinder.specific_name = material;
    cylinder.name = material;
    cylinder.stock_type_id = cylinderStockTypeId;
    cylinder.stock_type = 3;
    cylinder.cost = 3.5;
    real->AddCylinder(cylinder);
    const int32_t classId = real->GetMaterialClassId(className);
    auto reader = real->GetCylinderMaterialsOfClass(classId);
    while (auto row = reader ? reader->GetNext() : nullptr)
      if (row->second == CString(material)) return row->first;
    return 0;
  }
  int32_t AddMachine(const char16_t* name, int32_t kinds) {
    Weldment::mvmMachineInfo machine;
    machine.name = name;
    machine.operation_type = kinds;
    machine.machine_cost = 50;
    machine.labor_cost = 30;
    machine.max_rpm = 3000;
    machine.setup_time = 1;
    machine.orientation_time = 0.25;
    real->SetMachine(machine);
    return machine.id;
  }
  int32_t AddTurn(int32_t materialId, int32_t toolType, int32_t finish, double H, double Fr, double S, double depth,
                  double r, const char16_t* comments = u"") {
    mvmTurnMachineCostInfo cost;
    cost.material_id = materialId;
    cost.stock_type_id = cylinderStockTypeId;
    cost.machine_id = lathe;
    cost.tool_type = toolType;
    cost.surface_finish = finish;
    cost.H = H;
    cost.Fr = Fr;
    cost.S = S;
    cost.depth = depth;
    cost.r = r;
    cost.comments = comments;
    real->SetTurnOperationCost(cost);
    return cost.id;
  }
  void Settle() {
    real->PushUndoPoint();
    real->ClearUndoHistory();
  }
  std::vector<mvmTurnMachineCostInfo> Rows() {
    std::vector<mvmTurnMachineCostInfo> rows;
    auto reader = real->GetTurnOperationCostTable(0, 0, 0, 0, 0);
    while (auto row = reader ? reader->GetNext() : nullptr) rows.push_back(*row);
    return rows;
  }
  std::string Table() {
    std::string out;
    for (const mvmTurnMachineCostInfo& row : Rows()) {
      CString line;
      line.Format(u"%d:%d/%d/%d/%g/%g/%g/%g/%g;", row.id, row.material_id, row.tool_type, row.surface_finish, row.H,
                  row.Fr, row.S, row.depth, row.r);
      out += line.ToUtf8();
    }
    return out;
  }
  std::filesystem::path SaveCopy(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mteturnpage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    std::filesystem::remove(file);
    real->SaveAs(CString::FromUtf8(file.string()), false, true);
    return file;
  }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  Weldment::MachiningTemplateInterface* real = nullptr;
  std::unique_ptr<CountingTurnTemplate> counting;
  int32_t cylinderStockTypeId = 0;
  int32_t steelClass = 0, aluClass = 0, steel1 = 0, steel2 = 0, alu1 = 0, lathe = 0, mill = 0;
};

// Texts of the test module.
CString Text(UINT id) { return mvuLoadString(OperationPageTexts(), id); }

// The page in a top-level host, made from its layout, given the template and its settings, then shown.
struct TurnHost {
  explicit TurnHost(Weldment::MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1000,
                    int height = 600)
      : page(nullptr, u"Turning", nullptr, OperationPageTexts(), nullptr) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    mvuResourceScope scope(OperationPageTexts());
    page.Create(TurnTab::kDialogId, &host);
    page.MoveWindow(0, 0, width, height);
    page.ShowWindow(SW_HIDE);
    page.SetTemplate(pTemplate);
    Weldment::mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    page.ShowWindow(SW_SHOW);
    mrv::ui::TestInput::Reset();
  }
  ~TurnHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  Weldment::TurnMainGrid& grid() { return page.GetTurnGrid(); }
  std::string Cell(ROWCOL r, ROWCOL c) { return grid().GetValueRowCol(r, c).ToUtf8(); }
  std::string Row(ROWCOL r) {
    std::string out;
    for (ROWCOL c = 1; c <= 11; ++c) out += (c > 1 ? "|" : "") + Cell(r, c);
    return out;
  }
  int RowId(ROWCOL r) {
    int id = 0;
    return grid().GetCellDBId(r, 0, id) ? id : 0;
  }
  ROWCOL EntryRow() { return grid().GetRowCount(); }
  bool IsStatic(ROWCOL r, ROWCOL c) {
    const CGXStyle style = gridtestkit::CellStyle(grid(), r, c);
    return style.GetIncludeControl() && style.GetControl() == Weldment::kCtrlStatic;
  }
  WORD Control(ROWCOL r, ROWCOL c) {
    const CGXStyle style = gridtestkit::CellStyle(grid(), r, c);
    return style.GetIncludeControl() ? style.GetControl() : 0;
  }
  void ChooseFilter(int filterId, const CString& text) {
    Weldment::mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << text.ToUtf8();
    combo->SetCurSel(index);
    combo->SendMessage(WM_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  std::string FilterText(int filterId) {
    Weldment::mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    CString text;
    if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return text.ToUtf8();
  }
  // Opens the combo of a cell and picks the entry with the text through the keyboard.
  void Pick(ROWCOL r, ROWCOL c, const CString& text) {
    grid().SetCurrentCell(r, c);
    grid().ScrollCellInView(r, c);
    grid().SetFocus();
    ClickOperationCell(grid(), r, c);
    Weldment::mteGridCmb* combo = nullptr;
    switch (c) {
      case 1: combo = grid().GetClassCombo(); break;
      case 2: combo = grid().GetMaterialCombo(); break;
      case 3: combo = grid().GetMachineCombo(); break;
      case 4: combo = grid().GetToolTypeCombo(); break;
      default: combo = grid().GetSurfaceFinishCombo(); break;
    }
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << text.ToUtf8() << " in the list of column " << c;
    mrv::ui::TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) mrv::ui::TestInput::Key(VK_DOWN);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  void Type(ROWCOL r, ROWCOL c, const char16_t* text) {
    grid().SetCurrentCell(r, c);
    grid().ScrollCellInView(r, c);
    if (c < 11) {
      TypeIntoCell(grid(), r, c, text);
      return;
    }
    // Tab in the last column keeps its edit open: Return ends it.
    grid().SetFocus();
    mrv::ui::TestInput::TypeText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  // Fills the entry row: the keys picked (a 0 text id: not picked), then the numbers H, Fr, S, depth, r
  // (null: not typed).
  void TypeRow(const char16_t* className, const char16_t* material, UINT toolType, UINT finish,
               std::vector<const char16_t*> numbers) {
    const ROWCOL r = EntryRow();
    Pick(r, 1, className);
    Pick(r, 2, material);
    Pick(r, 3, u"Lathe A");
    if (toolType) Pick(r, 4, Text(toolType));
    if (finish) Pick(r, 5, Text(finish));
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i]) Type(r, static_cast<ROWCOL>(6 + i), numbers[i]);
  }

  CDialog host;
  TurnTab page;
};

// Answers every message box with OK and keeps the texts ("#<id>" in the test module).
struct Boxes {
  explicit Boxes(int count) { mtetest::AnswerBoxes(texts, count); }
  std::vector<std::string> texts;
};

// Rows of tool types 1 (finish 2), 5 (finish 2), 7 (finish 1) and 8, in that order.
struct FourRows {
  FourRows() {
    ids = {t.AddTurn(t.steel1, 1, 2, 0, 0.2, 150, 1.5, 0.4, u"rough"), t.AddTurn(t.alu1, 5, 2, 3, 0.05, 300, 0, 0.2),
           t.AddTurn(t.steel2, 7, 1, 0, 0.1, 80, 0.8, 0), t.AddTurn(t.steel1, 8, 2, 0, 0.3, 90, 1, 0.1)};
    t.Settle();
  }
  TurnTemplate t;
  std::vector<int32_t> ids;
};

// --- Loading and editability ---

TEST(TurnTab, LoadsEveryShownToolTypeAndEditsHDepthAndRByToolTypeAndFinish) {
  Environment environment;
  FourRows data;
  TurnHost host(data.t.counting.get());
  ASSERT_EQ(host.grid().GetRowCount(), 4u) << "three rows, no tool type 8, the entry row";
  EXPECT_EQ(host.Row(1), "Steel|Steel 1|Lathe A|Rough turn|Milling|0.0000|0.2000|150.0000|1.5000|0.4000|rough");
  EXPECT_EQ(host.Cell(3, 4), "Threading");
  EXPECT_EQ(host.RowId(2), data.ids[1]);
  EXPECT_EQ(host.RowId(4), 0);
  struct Case {
    ROWCOL row;
    bool hStatic, depthStatic, finishStatic, rStatic;
  } cases[] = {
      {1, false, false, false, false},  // tool type 1: depth and H edited
      {2, false, true, false, false},   // tool type 5: H edited, depth read-only
      {3, false, false, true, true},    // tool type 7: finish fixed, r read-only with finish 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(host.IsStatic(c.row, 6), c.hStatic);
    EXPECT_EQ(host.IsStatic(c.row, 9), c.depthStatic);
    EXPECT_EQ(host.IsStatic(c.row, 5), c.finishStatic);
    EXPECT_EQ(host.IsStatic(c.row, 10), c.rStatic);
  }
  // Neither the tool-type filter nor the grid's list offers tool types 8 and 9.
  Weldment::mteFilterCombobox* toolTypes = host.page.GetFilterCombo(TurnTab::kToolTypeFilter);
  EXPECT_EQ(toolTypes->GetCount(), 8);
  EXPECT_LT(toolTypes->FindStringExact(-1, Text(4349)), 0);
  EXPECT_LT(toolTypes->FindStringExact(-1, Text(4350)), 0);
}

// --- Filters ---

TEST(TurnTab, FiltersNarrowTheRowsAndPresetTheEntryRow) {
  Environment environment;
  FourRows data;
  struct Case {
    const char* scenario;
    int filterId;
    CString choice;
    const char* materials;  // column 2 of the data rows
    const char* classFilter;
  } cases[] = {
      {"class Steel", TurnTab::kClassFilter, u"Steel", "Steel 1,Steel 2", "Steel"},
      {"material Alu 1 moves the class", TurnTab::kMaterialFilter, u"Alu 1", "Alu 1", "Alu"},
      {"machine", TurnTab::kMachineFilter, u"Lathe A", "Steel 1,Alu 1,Steel 2", "None"},
      {"tool type 5", TurnTab::kToolTypeFilter, Text(4346), "Alu 1", "None"},
      {"finish 1", TurnTab::kFinishFilter, u"Turning", "Steel 2", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    TurnHost host(data.t.counting.get());
    host.ChooseFilter(c.filterId, c.choice);
    std::string materials;
    for (ROWCOL r = 1; r < host.EntryRow(); ++r) materials += (r > 1 ? "," : "") + host.Cell(r, 2);
    EXPECT_EQ(materials, c.materials);
    EXPECT_EQ(host.FilterText(TurnTab::kClassFilter), c.classFilter);
    EXPECT_EQ(host.grid().GetValueRowCol(host.EntryRow(), c.filterId), c.choice);
    EXPECT_TRUE(host.IsStatic(host.EntryRow(), c.filterId)) << "preset from the filter";
    EXPECT_FALSE(host.IsStatic(host.EntryRow(), c.filterId == 3 ? 2 : 3)) << "another key stays free";
  }
}

TEST(TurnTab, ToolTypeSevenFixesTheFinishFilterAndTheAppliedEntryIssuesNoQuery) {
  Environment environment;
  FourRows data;
  TurnHost host(data.t.counting.get());
  Weldment::mteFilterCombobox* finishes = host.page.GetFilterCombo(TurnTab::kFinishFilter);
  host.ChooseFilter(TurnTab::kToolTypeFilter, Text(4348));
  EXPECT_EQ(host.FilterText(TurnTab::kFinishFilter), "Turning");
  EXPECT_FALSE(finishes->IsWindowEnabled());
  ASSERT_EQ(host.grid().GetRowCount(), 2u);
  EXPECT_EQ(host.Cell(2, 5), "Turning") << "the entry row's finish follows";
  EXPECT_TRUE(host.IsStatic(2, 5));
  const int queries = data.t.counting->Count("GetTurnOperationCostTable");
  for (int id = TurnTab::kClassFilter; id <= TurnTab::kToolTypeFilter; ++id) {
    SCOPED_TRACE(id);
    host.ChooseFilter(id, CString::FromUtf8(host.FilterText(id)));
    EXPECT_EQ(data.t.counting->Count("GetTurnOperationCostTable"), queries);
  }
  host.ChooseFilter(TurnTab::kToolTypeFilter, Text(4342));
  EXPECT_TRUE(finishes->IsWindowEnabled());
  EXPECT_EQ(host.FilterText(TurnTab::kFinishFilter), "Turning") << "its choice stays";
}

// --- Layout ---

TEST(TurnTab, LaysOutItsGridsAndPictureFromTheClientSize) {
  Environment environment;
  TurnTemplate t;
  struct Case {
    int width, height;
    CRect upper, lower;
    CPoint picture;
  } cases[] = {
      // X = (H - 9) / 3; picture at ((W - 632 - 213) / 2, (H - 6 - 2X - 206) / 2).
      {1000, 700, CRect(3, 3, 785, 233), CRect(3, 266, 997, 697), CPoint(77, 14)},
      {900, 309, CRect(3, 3, 685, 103), CRect(3, 136, 897, 306), CPoint(27, -51)},
      {500, 200, CRect(3, 3, 285, 66), CRect(3, 99, 497, 197), CPoint(-172, -69)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TurnHost host(t.counting.get(), 0, c.width, c.height);
    CRect upper, lower;
    host.page.GetUpperGridRect(upper);
    host.page.GetLowerGridRect(lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(TurnTab::PicturePosition(CRect(0, 0, c.width, c.height)), c.picture);
    ASSERT_NE(host.page.GetDashboard(), nullptr);
    CRect dashboard;
    host.page.GetDashboard()->GetWindowRect(&dashboard);
    EXPECT_EQ(dashboard.Width(), 209);
    EXPECT_FALSE(host.page.HasPicture()) << "no picture module: the page paints without one";
    host.page.UpdateWindow();
  }
}

}  // namespace TurnTabTestFile
