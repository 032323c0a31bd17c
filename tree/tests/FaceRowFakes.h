// Fakes of a machined body's faces, end cuts, cut paths and library features and of the template rows their
// menus read, on the mill rows' fake body: every changing call goes to the row tests' ordered log.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MillRowFakes.h"
#include "NeutralHoleRows.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmEndCutOperationCostFullInfo.h"
#include "mvmEndCutOperationCostInfo.h"
#include "mvmLibraryFeatureCostInfo.h"
#include "mvmTurnMachineCostInfo.h"

namespace rowtest {

// The mill template plus: lathe 5 "Lathe A" with facing rows 51 (H 2) and 52 (H 3, "insert") of finish 1;
// cut rows; end-cut machines; library prices. Each table is what the cases set.
class FaceTemplate : public MillTemplate {
 public:
  // Only material 7 has a lathe. Other materials get a null reader, which differs from a reader
  // without rows, so callers must test the pointer first.
  mvmIdNameReader GetTurnMachinesOfMaterial(int32_t materialId) override {
    if (materialId != 7) return nullptr;
    return std::make_unique<VectorReader<std::pair<int32_t, CString>>>(
        std::vector<std::pair<int32_t, CString>>{{5, u"Lathe A"}});
  }
  // Returns a reader in each case. When one of the five keys does not match, the reader is empty
  // instead of null.
  mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                             int32_t toolType, int32_t finish) override {
    std::vector<mvmTurnMachineCostInfo> rows;
    if (classId == 3 && materialId == 7 && machineId == 5 && toolType == 3 && finish == 1) rows = TurnRows();
    return std::make_unique<VectorReader<mvmTurnMachineCostInfo>>(rows);
  }
  // Looks the row up by id among the same rows the table serves, and hands out a copy the caller
  // owns. Id 52 with material 7 gives the row with H 3; id 52 with another material gives null.
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t id, int32_t materialId) override {
    for (const mvmTurnMachineCostInfo& row : TurnRows())
      if (row.id == id && materialId == 7) return std::make_unique<mvmTurnMachineCostInfo>(row);
    return nullptr;
  }
  // Splits by tool type: type 3 is answered here and the other types go to the mill template. For
  // type 3, class 3, material 7, machine 1 and finish 2 together give the first mill row, and
  // other combinations give an empty reader.
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                             int32_t toolType, int32_t finish) override {
    if (toolType != 3) return MillTemplate::GetMillOperationCostTable(classId, materialId, machineId, toolType, finish);
    std::vector<mvmMillMachineCostInfo> rows;
    if (classId == 3 && materialId == 7 && machineId == 1 && finish == 2) rows = {Rows()[0]};
    return std::make_unique<VectorReader<mvmMillMachineCostInfo>>(rows);
  }
  // The arguments are logged but do not filter the rows. Logging comes before the null check, so a
  // test sees the query even when cutReader is false and no reader is returned.
  mvmReader<mvmCutMachineCostInfo> GetCutOperationCostTable(int32_t classId, int32_t materialId, int32_t operation,
                                                           int32_t thicknessId) override {
    Log("template.GetCutOperationCostTable(" + std::to_string(classId) + "," + std::to_string(materialId) + "," +
        std::to_string(operation) + "," + std::to_string(thicknessId) + ")");
    if (!cutReader) return nullptr;
    return std::make_unique<VectorReader<mvmCutMachineCostInfo>>(cutRows);
  }
  // Returns a copy of the stored operation, or null for an id that was not added. Tests rely on
  // the null to describe a cut row whose operation is gone.
  std::unique_ptr<mvmCutMachineInfo> GetCutOperation(int32_t id) override {
    auto it = operations.find(id);
    return it == operations.end() ? nullptr : std::make_unique<mvmCutMachineInfo>(it->second);
  }
  // The three keys are ignored. A false endCutReader gives a null reader, while an empty
  // endCutRows gives a reader without rows; the menu tests use both.
  mvmReader<mvmEndCutOperationCostFullInfo> GetEndCutOperationCostTable(int32_t, int32_t, int32_t) override {
    if (!endCutReader) return nullptr;
    return std::make_unique<VectorReader<mvmEndCutOperationCostFullInfo>>(endCutRows);
  }
  // End-cut machines and cut operations share the operations map, so AddOperation serves both
  // kinds of row and their ids must not collide within one test.
  std::unique_ptr<mvmCutMachineInfo> GetEndCutMachine(int32_t id) override { return GetCutOperation(id); }
  // Null stands for a machine without cutting data. The second key is ignored, and just the
  // machine id and surface speed of the new row are set.
  std::unique_ptr<mvmEndCutOperationCostInfo> GetEndCutOperationCost(int32_t machineId, int32_t) override {
    auto it = speeds.find(machineId);
    if (it == speeds.end()) return nullptr;
    auto row = std::make_unique<mvmEndCutOperationCostInfo>();
    row->id_machine = machineId;
    row->surface_speed = it->second;
    return row;
  }
  // The reader is non-null even when no library rows are set, so there is no null-reader case for
  // library features here.
  mvmReader<mvmLibraryFeatureCostInfo> GetLibraryFeatureCostTable(int32_t, int32_t, int32_t) override {
    return std::make_unique<VectorReader<mvmLibraryFeatureCostInfo>>(libraryRows);
  }
  // Builds the rows afresh on each call, so a caller may change its copy without touching what
  // later calls return.
  static std::vector<mvmTurnMachineCostInfo> TurnRows() {
    std::vector<mvmTurnMachineCostInfo> rows(2);
    rows[0].id = 51, rows[0].H = 2.0, rows[0].tool_type = 3;
    rows[1].id = 52, rows[1].H = 3.0, rows[1].tool_type = 3, rows[1].comments = u"insert";
    return rows;
  }
  // A cut row priced from operation `operation` at `timePerLength`.
  void AddCutRow(int32_t id, int32_t operation, const char16_t* name, double timePerLength) {
    // The operation id goes into machine_id, the key by which the row's rates are looked up in
    // operations. Adding the row does not add the operation: without a matching AddOperation call
    // the row stays without rates.
    mvmCutMachineCostInfo row;
    row.id = id, row.machine_id = operation, row.machine_name = name, row.time_per_cut_length = timePerLength;
    cutRows.push_back(row);
  }
  // Adding the same id again replaces the earlier entry. The previews add both rates: 60 for the
  // machine and 30 for labor make the 90 per hour of the cut-path case.
  void AddOperation(int32_t id, const char16_t* name, double machineRate, double laborRate) {
    mvmCutMachineInfo info;
    info.id = id, info.name = name, info.machine_cost = machineRate, info.labor_cost = laborRate;
    operations[id] = info;
  }

  // False makes the matching table call return null instead of a reader.
  bool cutReader = true, endCutReader = true;
  std::vector<mvmCutMachineCostInfo> cutRows;
  std::map<int32_t, mvmCutMachineInfo> operations;
  std::vector<mvmEndCutOperationCostFullInfo> endCutRows;
  // Surface speed by machine id. A machine that has no entry here has no cutting data, even if it
  // is present in operations.
  std::map<int32_t, double> speeds;
  std::vector<mvmLibraryFeatureCostInfo> libraryRows;
};

// Options that answer the two library feature questions: whether the default cost is used, and how
// much it is. The 4.0 is the price the tests expect on the defaults entry, and use switches that
// entry on with 1.
class LibraryCostOption : public UndeterminedSlotsOption {
 public:
  int GetUseCustomLibraryFeatureCost() const override { return use; }
  double GetCustomLibraryFeatureCost() const override { return 4.0; }
  int use = 0;
};

class FaceBody : public MillBody {
 public:
  // The members are already built when this body runs, so faceTemplate is not null. The inherited
  // machining pointer and the typed pointer then share one template, and what a test sets through
  // faceTemplate is what the rows read.
  FaceBody() { machining = faceTemplate; }
  // Logged without converting anything: the fake face stays as it was, so a test can go on using
  // it.
  void ConvertFaceToEndCut(mvmFaceFeatInterface*) override { Log("body.ConvertFaceToEndCut"); }
  void RevertEndCutToFace(mvmEndCutFeatureInterface*) override { Log("body.RevertEndCutToFace"); }
  // Shows up as the last argument of the logged cut table query, (3,7,0,4).
  int32_t GetPlateThicknessId() override { return 4; }
  // The cut-path tests use 0 for a millimetre template and 3 for an inch template.
  int32_t GetTemplateLengthUnit() override { return lengthUnit; }
  // Points at a member, so the options live exactly as long as the body and the caller must not
  // delete them.
  CostingOptionsInterface* GetCostingOptions() override { return &libraryOption; }

  // Kept with its own type next to the inherited pointer, so that tests can fill the tables
  // without a cast.
  std::shared_ptr<FaceTemplate> faceTemplate = std::make_shared<FaceTemplate>();
  int32_t lengthUnit = 0;
  LibraryCostOption libraryOption;
};

// A face whose getters read public fields and whose changing calls only write to the log. A setter
// does not alter what the getters return, so one fixture can go through several picks from the
// same starting state. The standard passes are found by finish in ops, the added ones by key in
// extra.
class FakeFace : public FeatureBaseOf<mvmFaceFeatInterface> {
 public:
  FakeFace() { name = u"Face1", type = mvmFeatureTypeEnum::Facing; }
  // The reference argument is left untouched, so the caller has to initialize it.
  double GetPassVolume(int32_t, int32_t&) override { return 0; }
  bool IsIncluded() const override { return true; }
  CString GetCostText() const override { return u"face cost"; }
  void SetFeatureName(const CString& text) override { Log("face.SetName(" + U8(text) + ")"); }
  int32_t GetFinishLevel() const override { return level; }
  bool IsMissingCostData() const override { return missing; }
  void GetMachines(std::vector<std::pair<int32_t, CString>>& out) const override { out = machines; }
  void SetMachine(int32_t id) override { Log("face.SetMachine(" + std::to_string(id) + ")"); }
  void GetAddableFinishes(std::list<int>& out) const override { out = addable; }
  void AddAdditionalOperation(int32_t finish) override { Log("face.AddAdditionalOperation(" + std::to_string(finish) + ")"); }
  // Clears the caller's list first. Keys come out ascending because extra is a map: adding 9
  // before 4 still lists 4, 9.
  void GetAdditionalOperationKeys(std::list<int>& out) const override {
    out.clear();
    for (auto& [key, pass] : extra) out.push_back(key);
  }
  void RemoveAdditionalOperation(int32_t key) override { Log("face.RemoveAdditionalOperation(" + std::to_string(key) + ")"); }

  // The one lookup behind the standard pass getters. A finish without an entry gives null, and the
  // getters turn that into 0, false or an empty text. It uses find, so asking about a pass does
  // not create it.
  const FakePass* Op(int32_t f) const {
    auto it = ops.find(f);
    return it == ops.end() ? nullptr : &it->second;
  }
  // The same lookup for added passes, by key instead of finish. Key 12 may hold a pass of finish 3
  // and is still separate from ops[3].
  const FakePass* Extra(int32_t key) const {
    auto it = extra.find(key);
    return it == extra.end() ? nullptr : &it->second;
  }
  double GetOperationCost(int32_t f) const override { return Op(f) ? Op(f)->cost : 0.0; }
  // The op(...) prefix names the standard pass by finish; the added passes log extra(...) with
  // their key. The expected strings can therefore tell which of the two setter families a row
  // used.
  void SetOperationCost(int32_t f, double v) override { Log("face.op(" + std::to_string(f) + ").SetCost(" + Num(v) + ")"); }
  double GetOperationTime(int32_t f) const override { return Op(f) ? Op(f)->time : 0.0; }
  void SetOperationTime(int32_t f, double v) override { Log("face.op(" + std::to_string(f) + ").SetTime(" + Num(v) + ")"); }
  int32_t GetOperationCostRowId(int32_t f) const override { return Op(f) ? Op(f)->row : 0; }
  void SetOperationCostRow(int32_t f, int32_t r) override { Log("face.op(" + std::to_string(f) + ").SetRow(" + std::to_string(r) + ")"); }
  double GetOperationOffset(int32_t f) const override { return Op(f) ? Op(f)->offset : 0.0; }
  void SetOperationOffset(int32_t f, double v) override { Log("face.op(" + std::to_string(f) + ").SetOffset(" + Num(v) + ")"); }
  bool IsOperationCostOverridden(int32_t f) const override { return Op(f) && Op(f)->costSet; }
  bool IsOperationTimeOverridden(int32_t f) const override { return Op(f) && Op(f)->timeSet; }
  bool IsOperationOffsetOverridden(int32_t f) const override { return Op(f) && Op(f)->offsetSet; }
  // False both for a pass without data and for a finish that has no pass.
  bool HasOperationCostData(int32_t f) const override { return Op(f) && Op(f)->hasData; }
  CString GetOperationText(int32_t f) const override { return Op(f) ? Op(f)->text : CString(); }
  double GetAdditionalOperationCost(int32_t k) const override { return Extra(k) ? Extra(k)->cost : 0.0; }
  void SetAdditionalOperationCost(int32_t k, double v) override { Log("face.extra(" + std::to_string(k) + ").SetCost(" + Num(v) + ")"); }
  double GetAdditionalOperationTime(int32_t k) const override { return Extra(k) ? Extra(k)->time : 0.0; }
  void SetAdditionalOperationTime(int32_t k, double v) override { Log("face.extra(" + std::to_string(k) + ").SetTime(" + Num(v) + ")"); }
  void SetAdditionalOperationCostRow(int32_t k, int32_t r) override { Log("face.extra(" + std::to_string(k) + ").SetRow(" + std::to_string(r) + ")"); }
  double GetAdditionalOperationOffset(int32_t k) const override { return Extra(k) ? Extra(k)->offset : 0.0; }
  void SetAdditionalOperationOffset(int32_t k, double v) override { Log("face.extra(" + std::to_string(k) + ").SetOffset(" + Num(v) + ")"); }
  bool IsAdditionalOperationCostOverridden(int32_t k) const override { return Extra(k) && Extra(k)->costSet; }
  bool IsAdditionalOperationTimeOverridden(int32_t k) const override { return Extra(k) && Extra(k)->timeSet; }
  bool IsAdditionalOperationOffsetOverridden(int32_t k) const override { return Extra(k) && Extra(k)->offsetSet; }
  // An unknown key yields finish 0, which the rows report as a pass of no known finish.
  int32_t GetAdditionalOperationFinish(int32_t k) const override { return Extra(k) ? Extra(k)->finish : 0; }
  CString GetAdditionalOperationText(int32_t k) const override { return Extra(k) ? Extra(k)->text : CString(); }

  // The finish level decides which standard pass rows appear under the face: 2 gives passes 1 and
  // 2, while 0 and 4 give none.
  int32_t level = 1;
  bool missing = false;
  std::list<int> addable;
  // The default choice of machines fits a milled body. Turned cases replace it with the lathe.
  std::vector<std::pair<int32_t, CString>> machines = {{1, u"Mill A"}, {2, u"Mill B"}};
  // Standard passes by finish number. Writing ops[f] in a test creates the pass, which is how a
  // test makes one exist.
  std::map<int32_t, FakePass> ops;
  std::map<int32_t, FakePass> extra;
};

// An end cut that reads from plain fields and logs its setters without applying them, so a chosen
// machine does not change machineId.
class FakeEndCut : public FeatureBaseOf<mvmEndCutFeatureInterface> {
 public:
  FakeEndCut() { name = u"EndCut1", type = mvmFeatureTypeEnum::EndCut; }
  int32_t GetEndCutMachineId() const override { return machineId; }
  void SetCostOverride(double v) override { Log("endcut.SetCostOverride(" + Num(v) + ")"); }
  bool HasCostOverride() const override { return costSet; }
  CString GetMachineNameText() const override { return machineName; }
  CString GetFormulaDescription() const override { return u"end cut formula"; }
  double GetSpeedFactor() const override { return speedFactor; }
  double GetCutAmount() const override { return cutAmount; }
  void SetMachineId(int32_t id) override { Log("endcut.SetMachineId(" + std::to_string(id) + ")"); }
  bool IsCostMissing() const override { return missing; }
  bool IsMadeFromFace() const override { return fromFace; }
  bool HasCutGeometry() const override { return geometry; }

  int32_t machineId = 0;
  // The two inputs of the price preview that belong to the cut itself; the rates and the surface
  // speed come from the template.
  double speedFactor = 1.0, cutAmount = 0.0;
  // Geometry is present by default. A test clears it to reach the tooltip for a cut without
  // geometry.
  bool costSet = false, missing = false, fromFace = false, geometry = true;
  CString machineName;
};

// A cut path whose log entries begin with its own name instead of a fixed word, so the expected
// calls read Cut1.SetCostOverride(-1).
class FakePlateCutPath : public FeatureBaseOf<mvmCutPathFeatInterface> {
 public:
  FakePlateCutPath() { name = u"Cut1", type = mvmFeatureTypeEnum::CutPath; }
  int32_t GetCutOperationCostRowId() const override { return row; }
  CString GetFormulaDescription() const override { return u"cut formula"; }
  CString GetCutOperationName() const override { return operationName; }
  void SetCostOverride(double v) override { Log(U8(name) + ".SetCostOverride(" + Num(v) + ")"); }
  bool IsCostOverridden() const override { return costSet; }
  bool HasWarning() const override { return warning; }
  void SetChosenCostRow(int32_t r) override { Log(U8(name) + ".SetChosenCostRow(" + std::to_string(r) + ")"); }
  // In metres: the default 0.5 is priced as 500 mm in the millimetre case.
  double GetCutLength() const override { return length; }
  mvmHoleInterface* GetLinkedHole() const override { return linkedHole; }
  // The flag is printed as a number, so false appears in the log as SetIncluded(0).
  void SetIncludedInCosting(bool v) override { Log(U8(name) + ".SetIncluded(" + std::to_string(v) + ")"); }

  int32_t row = 0;
  double length = 0.5;
  bool costSet = false, warning = false;
  CString operationName;
  // Not owned. The test keeps the hole alive for as long as the row may ask for it; null means the
  // path was not made from a hole.
  mvmHoleInterface* linkedHole = nullptr;
};

// A library feature with its price source as plain state: row for a template price, fromDefaults
// for the default cost. The setters log without changing either of them.
class FakeLibraryFeature : public FeatureBaseOf<mvmLibFeatInterface> {
 public:
  FakeLibraryFeature() { name = u"Lib1", type = mvmFeatureTypeEnum::LibraryFeature; }
  int32_t GetTemplateRowId() const override { return row; }
  bool IsPricedFromDefaults() const override { return fromDefaults; }
  CString GetOperationName() const override { return u"Defaults"; }
  void SetCostOverride(double v) override { Log("lib.SetCostOverride(" + Num(v) + ")"); }
  bool HasCostOverride() const override { return costSet; }
  bool IsCostMissing() const override { return missing; }
  void SetOperationId(int32_t id) override { Log("lib.SetOperationId(" + std::to_string(id) + ")"); }
  void SetUseOptionsCost(bool use) override { Log("lib.SetUseOptionsCost(" + std::to_string(use) + ")"); }

  int32_t row = 0;
  bool fromDefaults = false, costSet = false, missing = false;
};

// The hole a cut path makes: only its forced drilling is logged.
class FakeLinkedHole : public machiningtest::NeutralHoleRowsOf<FeatureBaseOf<mvmHoleInterface>> {
 public:
  double GetDiameter() const override { return 0.01; }
  bool CanMachineFromBothEnds() const override { return false; }
  // The call goes to the same log as the cut path's own calls, so a test can check their order
  // relative to each other.
  void SetForceDrilling(bool value) override { Log("hole.SetForceDrilling(" + std::to_string(value) + ")"); }
};

// Filled by position, so the values must follow the field order of mvmLibraryFeatureCostInfo. Only
// the id, name and price vary; the rest is the same for each row.
inline mvmLibraryFeatureCostInfo LibraryRow(int32_t id, const char16_t* name, double cost) {
  return {mvmLibraryFeatureCostId{7, id}, 3, u"Steel", u"S235", name, cost};
}

}  // namespace rowtest
