// Recording fakes of the engine the hole rows read and change: a hole, a pattern, a body with setup groups
// and options, and a template with drilling machines and rows. Every changing call goes to one ordered log
// (rowtest::Calls). The texts module gives every text the id it was loaded by ("T3094").
#pragma once

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CostingOptionsInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningNeutralTemplate.h"
#include "RowTestSupport.h"
#include "SheetMetalNeutralEngine.h"
#include "mvmFeatureInterface.h"
#include "mvmPatternedHoleInterface.h"
#include "mvmStockMaterial.h"

namespace holerows {

using namespace Weldment;
using rowtest::Log;
using rowtest::Num;

// Without MRV_SOURCE_DIR the path starts at the current directory,
// "./tree/tests/data/hole_rows_texts.mrvres", so the tests then have to run from the source root.
inline CString HoleTextsPath() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/tree/tests/data/hole_rows_texts.mrvres";
  return CString(mrv::Utf8ToUtf16(path).c_str());
}

// Reads a list front to back through one index that GetNext, ReadNext and Step share, so the three
// can be mixed: after a Step, GetNext delivers the second row.
template <class T>
class ListReader : public TemplateReaderInterface<T> {
 public:
  // The reader keeps rows of its own, so a test may change the template's lists while a reader is
  // still in use.
  explicit ListReader(std::vector<T> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  // Hands out a new copy that the caller owns; a null pointer marks the end of the list.
  std::unique_ptr<T> GetNext() override {
    return m_next < m_rows.size() ? std::make_unique<T>(m_rows[m_next++]) : nullptr;
  }
  // At the end it returns false and leaves the record as it was, so a caller must look at the
  // result before using the record.
  bool ReadNext(T& record) override {
    if (m_next >= m_rows.size()) return false;
    record = m_rows[m_next++];
    return true;
  }
  // Moves on without checking the end. That is harmless because both reading methods compare the
  // index with the size first, so an index past the end simply reads as finished.
  void Step() override { ++m_next; }

 private:
  std::vector<T> m_rows;
  size_t m_next = 0;
};

class HoleTemplate : public tests::NeutralMachiningTemplate {
 public:
  bool IsProtectedCopy() override { return protectedCopy; }
  bool GetShowDetailedCostingData() override { return showDetails; }
  // Material 0 yields no reader at all, not an empty one, so callers have to handle null. The
  // query is counted even then. The fake body's material has id 9 and therefore gets the list.
  mvmIdNameReader GetDrillMachinesOfMaterial(int32_t materialId) override {
    ++queries;
    if (materialId == 0) return nullptr;
    return std::make_unique<ListReader<std::pair<int32_t, CString>>>(machines);
  }
  // Only machine and tool type choose the rows; the first two arguments are ignored. Matches come
  // in the order they were added, and if there are none the reader is empty but not null.
  mvmReader<mvmDrillMachineCostInfo> GetDrillOperationCostTable(int32_t, int32_t, int32_t machineId,
                                                                int32_t toolType) override {
    ++queries;
    std::vector<mvmDrillMachineCostInfo> found;
    for (const mvmDrillMachineCostInfo& row : rows)
      if (row.machine_id == machineId && row.tool_type == toolType) found.push_back(row);
    return std::make_unique<ListReader<mvmDrillMachineCostInfo>>(found);
  }
  // Looks by id alone, ignores the material and returns a copy of the first match or null. This
  // lookup does not add to queries.
  std::unique_ptr<mvmDrillMachineCostInfo> GetDrillCostByIdAndMaterial(int32_t id, int32_t) override {
    for (const mvmDrillMachineCostInfo& row : rows)
      if (row.id == id) return std::make_unique<mvmDrillMachineCostInfo>(row);
    return nullptr;
  }
  // Fills only these five fields; the rest of the record keeps the values it is constructed with.
  void AddRow(int32_t id, int32_t machine, int32_t toolType, double D, CString comments = CString()) {
    mvmDrillMachineCostInfo row;
    row.id = id;
    row.machine_id = machine;
    row.tool_type = toolType;
    row.D = D;
    row.comments = comments;
    rows.push_back(row);
  }

  bool protectedCopy = false;
  bool showDetails = true;
  // Lets a test see how often the machine list and the cost table were asked for, for instance to
  // tell one query from a repeated one.
  int queries = 0;
  std::vector<std::pair<int32_t, CString>> machines;
  std::vector<mvmDrillMachineCostInfo> rows;
};

class HoleOptions : public rowtest::NeutralCostingOptions {
 public:
  int GetHoleMillingOption() const override { return holeMilling; }
  int holeMilling = 1;
};

// Serves its public fields to the rows and logs the changes they ask for. Apart from the setup
// groups, the changing calls leave the body and the holes as they are.
class HoleBody : public rowtest::NeutralMachiningBody {
 public:
  HoleBody() : material(this) {
    material.SetClassId(7);
    material.SetMaterialId(9);
  }
  void Recalculate(bool flag) override { Log("body.Recalculate(" + std::to_string(flag) + ")"); }
  mvmStockMaterial* GetStockMaterial() override { return &material; }
  // Returns a shared pointer, so a caller's copy keeps the template alive on its own.
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return costing; }
  int32_t GetBodyType() override { return bodyType; }
  // With withOptions off the body has no options, so the row code can be run against a null
  // pointer.
  CostingOptionsInterface* GetCostingOptions() override { return withOptions ? &options : nullptr; }
  int32_t GetTemplateLengthUnit() override { return 0; }
  int32_t GetMaterialId() override { return material.GetMaterialId(); }
  // A setup that was never put into a group, or was removed from its group, gets an empty name.
  CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) override {
    auto found = groups.find(setup);
    return found == groups.end() ? CString() : found->second;
  }
  // Replaces whatever the caller's list held. The names come from groupNames, not from the groups
  // map, so a group used only in AddFeatureToSetupGroup does not appear here.
  void CollectSetupGroupNames(std::list<CString>& out, bool, bool) override {
    out.assign(groupNames.begin(), groupNames.end());
  }
  void RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) override {
    Log("body.RemoveFromSetups(" + rowtest::U8(setup->GetName()) + ")");
    groups.erase(setup);
  }
  // The map holds one group per setup: adding a setup that already has a group replaces that
  // group. The flag goes only into the log, as 1 or 0.
  void AddFeatureToSetupGroup(const CString& group, mvcSetupCostInterface* setup, bool flag) override {
    Log("body.AddToSetup(" + rowtest::U8(group) + "," + rowtest::U8(setup->GetName()) + "," + std::to_string(flag) +
        ")");
    groups[setup] = group;
  }
  // From here on the logged word can differ from the method's name, as IncludeCutPath does here;
  // expectations have to use the logged word.
  void SetCutPathUsed(const CString& name) override { Log("body.IncludeCutPath(" + rowtest::U8(name) + ")"); }
  // Only logged: the hole stays a hole in the fake, so a test that needs the changed state has to
  // set it up itself.
  void ConvertHoleToMillFeature(mvmHoleInterface* hole, bool flag) override {
    Log("body.CostAsMill(" + rowtest::U8(hole->GetName()) + "," + std::to_string(flag) + ")");
  }
  void SplitCompoundHole(mvmHoleInterface* hole) override { Log("body.Split(" + rowtest::U8(hole->GetName()) + ")"); }
  void JoinCompoundHole(mvmHoleInterface* hole) override { Log("body.Join(" + rowtest::U8(hole->GetName()) + ")"); }
  void RevertHoleToEndProfile(mvmHoleInterface* hole) override {
    Log("body.CostAsEndProfile(" + rowtest::U8(hole->GetName()) + ")");
  }

  mvmStockMaterial material;
  std::shared_ptr<HoleTemplate> costing = std::make_shared<HoleTemplate>();
  int32_t bodyType = 1;
  bool withOptions = true;
  HoleOptions options;
  std::vector<CString> groupNames;
  std::map<const mvcSetupCostInterface*, CString> groups;
};

// A hole with one value per operation: drilling "d", centre drilling "c", tapping "t", additional keys.
class FakeHole : public mvmHoleInterface {
 public:
  // A user value of -1 means nothing was typed; from 0 upwards it takes the place of the computed
  // value. The row, the flags and the formula are returned as they are set.
  struct Operation {
    double cost = 0.0, time = 0.0, userCost = -1.0, userTime = -1.0;
    int32_t row = 0;
    bool computed = true, matched = true, fixed = false;
    CString formula;
  };

  // The body is kept as a plain pointer and not owned, so it has to outlive the hole.
  FakeHole(HoleBody* body, CString name) : body(body), name(name) {}

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Hole; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  // A disabled hole reports 0 while the field keeps its value, so enabling it again brings the old
  // cost back. GetTime works the same way.
  double GetCost() const override { return enabled ? cost : 0.0; }
  double GetTime() const override { return enabled ? time : 0.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { out.assign(setups.begin(), setups.end()); }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override { ids = machineIds; }
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  double GetDiameter() const override { return diameter; }
  bool CanMachineFromBothEnds() const override { return true; }

  void SetHoleName(const CString& value) override {
    // Logged before the name changes, so the entry starts with the old name: renaming H1 to H2
    // gives "H1.SetName(H2)", and later entries start with H2.
    Log(U() + ".SetName(" + rowtest::U8(value) + ")");
    name = value;
  }
  CString GetCostText() const override { return u"cost " + name; }
  bool IsCostingEnabled() const override { return enabled; }
  bool IsMissingCostData() const override { return missing; }
  void SelectInModel(bool append) override { Log(U() + ".SelectInModel(" + std::to_string(append) + ")"); }
  void GetMachines(std::vector<std::pair<int32_t, CString>>& out) const override { out = machines; }
  std::vector<int32_t> GetMachineIds() const override { return machineIds; }
  // Only logs. GetMachineIds goes on returning the ids the test has set, not the one chosen here.
  void SetMachine(int32_t id) override { Log(U() + ".SetMachine(" + std::to_string(id) + ")"); }
  int32_t GetCounterKind() const override { return counterKind; }
  bool IsTapped() const override { return tapped; }
  bool IsExcluded() const override { return excluded; }
  // Follows from subHoles alone. The link the other way is the separate field compound, so a test
  // that builds a compound hole has to set both sides.
  bool IsCompoundHole() const override { return !subHoles.empty(); }
  void GetSubHoles(std::vector<mvmHoleInterface*>& out) const override { out = subHoles; }
  mvmHoleInterface* GetCompoundHole() const override { return compound; }
  bool BelongsToEndProfile() const override { return endProfile; }
  CString GetCutPathName() const override { return cutPath; }
  bool IsCutWithPlate() const override { return cutWithPlate; }
  void SetForceDrilling(bool value) override { Log(U() + ".SetForceDrilling(" + std::to_string(value) + ")"); }
  double GetThreadValue() const override { return thread; }

  // These const getters use at() because operator[] may insert and is not allowed on a const map;
  // the three letters are put into the map with the hole, so the lookup succeeds.
  bool IsDrillingComputed() const override { return ops.at('d').computed; }
  // The getters of the three fixed operations pass the value through the reference and return 0
  // for success; they have no failing case.
  int IsDrillDiameterMatched(bool& v) const override { return Get(v, ops.at('d').matched); }
  int GetDrillRowId(int32_t& v) const override { return Get(v, ops.at('d').row); }
  int GetDrillCost(double& v) const override { return Get(v, Cost('d')); }
  int GetDrillTime(double& v) const override { return Get(v, Time('d')); }
  int GetDrillFormula(CString& v) const override { return Get(v, ops.at('d').formula); }
  // Overridden means a typed value of 0 or more, so a cost typed as 0 still counts as the user's.
  int IsDrillCostOverridden(bool& v) const override { return Get(v, ops.at('d').userCost >= 0.0); }
  int IsDrillTimeOverridden(bool& v) const override { return Get(v, ops.at('d').userTime >= 0.0); }
  void SetDrillCost(double v) override { SetCost('d', "SetDrillCost", v); }
  void SetDrillTime(double v) override { SetTime('d', "SetDrillTime", v); }
  // The chosen row is logged but not stored, so GetDrillRowId still gives the row the test set;
  // the centre drilling and tapping versions behave alike.
  void SelectDrillRow(int32_t id) override { Log(U() + ".SelectDrillRow(" + std::to_string(id) + ")"); }
  bool IsCenterDrillingComputed() const override { return ops.at('c').computed; }
  int IsCenterDrillDiameterMatched(bool& v) const override { return Get(v, ops.at('c').matched); }
  int GetCenterDrillRowId(int32_t& v) const override { return Get(v, ops.at('c').row); }
  int GetCenterDrillCost(double& v) const override { return Get(v, Cost('c')); }
  int GetCenterDrillTime(double& v) const override { return Get(v, Time('c')); }
  int GetCenterDrillFormula(CString& v) const override { return Get(v, ops.at('c').formula); }
  int IsCenterDrillCostOverridden(bool& v) const override { return Get(v, ops.at('c').userCost >= 0.0); }
  int IsCenterDrillTimeOverridden(bool& v) const override { return Get(v, ops.at('c').userTime >= 0.0); }
  void SetCenterDrillCost(double v) override { SetCost('c', "SetCenterDrillCost", v); }
  void SetCenterDrillTime(double v) override { SetTime('c', "SetCenterDrillTime", v); }
  void SelectCenterDrillRow(int32_t id) override { Log(U() + ".SelectCenterDrillRow(" + std::to_string(id) + ")"); }
  int IsTappingDiameterMatched(bool& v) const override { return Get(v, ops.at('t').matched); }
  int GetTappingRowId(int32_t& v) const override { return Get(v, ops.at('t').row); }
  int GetTappingCost(double& v) const override { return Get(v, Cost('t')); }
  int GetTappingTime(double& v) const override { return Get(v, Time('t')); }
  int GetTappingFormula(CString& v) const override { return Get(v, ops.at('t').formula); }
  int IsTappingCostOverridden(bool& v) const override { return Get(v, ops.at('t').userCost >= 0.0); }
  int IsTappingTimeOverridden(bool& v) const override { return Get(v, ops.at('t').userTime >= 0.0); }
  // Logged as SetTapCost and SetTapTime, shorter than the method names, so expected texts must use
  // the short form.
  void SetTappingCost(double v) override { SetCost('t', "SetTapCost", v); }
  void SetTappingTime(double v) override { SetTime('t', "SetTapTime", v); }
  void SelectTappingRow(int32_t id) override { Log(U() + ".SelectTappingRow(" + std::to_string(id) + ")"); }

  void GetAdditionalOperationKeys(std::vector<int32_t>& out) const override { out = keys; }
  bool HasAdditionalOperationOfToolType(int32_t type) const override {
    return std::find(additionalTypes.begin(), additionalTypes.end(), type) != additionalTypes.end();
  }
  // Adds nothing: the result is 1 if the row id is already among the keys and 0 otherwise. A test
  // that wants the operation to be there calls AddKey.
  int AddAdditionalOperation(int32_t rowId) override {
    Log(U() + ".AddAdditionalOperation(" + std::to_string(rowId) + ")");
    return std::find(keys.begin(), keys.end(), rowId) != keys.end() ? 1 : 0;
  }
  // Reports success for any key and leaves the lists alone, so the operation is still there after
  // the call.
  int RemoveAdditionalOperation(int32_t key) override {
    Log(U() + ".RemoveAdditionalOperation(" + std::to_string(key) + ")");
    return 0;
  }
  // An unknown key counts as fixed. Asking Has first also keeps at() from throwing for it.
  bool IsAdditionalOperationFixed(int32_t key) const override { return !Has(key) || additional.at(key).fixed; }
  // An unknown key gives 1 and leaves the value untouched; the other additional-operation getters
  // that return a status follow the same rule.
  int GetAdditionalOperationCost(int32_t key, double& v) const override {
    return Has(key) ? Get(v, Effective(additional.at(key).userCost, additional.at(key).cost)) : 1;
  }
  int GetAdditionalOperationTime(int32_t key, double& v) const override {
    return Has(key) ? Get(v, Effective(additional.at(key).userTime, additional.at(key).time)) : 1;
  }
  int GetAdditionalOperationFormula(int32_t key, CString& v) const override {
    return Has(key) ? Get(v, additional.at(key).formula) : 1;
  }
  int IsAdditionalOperationCostOverridden(int32_t key, bool& v) const override {
    return Has(key) ? Get(v, additional.at(key).userCost >= 0.0) : 1;
  }
  int IsAdditionalOperationTimeOverridden(int32_t key, bool& v) const override {
    return Has(key) ? Get(v, additional.at(key).userTime >= 0.0) : 1;
  }
  // The attempt is logged even for an unknown key. The check then comes before operator[], which
  // would otherwise create an operation for that key and make Has true from then on.
  int SetAdditionalOperationCost(int32_t key, double v) override {
    Log(U() + ".SetAdditionalOperationCost(" + std::to_string(key) + "," + Num(v) + ")");
    if (!Has(key)) return 1;
    additional[key].userCost = v;
    return 0;
  }
  int SetAdditionalOperationTime(int32_t key, double v) override {
    Log(U() + ".SetAdditionalOperationTime(" + std::to_string(key) + "," + Num(v) + ")");
    if (!Has(key)) return 1;
    additional[key].userTime = v;
    return 0;
  }
  int SelectAdditionalOperationRow(int32_t key, int32_t id) override {
    Log(U() + ".SelectAdditionalOperationRow(" + std::to_string(key) + "," + std::to_string(id) + ")");
    return Has(key) ? 0 : 1;
  }

  void AddKey(int32_t key, int32_t toolType) { AddKey(key, toolType, Operation()); }
  // Keeps the three containers in step, so keys are to be added here and once each: a repeated key
  // would stand twice in keys, while additional kept only the last operation.
  void AddKey(int32_t key, int32_t toolType, Operation operation) {
    keys.push_back(key);
    additional[key] = operation;
    additionalTypes.push_back(toolType);
  }

  HoleBody* body;
  CString name;
  mvuVec3d direction;
  // The hole's own cost and time are independent of its operations: typing a drilling cost does
  // not change what GetCost returns.
  double cost = 4.0, time = 2.0, diameter = 0.0085, thread = 0.0;
  bool enabled = true, missing = false, tapped = false, excluded = false, endProfile = false, cutWithPlate = false;
  int32_t counterKind = 0;
  CString cutPath;
  // The compound hole, the sub-holes and the setups are plain pointers to objects of the test,
  // which must stay alive as long as the hole uses them.
  mvmHoleInterface* compound = nullptr;
  std::vector<mvmHoleInterface*> subHoles;
  std::vector<std::pair<int32_t, CString>> machines;
  std::vector<int32_t> machineIds;
  std::vector<mvcSetupCostInterface*> setups;
  // All three letters must be present from the start, because the const getters throw
  // std::out_of_range for a missing one.
  std::map<char, Operation> ops{{'d', {}}, {'c', {}}, {'t', {}}};
  std::vector<int32_t> keys;
  std::vector<int32_t> additionalTypes;
  std::map<int32_t, Operation> additional;

 private:
  std::string U() const { return rowtest::U8(name); }
  template <class T, class V>
  static int Get(T& out, const V& value) {
    out = value;
    return 0;
  }
  // The typed value wins from 0 upwards: typed 0 over computed 3 gives 0, while typed -1 over
  // computed 3 gives 3.
  static double Effective(double user, double computed) { return user >= 0.0 ? user : computed; }
  double Cost(char op) const { return Effective(ops.at(op).userCost, ops.at(op).cost); }
  double Time(char op) const { return Effective(ops.at(op).userTime, ops.at(op).time); }
  bool Has(int32_t key) const { return additional.count(key) != 0; }
  // Logs under the name it is given and then stores the value, so the getters return it at once. A
  // negative value works as taking the override back, since the computed cost applies again.
  void SetCost(char op, const char* call, double v) {
    Log(U() + "." + call + "(" + Num(v) + ")");
    ops[op].userCost = v;
  }
  void SetTime(char op, const char* call, double v) {
    Log(U() + "." + call + "(" + Num(v) + ")");
    ops[op].userTime = v;
  }
};

// Computes cost and time from its member holes but keeps a name and machine ids of its own. Its
// log entries start with the fixed word "pattern", not with its name.
class FakePattern : public mvmPatternedHoleInterface {
 public:
  FakePattern(HoleBody* body, CString name) : body(body), name(name) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::PatternedHole; }
  // Adds up the enabled members at the time of the call: three holes at the default cost of 4 with
  // one of them disabled give 8, and a pattern without members gives 0.
  double GetCost() const override {
    double total = 0.0;
    for (FakeHole* hole : members)
      if (hole->IsCostingEnabled()) total += hole->GetCost();
    return total;
  }
  double GetTime() const override {
    double total = 0.0;
    for (FakeHole* hole : members)
      if (hole->IsCostingEnabled()) total += hole->GetTime();
    return total;
  }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  void SetName(const CString& value) override {
    Log("pattern.SetName(" + rowtest::U8(value) + ")");
    name = value;
  }
  // Replaces the caller's list with all members, the disabled ones included, in the order the test
  // added them.
  void GetHoles(std::vector<mvmHoleInterface*>& out) const override { out.assign(members.begin(), members.end()); }
  void SelectInModel(bool append) override { Log("pattern.SelectInModel(" + std::to_string(append) + ")"); }
  std::vector<int32_t> GetMachineIds() override { return machineIds; }
  // Logs one entry for the pattern and passes nothing on to the holes, so a SetMachine entry under
  // a hole's name comes from a call on that hole.
  void SetMachine(int32_t id) override { Log("pattern.SetMachine(" + std::to_string(id) + ")"); }

  HoleBody* body;
  CString name;
  // Not owned: the test keeps the holes alive, and every sum reads their present state.
  std::vector<FakeHole*> members;
  std::vector<int32_t> machineIds;
};

}  // namespace holerows
