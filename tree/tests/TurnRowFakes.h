// Fakes of turned features (end profiles and grooves) and a template with lathes for the turning row tests:
// every changing call goes to the row tests' ordered log.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MillRowFakes.h"
#include "mvmTurnMachineCostInfo.h"

namespace rowtest {

// Material 7 of class 3: lathe 1 "Lathe A" with rows 31 (H 2, "insert") and 32 (H 4) of tool type 1 for every
// finish and row 41 (H 3) of tool type 4; lathe 2 "Lathe B" without rows.
class TurnTemplate : public MillTemplate {
 public:
  // Null for any material but 7. The menu case with material 0 relies on this to get no lathe
  // submenu.
  mvmIdNameReader GetTurnMachinesOfMaterial(int32_t materialId) override {
    if (materialId != 7) return nullptr;
    return std::make_unique<VectorReader<std::pair<int32_t, CString>>>(
        std::vector<std::pair<int32_t, CString>>{{1, u"Lathe A"}, {2, u"Lathe B"}});
  }
  // An unknown class, material or lathe gives an empty reader, not null. The unnamed last argument
  // is ignored. On lathe 1, tool type 1 yields rows 31 and 32, type 4 yields row 41 and type 2
  // nothing.
  mvmReader<mvmTurnMachineCostInfo> GetTurnOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                             int32_t toolType, int32_t) override {
    std::vector<mvmTurnMachineCostInfo> rows;
    if (classId == 3 && materialId == 7 && machineId == 1)
      for (const mvmTurnMachineCostInfo& row : Rows())
        if (row.tool_type == toolType) rows.push_back(row);
    return std::make_unique<VectorReader<mvmTurnMachineCostInfo>>(rows);
  }
  // Finds a row by its id alone, whatever its tool type. The caller owns the copy; an unknown id
  // or another material gives null.
  std::unique_ptr<mvmTurnMachineCostInfo> GetTurnCostByIdAndMaterial(int32_t id, int32_t materialId) override {
    if (materialId != 7) return nullptr;
    for (const mvmTurnMachineCostInfo& row : Rows())
      if (row.id == id) return std::make_unique<mvmTurnMachineCostInfo>(row);
    return nullptr;
  }
  // Returned by value: the range-for loops above hold the temporary alive until they end, but a
  // reference to one of its rows must not outlast the loop, hence the copies.
  static std::vector<mvmTurnMachineCostInfo> Rows() {
    std::vector<mvmTurnMachineCostInfo> rows(3);
    rows[0].id = 31, rows[0].H = 2.0, rows[0].tool_type = 1, rows[0].comments = u"insert";
    rows[1].id = 32, rows[1].H = 4.0, rows[1].tool_type = 1;
    rows[2].id = 41, rows[2].H = 3.0, rows[2].tool_type = 4;
    return rows;
  }
};

// Replaces the mill body's machining template with one that has lathes. The member turning points
// to the same object under its full type, so a change a test makes there, such as showDetails, is
// a change to the body's template.
class TurnBody : public MillBody {
 public:
  TurnBody() { machining = turning; }
  // Logged without touching a setup, so the ownSetup pointers of the features stay as the test set
  // them.
  void SeparateEndProfileSetup(EndProfileFeatureInterface*) override { Log("body.SeparateEndProfileSetup"); }
  std::shared_ptr<TurnTemplate> turning = std::make_shared<TurnTemplate>();
};

// The turning answers of an end profile or a groove, by (finish) for standard passes and by key for added ones.
template <class Interface>
class FakeTurned : public FeatureBaseOf<Interface> {
 public:
  double GetPassVolume(int32_t, int32_t&) override { return 0; }

  // These answers read the public fields at the time of the call, so a test can change side or
  // unpriced after the row is built and ask the same row again.
  int32_t GetOperationCount() const override { return count; }
  int32_t GetTurningSide() const override { return side; }
  int32_t GetFeatureToolType() const override { return toolType; }
  CString GetCostText() const override { return u"cost text"; }
  void SelectInModel(int32_t mode) override { Log("feature.SelectInModel(" + std::to_string(mode) + ")"); }
  mvcSetupCostInterface* GetSetupCost() const override { return ownSetup; }
  // The this-> is needed: machineIds lives in a base that depends on Interface, and a bare name
  // would not be looked up there.
  void GetMachineIds(std::vector<int32_t>& ids) const override { ids = this->machineIds; }
  // One fixed lathe, whatever machineIds or the body's material say.
  void GetMachineChoices(std::vector<std::pair<int32_t, CString>>& out) const override { out = {{1, u"Lathe A"}}; }
  void SetMachine(int32_t id) override { Log("feature.SetMachine(" + std::to_string(id) + ")"); }
  bool IsCostable() const override { return costable; }
  bool IsFeatureIncluded() const override { return included; }
  bool HasNoPricedOperation() const override { return unpriced; }
  void GetAvailableAdditionalOperations(std::list<int>& out) const override { out = addable; }
  // The new pass goes to the log but not into extra, so the feature has no more passes afterwards
  // than before.
  void AddAdditionalOperation(int32_t finish) override {
    Log("feature.AddAdditionalOperation(" + std::to_string(finish) + ")");
  }
  // The keys come out ascending because extra is a std::map: 40 stored before 31 still gives 31,
  // 40. The expected order of the added rows rests on this.
  void GetAdditionalOperationIds(std::list<int>& out) const override {
    out.clear();
    for (auto& [key, pass] : extra) out.push_back(key);
  }

  // Standard passes are kept by finish alone. The getters below ignore the tool type, so two rows
  // of one finish but different tool types read the same record. A null result makes them answer
  // 0, false or empty text.
  const FakePass* Find(int32_t f) const {
    auto it = ops.find(f);
    return it == ops.end() ? nullptr : &it->second;
  }
  const FakePass* Extra(int32_t key) const {
    auto it = extra.find(key);
    return it == extra.end() ? nullptr : &it->second;
  }
  // The log does keep the tool type: op(2,1) is finish 2 with tool type 1, while an added pass is
  // named by its key, as in extra(31).
  static std::string Op(int32_t f, int32_t t) { return "op(" + std::to_string(f) + "," + std::to_string(t) + ")"; }
  static std::string Ex(int32_t k) { return "extra(" + std::to_string(k) + ")"; }

  double GetOperationCost(int32_t f, int32_t) const override { return Find(f) ? Find(f)->cost : 0.0; }
  double GetOperationTime(int32_t f, int32_t) const override { return Find(f) ? Find(f)->time : 0.0; }
  // The setters write to the log and not to the record: after SetCost(-1) the getter still gives
  // the old cost, and costSet stays as the test left it.
  void SetOperationCostOverride(int32_t f, int32_t t, double v) override { Log(Op(f, t) + ".SetCost(" + Num(v) + ")"); }
  void SetOperationTimeOverride(int32_t f, int32_t t, double v) override { Log(Op(f, t) + ".SetTime(" + Num(v) + ")"); }
  void SetOperationOffsetOverride(int32_t f, int32_t t, double v) override {
    Log(Op(f, t) + ".SetOffset(" + Num(v) + ")");
  }
  bool IsOperationCostOverridden(int32_t f, int32_t) const override { return Find(f) && Find(f)->costSet; }
  bool IsOperationTimeOverridden(int32_t f, int32_t) const override { return Find(f) && Find(f)->timeSet; }
  bool IsOperationOffsetOverridden(int32_t f, int32_t) const override { return Find(f) && Find(f)->offsetSet; }
  double GetOperationOffset(int32_t f, int32_t) const override { return Find(f) ? Find(f)->offset : 0.0; }
  int32_t GetOperationState(int32_t f, int32_t) const override { return Find(f) ? Find(f)->status : 0; }
  bool IsOperationComputed(int32_t f, int32_t) const override { return Find(f) && Find(f)->hasData; }
  CString GetOperationFormula(int32_t f, int32_t) const override { return Find(f) ? Find(f)->text : CString(); }
  int32_t GetOperationToolId(int32_t f, int32_t) const override { return Find(f) ? Find(f)->row : 0; }
  void SetOperationTool(int32_t f, int32_t t, int32_t r) override {
    Log(Op(f, t) + ".SetTool(" + std::to_string(r) + ")");
  }

  double GetAdditionalOperationCost(int32_t k) const override { return Extra(k) ? Extra(k)->cost : 0.0; }
  double GetAdditionalOperationTime(int32_t k) const override { return Extra(k) ? Extra(k)->time : 0.0; }
  // An added pass is known by its key only, so its finish and tool type come from the record; for
  // a standard pass the caller passes both in.
  int32_t GetAdditionalOperationSurfaceFinish(int32_t k) const override { return Extra(k) ? Extra(k)->finish : 0; }
  int32_t GetAdditionalOperationToolType(int32_t k) const override { return Extra(k) ? Extra(k)->toolType : 0; }
  CString GetAdditionalOperationFormula(int32_t k) const override { return Extra(k) ? Extra(k)->text : CString(); }
  bool IsAdditionalOperationCostOverridden(int32_t k) const override { return Extra(k) && Extra(k)->costSet; }
  bool IsAdditionalOperationTimeOverridden(int32_t k) const override { return Extra(k) && Extra(k)->timeSet; }
  bool IsAdditionalOperationOffsetOverridden(int32_t k) const override { return Extra(k) && Extra(k)->offsetSet; }
  double GetAdditionalOperationOffset(int32_t k) const override { return Extra(k) ? Extra(k)->offset : 0.0; }
  void SetAdditionalOperationCostOverride(int32_t k, double v) override { Log(Ex(k) + ".SetCost(" + Num(v) + ")"); }
  void SetAdditionalOperationTimeOverride(int32_t k, double v) override { Log(Ex(k) + ".SetTime(" + Num(v) + ")"); }
  void SetAdditionalOperationOffsetOverride(int32_t k, double v) override {
    Log(Ex(k) + ".SetOffset(" + Num(v) + ")");
  }
  void SetAdditionalOperationCostRowId(int32_t k, int32_t r) override {
    Log(Ex(k) + ".SetRow(" + std::to_string(r) + ")");
  }
  void RemoveAdditionalOperation(int32_t k) override { Log(Ex(k) + ".Remove"); }

  int32_t count = 1, side = 2, toolType = 1;
  bool costable = true, included = true, unpriced = false;
  mvcSetupCostInterface* ownSetup = nullptr;
  std::list<int> addable;
  // Indexing with [] makes a default record where none is, so the bare expression extra[31] is
  // enough to give a feature an added pass.
  std::map<int32_t, FakePass> ops;
  std::map<int32_t, FakePass> extra;
};

class FakeEndProfile : public FakeTurned<EndProfileFeatureInterface> {
 public:
  FakeEndProfile() { name = u"Profile1", type = mvmFeatureTypeEnum::EndProfile; }
  // Half of the groove's 0.02 diameter, so both fakes describe the same size.
  double GetTurningRadius() override { return 0.01; }
};

class FakeGroove : public FakeTurned<GrooveFeatureInterface> {
 public:
  // Set in the body because these are inherited members, which an initializer list cannot name.
  // Tool type 4 is that of template row 41.
  FakeGroove() { name = u"Groove1", type = mvmFeatureTypeEnum::Groove, toolType = 4; }
  double GetDiameter() const override { return 0.02; }
};

}  // namespace rowtest
