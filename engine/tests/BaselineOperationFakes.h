// Custom operations of each kind with the figures the baseline snapshots read (name, cost, counts, weight,
// minutes); everything else answers neutrally.
#pragma once

#include <list>
#include <utility>

#include "CustomOperationKindInterfaces.h"
#include "mvcSetupCostInterface.h"

namespace baselinetest {

// Gives a Kind its shared operation members from four stored fields, so one body of code serves
// each interface it is instantiated with. Of the setters here, SetName changes what a getter later
// answers and the others drop their argument. A test that needs another kind or cost must pass it
// to the constructor or assign the public field. Derived structs add the members particular to
// their Kind.
template <class Kind>
struct SnapshotKindOperation : Kind {
  // Inside the initialisers, name in the parentheses is the parameter, which is moved from. Code
  // added to the constructor body would see that emptied parameter, not the field.
  SnapshotKindOperation(int32_t kind, CString name, double cost) : kind(kind), name(std::move(name)), cost(cost) {}
  void ReadDefinition(mvuStreamReader&, bool) override {}
  int32_t GetKind() const override { return kind; }
  Weldment::CostEntityInterface* GetOwner() const override { return nullptr; }
  // Returns a copy of the list, but the copied pointers still lead to the same setup cost objects.
  // Those must outlive both the operation and the copies handed out.
  std::list<Weldment::mvcSetupCostInterface*> GetSetupCosts() const override { return setups; }
  void SetRate(double) override {}
  double GetRate() const override { return 0; }
  bool IsUserDefined() const override { return false; }
  void SetUserDefined() override {}
  void SetName(const CString& value) override { name = value; }
  const CString& GetName() const override { return name; }
  void SetCostOverride(double) override {}
  bool IsCostOverridden() const override { return false; }
  // Minus one, not zero, because a setup cost of zero would be a real amount.
  double GetSetupCostValue() const override { return -1; }
  void SetSetupCostValue(double) override {}
  int32_t GetSetupDistribution() const override { return -1; }
  void SetSetupDistribution(int32_t) override {}
  int32_t GetTemplateOperationId() const override { return 0; }
  void SetTemplateOperationId(int32_t) override {}
  void SetDescription(const CString&) override {}
  // The return type is a reference, so it must refer to something that outlives the call, and the
  // name field serves. The description therefore follows SetName and ignores SetDescription.
  const CString& GetDescription() const override { return name; }
  CString GetCostText() override { return CString(); }
  double GetCost() override { return cost; }
  void ShowSelection(bool) override {}
  void UpdateSetupCosts() override {}
  bool ResolveSelection() override { return true; }
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool IsAlwaysIncluded() const override { return false; }
  void SetAlwaysIncluded(bool) override {}
  bool IsRuleApplied() const override { return false; }
  void SetRuleApplied(bool) override {}
  void SetRuleId(int32_t) override {}
  int32_t GetRuleId() const override { return 0; }
  // Write and Read hand the stream back untouched so chained calls go on working; the operation
  // adds no bytes and takes none.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  int32_t kind;
  CString name;
  double cost;
  std::list<Weldment::mvcSetupCostInterface*> setups;  // not owned
};

// Adds an entity count fixed at construction. The three entity setters ignore their lists, so
// passing three entities to SetEntities leaves GetEntityCount at the number given to the
// constructor.
template <class Kind>
struct SnapshotEntityOperation : SnapshotKindOperation<Kind> {
  SnapshotEntityOperation(int32_t kind, CString name, double cost, int32_t entities, int32_t strokes = 0)
      : SnapshotKindOperation<Kind>(kind, std::move(name), cost), entities(entities), strokes(strokes) {}
  int32_t GetEntityCount() const override { return entities; }
  void SetEntities(Weldment::HostEntityList) override {}
  void CopyEntities(Weldment::HostEntityList) override {}
  void AppendEntities(const Weldment::HostEntityList&) override {}
  int32_t entities;
  // Kept here rather than in the stroke struct so that struct can inherit this constructor
  // unchanged. Kinds without strokes leave it at the default of 0.
  int32_t strokes;
};

struct SnapshotStrokeOperation : SnapshotEntityOperation<Weldment::StrokeCustomOperationInterface> {
  using SnapshotEntityOperation::SnapshotEntityOperation;
  // Unlike the entity setters, this one stores its value, and GetStrokeCount answers it
  // afterwards.
  void SetStrokeCount(int32_t count) override { strokes = count; }
  int32_t GetStrokeCount() const override { return strokes; }
};

struct SnapshotWeightOperation : SnapshotKindOperation<Weldment::WeightCustomOperationInterface> {
  // The kind number is fixed at 1 here, so callers pass the name, cost and weight alone.
  SnapshotWeightOperation(CString name, double cost, double weight)
      : SnapshotKindOperation(1, std::move(name), cost), weight(weight) {}
  double GetWeight() override { return weight; }
  double weight;
};

struct SnapshotTimeOperation : SnapshotKindOperation<Weldment::TimeCustomOperationInterface> {
  SnapshotTimeOperation(CString name, double cost, double minutes)
      : SnapshotKindOperation(5, std::move(name), cost), minutes(minutes) {}
  // The setter takes hours while the field, the constructor and the getter use minutes:
  // SetTimeHours(1.5) makes GetTimeMinutes answer 90.
  void SetTimeHours(double hours) override { minutes = hours * 60.0; }
  double GetTimeMinutes() const override { return minutes; }
  double minutes;
};

using SnapshotPlainOperation = SnapshotKindOperation<Weldment::PartCustomOperationInterface>;
struct SnapshotFaceOperation : SnapshotEntityOperation<Weldment::FaceCustomOperationInterface> {
  using SnapshotEntityOperation::SnapshotEntityOperation;
  void SetUnitType(int32_t) override {}
  // Stays at -1 whatever SetUnitType was given.
  int32_t GetUnitType() const override { return -1; }
};

}  // namespace baselinetest
