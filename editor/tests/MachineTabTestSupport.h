// Fixtures of the machine page tests: their language module (tests/data/MachineTabResU.mrvres), a real
// machining template of the store behind a spy that logs the machine calls in order, and the page in a
// top-level host window, driven through the window layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CuttingGridDialog.h"
#include "EndCutMachineGridDialog.h"
#include "MachineTab.h"
#include "MachiningGridDialog.h"
#include "MoldGridDialog.h"
#include "MachiningTemplateForwarder.h"
#include "MachiningTemplateInterface.h"
#include "ProcessGridFixture.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment::machinetabtest {

// The module is loaded by the first call and kept for the whole run. A failed load is reported
// once, in the test that happens to call first; later callers get the same null handle without a
// new message. Without MRV_TEST_DATA the file is looked for in the current directory.
inline HINSTANCE Texts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/MachineTabResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The radio images of the process grid tests and check-box images: a square, ticked when checked.
inline std::shared_ptr<mtetest::FakeResourceManager> GridImages() {
  // Starts from the radio images' manager and adds to it, so one manager serves both kinds of
  // image.
  auto manager = processgridtest::RadioImages();
  for (bool checked : {true, false}) {
    const CString name = checked ? CString(u"CheckBoxChecked") : CString(u"CheckBoxUnchecked");
    manager->Add(name, 13, 13);
    auto* image = dynamic_cast<ResourceImageInterface*>(manager->GetResource(name).get());
    std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        // The images are 13 by 13, so the frame lies on indices 0 and 12.
        const bool border = x == 0 || y == 0 || x == 12 || y == 12;
        // The tick is a V two pixels thick. For x from 3 to 5 the two conditions come down to y ==
        // x + 1 and y == x; for x from 6 to 9 to y == 13 - x and y == 12 - x. It runs from (3, 3)
        // down to (6, 7) and up again to (9, 3), so it never touches the frame.
        const bool tick = checked && x >= 3 && x <= 9 && (y == 10 - (x >= 6 ? x - 6 + 3 : 9 - x + 0) || y == 9 - (x >= 6 ? x - 6 + 3 : 9 - x));
        // The colours are given as alpha, red, green, blue: an opaque dark grey frame and a blue
        // tick. Other pixels are left as the manager made them.
        if (border) bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
        else if (tick) bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
      }
  }
  return manager;
}

// The process grids' environment with the check-box images added.
struct Environment : processgridtest::Environment {
  // The base environment is complete before this scope is built, and the scope is destroyed before
  // the base. The services given here therefore nest inside those of the process grid tests.
  Environment() : images({GridImages(), nullptr, std::make_shared<mtetest::FakeUnitSystem>(), processgridtest::Texts()}) {}
  mtetest::ServicesScope images;
};

// Forwards every call to the real template and logs the calls of the machine tables by name.
class SpyTemplate : public tests::ForwardingMachiningTemplate {
 public:
  // The real template stays its owner's.
  explicit SpyTemplate(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}
  // Names in the order of the calls. Only the overrides below add to it, so other template methods
  // leave no trace here.
  std::vector<std::string> calls;
  // Every logged call throws TemplateErrorException while set.
  bool failLogged = false;
  // Joins the names with single spaces, for example "PushUndoPoint SetMachine", so a test can
  // compare a whole sequence with one string. No calls give an empty string.
  std::string Calls() const {
    std::string out;
    for (const std::string& call : calls) out += (out.empty() ? "" : " ") + call;
    return out;
  }

  // Each override logs first and forwards second. With failLogged set, Log throws before the
  // forwarding, so the real template stays unchanged although the call appears in the log.
  void PushUndoPoint() override { Log(u"PushUndoPoint"); Inner().PushUndoPoint(); }
  int32_t GetUndoCount() override { Log(u"GetUndoCount"); return Inner().GetUndoCount(); }
  void Undo(SqlValue* description) override { Log(u"Undo"); Inner().Undo(description); }
  void SetDefaultCutId(int32_t cutId) override { Log(u"SetDefaultCutId"); Inner().SetDefaultCutId(cutId); }
  void SetCutOperation(mvmCutMachineInfo& machine) override { Log(u"SetCutOperation"); Inner().SetCutOperation(machine); }
  void SetMachine(mvmMachineInfo& machine) override { Log(u"SetMachine"); Inner().SetMachine(machine); }
  void DeleteMachine(int32_t id) override { Log(u"DeleteMachine"); Inner().DeleteMachine(id); }
  void DeleteCutOperation(int32_t id) override { Log(u"DeleteCutOperation"); Inner().DeleteCutOperation(id); }
  int32_t GetDefaultCutId() override { Log(u"GetDefaultCutId"); return Inner().GetDefaultCutId(); }
  // For the methods that return a reader, the log shows that the reader was asked for, not how
  // many records were then read from it.
  mvmReader<mvmCutMachineInfo> GetCutOperations() override { Log(u"GetCutOperations"); return Inner().GetCutOperations(); }
  mvmReader<mvmMachineInfo> GetMachines() override { Log(u"GetMachines"); return Inner().GetMachines(); }
  bool CutOperationNameExists(const CString& name) override { Log(u"CutOperationNameExists"); return Inner().CutOperationNameExists(name); }
  bool MachineNameExists(const CString& name) override { Log(u"MachineNameExists"); return Inner().MachineNameExists(name); }
  bool MachineHasDrillCosts(int32_t machineId) override { Log(u"MachineHasDrillCosts"); return Inner().MachineHasDrillCosts(machineId); }
  bool MachineHasMillCosts(int32_t machineId) override { Log(u"MachineHasMillCosts"); return Inner().MachineHasMillCosts(machineId); }
  bool MachineHasTurnCosts(int32_t machineId) override { Log(u"MachineHasTurnCosts"); return Inner().MachineHasTurnCosts(machineId); }
  // End-cut machines use the same record type as the cutting machines but have methods of their
  // own, so the logged name tells which of the two tables was addressed.
  void SetEndCutMachine(mvmCutMachineInfo& machine) override { Log(u"SetEndCutMachine"); Inner().SetEndCutMachine(machine); }
  mvmReader<mvmCutMachineInfo> GetEndCutMachines() override { Log(u"GetEndCutMachines"); return Inner().GetEndCutMachines(); }
  int32_t GetEndCutDefaultMachineId() override { Log(u"GetEndCutDefaultMachineId"); return Inner().GetEndCutDefaultMachineId(); }
  void SetEndCutDefaultMachineId(int32_t id) override { Log(u"SetEndCutDefaultMachineId"); Inner().SetEndCutDefaultMachineId(id); }
  void DeleteEndCutMachine(int32_t id) override { Log(u"DeleteEndCutMachine"); Inner().DeleteEndCutMachine(id); }
  bool EndCutMachineNameExists(const CString& name) override { Log(u"EndCutMachineNameExists"); return Inner().EndCutMachineNameExists(name); }
  // Mold calls log the flag: "SetMoldMachine(1)".
  mvmReader<MoldMachineInfo> GetMoldMachines(bool plastic) override { Log(u"GetMoldMachines", plastic); return Inner().GetMoldMachines(plastic); }
  // The flag picks the plastic or the casting table and is logged with the name, as both tables
  // share these methods.
  void SetMoldMachine(MoldMachineInfo& machine, bool plastic) override { Log(u"SetMoldMachine", plastic); Inner().SetMoldMachine(machine, plastic); }
  void DeleteMoldMachine(int32_t id, bool plastic) override { Log(u"DeleteMoldMachine", plastic); Inner().DeleteMoldMachine(id, plastic); }
  bool MoldMachineNameExists(const CString& name, bool plastic) override { Log(u"MoldMachineNameExists", plastic); return Inner().MoldMachineNameExists(name, plastic); }
  int32_t GetMoldDefaultMachineId(bool plastic) override { Log(u"GetMoldDefaultMachineId", plastic); return Inner().GetMoldDefaultMachineId(plastic); }
  void SetMoldDefaultMachineId(int32_t id, bool plastic) override { Log(u"SetMoldDefaultMachineId", plastic); Inner().SetMoldDefaultMachineId(id, plastic); }
  mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() override { Log(u"GetAdditiveMfgMachines"); return Inner().GetAdditiveMfgMachines(); }
  void SetAdditiveMfgMachine(AdditiveMachineInfo& machine) override { Log(u"SetAdditiveMfgMachine"); Inner().SetAdditiveMfgMachine(machine); }
  void DeleteAdditiveMfgMachine(int32_t id) override { Log(u"DeleteAdditiveMfgMachine"); Inner().DeleteAdditiveMfgMachine(id); }
  bool AdditiveMfgMachineNameExists(const CString& name) override { Log(u"AdditiveMfgMachineNameExists"); return Inner().AdditiveMfgMachineNameExists(name); }
  int32_t GetAdditiveDefaultMachineId() override { Log(u"GetAdditiveDefaultMachineId"); return Inner().GetAdditiveDefaultMachineId(); }
  void SetAdditiveDefaultMachineId(int32_t id) override { Log(u"SetAdditiveDefaultMachineId"); Inner().SetAdditiveDefaultMachineId(id); }

 private:
  // The plain Log adds the entry and the flag is then appended to it. When failLogged is set, the
  // plain Log throws first, so the entry stays without its "(1)" or "(0)".
  void Log(const char16_t* name, bool plastic) {
    Log(name);
    calls.back() += plastic ? "(1)" : "(0)";
  }
  // The entry is stored before the throw, so a call made to fail can still be found in the log.
  void Log(const char16_t* name) {
    calls.push_back(CString(name).ToUtf8());
    if (failLogged) throw TemplateErrorException("spy failure");
  }
};

// A new machining template of the store, seen through the spy.
struct SpiedTemplate {
  // The store's own destroy function is the manager's deleter. The null check is a non-fatal
  // EXPECT because gtest's fatal assertions cannot be used in a constructor.
  SpiedTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    // The manager hands out the general template interface, so the machining side has to be
    // reached with a cast. The pointer owns nothing; the template belongs to made.
    real = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(real, nullptr);
    spy = std::make_unique<SpyTemplate>(real);
  }
  // This and the other Add helpers write to the real template and not through the spy, so
  // preparing data leaves the log empty. The id returned is the one in the record after the store
  // has taken it by reference.
  int32_t AddMachine(const char16_t* name, int32_t kinds, double setupTime = 1.5) {
    mvmMachineInfo machine;
    machine.name = name;
    machine.operation_type = kinds;
    machine.machine_cost = 50;
    machine.labor_cost = 30;
    machine.max_rpm = 8000;
    machine.setup_time = setupTime;
    machine.orientation_time = 0.25;
    machine.setup_distribution = 1;
    real->SetMachine(machine);
    return machine.id;
  }
  // The flag picks the table: a machine added with endCut true goes to the end-cut machines only,
  // and otherwise to the cutting machines only.
  int32_t AddCutMachine(const char16_t* name, bool endCut) {
    mvmCutMachineInfo machine;
    machine.name = name;
    machine.machine_cost = 40;
    machine.labor_cost = 20;
    machine.load_unload_time = 0.5;
    machine.setup_time = 2;
    machine.setup_distribution = 0;
    if (endCut) real->SetEndCutMachine(machine);
    else real->SetCutOperation(machine);
    return machine.id;
  }
  // The flag decides between the plastic and the casting table. Tonnage and load time are
  // parameters so that a test can show particular numbers, such as 1.23456 in the picture test.
  int32_t AddMoldMachine(const char16_t* name, bool plastic, double tonnage = 250, double loadTime = 0.5) {
    MoldMachineInfo machine;
    machine.name = name;
    machine.machine_cost = 70;
    machine.labor_cost = 25;
    machine.load_unload_time = loadTime;
    machine.operation_setup_time = 3;
    machine.setup_distribution = 1;
    machine.clamping_tonnage = tonnage;
    real->SetMoldMachine(machine, plastic);
    return machine.id;
  }
  // Only the name and the setup time vary; the other values are fixed so that the rows look the
  // same in every run.
  int32_t AddAdditiveMachine(const char16_t* name, double setupTime = 1.5) {
    AdditiveMachineInfo machine;
    machine.name = name;
    machine.boundingbox_x = 250;
    machine.boundingbox_y = 210;
    machine.boundingbox_z = 200;
    machine.feed_rate = 60;
    machine.layer_height = 0.2;
    machine.machine_cost = 12;
    machine.labor_cost = 30;
    machine.load_unload_time = 0.25;
    machine.operation_setup_time = setupTime;
    machine.setup_distribution = 0;
    real->SetAdditiveMfgMachine(machine);
    return machine.id;
  }
  // Reads past the spy, so checking the stored records after a step does not add to the calls
  // being checked.
  std::vector<MoldMachineInfo> MoldMachines(bool plastic) {
    return Machining::ReadMachineRecords<MoldMachineInfo>(real->GetMoldMachines(plastic));
  }
  std::vector<AdditiveMachineInfo> AdditiveMachines() {
    return Machining::ReadMachineRecords<AdditiveMachineInfo>(real->GetAdditiveMfgMachines());
  }
  // A stock block of class Steel; the id of its material.
  int32_t AddSteelBlock() {
    mvmBlockFullInfo block;
    block.material_db_name = u"Lib";
    block.general_name = u"Steel";
    block.specific_name = u"Steel 1";
    block.name = u"Steel block";
    block.stock_type_id = 1;
    block.cost = 1.0;
    real->AddBlock(block);
    // The material id is not taken from the block but looked up: class name to class id, then the
    // first material of that class. A missing reader or an empty class gives 0.
    auto reader = real->GetBlockMaterialsOfClass(real->GetMaterialClassId(u"Steel"));
    auto first = reader ? reader->GetNext() : nullptr;
    return first ? first->first : 0;
  }
  // The rows differ only in D, which counts up from 5.0: three rows get 5.0, 6.0 and 7.0. The
  // machine and material ids must come from records added before.
  void AddDrillCosts(int32_t machineId, int32_t materialId, int rows) {
    for (int i = 0; i < rows; ++i) {
      mvmDrillMachineCostInfo cost;
      cost.material_id = materialId;
      cost.stock_type_id = 1;
      cost.machine_id = machineId;
      cost.tool_type = 1;
      cost.D = 5.0 + i;
      cost.Fr = 0.1;
      cost.S = 80.0;
      real->SetDrillOperationCost(cost);
    }
  }
  // The rows added so far become the template's base: nothing of them can be undone.
  void Settle() {
    // The order matters: the history is cleared after the undo point is pushed, so that this point
    // is dropped with the others. Both calls go past the spy and are not logged.
    real->PushUndoPoint();
    real->ClearUndoHistory();
  }
  // Reads the cost table to its end and counts the records, with the machine id as the only key
  // that is not 0. A missing reader counts as 0 rows.
  int DrillRows(int32_t machineId) {
    int count = 0;
    auto reader = real->GetDrillOperationCostTable(0, 0, machineId, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  std::vector<mvmMachineInfo> Machines() {
    // One record variable is reused for each read, and push_back stores a copy of it. A missing
    // reader gives an empty list.
    std::vector<mvmMachineInfo> out;
    auto reader = real->GetMachines();
    mvmMachineInfo m;
    while (reader && reader->ReadNext(m)) out.push_back(m);
    return out;
  }
  // Returns one table per call, so a test can check that a change to the end-cut machines left the
  // cutting machines alone, and the reverse.
  std::vector<mvmCutMachineInfo> CutMachines(bool endCut) {
    std::vector<mvmCutMachineInfo> out;
    auto reader = endCut ? real->GetEndCutMachines() : real->GetCutOperations();
    mvmCutMachineInfo m;
    while (reader && reader->ReadNext(m)) out.push_back(m);
    return out;
  }

  // Members are destroyed from the last to the first: the spy goes first, then the template, and
  // the manager that made it last. Keep this order when adding members.
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  // Points into the object owned by made, so it must not be deleted or used after this fixture is
  // gone.
  MachiningTemplateInterface* real = nullptr;
  // Tests hand this to the page in place of real; its no-op deleter leaves the template to made.
  std::unique_ptr<SpyTemplate> spy;
};

// The machine page in a top-level host, made as the document makes it, with the template and settings.
struct PageHost {
  // Width and height are those of the page window, not of the host. On return the page exists and
  // has its template and settings, but it is hidden and its tables are empty until Show().
  explicit PageHost(MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1100, int height = 500)
      : page(nullptr, u"Machines", nullptr, Texts(), Texts()) {
    // The grid library has to be initialised before the page creates its boxes and their grids.
    GXInit();
    mrv::res::DialogLayout layout;
    // The host is visible from the start, because a child cannot appear on screen while its parent
    // is hidden. The page's own ShowWindow then decides whether it is seen.
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    // Replaces the size given in dialog units with pixels, 40 more than the page each way, so the
    // page fits inside the host at its first size.
    host.MoveWindow(10, 10, width + 40, height + 40);
    // Must be in place before Create, so that resources are taken from the test module while the
    // page and its boxes are being made.
    mvuResourceScope scope(Texts());
    page.Create(Machining::MachineTab::kDialogId, &host);
    page.MoveWindow(0, 0, width, height);
    // Hiding comes before the template is handed over, so that the first fill happens in Show()
    // and a test can look at the empty tables before it.
    page.ShowWindow(SW_HIDE);
    // Has to follow Create: the page ignores a template or settings given before its window
    // exists.
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    mrv::ui::TestInput::Reset();
  }
  // Destroying the host's window takes the page's window with it. This happens in the destructor
  // body, while both dialog objects are still alive to receive their last messages. The check
  // covers a test that has already destroyed the host.
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  // The show message is handled inside the ShowWindow call, so the tables are filled on return and
  // no message loop is needed.
  void Show() { page.ShowWindow(SW_SHOW); }
  // The accessors here dereference without a check. They rely on the constructor's Create having
  // made the boxes; before that the page returns null.
  Machining::MachiningGridDialog& Machining() { return *page.GetMachiningDialog(); }
  Machining::CuttingGridDialog& Cutting() { return *page.GetCuttingDialog(); }
  Machining::EndCutMachineGridDialog& EndCut() { return *page.GetEndCutDialog(); }
  Machining::MachineGrid& MachineGrid() { return Machining().GetMachineGrid(); }
  Machining::MoldGridDialog& Mold(bool plastic) {
    return plastic ? *page.GetPlasticMoldDialog() : *page.GetCastingMoldDialog();
  }
  Machining::AdditiveMfgGridDialog& Additive() { return *page.GetAdditiveDialog(); }

  // Declared before page, so the page object is destroyed first and its parent afterwards.
  CDialog host;
  Machining::MachineTab page;
};

// The centre of a cell in screen coordinates.
inline POINT CellPoint(const CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  // The rectangle is in the grid's client coordinates and reflects its present scrolling, so take
  // the point again after anything that moves the cells. Edges at 10 and 30 give 20 as the centre.
  const CRect rect = grid.CalcRectFromRowCol(r, c);
  return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// The click goes to a point on the screen, so the page must be shown and the cell in view.
inline void ClickCell(CGXGridWnd& grid, ROWCOL r, ROWCOL c) { mrv::ui::TestInput::ClickAt(CellPoint(grid, r, c)); }

// Types into a cell through the keyboard and moves on with Tab (which ends the edit).
inline void TypeAndTab(CGXGridWnd& grid, ROWCOL r, ROWCOL c, const char16_t* text) {
  // The cell is made current before the grid gets the focus, so the typed text starts the edit in
  // that cell. Without the final Tab the edit would stay open and the new value would not yet be
  // taken over.
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_TAB);
}

}  // namespace Weldment::machinetabtest
