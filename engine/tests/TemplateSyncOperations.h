// Custom operations that keep what they are given, for the tests of the owners' template sync, stood in
// for the ten kinds in the operation factory while a test runs (the previous registrations come back
// after it). The factory entries count the operations alive, so a test can see that every operation an
// owner made, replaced, dropped or left unused went back through the factory.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "EngineFactories.h"
#include "WeldmentFactoryKeys.h"

#include "base/CString.h"

namespace syncfake {

using namespace Weldment;

// Operations made and not yet destroyed through the stand-in entries.
int& LiveOperations();

// The fields every stand-in keeps, whatever its kind.
struct OperationFields {
  OperationFields(int32_t kind, CostEntityInterface* owner) : kind(kind), owner(owner) {}
  virtual ~OperationFields() = default;
  int32_t kind;
  CostEntityInterface* owner;
  CString name, description;
  // The two costs start at -1 to mean "not set", because 0 is a valid cost.
  double rate = 0.0, costOverride = -1.0, setupCost = -1.0;
  int32_t distribution = -1, templateId = 0, unitType = -1, ruleId = 0;
  bool user = false, always = false, ruleApplied = false;
  HostEntityList entities;
  // Goes up once per SetEntities, CopyEntities or SetComponents call, however long the list is.
  // Appending or adding leaves it alone.
  int measured = 0;  // entity lists handed over
  // Counts the ResolveSelection calls.
  int resolved = 0;
};

// Implements the operation methods once for whichever kind interface it is given. The values live
// in the second base, OperationFields, so a test can read them through Fields without knowing the
// interface type.
template <class Interface>
struct StoredOperation : Interface, OperationFields {
  StoredOperation(int32_t kind, CostEntityInterface* owner) : OperationFields(kind, owner) {}

  // Takes nothing from the stream, so the fields keep their defaults until a setter changes them.
  void ReadDefinition(mvuStreamReader&, bool) override {}
  int32_t GetKind() const override { return kind; }
  CostEntityInterface* GetOwner() const override { return owner; }
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return {}; }
  void SetRate(double value) override { rate = value; }
  double GetRate() const override { return rate; }
  bool IsUserDefined() const override { return user; }
  // Works one way: the interface methods here can set the flag but not clear it.
  void SetUserDefined() override { user = true; }
  void SetName(const CString& value) override { name = value; }
  const CString& GetName() const override { return name; }
  void SetCostOverride(double value) override { costOverride = value; }
  // An override of 0 counts as set, while a negative value removes it again.
  bool IsCostOverridden() const override { return costOverride >= 0; }
  double GetSetupCostValue() const override { return setupCost; }
  void SetSetupCostValue(double value) override { setupCost = value; }
  int32_t GetSetupDistribution() const override { return distribution; }
  void SetSetupDistribution(int32_t value) override { distribution = value; }
  int32_t GetTemplateOperationId() const override { return templateId; }
  void SetTemplateOperationId(int32_t id) override { templateId = id; }
  void SetDescription(const CString& value) override { description = value; }
  const CString& GetDescription() const override { return description; }
  CString GetCostText() override { return CString(); }
  // A set override replaces the computed cost. Otherwise a rate of 2.5 with 4 entities gives 10,
  // and an empty list gives 0. The setup cost is not added.
  double GetCost() override { return costOverride >= 0 ? costOverride : rate * static_cast<double>(entities.size()); }
  void ShowSelection(bool) override {}
  void UpdateSetupCosts() override {}
  // Reports success without looking at the entities, and counts the call so that a test can tell
  // whether the selection was resolved.
  bool ResolveSelection() override {
    ++resolved;
    return true;
  }
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool IsAlwaysIncluded() const override { return always; }
  void SetAlwaysIncluded(bool value) override { always = value; }
  bool IsRuleApplied() const override { return ruleApplied; }
  void SetRuleApplied(bool value) override { ruleApplied = value; }
  void SetRuleId(int32_t id) override { ruleId = id; }
  int32_t GetRuleId() const override { return ruleId; }
  // Write and Read hand the stream back untouched, so a round trip through them carries no field
  // values.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

// Face, edge, body and stroke operations: entity lists taken over or copied.
template <class Interface>
struct EntityOperation : StoredOperation<Interface> {
  using StoredOperation<Interface>::StoredOperation;
  // The base depends on the template parameter, so its members are found only through this->.
  int32_t GetEntityCount() const override { return static_cast<int32_t>(this->entities.size()); }
  // Replaces the whole list. The parameter is the method's own copy and can be moved from without
  // touching the caller's list.
  void SetEntities(HostEntityList list) override {
    this->entities = std::move(list);
    ++this->measured;
  }
  void CopyEntities(HostEntityList list) override {
    this->entities = std::move(list);
    ++this->measured;
  }
  // Extends the list without raising measured, which lets a test tell an append from a
  // replacement.
  void AppendEntities(const HostEntityList& list) override {
    this->entities.insert(this->entities.end(), list.begin(), list.end());
  }
};

// Adds the unit type to the entity handling. The value sits in the shared fields and reads -1
// until it is set.
template <class Interface>
struct SizedEntityOperation : EntityOperation<Interface> {
  using EntityOperation<Interface>::EntityOperation;
  void SetUnitType(int32_t value) override { this->unitType = value; }
  int32_t GetUnitType() const override { return this->unitType; }
};

using PlainOperation = StoredOperation<CustomOperationInterface>;
using FaceOperation = SizedEntityOperation<FaceCustomOperationInterface>;
using EdgeOperation = SizedEntityOperation<EdgeCustomOperationInterface>;
using BodyOperation = EntityOperation<BodyCustomOperationInterface>;

struct StrokeOperation : EntityOperation<StrokeCustomOperationInterface> {
  using EntityOperation::EntityOperation;
  void SetStrokeCount(int32_t) override {}
  // The setter above drops its value, so the count reads -1 whatever was set.
  int32_t GetStrokeCount() const override { return -1; }
};

// Overrides CopyEntities and AppendEntities but not SetEntities, so it derives from
// StoredOperation and repeats the list handling instead of using EntityOperation.
struct VolumeOperation : StoredOperation<VolumeCustomOperationInterface> {
  using StoredOperation::StoredOperation;
  void SetUnitType(int32_t value) override { unitType = value; }
  int32_t GetUnitType() const override { return unitType; }
  void CopyEntities(HostEntityList list) override {
    entities = std::move(list);
    ++measured;
  }
  void AppendEntities(const HostEntityList& list) override { entities.insert(entities.end(), list.begin(), list.end()); }
  int32_t GetEntityCount() const override { return static_cast<int32_t>(entities.size()); }
};

struct ComponentOperation : StoredOperation<ComponentCustomOperationInterface> {
  using StoredOperation::StoredOperation;
  void SetUnitType(int32_t value) override { unitType = value; }
  int32_t GetUnitType() const override { return unitType; }
  // Clears first and then shares the loop of AddComponents. Setting 3 components over 2 old ones
  // leaves 3, and adding 1 more makes 4, with measured raised once.
  void SetComponents(const HostComponentList& list) override {
    entities.clear();
    AddComponents(list);
    ++measured;
  }
  void AddComponents(const HostComponentList& list) override {
    // Components go into the same entities list as plain IUnknown pointers, so GetCost and the
    // count work for them as for faces or edges.
    for (const CComPtr<Morvhost::IComponent>& component : list) entities.emplace_back(static_cast<IUnknown*>(component.p));
  }
  int32_t GetPartComponentCount() const override { return static_cast<int32_t>(entities.size()); }
  void SetTimeSeconds(double) override {}
  // Time and hourly rate are not kept, so both getters return -1 whatever was set.
  double GetTimeSeconds() const override { return -1.0; }
  void SetHourlyRate(double, bool) override {}
  double GetHourlyRate() const override { return -1.0; }
};

inline OperationFields& Fields(CustomOperationInterface* operation) {
  return dynamic_cast<OperationFields&>(*operation);
}

// Stands the operations in for kinds 0-9 while it lives.
class StandInOperations {
 public:
  StandInOperations();
  ~StandInOperations();
  // Not copyable, because a second object with the same saved entries would put them back a second
  // time.
  StandInOperations(const StandInOperations&) = delete;
  StandInOperations& operator=(const StandInOperations&) = delete;

 private:
  // Indexed by kind. Nested scopes must end in reverse order, since an inner one has saved the
  // entries of the outer one.
  std::vector<CustomOperationFactory::Entry> m_previous;
};

}  // namespace syncfake
