// The turning page over a template built through the store: cylinder materials of two classes, a lathe and
// a mill, rows of several tool types. Loading (hidden tool types), editability per tool type and finish, the
// five filters, layout, then typing, choosing, pasting, deleting and undoing through the window layer, the
// row checks, equal rows, failures of the template and the saved file.
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "MachiningDocumentTestSupport.h"
#include "MachiningOperationPageFixture.h"
#include "ProcessGridFixture.h"
#include "MachiningPageHost.h"
#include "TurnCopyAsModifyTab.h"
#include "TurnTab.h"
#include "pages/mteModifyCopyAsDlg.h"
#include "ui/mfc/ModalRunner.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteAttributeIds.h"
#include "mteShellPictureSupport.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace TurnTabTestFile {

using Weldment::Machining::TurnTab;
using Weldment::mvmTurnMachineCostInfo;
using namespace Weldment::machiningoperationpagefixture;

// Declared first in the tests so that it is destroyed last, after the template and the page that
// use its drawing, grid and service set-up. The delete confirmation is a static setting of the
// grid class. It is off while this object lives, so a delete command raises no extra box, and the
// destructor turns it back on for whatever test runs next.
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
  // The base class wants a shared_ptr, so the raw pointer is wrapped with a deleter that does
  // nothing. The template stays owned by TurnTemplate::made and has to outlive this wrapper.
  explicit CountingTurnTemplate(Weldment::MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(
            std::shared_ptr<Weldment::MachiningTemplateInterface>(real, [](Weldment::MachiningTemplateInterface*) {})) {}
  std::map<std::string, int> counts;
  std::string failOn;
  // Compared with the calls counted since construction, not since failOn was set. With failAt 2
  // the first call goes through, the second throws and the third goes through again.
  int failAt = 1;
  int Count(const std::string& name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  // This and the overrides below call See before forwarding. A call made to fail is therefore
  // counted but never reaches the real template, which keeps the state it had before that call.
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
    // The counter is raised before the check, so the throwing call is included in Count. The
    // comparison is for equality, which makes exactly one call fail even while failOn stays set.
    const int count = ++counts[name];
    if (!failOn.empty() && failOn == name && count == failAt) throw TemplateErrorException(std::string("failing ") + name);
  }
};

// A new machining template with:
//   class "Steel" (LibA): cylinders "Steel 1" and "Steel 2"; class "Alu" (LibB): cylinder "Alu 1";
//   material "Steel bare" of class "Steel" without a cylinder;
//   lathe "Lathe A" (turning), mill "Mill A" (milling only).
struct TurnTemplate {
  // The page under test gets `counting`, while seeding and checking go through `real`. Calls made
  // by the test itself thus neither change the counters nor trigger the chosen failure. The
  // members are destroyed in reverse order: first the wrapper, then the template it points to,
  // then the manager that created it.
  TurnTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    real = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    EXPECT_NE(real, nullptr);
    counting = std::make_unique<CountingTurnTemplate>(real);
    // Has to come before the AddCylinder calls, because AddCylinder and AddTurn both copy this id
    // into their records.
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
    // Leaves the seeded data outside the undo history, so that a test can compare GetUndoCount
    // with the steps the page itself has made.
    Settle();
  }
  // The material id is found by reading the cylinders of the class back and comparing names, so a
  // name has to be unique within its class. The result is 0 when the name is not found or no
  // reader is returned.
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
    // The id is read from the same record after this call, and turning rows refer to the machine
    // by it.
    real->SetMachine(machine);
    return machine.id;
  }
  // Writes straight to the real template, always for "Lathe A". Tool type and finish are the
  // stored numbers here, while the grid tests pick them by text id. In the cases below the tool
  // type's text id is 4341 plus its number (5 is 4346), and the finish's is 4122 minus its number
  // (2 is 4120).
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
  // Call it after seeding. Pushing first closes the pending changes into a step, and clearing then
  // drops that step with the rest of the history, so the undo count starts at 0.
  void Settle() {
    real->PushUndoPoint();
    real->ClearUndoHistory();
  }
  // Five zeros ask for the rows without any narrowing, so tool types that the page hides are
  // included. Reading from `real` keeps these queries out of the count that the filter test
  // compares.
  std::vector<mvmTurnMachineCostInfo> Rows() {
    std::vector<mvmTurnMachineCostInfo> rows;
    auto reader = real->GetTurnOperationCostTable(0, 0, 0, 0, 0);
    while (auto row = reader ? reader->GetNext() : nullptr) rows.push_back(*row);
    return rows;
  }
  // A snapshot to compare before and after an operation that must change nothing. %g keeps six
  // significant digits, and machine and comments are left out, so a change in those would not show
  // here.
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
  // The process id in the folder name keeps test runs going on at the same time apart. A file left
  // under the same name is removed before saving, and the caller removes the new one after reading
  // it.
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

// The editor library's own module (the page picture 181).
HINSTANCE LibraryModule() {
  // The lambda runs at the first call only, so the module is loaded once and its handle is kept
  // for the rest of the process. Without MRV_SOURCE_DIR the path is relative to the working
  // directory.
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

// Texts of the test module.
CString Text(UINT id) { return mvuLoadString(OperationPageTexts(), id); }

// The page in a top-level host, made from its layout, given the template and its settings, then shown.
struct TurnHost {
  // delimiter 1 makes the comma the decimal separator and 0 the point. With a null library the
  // page has no picture, which the layout test relies on.
  explicit TurnHost(Weldment::MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1000,
                    int height = 600, HINSTANCE library = nullptr)
      : page(nullptr, u"Turning", nullptr, OperationPageTexts(), library) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    // In force from here to the end of the constructor, so the module with the page's dialog is
    // the current one when Create runs.
    mvuResourceScope scope(OperationPageTexts());
    page.Create(TurnTab::kDialogId, &host);
    page.MoveWindow(0, 0, width, height);
    // The page is hidden while it gets its template and settings and is shown last, because
    // showing is what loads the rows. The load then already works with the right units, separator
    // and currency.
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
    // Destroying the host window takes its child, the page window, with it while both C++ objects
    // still exist. The check covers a host that was never created or is already gone.
    if (host.m_hWnd) host.DestroyWindow();
  }
  Weldment::TurnMainGrid& grid() { return page.GetTurnGrid(); }
  std::string Cell(ROWCOL r, ROWCOL c) { return grid().GetValueRowCol(r, c).ToUtf8(); }
  // Joins columns 1 to 11 with bars: class, material, machine, tool type, finish, H, Fr, S, depth,
  // r and comments. The numbers come as the grid shows them, with four decimals, so 0.2 reads
  // "0.2000".
  std::string Row(ROWCOL r) {
    std::string out;
    for (ROWCOL c = 1; c <= 11; ++c) out += (c > 1 ? "|" : "") + Cell(r, c);
    return out;
  }
  // The database id of a row hangs on its header cell, column 0. A result of 0 means the row has
  // no stored record, as with the entry row.
  int RowId(ROWCOL r) {
    int id = 0;
    return grid().GetCellDBId(r, 0, id) ? id : 0;
  }
  // The entry row is the last row of the grid. Storing it appends a new one, so its number has to
  // be asked for again after a row was completed.
  ROWCOL EntryRow() { return grid().GetRowCount(); }
  bool IsStatic(ROWCOL r, ROWCOL c) {
    // A style may carry no control at all, so GetIncludeControl is asked before the control value
    // is compared.
    const CGXStyle style = gridtestkit::CellStyle(grid(), r, c);
    return style.GetIncludeControl() && style.GetControl() == Weldment::kCtrlStatic;
  }
  WORD Control(ROWCOL r, ROWCOL c) {
    const CGXStyle style = gridtestkit::CellStyle(grid(), r, c);
    return style.GetIncludeControl() ? style.GetControl() : 0;
  }
  void ChooseFilter(int filterId, const CString& text) {
    Weldment::mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    // A failed ASSERT leaves this helper only and the calling test runs on, so a wrong filter text
    // shows up first here and then in the checks that follow.
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << text.ToUtf8();
    combo->SetCurSel(index);
    // SetCurSel changes the selection without any notification. The close-up message is therefore
    // sent by hand, as when a user closes the list, and the page reacts to that.
    combo->SendMessage(WM_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  std::string FilterText(int filterId) {
    Weldment::mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    CString text;
    if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    // Empty when the combo is missing or has no selection.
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
    // Looked up after the click on the cell, so the index counts in the list as it stands for this
    // row at this moment.
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << text.ToUtf8() << " in the list of column " << c;
    // Home puts the selection on the first entry, whatever was selected before, and one Down per
    // index follows. Index 2 gives Home, Down, Down, Return, and Return takes the choice into the
    // cell.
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
    // Kept in a variable because the last number typed can complete the row, after which EntryRow
    // would name the new row below. The class is picked before the material, as a material of
    // another class does not pass the row check.
    const ROWCOL r = EntryRow();
    Pick(r, 1, className);
    Pick(r, 2, material);
    Pick(r, 3, u"Lathe A");
    if (toolType) Pick(r, 4, Text(toolType));
    if (finish) Pick(r, 5, Text(finish));
    // Index i belongs to column 6 + i, so numbers[2], which is S, goes to column 8.
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i]) Type(r, static_cast<ROWCOL>(6 + i), numbers[i]);
  }

  CDialog host;
  TurnTab page;
};

// Answers every message box with OK and keeps the texts ("#<id>" in the test module).
struct Boxes {
  // AnswerBoxes fills `texts` by reference, so this object has to stay alive while the boxes come
  // up. The count is the number of boxes to be answered, and 0 stands for a case in which none is
  // expected.
  explicit Boxes(int count) { mtetest::AnswerBoxes(texts, count); }
  std::vector<std::string> texts;
};

// Rows of tool types 1 (finish 2), 5 (finish 2), 7 (finish 1) and 8, in that order.
struct FourRows {
  FourRows() {
    // The elements of a braced list are evaluated from left to right, so ids[0] belongs to the
    // first row added and the grid rows can be matched with ids by position.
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
  // Grid row 2 is ids[1] because no hidden row comes before it. The hidden tool type 8 was added
  // last, as ids[3], and has no grid row.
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
    // The columns checked are 6 for H, 9 for depth, 5 for finish and 10 for r. H can be edited for
    // tool type 1 although the check for equal rows ignores it there.
    EXPECT_EQ(host.IsStatic(c.row, 6), c.hStatic);
    EXPECT_EQ(host.IsStatic(c.row, 9), c.depthStatic);
    EXPECT_EQ(host.IsStatic(c.row, 5), c.finishStatic);
    EXPECT_EQ(host.IsStatic(c.row, 10), c.rStatic);
  }
  // Neither the tool-type filter nor the grid's list offers tool types 8 and 9.
  Weldment::mteFilterCombobox* toolTypes = host.page.GetFilterCombo(TurnTab::kToolTypeFilter);
  // Seven tool types, 1 to 7, and the entry for no choice.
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
    // Expected text of the class filter after the choice. Choosing a material sets the class
    // filter to that material's class, while a machine, tool type or finish leaves it at "None".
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
    // Each case gets its own host, as the choices of an earlier case would go on narrowing the
    // rows.
    TurnHost host(data.t.counting.get());
    host.ChooseFilter(c.filterId, c.choice);
    std::string materials;
    for (ROWCOL r = 1; r < host.EntryRow(); ++r) materials += (r > 1 ? "," : "") + host.Cell(r, 2);
    EXPECT_EQ(materials, c.materials);
    EXPECT_EQ(host.FilterText(TurnTab::kClassFilter), c.classFilter);
    // The filter ids are used as grid columns here, since the filters stand for columns 1 to 5 in
    // the same order.
    EXPECT_EQ(host.grid().GetValueRowCol(host.EntryRow(), c.filterId), c.choice);
    EXPECT_TRUE(host.IsStatic(host.EntryRow(), c.filterId)) << "preset from the filter";
    // Column 3, the machine, serves as the key that must stay editable. When the machine itself is
    // the filter, column 2 takes its place.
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
  // The one threading row and the entry row.
  ASSERT_EQ(host.grid().GetRowCount(), 2u);
  EXPECT_EQ(host.Cell(2, 5), "Turning") << "the entry row's finish follows";
  EXPECT_TRUE(host.IsStatic(2, 5));
  // Taken after the first choice has loaded its rows. Choosing the entry that is already selected
  // must leave this number as it is.
  const int queries = data.t.counting->Count("GetTurnOperationCostTable");
  // Stops before the finish filter, which is disabled while tool type 7 is chosen.
  for (int id = TurnTab::kClassFilter; id <= TurnTab::kToolTypeFilter; ++id) {
    SCOPED_TRACE(id);
    host.ChooseFilter(id, CString::FromUtf8(host.FilterText(id)));
    EXPECT_EQ(data.t.counting->Count("GetTurnOperationCostTable"), queries);
  }
  host.ChooseFilter(TurnTab::kToolTypeFilter, Text(4342));
  EXPECT_TRUE(finishes->IsWindowEnabled());
  EXPECT_EQ(host.FilterText(TurnTab::kFinishFilter), "Turning") << "its choice stays";
}

TEST(TurnTab, ShowingReloadsWithTheChoicesKeptAndHidingEmpties) {
  Environment environment;
  FourRows data;
  TurnHost host(data.t.counting.get());
  host.ChooseFilter(TurnTab::kClassFilter, u"Steel");
  ASSERT_EQ(host.grid().GetRowCount(), 3u);
  host.page.ShowWindow(SW_HIDE);
  EXPECT_EQ(host.grid().GetRowCount(), 0u);
  // Added behind the page's back while it is hidden, so it can appear only through a reload. It is
  // of class Steel and passes the kept filter: two Steel rows, this one and the entry row make 4.
  data.t.AddTurn(data.t.steel2, 2, 3, 0, 0.1, 90, 1, 0.3);
  host.page.ShowWindow(SW_SHOW);
  EXPECT_EQ(host.FilterText(TurnTab::kClassFilter), "Steel");
  EXPECT_EQ(host.grid().GetRowCount(), 4u);
}

// --- Layout ---

TEST(TurnTab, LaysOutItsGridsAndPictureFromTheClientSize) {
  Environment environment;
  TurnTemplate t;
  // For 1000 x 700, X is 691 / 3 = 230 in integer division. The upper grid runs from 3 to 233 and
  // ends 215 short of the right edge, at 785. The lower one starts 33 below it, at 266, and keeps
  // a margin of 3. The picture is at (155 / 2, 28 / 2) = (77, 14). In a small window the position
  // turns negative and rounds towards zero, as in -103 / 2 = -51.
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
    // Forces the painting now, so that a page without a picture is really drawn within the test.
    host.page.UpdateWindow();
  }
}

// --- Row checks ---

TEST(TurnTab, ValidateRowAnswersTheFirstMissingOrEqualPartOfTheEntryRow) {
  Environment environment;
  FourRows data;
  TurnHost host(data.t.counting.get());
  auto& g = host.grid();
  const int steel = data.t.steelClass;
  struct Case {
    const char* scenario;
    int classId, materialId, machineId;
    UINT toolType, finish;  // 0: empty
    const char16_t* numbers[5];  // H, Fr, S, depth, r
    // 0 means the row can be stored. 1 stands for class or material, 2 for the machine, 3 for the
    // tool type, 4 for the finish, and 6 to 10 for the number column of that index. 11 is a row
    // equal to a stored one. In that case H 9 is ignored for tool type 1, and depth 1.50005 still
    // counts as equal to 1.5.
    int code;
  } cases[] = {
      {"no class", 0, data.t.steel1, data.t.lathe, 4342, 4120, {u"", u"1", u"1", u"1", u"1"}, 1},
      {"material of another class", steel, data.t.alu1, data.t.lathe, 4342, 4120, {u"", u"1", u"1", u"1", u"1"}, 1},
      {"no machine", steel, data.t.steel1, 0, 4342, 4120, {u"", u"1", u"1", u"1", u"1"}, 2},
      {"no tool type, finish given", steel, data.t.steel1, data.t.lathe, 0, 4120, {u"1", u"1", u"1", u"1", u"1"}, 3},
      {"no finish", steel, data.t.steel1, data.t.lathe, 4342, 0, {u"", u"1", u"1", u"1", u"1"}, 4},
      {"tool type 5 without H", steel, data.t.steel1, data.t.lathe, 4346, 4120, {u"", u"1", u"1", u"", u"1"}, 6},
      {"no Fr", steel, data.t.steel1, data.t.lathe, 4342, 4120, {u"", u"", u"1", u"1", u"1"}, 7},
      {"no S", steel, data.t.steel1, data.t.lathe, 4342, 4120, {u"", u"1", u"", u"1", u"1"}, 8},
      {"tool type 1 without depth", steel, data.t.steel1, data.t.lathe, 4342, 4120, {u"1", u"1", u"1", u"", u"1"}, 9},
      {"no r", steel, data.t.steel1, data.t.lathe, 4342, 4120, {u"", u"1", u"1", u"1", u""}, 10},
      {"finish 1 needs no r", steel, data.t.steel1, data.t.lathe, 4342, 4121, {u"", u"1", u"1", u"1", u""}, 0},
      {"tool type 5 needs no depth", steel, data.t.steel1, data.t.lathe, 4346, 4120, {u"2", u"1", u"1", u"", u"1"}, 0},
      {"equal to row 1 but H", steel, data.t.steel1, data.t.lathe, 4342, 4120, {u"9", u"0.2", u"150", u"1.50005", u"0.4"}, 11},
      {"row 1 with another r", steel, data.t.steel1, data.t.lathe, 4342, 4120, {u"0", u"0.2", u"150", u"1.5", u"0.5"}, 0},
  };
  const ROWCOL r = host.EntryRow();
  // The cells are set directly instead of typed, so nothing is stored and the same entry row
  // serves all cases. Columns 1 to 10 are written anew each time, and no value of the case before
  // is left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const int ids[] = {c.classId, c.materialId, c.machineId};
    // A key consists of a text and a database id. The text "x" only makes the cell non-empty, and
    // for the material it is replaced below by the real name. An id of 0 goes with an empty text.
    for (ROWCOL col = 1; col <= 3; ++col) {
      g.SetValueRange(CGXRange(r, col), ids[col - 1] ? CString(u"x") : CString());
      g.SetCellDBId(r, col, Weldment::mteAttGridIdDB, ids[col - 1]);
    }
    g.SetValueRange(CGXRange(r, 2), c.materialId == data.t.alu1 ? CString(u"Alu 1") : CString(u"Steel 1"));
    g.SetValueRange(CGXRange(r, 4), c.toolType ? Text(c.toolType) : CString());
    g.SetValueRange(CGXRange(r, 5), c.finish ? Text(c.finish) : CString());
    for (ROWCOL col = 6; col <= 10; ++col) g.SetValueRange(CGXRange(r, col), CString(c.numbers[col - 6]));
    EXPECT_EQ(host.page.ValidateRow(r, 0), c.code);
  }
}

// --- Typing a new row ---

TEST(TurnTab, ACompleteNewRowIsStoredWithItsIdAndOnlyThen) {
  // A null number is not typed and is expected to be stored as 0, for example H of tool type 1. A
  // finish of 0 is not picked either, and tool type 7 has to bring finish 1 by itself.
  struct Case {
    const char* scenario;
    UINT toolType, finish;
    std::vector<const char16_t*> numbers;  // H, Fr, S, depth, r
    int storedFinish;
    double H, depth, r;
  } cases[] = {
      {"tool type 1", 4342, 4120, {nullptr, u"0.25", u"120", u"1.5", u"0.4"}, 2, 0, 1.5, 0.4},
      {"tool type 5", 4346, 4119, {u"3", u"0.05", u"300", nullptr, u"0.2"}, 3, 3, 0, 0.2},
      {"tool type 7 brings finish 1", 4348, 0, {nullptr, u"0.1", u"80", u"0.8", nullptr}, 1, 0, 0.8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    TurnTemplate t;
    TurnHost host(t.counting.get());
    std::vector<const char16_t*> allButS = c.numbers;
    // S is held back although it stands in the middle of the row, so the row is complete only when
    // column 8 is typed afterwards. This shows that storing depends on completeness and not on
    // reaching the last column.
    allButS[2] = nullptr;
    host.TypeRow(u"Steel", u"Steel 1", c.toolType, c.finish, allButS);
    EXPECT_TRUE(t.Rows().empty()) << "nothing stored before S";
    EXPECT_EQ(host.grid().GetRowCount(), 1u);
    host.Type(1, 8, c.numbers[2]);
    const std::vector<mvmTurnMachineCostInfo> stored = t.Rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].material_id, t.steel1);
    EXPECT_EQ(stored[0].machine_id, t.lathe);
    EXPECT_EQ(stored[0].stock_type_id, t.cylinderStockTypeId);
    EXPECT_EQ(stored[0].surface_finish, c.storedFinish);
    EXPECT_DOUBLE_EQ(stored[0].H, c.H);
    EXPECT_DOUBLE_EQ(stored[0].depth, c.depth);
    EXPECT_DOUBLE_EQ(stored[0].r, c.r);
    EXPECT_EQ(host.RowId(1), stored[0].id);
    EXPECT_EQ(host.grid().GetRowCount(), 2u) << "a fresh entry row";
    // Storing the new row makes one undo step, whatever number of cells was filled before.
    EXPECT_EQ(t.real->GetUndoCount(), 1);
  }
}

TEST(TurnTab, AFinishFromTheFilterWithoutAToolTypeStoresNothing) {
  Environment environment;
  TurnTemplate t;
  TurnHost host(t.counting.get());
  host.ChooseFilter(TurnTab::kFinishFilter, u"Milling");
  // Both text ids are 0, so the tool type stays empty and the finish keeps the value preset by the
  // filter. With all five numbers typed, the tool type is the one part missing and the reason why
  // nothing is stored.
  host.TypeRow(u"Steel", u"Steel 1", 0, 0, {u"1", u"0.25", u"120", u"1.5", u"0.4"});
  EXPECT_EQ(host.Cell(1, 5), "Milling");
  EXPECT_EQ(host.Cell(1, 4), "");
  EXPECT_TRUE(t.Rows().empty());
  EXPECT_EQ(t.counting->Count("SetTurnOperationCost"), 0);
  EXPECT_EQ(host.grid().GetRowCount(), 1u) << "no entry row appended for a row that was not stored";
  EXPECT_EQ(host.RowId(1), 0);
}

// --- Equal rows ---

TEST(TurnTab, EqualRowsAreRefusedByTheirToolTypesOwnNumbers) {
  // Tool type 1 compares depth and leaves H out, so H 7 against the stored 0 is still a duplicate.
  // Tool type 5 compares H, so 3.5 against 3 makes a new row.
  struct Case {
    const char* scenario;
    UINT toolType;
    std::vector<const char16_t*> numbers;  // H, Fr, S, depth, r
    bool duplicate;
  } cases[] = {
      {"tool type 1: H left out", 4342, {u"7", u"0.2", u"150", u"1.5", u"0.4"}, true},
      {"tool type 1: depth differs", 4342, {nullptr, u"0.2", u"150", u"1.6", u"0.4"}, false},
      {"tool type 5: equal H", 4346, {u"3", u"0.05", u"300", nullptr, u"0.2"}, true},
      {"tool type 5: H differs", 4346, {u"3.5", u"0.05", u"300", nullptr, u"0.2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    TurnTemplate t;
    // One stored row for each of the two tool types. Each case types a row that matches its own
    // one in everything except the number under test.
    t.AddTurn(t.steel1, 1, 2, 0, 0.2, 150, 1.5, 0.4);
    t.AddTurn(t.steel1, 5, 2, 3, 0.05, 300, 0, 0.2);
    t.Settle();
    TurnHost host(t.counting.get());
    Boxes boxes(c.duplicate ? 1 : 0);
    host.TypeRow(u"Steel", u"Steel 1", c.toolType, 4120, c.numbers);
    EXPECT_EQ(t.Rows().size(), c.duplicate ? 2u : 3u);
    EXPECT_EQ(boxes.texts, c.duplicate ? std::vector<std::string>{"#4284"} : std::vector<std::string>{});
    if (c.duplicate) {
      // The two stored rows and the entry row, which is emptied and not replaced by a new one.
      EXPECT_EQ(host.grid().GetRowCount(), 3u);
      for (ROWCOL col = 2; col <= 10; ++col) EXPECT_EQ(host.Cell(3, col), "") << "the entry row is emptied: " << col;
    }
  }
}

TEST(TurnTab, ANumberEditThatMakesAStoredRowEqualToAnotherIsRefusedAndPutBack) {
  Environment environment;
  TurnTemplate t;
  t.AddTurn(t.steel1, 1, 2, 0, 0.2, 150, 1.5, 0.4);
  const int32_t second = t.AddTurn(t.steel1, 1, 2, 0, 0.2, 150, 2.5, 0.4);
  t.Settle();
  TurnHost host(t.counting.get());
  Boxes boxes(1);
  // The two rows differ in depth alone, 1.5 and 2.5, so this edit would make them equal.
  host.Type(2, 9, u"1.5");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"#4284"});
  // Both sides are checked: the template still holds 2.5 and the cell shows the stored value
  // again.
  EXPECT_DOUBLE_EQ(t.real->GetTurnCostById(second)->depth, 2.5);
  EXPECT_EQ(host.Cell(2, 9), "2.5000");
  // Its own values again are no duplicate of itself, and a comment alone is written.
  host.Type(2, 11, u"own");
  EXPECT_EQ(t.real->GetTurnCostById(second)->comments, CString(u"own"));
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// --- Numbers ---

TEST(TurnTab, TypedNumbersFollowTheTemplatesSeparator) {
  struct Case {
    int delimiter;  // 1: ","
    const char16_t* text;
    const char* message;  // "" when taken
    double Fr;            // stored afterwards
  } cases[] = {
      {1, u"1,5", "", 1.5},     {0, u"1.5", "", 1.5},      {1, u"1.5", "#4162", 0.2}, {0, u"1.2.3", "#4162", 0.2},
      {0, u"-1", "#4162", 0.2}, {0, u"1e3", "#4162", 0.2}, {0, u"fast", "#4162", 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    Environment environment;
    TurnTemplate t;
    const int32_t id = t.AddTurn(t.steel1, 1, 2, 0, 0.2, 150, 1.5, 0.4);
    t.Settle();
    TurnHost host(t.counting.get(), c.delimiter);
    // An empty message text marks a number that is taken, so no box is expected for it. The
    // refused ones bring one box each and leave Fr at 0.2.
    Boxes boxes(*c.message ? 1 : 0);
    host.Type(1, 7, c.text);
    EXPECT_DOUBLE_EQ(t.real->GetTurnCostById(id)->Fr, c.Fr);
    EXPECT_DOUBLE_EQ(t.real->GetTurnCostById(id)->S, 150) << "the other values are kept";
    EXPECT_EQ(boxes.texts, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST(TurnTab, AnEmptyNumberCellLeftEmptyIsRefused) {
  Environment environment;
  TurnTemplate t;
  TurnHost host(t.counting.get());
  Boxes boxes(1);
  host.grid().SetCurrentCell(1, 7);
  host.grid().SetFocus();
  // The blank opens the edit without giving a number, and Tab then tries to leave the cell. An
  // empty value has its own message, different from the one for a malformed number.
  mrv::ui::TestInput::TypeText(u" ");
  mrv::ui::TestInput::Key(VK_TAB);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"#4109"});
  EXPECT_TRUE(t.Rows().empty());
}

// --- Deleting, pasting, undo ---

// Three stored rows of tool type 1 (depth 0.12345 in the first).
struct ThreeRows {
  ThreeRows() {
    // The materials differ, so the rows stay distinct even when a paste gives them the same
    // numbers. The first depth has more decimals than the grid shows, so writing the cell text
    // back would turn 0.12345 into a rounded value and be noticed.
    ids = {t.AddTurn(t.steel1, 1, 2, 0, 0.2, 150, 0.12345, 0.4), t.AddTurn(t.steel2, 1, 2, 0, 0.2, 150, 1.5, 0.4),
           t.AddTurn(t.alu1, 1, 2, 0, 0.2, 150, 1.5, 0.4)};
    t.Settle();
  }
  TurnTemplate t;
  std::vector<int32_t> ids;
};

TEST(TurnTab, DeletingThreeRowsIsOneUndoStepThatUndoTakesBack) {
  Environment environment;
  ThreeRows data;
  TurnHost host(data.t.counting.get());
  auto& g = host.grid();
  g.SetCurrentCell(1, 1);
  // Whole rows are selected and the entry row, row 4, is left out.
  g.SelectRange(CGXRange().SetRows(1, 3));
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdDelete, 0);
  EXPECT_EQ(data.t.counting->Count("DeleteTurnOperationCost"), 3);
  // The undo point is pushed once for the whole selection and not once per row, which lets a
  // single undo bring all three rows back.
  EXPECT_EQ(data.t.counting->Count("PushUndoPoint"), 1);
  EXPECT_TRUE(data.t.Rows().empty());
  EXPECT_EQ(g.GetRowCount(), 1u);
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(data.t.Rows().size(), 3u);
  EXPECT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(host.RowId(1), data.ids[0]);
  // Undo with no step left does nothing.
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(data.t.Rows().size(), 3u);
}

TEST(TurnTab, APasteIsOneUndoStepOverTheCellsItReaches) {
  // A block reaches only cells inside the selection. The 2 x 2 block goes into rows 1 and 2 of Fr,
  // its second column (200, 210) is dropped, and row 3 keeps 0.2. A single value instead fills all
  // six selected cells.
  struct Case {
    const char* scenario;
    CGXRange selection;
    const char* csv;
    const char* frs;  // Fr of the three rows afterwards
    const char* ss;   // S of the three rows afterwards
  } cases[] = {
      {"2 x 2 block into 3 rows of one column", CGXRange(1, 7, 3, 7), "0.3,200\r\n0.4,210\r\n", "0.3 0.4 0.2", "150 150 150"},
      {"one value into 2 x 3 cells", CGXRange(1, 7, 3, 8), "0.5", "0.5 0.5 0.5", "0.5 0.5 0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows data;
    TurnHost host(data.t.counting.get());
    auto& g = host.grid();
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    gridtestkit::PutCsv(g, c.csv);
    // The paste comes through the keyboard, so the grid needs the focus before Ctrl+V is sent.
    g.SetFocus();
    mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
    std::string frs, ss;
    for (int32_t id : data.ids) {
      CString fr, sv;
      fr.Format(u"%g", data.t.real->GetTurnCostById(id)->Fr);
      sv.Format(u"%g", data.t.real->GetTurnCostById(id)->S);
      frs += (frs.empty() ? "" : " ") + fr.ToUtf8();
      ss += (ss.empty() ? "" : " ") + sv.ToUtf8();
    }
    EXPECT_EQ(frs, c.frs);
    EXPECT_EQ(ss, c.ss);
    EXPECT_DOUBLE_EQ(data.t.real->GetTurnCostById(data.ids[0])->depth, 0.12345) << "the rounded depth is kept";
    EXPECT_EQ(data.t.real->GetUndoCount(), 1);
    g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
    for (int32_t id : data.ids) EXPECT_DOUBLE_EQ(data.t.real->GetTurnCostById(id)->Fr, 0.2) << "all of it undone";
  }
}

TEST(TurnTab, ABadPasteChangesNothing) {
  const char* blocks[] = {"word", "1.2.3", "-1", "1e3"};
  for (const char* csv : blocks) {
    SCOPED_TRACE(csv);
    Environment environment;
    ThreeRows data;
    TurnHost host(data.t.counting.get());
    const std::string before = data.t.Table();
    auto& g = host.grid();
    g.SetCurrentCell(1, 7);
    g.SelectRange(CGXRange(1, 7, 3, 7));
    gridtestkit::PutCsv(g, csv);
    Boxes boxes(1);
    g.SetFocus();
    mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
    // The test allows at most one box and does not ask for one. What counts is that the template
    // and the cell stay unchanged.
    EXPECT_LE(boxes.texts.size(), 1u);
    EXPECT_EQ(data.t.Table(), before);
    EXPECT_EQ(host.Cell(1, 7), "0.2000");
    // An unchanged table could also come from writing and rolling back. The counter shows that the
    // block is refused before the first write.
    EXPECT_EQ(data.t.counting->Count("SetTurnOperationCost"), 0);
  }
}

// --- Failures of the template ---

TEST(TurnTab, ATemplateFailureIsReportedOnceAndLeavesTheTemplateAsItWas) {
  // With failAt 2 the first row of the paste or deletion has already been changed when the second
  // call throws. These cases therefore check that finished work is taken back, and the first one
  // checks a single refused write.
  struct Case {
    const char* scenario;
    const char* failOn;
    int failAt;
  } cases[] = {
      {"an edited stored row", "SetTurnOperationCost", 1},
      {"the second row of a paste", "SetTurnOperationCost", 2},
      {"the second row of a deletion", "DeleteTurnOperationCost", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows data;
    TurnHost host(data.t.counting.get());
    const std::string before = data.t.Table();
    auto& g = host.grid();
    // Set after the page has loaded. The seeding went through `real`, so the counter still stands
    // at 0 and failAt counts the page's own writes.
    data.t.counting->failOn = c.failOn;
    data.t.counting->failAt = c.failAt;
    Boxes boxes(1);
    const std::string scenario = c.scenario;
    if (scenario == "an edited stored row") {
      host.Type(1, 7, u"0.9");
    } else if (scenario == "the second row of a paste") {
      g.SetCurrentCell(1, 7);
      g.SelectRange(CGXRange(1, 7, 3, 7));
      gridtestkit::PutCsv(g, "0.9");
      g.SetFocus();
      mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
    } else {
      g.SetCurrentCell(1, 1);
      g.SelectRange(CGXRange().SetRows(1, 3));
      g.SendMessage(WM_COMMAND, Weldment::kGridCmdDelete, 0);
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    // rfind with start position 0 tests for a prefix, so the text has to begin with "Template ".
    EXPECT_EQ(boxes.texts[0].rfind("Template ", 0), 0u) << boxes.texts[0];
    EXPECT_EQ(data.t.Table(), before);
    // No undo step may remain for the failed action, otherwise the next undo would appear to do
    // nothing.
    EXPECT_EQ(data.t.real->GetUndoCount(), 0);
    EXPECT_EQ(g.GetRowCount(), 4u) << "the grid shows the template again";
    EXPECT_EQ(host.Cell(1, 7), "0.2000");
  }
}

// --- The saved file ---

TEST(TurnTab, TheSavedFileHoldsTheEditedRowWithItsUnchangedValuesAtFullPrecision) {
  Environment environment;
  TurnTemplate t;
  // H and Fr have more digits than the four decimals of the grid, where 0.000123456 shows as
  // 0.0001. Writing the whole row back from its cells would lose them.
  t.AddTurn(t.steel1, 5, 2, 0.123456, 0.000123456, 150, 0, 0.44444, u"first");
  TurnHost host(t.counting.get());
  // S and the comment are the edited cells of this row. The other values have to reach the file
  // exactly as they were stored.
  host.Type(1, 8, u"175");
  host.Type(1, 11, u"changed");
  // The second line expected from the file: tool type 1 with finish 3. H is not typed and is
  // stored as 0.0.
  host.TypeRow(u"Alu", u"Alu 1", 4342, 4119, {nullptr, u"0.3", u"90", u"2", u"0.5"});
  const std::filesystem::path file = t.SaveCopy("turn-page.mrvctm");
  EXPECT_EQ(SqliteOutput(file, "SELECT tool_type, surface_finish, H, Fr, S, depth, r, Comments FROM TurnOperationCost "
                               "ORDER BY id;"),
            "5|2|0.123456|0.000123456|175.0|0.0|0.44444|changed\n1|3|0.0|0.3|90.0|2.0|0.5|");
  std::filesystem::remove(file);
}

// --- Pictures ---

TEST(TurnTab, PicturesOfTheFilledPageMatchTheirReferences) {
  processgridtest::AtBothDpis("TurnTab", [](const std::string& name, auto scaled) {
    Environment environment;
    FourRows data;
    // Switched on before the page is built, so that its layout is already measured with the fonts
    // that the picture shows.
    mrv::ui::TextMeasure::SetRealFonts();
    TurnHost host(data.t.counting.get(), 1, scaled(1200), scaled(640), LibraryModule());
    ASSERT_TRUE(host.page.HasPicture());
    host.page.UpdateWindow();
    processgridtest::CheckPicture(host.page.m_hWnd, name);
  });
}

// --- Copy as and modify ---

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::Machining::TurnCopyAsModifyTab;

// Three shown rows and a second lathe: Steel 1 / tool type 1 / finish 2 (depth), Alu 1 / tool type 5 /
// finish 2 (H 3), Steel 2 / tool type 7 / finish 1; values beyond the 4 decimals the grid shows.
struct CopyRows {
  CopyRows() {
    latheB = t.AddMachine(u"Lathe B", 4);
    // 150.00004 and 3.00002 would come back as 150 and 3 if a copy were made from the cell texts,
    // so they show whether the stored record was used.
    ids = {t.AddTurn(t.steel1, 1, 2, 0, 0.123456, 150.00004, 1.5, 0.4, u"rough"),
           t.AddTurn(t.alu1, 5, 2, 3.00002, 0.05, 300, 0, 0.2, u"bore"), t.AddTurn(t.steel2, 7, 1, 0, 0.1, 80, 0.8, 0)};
    t.Settle();
  }
  mvmTurnMachineCostInfo Stored(int32_t id) {
    auto record = t.real->GetTurnCostById(id);
    // A missing record gives a default one, so a wrong id fails in the comparisons that follow
    // instead of through a null pointer.
    return record ? *record : mvmTurnMachineCostInfo();
  }
  TurnTemplate t;
  int32_t latheB = 0;
  std::vector<int32_t> ids;
};

void SelectTurnRows(TurnHost& host, ROWCOL first, ROWCOL last) {
  host.grid().SetCurrentCell(first, 1);
  host.grid().SelectRange(CGXRange().SetRows(first, last));
}

// Returns null, with a failure recorded, when the open dialog or its page is of another type.
// Callers have to check the result before using it.
TurnCopyAsModifyTab* TurnPageOf(ModalContext& ctx) {
  auto* dialog = dynamic_cast<Weldment::mteModifyCopyAsDlg*>(ctx.Dialog());
  auto* page = dialog ? dynamic_cast<TurnCopyAsModifyTab*>(dialog->GetPage()) : nullptr;
  EXPECT_NE(page, nullptr) << "no turning copy page";
  return page;
}

void PickInTurnDialog(ModalContext& ctx, ROWCOL col, const CString& text) {
  TurnCopyAsModifyTab* page = TurnPageOf(ctx);
  ASSERT_NE(page, nullptr);
  auto& g = page->GetTurnGrid();
  // Indexed by grid column, so entry 0 is null and col has to be between 1 and 5. The dialog's
  // values are in row 1 of its grid.
  Weldment::mteGridCmb* combos[] = {nullptr, g.GetClassCombo(), g.GetMaterialCombo(), g.GetMachineCombo(),
                                    g.GetToolTypeCombo(), g.GetSurfaceFinishCombo()};
  Weldment::machiningpagehost::PickInCell(g, 1, col, combos[col], text.GetString());
}

TEST(TurnTab, TheCommonRecordKeepsSharedKeysAndFlagsToolTypeSeven) {
  const std::string mixed = Text(33064).ToUtf8();
  // A key shared by the selected rows keeps its text, and one that differs becomes the "mixed"
  // text. Rows 1 and 2 share finish 2, while row 3 has finish 1, so selecting all three mixes the
  // finish too. The flag is 1 as soon as a row of tool type 7 is among the selected.
  struct Case {
    ROWCOL first, last;
    std::string keys;  // class|material|machine|tool type|finish
    int flag;
    size_t records;
  } cases[] = {
      {1, 3, mixed + "|" + mixed + "|Lathe A|" + mixed + "|" + mixed, 1, 3},
      {1, 2, mixed + "|" + mixed + "|Lathe A|" + mixed + "|" + Text(4120).ToUtf8(), 0, 2},
      {3, 4, "Steel|Steel 2|Lathe A|" + Text(4348).ToUtf8() + "|" + Text(4121).ToUtf8(), 1, 1},  // entry row dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
    Environment environment;
    CopyRows data;
    TurnHost host(data.t.counting.get());
    ASSERT_EQ(host.EntryRow(), 4u);
    SelectTurnRows(host, c.first, c.last);
    // Fills the common record, the flag and the list of records that the checks below read, so it
    // has to run first.
    host.page.GatherSelectedRecords();
    const mvmTurnMachineCostInfo& common = host.page.GetCommonRecord();
    EXPECT_EQ(common.general_name.ToUtf8() + "|" + common.material_name.ToUtf8() + "|" + common.machine_name.ToUtf8() +
                  "|" + common.tool_type_text.ToUtf8() + "|" + common.surface_finish_text.ToUtf8(),
              c.keys);
    // The common record describes a selection and not a stored row, so it carries no id.
    EXPECT_EQ(common.id, 0);
    EXPECT_EQ(common.machine_id, data.t.lathe);
    EXPECT_EQ(host.page.GetToolTypeSevenSelected(), c.flag);
    ASSERT_EQ(host.page.GetCopyAsRecords().size(), c.records);
    if (c.first == 1) {
      EXPECT_DOUBLE_EQ(host.page.GetCopyAsRecords().front().S, 150.00004) << "the loaded value, not the cell text";
    }
  }
}

TEST(TurnCopyAsModifyTab, CopyAsWithANewMachineInsertsEachRowWithItsOwnValues) {
  Environment environment;
  CopyRows data;
  TurnHost host(data.t.counting.get());
  SelectTurnRows(host, 1, 2);
  std::string finishes;
  // Registered before the dialog is opened, because OpenCopyAsDialog returns only after the dialog
  // has closed. The function given here runs while the dialog is up.
  ModalRunner::Expect([&](ModalContext& ctx) {
    PickInTurnDialog(ctx, 3, u"Lathe B");
    EXPECT_TRUE(::IsWindowEnabled(ctx.Item(IDOK)));
    ctx.Click(IDOK);
  });
  // 1, 0 opens the dialog for copying. The modify test below passes 0, 1.
  host.page.OpenCopyAsDialog(1, 0);
  EXPECT_EQ(data.t.counting->Count("SetTurnOperationCost"), 2);
  EXPECT_EQ(data.t.real->GetUndoCount(), 1) << "one step for the whole copy";
  for (int i = 0; i < 2; ++i) {
    // The copies are expected to take the ids directly after the last seeded row, in the order of
    // the selection: ids[2] + 1 for row 1 and ids[2] + 2 for row 2.
    const mvmTurnMachineCostInfo copy = data.Stored(data.ids[2] + 1 + i), source = data.Stored(data.ids[i]);
    EXPECT_EQ(copy.machine_id, data.latheB);
    EXPECT_EQ(copy.material_id, source.material_id);
    EXPECT_EQ(copy.tool_type, source.tool_type);
    EXPECT_EQ(copy.surface_finish, source.surface_finish);
    EXPECT_EQ(copy.H, source.H);
    EXPECT_EQ(copy.Fr, source.Fr);
    EXPECT_EQ(copy.S, source.S);
    EXPECT_EQ(copy.comments, source.comments);
  }
  int marked = 0;
  for (ROWCOL row = 1; row < host.EntryRow(); ++row) {
    const bool copy = host.Cell(row, 3) == "Lathe B";
    // Compares in both directions: a copy has to carry the mark colour, and a row that was there
    // before must not.
    EXPECT_EQ(gridtestkit::CellStyle(host.grid(), row, 6).GetInterior() == 0xFACE87, copy) << row;
    marked += copy;
  }
  EXPECT_EQ(marked, 2);
  // After copying, the five filters stand on their first entry, so no earlier choice can hide the
  // new rows.
  for (int id = TurnTab::kClassFilter; id <= TurnTab::kFinishFilter; ++id)
    EXPECT_EQ(host.page.GetFilterCombo(id)->GetCurSel(), 0) << "filter " << id << " on all";
  host.grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(data.t.Rows().size(), 3u) << "one undo takes the copies back";
}

TEST(TurnCopyAsModifyTab, ModifyKeepsEachClassAndToolTypeSevenTakesFinishOne) {
  Environment environment;
  CopyRows data;
  TurnHost host(data.t.counting.get());
  // Row 3 already has tool type 7 and finish 1. The change chosen below leaves it as it is, so two
  // rows are written and the third is reported.
  SelectTurnRows(host, 1, 3);
  std::vector<std::string> boxes;
  std::string finishes;
  ModalRunner::Expect([&](ModalContext& ctx) {
    TurnCopyAsModifyTab* page = TurnPageOf(ctx);
    ASSERT_NE(page, nullptr);
    // A tool-type-7 row among the selected: finish 1 is the only one offered.
    Weldment::mteGridCmb* finish = page->GetTurnGrid().GetSurfaceFinishCombo();
    // Filled by a direct call so that the offered finishes can be read without opening the list.
    page->FillSurfaceFinishComboList(finish);
    for (int i = 0; i < finish->GetCount(); ++i) {
      CString text;
      finish->GetLBText(i, text);
      finishes += (i ? "|" : "") + text.ToUtf8();
    }
    PickInTurnDialog(ctx, 4, Text(4348));
    // The finish left on "each row's own": tool type 7 still writes finish 1.
    page->GetTurnGrid().SetStaticCell(1, 5, Text(33064));
    ::SendMessageW(ctx.Window(), WM_COMMAND, IDOK, 0);
  });
  // Queued before the dialog is opened, since the box comes up inside OpenCopyAsDialog.
  mtetest::AnswerBoxes(boxes, 1);
  host.page.OpenCopyAsDialog(0, 1);
  EXPECT_EQ(finishes, Text(4121).ToUtf8());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("3"), std::string::npos) << "the unchanged tool-type-7 row is reported: " << boxes[0];
  EXPECT_EQ(data.t.counting->Count("SetTurnOperationCost"), 2);
  int marked = 0;
  // Changed rows have a mark colour of their own, different from the one for copies.
  for (ROWCOL row = 1; row < host.EntryRow(); ++row)
    marked += gridtestkit::CellStyle(host.grid(), row, 6).GetInterior() == 0x90EE90;
  EXPECT_EQ(marked, 2);
  const std::filesystem::path file = data.t.SaveCopy("turn-modify.mrvctm");
  // Read from a saved copy and not from the grid, so the digits beyond four decimals can be
  // checked. H of the former tool-type-5 row stays 3.00002 although its tool type is now 7.
  EXPECT_EQ(SqliteOutput(file, "SELECT id, id_material, tool_type, surface_finish, H, Fr, S, depth, Comments FROM "
                               "TurnOperationCost ORDER BY id;"),
            std::to_string(data.ids[0]) + "|" + std::to_string(data.t.steel1) + "|7|1|0.0|0.123456|150.00004|1.5|rough\n" +
                std::to_string(data.ids[1]) + "|" + std::to_string(data.t.alu1) + "|7|1|3.00002|0.05|300.0|0.0|bore\n" +
                std::to_string(data.ids[2]) + "|" + std::to_string(data.t.steel2) + "|7|1|0.0|0.1|80.0|0.8|")
      << "ids and classes kept, finish 1 with tool type 7, values at full precision";
  std::filesystem::remove(file);
}

TEST(TurnCopyAsModifyTab, SkippedAndFailedRowsAreReportedApart) {
  // In the first case nothing is chosen, so all three rows equal themselves and are skipped. In
  // the second the Alu 1 row becomes Steel 1 and differs from the extra row only in H, 3.00002
  // against 4, which is enough for tool type 5.
  struct Case {
    const char* scenario;
    ROWCOL first, last;
    bool toSteel1;      // class Steel, material Steel 1 chosen
    int failAt;         // 0: no failure
    int written;
    int boxes;
    const char* listed;  // in the last message
  } cases[] = {
      {"the same keys again", 1, 3, false, 0, 0, 1, "1 - 3"},
      {"a tool-type-5 row that differs only in H", 2, 2, true, 0, 1, 0, nullptr},
      // Row 1 is already of Steel 1 (skipped), row 2 is written, row 3 refused: two messages.
      {"the second write fails", 1, 3, true, 2, 1, 2, "refused: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    CopyRows data;
    // A Steel 1 row equal to the Alu 1 row but for H.
    data.t.AddTurn(data.t.steel1, 5, 2, 4, 0.05, 300, 0, 0.2, u"bore");
    data.t.Settle();
    TurnHost host(data.t.counting.get());
    SelectTurnRows(host, c.first, c.last);
    ModalRunner::Expect([&](ModalContext& ctx) {
      if (c.toSteel1) {
        PickInTurnDialog(ctx, 1, u"Steel");
        PickInTurnDialog(ctx, 2, u"Steel 1");
      }
      // The failure is armed inside the dialog, just before OK. The extra row was added through
      // `real`, so the count starts at 0, and failAt 2 hits row 3, as the skipped row 1 causes no
      // write.
      if (c.failAt) {
        data.t.counting->failOn = "SetTurnOperationCost";
        data.t.counting->failAt = c.failAt;
      }
      ::SendMessageW(ctx.Window(), WM_COMMAND, IDOK, 0);
    });
    std::vector<std::string> boxes;
    mtetest::AnswerBoxes(boxes, c.boxes);
    host.page.OpenCopyAsDialog(1, 0);
    data.t.counting->failOn.clear();
    ASSERT_EQ(boxes.size(), static_cast<size_t>(c.boxes));
    if (c.listed) {
      EXPECT_NE(boxes.back().find(c.listed), std::string::npos) << boxes.back();
    }
    // Four rows are there beforehand: the three seeded ones and the extra Steel 1 row. A refused
    // or skipped row adds nothing.
    EXPECT_EQ(data.t.Rows().size(), 4u + c.written);
    // Unlike a failed edit or paste in the page, a partly refused copy keeps the rows already
    // written. The one step is there even when every row was skipped.
    EXPECT_EQ(data.t.real->GetUndoCount(), 1) << "the dialog's run is one step";
  }
}

TEST(TurnCopyAsModifyTab, PicturesOfTheDialogMatchTheirReferences) {
  processgridtest::AtBothDpis("TurnCopyAsModifyTab", [](const std::string& name, auto scaled) {
    Environment environment;
    CopyRows data;
    mrv::ui::TextMeasure::SetRealFonts();
    TurnHost host(data.t.counting.get(), 1, scaled(1200), scaled(640), LibraryModule());
    SelectTurnRows(host, 1, 3);
    ModalRunner::Expect([&](ModalContext& ctx) {
      ::UpdateWindow(ctx.Window());
      // The picture has to be taken in here, while the dialog is still open and after its pending
      // painting was carried out.
      processgridtest::CheckPicture(ctx.Window(), name);
      // Cancel closes the dialog without copying, so that OpenCopyAsDialog returns and the test
      // can end.
      ctx.Click(IDCANCEL);
    });
    host.page.OpenCopyAsDialog(1, 0);
  });
}

}  // namespace TurnTabTestFile
