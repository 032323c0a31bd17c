// Fakes of a machined body, its template, mill features, chamfers, fillets and bends for the machining
// row tests: every changing call goes to the row tests' ordered log.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MachiningNeutralTemplate.h"
#include "RowTestSupport.h"
#include "SheetMetalNeutralEngine.h"
#include "SheetMetalRowFakes.h"
#include "mvmFeatureInterface.h"
#include "mvmMillMachineCostInfo.h"

namespace rowtest {

// Material 7 of class 3: machine 1 "Mill A" with rows 12 (D 12, "carbide") and 13 (D 6) for tool type 1,
// finish 1; row 21 (D 20) for tool type 2; machine 2 "Mill B" without rows.
class MillTemplate : public tests::NeutralMachiningTemplate {
 public:
  // The flag fields at the end of the class answer this query and the next, so a test can flip
  // them between two calls on the same template.
  bool IsProtectedCopy() override { return protectedCopy; }
  bool GetShowDetailedCostingData() override { return showDetails; }
  // An unknown material gives a null reader, not an empty one. Machine 2 is listed although the
  // cost table has nothing for it, which lets a test reach the case of a machine without rows.
  mvmIdNameReader GetMillMachinesOfMaterial(int32_t materialId) override {
    if (materialId != 7) return nullptr;
    return std::make_unique<VectorReader<std::pair<int32_t, CString>>>(
        std::vector<std::pair<int32_t, CString>>{{1, u"Mill A"}, {2, u"Mill B"}});
  }
  // A key without rows gives an empty reader, never null, unlike the machine list above. The
  // finish narrows tool type 1 only: (3, 7, 1, 1, 1) yields rows 12 and 13, (3, 7, 1, 1, 2) yields
  // nothing, and (3, 7, 1, 2, 2) still yields row 21.
  mvmReader<mvmMillMachineCostInfo> GetMillOperationCostTable(int32_t classId, int32_t materialId, int32_t machineId,
                                                             int32_t toolType, int32_t surfaceFinish) override {
    std::vector<mvmMillMachineCostInfo> rows;
    if (classId == 3 && materialId == 7 && machineId == 1) {
      for (const mvmMillMachineCostInfo& row : Rows())
        if (row.tool_type == toolType && (surfaceFinish == 1 || toolType == 2)) rows.push_back(row);
    }
    return std::make_unique<VectorReader<mvmMillMachineCostInfo>>(rows);
  }
  // Looks a row up by id and material alone, without class, machine, tool type or finish. The
  // caller owns the returned copy; an unknown id or a material other than 7 gives null.
  std::unique_ptr<mvmMillMachineCostInfo> GetMillCostByIdAndMaterial(int32_t id, int32_t materialId) override {
    if (materialId != 7) return nullptr;
    for (const mvmMillMachineCostInfo& row : Rows())
      if (row.id == id) return std::make_unique<mvmMillMachineCostInfo>(row);
    return nullptr;
  }
  // Builds the rows afresh on each call, so changes a caller makes to its copy never show up in a
  // later lookup. The table and the lookup by id both read from here, which keeps them consistent.
  static std::vector<mvmMillMachineCostInfo> Rows() {
    std::vector<mvmMillMachineCostInfo> rows(3);
    rows[0].id = 12, rows[0].D = 12.0, rows[0].tool_type = 1, rows[0].comments = u"carbide";
    rows[1].id = 13, rows[1].D = 6.0, rows[1].tool_type = 1;
    rows[2].id = 21, rows[2].D = 20.0, rows[2].tool_type = 2;
    return rows;
  }
  bool protectedCopy = false;
  bool showDetails = true;
};

class UndeterminedSlotsOption : public NeutralCostingOptions {
 public:
  // The interface answers with an int, so the flag is turned into 1 or 0. It reads the field on
  // each call, so a change made through the body's options takes effect at once.
  int GetShowUndeterminedSlotsInNCAFolder() const override { return show ? 1 : 0; }
  bool show = false;
};

// Setup groups by member, metres to millimetres, and the conversions logged.
class MillBody : public NeutralMachiningBody {
 public:
  // The map's index operator inserts an empty name for a setup it doesn't know. Asking is
  // therefore harmless to the answer but does grow groupOf.
  CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) override { return groupOf[setup]; }
  // Both flags are ignored, and whatever the caller's list held is replaced rather than extended.
  void CollectSetupGroupNames(std::list<CString>& out, bool, bool) override { out.assign(names.begin(), names.end()); }
  // Logs the group the setup is in at this moment and leaves groupOf as it is. Moving a setup from
  // "Setup 1" to "Setup 2" must therefore remove first and add second to log the old name here;
  // the other way round this would log "Setup 2".
  void RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) override {
    Log("body.RemoveFromSetups(" + U8(groupOf[setup]) + ")");
  }
  // Records the new group after logging it, so a later GetSetupGroupNameOf answers with it. The
  // group isn't checked against names, nor added there when it is new.
  void AddFeatureToSetupGroup(const CString& group, mvcSetupCostInterface* setup, bool) override {
    Log("body.AddToSetup(" + U8(group) + ")");
    groupOf[setup] = group;
  }
  // This getter and the next hand out the same object, so a change a test makes to machining is
  // seen through either interface.
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return machining; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return machining; }
  int32_t GetMaterialId() override { return materialId; }
  int32_t GetMaterialClassId() override { return classId; }
  // A bool passed to std::to_string is promoted to int, so the log reads "body.Recalculate(1)" or
  // "body.Recalculate(0)", not true or false. The same holds for the mark in
  // RevertMillFeatureToHole.
  void Recalculate(bool flag) override { Log("body.Recalculate(" + std::to_string(flag) + ")"); }
  int32_t GetCostingKind() const override { return costingKind; }
  int32_t GetBodyType() override { return bodyType; }
  void RevertMillFeatureToHole(mvmMillingFeatInterface*, bool mark) override {
    Log("body.RevertMillFeatureToHole(" + std::to_string(mark) + ")");
  }
  void ConvertMillToVolumeFeature(mvmMillingFeatInterface*) override { Log("body.ConvertMillToVolumeFeature"); }
  // Template lengths are millimetres here: 0.012 gives 12. The conversion is a plain query and
  // leaves no trace in the log.
  double ToTemplateLength(double metres) override { return metres * 1000.0; }
  CostingOptionsInterface* GetCostingOptions() override { return &options; }
  // Deletes nothing: a FakeCustomOperation is only marked, so the test can still inspect it
  // afterwards. The pointer form of dynamic_cast yields null for another kind of operation or a
  // null pointer, in which case only the log entry is made; the answer is true either way.
  bool RemoveCustomOperation(CustomOperationInterface* operation) override {
    Log("body.RemoveCustomOperation");
    if (auto* fake = dynamic_cast<FakeCustomOperation*>(operation)) fake->destroyed = true;
    return true;
  }

  // Keyed by the setup's address and not owning it, so an entry means something only while that
  // setup lives.
  std::map<const mvcSetupCostInterface*, CString> groupOf;
  std::vector<CString> names = {u"Setup 1", u"Setup 2"};
  std::shared_ptr<MillTemplate> machining = std::make_shared<MillTemplate>();
  // Together with classId 3 this is the one combination for which the template has table rows.
  // Another class empties the cost table only; another material also makes the machine list and
  // the lookup by id answer null.
  int32_t materialId = 7;
  int32_t classId = 3;
  int32_t costingKind = 1;
  int32_t bodyType = 1;
  UndeterminedSlotsOption options;
};

// Supplies the answers common to all the fake features over whichever interface is given as Base,
// so each derived fake adds only what is particular to its kind.
template <class Base>
class FeatureBaseOf : public Base {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvmFeatureTypeEnum GetFeatureType() const override { return type; }
  MachiningBodyInterface* GetBody() const override { return body; }
  // Returns a reference to the field itself, so a caller holding it sees later changes to name and
  // must not outlive the feature. The direction below behaves alike.
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return cost; }
  double GetTime() const override { return time; }
  double GetSetupTime() const override { return 0; }
  // Replaces the caller's list with the stored pointers; the setups stay owned by whoever created
  // them.
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { out.assign(setups.begin(), setups.end()); }
  void GetSetupMachineIds(std::vector<int32_t>& out) const override { out = machineIds; }
  // Selection, reset and refresh do nothing and leave no log entry, so a test can't tell from the
  // log whether they were called.
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}

  // The default for each derived fake; FakeBend replaces it in its constructor.
  mvmFeatureTypeEnum type = mvmFeatureTypeEnum::Milling;
  // Null until a test sets it, and not owned. Code under test that goes through GetBody needs it
  // set first.
  MachiningBodyInterface* body = nullptr;
  CString name = u"Pocket1";
  mvuVec3d direction;
  double cost = 0.0;
  double time = 0.0;
  std::vector<mvcSetupCostInterface*> setups;
  std::vector<int32_t> machineIds;
};

// The state of one operation, used for both the regular and the additional ones. A fresh entry
// counts as present with data (status 1, hasData true), whereas a missing entry is reported by the
// getters as status 0 without data.
struct FakePass {
  double cost = 0.0, time = 0.0, offset = 0.0;
  int32_t row = 0, status = 1, finish = 1, toolType = 1;
  bool costSet = false, timeSet = false, offsetSet = false, hasData = true, fallback = false;
  CString text = u"calc";
};

// Setters here only log and getters only read the fields, so a value set through the interface is
// not read back: after SetOperationCost the cost and its override flag are as before. A test
// arranges the state through Op, extra and the public fields.
class FakeMillFeature : public FeatureBaseOf<mvmMillingFeatInterface> {
 public:
  // The int32_t reference is left untouched, as in the roughing, semi-finishing and finishing
  // volumes below, so a caller sees whatever it put there before the call.
  double GetPassVolume(int32_t, int32_t&) override { return 0; }
  double GetRadiusForToolType1() override { return 0; }
  double GetRadiusForToolType2() override { return secondTool; }
  void SetMachine(int32_t id) override { Log("feature.SetMachine(" + std::to_string(id) + ")"); }
  bool CanMachineFromBothSides() const override { return false; }
  double GetRoughingVolume(int32_t, int32_t&) override { return 0; }
  double GetSemiFinishingVolume(int32_t, int32_t&) override { return 0; }
  double GetFinishingVolume(int32_t, int32_t&) override { return 0; }
  bool IsSlot() const override { return slot; }
  double GetRemovalVolume() const override { return volume; }

  CString GetCostText() const override { return u"cost text"; }
  int32_t GetFinishLevel() const override { return level; }
  int32_t GetMillKind() const override { return millKind; }
  bool IsMissingCostData() const override { return missing; }
  bool IsCostingEnabled() const override { return enabled; }
  // Derived from the same field as GetRemovalVolume, so the two can't disagree; zero or a negative
  // volume counts as none.
  bool HasRemovalVolume() const override { return volume > 0.0; }
  int32_t GetCostingMode() const override { return mode; }
  void GetMachines(std::vector<std::pair<int32_t, CString>>& out) const override { out = {{1, u"Mill A"}}; }
  void GetAddableFinishes(std::list<int>& out) const override { out = addable; }
  void AddAdditionalOperation(int32_t finish) override { Log("feature.AddAdditionalOperation(" + std::to_string(finish) + ")"); }
  // Clears the list first, then yields the keys in ascending order because extra is an ordered
  // map: entries 3 and 1 come out as 1, 3.
  void GetAdditionalOperationKeys(std::list<int>& out) const override {
    out.clear();
    for (auto& [key, pass] : extra) out.push_back(key);
  }
  void RemoveAdditionalOperation(int32_t key) override { Log("feature.RemoveAdditionalOperation(" + std::to_string(key) + ")"); }

  // For arranging a test: creates the pass with its defaults on first use, which alone makes it
  // exist for the getters. The reference stays valid when further passes are added, since map
  // nodes don't move.
  FakePass& Op(int32_t f, int32_t t) { return ops[{f, t}]; }
  // Unlike Op this never inserts, so a query can't bring a pass into being; null means there is
  // none for this pair.
  const FakePass* Find(int32_t f, int32_t t) const {
    auto it = ops.find({f, t});
    return it == ops.end() ? nullptr : &it->second;
  }
  const FakePass* Extra(int32_t key) const {
    auto it = extra.find(key);
    return it == extra.end() ? nullptr : &it->second;
  }
  double GetOperationCost(int32_t f, int32_t t) const override { return Find(f, t) ? Find(f, t)->cost : 0.0; }
  void SetOperationCost(int32_t f, int32_t t, double v) override { Log("op(" + std::to_string(f) + "," + std::to_string(t) + ").SetCost(" + Num(v) + ")"); }
  double GetOperationTime(int32_t f, int32_t t) const override { return Find(f, t) ? Find(f, t)->time : 0.0; }
  void SetOperationTime(int32_t f, int32_t t, double v) override { Log("op(" + std::to_string(f) + "," + std::to_string(t) + ").SetTime(" + Num(v) + ")"); }
  int32_t GetOperationRowId(int32_t f, int32_t t) const override { return Find(f, t) ? Find(f, t)->row : 0; }
  void SelectOperationRow(int32_t f, int32_t t, int32_t r) override { Log("op(" + std::to_string(f) + "," + std::to_string(t) + ").SelectRow(" + std::to_string(r) + ")"); }
  double GetOperationOffset(int32_t f, int32_t t) const override { return Find(f, t) ? Find(f, t)->offset : 0.0; }
  void SetOperationOffset(int32_t f, int32_t t, double v) override { Log("op(" + std::to_string(f) + "," + std::to_string(t) + ").SetOffset(" + Num(v) + ")"); }
  // The null check must come first: for an absent pass the flag isn't read and the answer is
  // false.
  bool IsOperationCostOverridden(int32_t f, int32_t t) const override { return Find(f, t) && Find(f, t)->costSet; }
  bool IsOperationTimeOverridden(int32_t f, int32_t t) const override { return Find(f, t) && Find(f, t)->timeSet; }
  bool IsOperationOffsetOverridden(int32_t f, int32_t t) const override { return Find(f, t) && Find(f, t)->offsetSet; }
  int32_t GetOperationStatus(int32_t f, int32_t t) const override { return Find(f, t) ? Find(f, t)->status : 0; }
  bool HasOperationCostData(int32_t f, int32_t t) const override { return Find(f, t) && Find(f, t)->hasData; }
  // An absent pass gives an empty text, a pass left at its defaults gives "calc".
  CString GetOperationText(int32_t f, int32_t t) const override { return Find(f, t) ? Find(f, t)->text : CString(); }
  bool UsesFallbackTool(int32_t f, int32_t t) const override { return Find(f, t) && Find(f, t)->fallback; }

  double GetAdditionalOperationCost(int32_t k) const override { return Extra(k) ? Extra(k)->cost : 0.0; }
  void SetAdditionalOperationCost(int32_t k, double v) override { Log("extra(" + std::to_string(k) + ").SetCost(" + Num(v) + ")"); }
  double GetAdditionalOperationTime(int32_t k) const override { return Extra(k) ? Extra(k)->time : 0.0; }
  void SetAdditionalOperationTime(int32_t k, double v) override { Log("extra(" + std::to_string(k) + ").SetTime(" + Num(v) + ")"); }
  void SelectAdditionalOperationRow(int32_t k, int32_t r) override { Log("extra(" + std::to_string(k) + ").SelectRow(" + std::to_string(r) + ")"); }
  double GetAdditionalOperationOffset(int32_t k) const override { return Extra(k) ? Extra(k)->offset : 0.0; }
  void SetAdditionalOperationOffset(int32_t k, double v) override { Log("extra(" + std::to_string(k) + ").SetOffset(" + Num(v) + ")"); }
  bool IsAdditionalOperationCostOverridden(int32_t k) const override { return Extra(k) && Extra(k)->costSet; }
  bool IsAdditionalOperationTimeOverridden(int32_t k) const override { return Extra(k) && Extra(k)->timeSet; }
  bool IsAdditionalOperationOffsetOverridden(int32_t k) const override { return Extra(k) && Extra(k)->offsetSet; }
  // An absent key gives 0 for finish, tool type and status, while a default entry gives 1 for
  // each, so the two cases can be told apart.
  int32_t GetAdditionalOperationFinish(int32_t k) const override { return Extra(k) ? Extra(k)->finish : 0; }
  int32_t GetAdditionalOperationToolType(int32_t k) const override { return Extra(k) ? Extra(k)->toolType : 0; }
  int32_t GetAdditionalOperationStatus(int32_t k) const override { return Extra(k) ? Extra(k)->status : 0; }
  bool HasAdditionalOperationCostData(int32_t k) const override { return Extra(k) && Extra(k)->hasData; }
  CString GetAdditionalOperationText(int32_t k) const override { return Extra(k) ? Extra(k)->text : CString(); }

  int32_t level = 1, millKind = 1, mode = 0;
  double secondTool = 0.0, volume = 0.0;
  bool slot = false, missing = false, enabled = true;
  std::list<int> addable;
  // Keyed by the ordered pair (f, t), so (1, 2) and (2, 1) are different passes.
  std::map<std::pair<int32_t, int32_t>, FakePass> ops;
  std::map<int32_t, FakePass> extra;
};

class FakeChamfer : public FeatureBaseOf<mvmChamferInterface> {
 public:
  // The name is an inherited member, which a constructor can assign in its body but not initialise
  // in its own initialiser list.
  FakeChamfer() { name = u"Chamfer1"; }
  int32_t GetMillCostRowId() const override { return row; }
  CString GetCostText() const override { return u"chamfer cost"; }
  bool IsCostOverridden() const override { return costSet; }
  void SetCostOverride(double v) override { Log("chamfer.SetCostOverride(" + Num(v) + ")"); }
  bool IsTimeOverridden() const override { return timeSet; }
  void SetTimeOverride(double v) override { Log("chamfer.SetTimeOverride(" + Num(v) + ")"); }
  bool IsMissingCostData() const override { return missing; }
  bool HasCostData() const override { return hasData; }
  CString GetCalculationText() const override { return u"chamfer calc"; }
  int32_t GetToolType() const override { return toolType; }
  // Fixed, whatever row holds; SelectCostRow below only logs, so neither the row nor the diameter
  // follows a selection.
  double GetToolDiameter() const override { return 8.0; }
  void SelectCostRow(int32_t r) override { Log("chamfer.SelectCostRow(" + std::to_string(r) + ")"); }

  int32_t row = 0, toolType = 1;
  bool costSet = false, timeSet = false, missing = false, hasData = true;
};

class FakeFillet : public FeatureBaseOf<mvmFilletInterface> {
 public:
  FakeFillet() { name = u"Fillet1"; }
  bool IsMachined() const override { return true; }
  bool IsCostOverridden() const override { return costSet; }
  void SetCostOverride(double v) override { Log("fillet.SetCostOverride(" + Num(v) + ")"); }
  bool IsMissingCostData() const override { return missing; }
  bool costSet = false, missing = false;
};

class FakeBend : public FeatureBaseOf<mvmFormedFeatureInterface> {
 public:
  // One statement with a comma operator: both assignments are carried out, replacing the Milling
  // default of the base.
  FakeBend() { name = u"Bend1", type = mvmFeatureTypeEnum::MachinedBend; }
  bool IsCostOverridden() const override { return costSet; }
  void SetCostOverride(double v) override { Log("bend.SetCostOverride(" + Num(v) + ")"); }
  CString GetDetailText() const override { return detail; }
  bool costSet = false;
  CString detail;
};

// A folder or row that only answers its kind.
class KindRow : public TreeViewNode {
 public:
  // The base gets a null pointer, so only the kind is of use to a test. In kind(kind) the outer
  // name is the field and the inner one the parameter.
  explicit KindRow(int kind) : TreeViewNode(nullptr), kind(kind) {}
  int GetNodeKind() override { return kind; }
  int kind;
};

}  // namespace rowtest
