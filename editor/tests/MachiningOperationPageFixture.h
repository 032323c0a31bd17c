// What the drill and mill page tests and the machine main grid tests share: their language module
// (tests/data/MachiningOperationPagesResU.mrvres), a machining template built through the store (two
// classes from two material databases, a material without a block, two drilling machines and one milling
// machine), a wrapper that fails on a chosen call and counts the calls it sees, the sqlite3 command line
// to read a saved file, and the cell helpers that drive a grid through the window layer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MachiningTemplateForwarder.h"
#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "grid/CGXGridWnd.h"
#include "ui/TestInput.h"
#include "ui/res/Resources.h"

namespace Weldment::machiningoperationpagefixture {

// The language module of these tests, loaded once.
inline HINSTANCE OperationPageTexts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/MachiningOperationPagesResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// Forwards every call to the real template; counts the drill and mill calls by name and throws
// TemplateErrorException on the chosen one (its `failAt`-th call, 1 = the first) while `failOn` is set.
class CountingTemplate : public tests::ForwardingMachiningTemplate {
 public:
  explicit CountingTemplate(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}

  std::map<std::string, int> counts;
  std::string failOn;
  int failAt = 1;
  int Count(const std::string& name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  // The number of store reads and writes seen, all names together.
  int Total() const {
    int total = 0;
    for (const auto& [name, count] : counts) total += count;
    return total;
  }

  void PushUndoPoint() override { See("PushUndoPoint"); Inner().PushUndoPoint(); }
  void Undo(SqlValue* description) override { See("Undo"); Inner().Undo(description); }
  std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() override { See("GetTemplateInfo"); return Inner().GetTemplateInfo(); }
  mvmIdNameReader GetBlockMaterialClasses() override { See("GetBlockMaterialClasses"); return Inner().GetBlockMaterialClasses(); }
  mvmIdNameReader GetBlockMaterialsOfClass(int32_t classId) override {
    See("GetBlockMaterialsOfClass");
    return Inner().GetBlockMaterialsOfClass(classId);
  }
  mvmReader<mvmMachineInfo> GetMachinesOfType(int32_t bit) override { See("GetMachinesOfType"); return Inner().GetMachinesOfType(bit); }
  mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                                int32_t toolType) override {
    See("GetDrillOperationCostTable");
    return Inner().GetDrillOperationCostTable(classId, materialId, machineId, toolType);
  }
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                              int32_t toolType, int32_t surfaceFinish) override {
    See("GetMillOperationCostTable");
    return Inner().GetMillOperationCostTable(classId, materialId, machineId, toolType, surfaceFinish);
  }
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostById(int32_t costId) override {
    See("GetDrillCostById");
    return Inner().GetDrillCostById(costId);
  }
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostById(int32_t costId) override {
    See("GetMillCostById");
    return Inner().GetMillCostById(costId);
  }
  bool DrillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType, double D,
                                   double Fr, double S) override {
    See("DrillOperationCostRowExists");
    return Inner().DrillOperationCostRowExists(classId, materialId, machineId, toolType, D, Fr, S);
  }
  bool MillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                  int32_t surfaceFinish, double D, double Fr, double S, double depth,
                                  double ratio) override {
    See("MillOperationCostRowExists");
    return Inner().MillOperationCostRowExists(classId, materialId, machineId, toolType, surfaceFinish, D, Fr, S,
                                              depth, ratio);
  }
  bool MillOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId, int32_t toolType,
                                   int32_t surfaceFinish, double D, double Fr, double S, double depth, double r,
                                   double ratio) override {
    See("MillOperationCostRowExists2");
    return Inner().MillOperationCostRowExists2(classId, materialId, machineId, toolType, surfaceFinish, D, Fr, S,
                                               depth, r, ratio);
  }
  int32_t GetStockTypeId(int32_t stockType) override { See("GetStockTypeId"); return Inner().GetStockTypeId(stockType); }
  void SetDrillOperationCost(mvmDrillMachineCostInfo& cost) override {
    See("SetDrillOperationCost");
    Inner().SetDrillOperationCost(cost);
  }
  void SetMillOperationCost(mvmMillMachineCostInfo& cost) override {
    See("SetMillOperationCost");
    Inner().SetMillOperationCost(cost);
  }
  void DeleteDrillOperationCost(int32_t id) override { See("DeleteDrillOperationCost"); Inner().DeleteDrillOperationCost(id); }
  void DeleteMillOperationCost(int32_t id) override { See("DeleteMillOperationCost"); Inner().DeleteMillOperationCost(id); }
  void SetCutOperationCost(mvmCutMachineCostInfo& cost) override {
    See("SetCutOperationCost");
    Inner().SetCutOperationCost(cost);
  }
  void DeleteCutOperationCost(int32_t id) override { See("DeleteCutOperationCost"); Inner().DeleteCutOperationCost(id); }
  mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                            int32_t thicknessId) override {
    See("GetCutOperationCostTable");
    return Inner().GetCutOperationCostTable(classId, materialId, machineId, thicknessId);
  }
  void SetEndCutOperationCost(mvmEndCutOperationCostFullInfo& cost) override {
    See("SetEndCutOperationCost");
    Inner().SetEndCutOperationCost(cost);
  }
  void DeleteEndCutOperationCost(int32_t id) override {
    See("DeleteEndCutOperationCost");
    Inner().DeleteEndCutOperationCost(id);
  }
  mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t classId, int32_t specificId,
                                                                        int32_t machineId) override {
    See("GetEndCutOperationCostTable");
    return Inner().GetEndCutOperationCostTable(classId, specificId, machineId);
  }

 private:
  void See(const char* name) {
    const int count = ++counts[name];
    if (!failOn.empty() && failOn == name && count == failAt) throw TemplateErrorException(std::string("failing ") + name);
  }
};

// A new machining template of the store with the fixture's data, seen through a counting wrapper:
//   class "Steel" of database "LibA": materials "Steel 1" (block) and "Steel 2" (block);
//   class "Alu" of database "LibB": material "Alu 1" (block);
//   material "Steel bare" of class "Steel" without a block;
//   drilling machines "Drill B" and "Drill A" (added in that order), milling machine "Mill A".
// The data are the template's base: nothing of them can be undone.
struct OperationPageTemplate {
  OperationPageTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    real = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(real, nullptr);
    counting = std::make_unique<CountingTemplate>(real);
    blockStockTypeId = real->GetStockTypeId(1);
    steel1 = AddBlock(u"LibA", u"Steel", u"Steel 1");
    steel2 = AddBlock(u"LibA", u"Steel", u"Steel 2");
    alu1 = AddBlock(u"LibB", u"Alu", u"Alu 1");
    steelClass = real->GetMaterialClassIdInDatabase(u"LibA", u"Steel");
    aluClass = real->GetMaterialClassIdInDatabase(u"LibB", u"Alu");
    steelBare = AddMaterialWithoutBlock(u"LibA", u"Steel", u"Steel bare");
    drillB = AddMachine(u"Drill B", 1);
    drillA = AddMachine(u"Drill A", 1);
    millA = AddMachine(u"Mill A", 2);
    Settle();
  }

  // The material id of a new block (class and material made with it).
  int32_t AddBlock(const char16_t* database, const char16_t* className, const char16_t* material) {
    mvmBlockFullInfo block;
    block.material_db_name = database;
    block.general_name = className;
    block.specific_name = material;
    block.name = material;
    block.stock_type_id = blockStockTypeId;
    block.cost = 2.5;
    real->AddBlock(block);
    return MaterialIdOf(className, material);
  }
  int32_t AddMaterialWithoutBlock(const char16_t* database, const char16_t* className, const char16_t* material) {
    mvmMaterialFullInfo info;
    info.material_db_name = database;
    info.general_name = className;
    info.specific_name = material;
    info.name = material;
    real->SetMaterial(info, 0, 1);
    return info.id;
  }
  int32_t AddMachine(const char16_t* name, int32_t kinds) {
    mvmMachineInfo machine;
    machine.name = name;
    machine.operation_type = kinds;
    machine.machine_cost = 50;
    machine.labor_cost = 30;
    machine.max_rpm = 8000;
    machine.setup_time = 1;
    machine.orientation_time = 0.25;
    machine.setup_distribution = 0;
    real->SetMachine(machine);
    return machine.id;
  }
  int32_t MaterialIdOf(const char16_t* className, const char16_t* material) {
    const int32_t classId = real->GetMaterialClassId(className);
    auto reader = real->GetBlockMaterialsOfClass(classId);
    while (auto row = reader ? reader->GetNext() : nullptr)
      if (row->second == CString(material)) return row->first;
    return 0;
  }
  // A drill cost row on a material's block stock type; its id.
  int32_t AddDrill(int32_t materialId, int32_t machineId, int32_t toolType, double D, double Fr, double S,
                   const char16_t* comments = u"") {
    mvmDrillMachineCostInfo cost;
    cost.material_id = materialId;
    cost.stock_type_id = blockStockTypeId;
    cost.machine_id = machineId;
    cost.tool_type = toolType;
    cost.D = D;
    cost.Fr = Fr;
    cost.S = S;
    cost.comments = comments;
    real->SetDrillOperationCost(cost);
    return cost.id;
  }
  int32_t AddMill(int32_t materialId, int32_t machineId, int32_t toolType, int32_t finish, double D, double Fr,
                  double S, double depth, double r, double ratio, const char16_t* comments = u"") {
    mvmMillMachineCostInfo cost;
    cost.material_id = materialId;
    cost.stock_type_id = blockStockTypeId;
    cost.machine_id = machineId;
    cost.tool_type = toolType;
    cost.surface_finish = finish;
    cost.D = D;
    cost.Fr = Fr;
    cost.S = S;
    cost.depth = depth;
    cost.r = r;
    cost.tool_engagement_ratio = ratio;
    cost.comments = comments;
    real->SetMillOperationCost(cost);
    return cost.id;
  }
  // What was added so far becomes the base of the template (no undo step, undo count 0).
  void Settle() {
    real->PushUndoPoint();
    real->ClearUndoHistory();
  }
  int DrillRowCount() {
    int count = 0;
    auto reader = real->GetDrillOperationCostTable(0, 0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  int MillRowCount() {
    int count = 0;
    auto reader = real->GetMillOperationCostTable(0, 0, 0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  // Saves the template to a private file and answers its path.
  std::filesystem::path SaveCopy(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("mteoperationpages-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    std::filesystem::remove(file);
    real->SaveAs(CString::FromUtf8(file.string()), false, true);
    return file;
  }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* real = nullptr;
  std::unique_ptr<CountingTemplate> counting;
  int32_t blockStockTypeId = 0;
  int32_t steelClass = 0, aluClass = 0;
  int32_t steel1 = 0, steel2 = 0, alu1 = 0, steelBare = 0;
  int32_t drillA = 0, drillB = 0, millA = 0;
};

// Runs the sqlite3 command line on a file; what it printed, without the last line break.
inline std::string SqliteOutput(const std::filesystem::path& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The centre of a cell in screen coordinates.
inline POINT OperationCellPoint(const CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  const CRect rect = grid.CalcRectFromRowCol(r, c);
  return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

inline void ClickOperationCell(CGXGridWnd& grid, ROWCOL r, ROWCOL c) {
  mrv::ui::TestInput::ClickAt(OperationCellPoint(grid, r, c));
}

// Types into a cell through the keyboard and ends the edit with Tab.
inline void TypeIntoCell(CGXGridWnd& grid, ROWCOL r, ROWCOL c, const char16_t* text) {
  grid.SetCurrentCell(r, c);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_TAB);
}

}  // namespace Weldment::machiningoperationpagefixture
