// The custom operation kinds: one class per quantity priced (keys 0-9 of CustomOperationFactory) and
// the assembly operation (kind 10, made by its owner's document and deleted through its own destructor).
// A copy constructor takes every field but the setups, which the factory's copy function makes once the
// copy is whole (CopySetupsFrom).
#pragma once

#include <utility>
#include <vector>

#include "CustomOperationBase.h"
#include "EngineFactories.h"

namespace Weldment {

class PartCustomOperation : public CustomOperationBase<PartCustomOperationInterface> {
 public:
  explicit PartCustomOperation(CostEntityInterface* owner) : CustomOperationBase(owner) {}
  PartCustomOperation(const PartCustomOperation& source, CostEntityInterface* owner)
      : CustomOperationBase(source, owner) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;
  int32_t GetKind() const override { return 0; }
  void ShowSelection(bool append) override;

 protected:
  double KindCost() override;
  CString KindCostText() override;
};

class WeightCustomOperation : public CustomOperationBase<WeightCustomOperationInterface> {
 public:
  explicit WeightCustomOperation(CostEntityInterface* owner) : CustomOperationBase(owner) {}
  WeightCustomOperation(const WeightCustomOperation& source, CostEntityInterface* owner)
      : CustomOperationBase(source, owner) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;
  int32_t GetKind() const override { return 1; }
  void ShowSelection(bool append) override;
  double GetWeight() override;

 protected:
  double KindCost() override;
  CString KindCostText() override;
};

// Its setups are not stored: after reading it has none until the next UpdateSetupCosts.
class TimeCustomOperation : public CustomOperationBase<TimeCustomOperationInterface> {
 public:
  explicit TimeCustomOperation(CostEntityInterface* owner) : CustomOperationBase(owner) {}
  TimeCustomOperation(const TimeCustomOperation& source, CostEntityInterface* owner)
      : CustomOperationBase(source, owner), m_minutes(source.m_minutes) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;
  int32_t GetKind() const override { return 5; }
  void ShowSelection(bool append) override;
  void SetTimeHours(double hours) override { m_minutes = hours * 60.0; }
  double GetTimeMinutes() const override { return m_minutes; }

 protected:
  double KindCost() override;
  CString KindCostText() override;

 private:
  double m_minutes = 0.0;
};

class AssemblyCustomOperation : public CustomOperationBase<AssemblyCustomOperationInterface> {
 public:
  explicit AssemblyCustomOperation(CostEntityInterface* owner) : CustomOperationBase(owner) {}
  AssemblyCustomOperation(const AssemblyCustomOperation& source, CostEntityInterface* owner)
      : CustomOperationBase(source, owner) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;
  int32_t GetKind() const override { return 9; }
  void ShowSelection(bool append) override;

 protected:
  double KindCost() override;
  CString KindCostText() override;
};

// The entity operations of one interface: selection, ids, their list in the record and re-resolving.
// `contextKind`: 1 or 0 asks the project for a context assembly at construction (the argument of
// GetAssembly), -1 never (body and volume ids are always the owner document's).
template <class Interface, int contextKind>
class EntityCustomOperation : public CustomOperationBase<Interface>, public PreviewSelectionInterface {
 public:
  void DeferSelectionIds() override { m_selection.deferIds = true; }
  int32_t GetEntityCount() const override { return static_cast<int32_t>(m_selection.entities.size()); }
  // Without an owner document the given entities are kept, with no id.
  void ReplaceEntities(HostEntityList entities) {
    m_selection.Replace(std::move(entities), m_selection.ResolvingDocument(this->m_owner), true);
  }
  void CopyEntities(HostEntityList entities) override {
    m_selection.Replace(std::move(entities), m_selection.ResolvingDocument(this->m_owner), false);
  }
  void AppendEntities(const HostEntityList& entities) override { m_selection.Append(entities); }
  bool ResolveSelection() override {
    ModelInterface* document = m_selection.ResolvingDocument(this->m_owner);
    // The ids come from the entities about to be released.
    m_selection.ReadPendingIds();
    m_selection.entities.clear();
    if (!this->m_owner || !OwnerDocument(this->m_owner) || !document) return false;
    m_selection.Resolve(*document, [](IUnknown*) { return false; });
    return true;
  }
  void ShowSelection(bool append) override {
    ModelInterface* document = this->OwnerModel();
    if (!document) return;
    if (!append) document->ClearHostSelection();
    if (!m_selection.entities.empty()) document->SelectHostEntities(m_selection.entities);
  }
  const PersistentIdList& GetSelectionIds() const { return m_selection.Ids(); }
  ModelInterface* GetContextAssembly() const { return m_selection.context; }
  HostEntityList GetEntities() const override { return m_selection.entities; }

 protected:
  explicit EntityCustomOperation(CostEntityInterface* owner) : CustomOperationBase<Interface>(owner) {
    if constexpr (contextKind >= 0) m_selection.context = FindContextAssembly(contextKind == 1);
  }
  // The copy holds references of its own on the source's entities and the source's context assembly.
  EntityCustomOperation(const EntityCustomOperation& source, CostEntityInterface* owner)
      : CustomOperationBase<Interface>(source, owner), m_selection(source.m_selection) {}

  CustomOperationSelection m_selection;
};

class StrokeCustomOperation : public EntityCustomOperation<StrokeCustomOperationInterface, 0> {
 public:
  explicit StrokeCustomOperation(CostEntityInterface* owner) : EntityCustomOperation(owner) {}
  StrokeCustomOperation(const StrokeCustomOperation& source, CostEntityInterface* owner)
      : EntityCustomOperation(source, owner), m_strokeCount(source.m_strokeCount) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;
  int32_t GetKind() const override { return 4; }
  void SetEntities(HostEntityList entities) override { ReplaceEntities(std::move(entities)); }
  void SetStrokeCount(int32_t count) override { m_strokeCount = count; }
  int32_t GetStrokeCount() const override { return m_strokeCount; }

 protected:
  double KindCost() override;
  CString KindCostText() override;

 private:
  // The count the cost and its text both use.
  int32_t PricedCount() const;
  int32_t m_strokeCount = -1;
};

class BodyCustomOperation : public EntityCustomOperation<BodyCustomOperationInterface, -1> {
 public:
  explicit BodyCustomOperation(CostEntityInterface* owner) : EntityCustomOperation(owner) {}
  BodyCustomOperation(const BodyCustomOperation& source, CostEntityInterface* owner)
      : EntityCustomOperation(source, owner) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;
  int32_t GetKind() const override { return 6; }
  void SetEntities(HostEntityList entities) override { ReplaceEntities(std::move(entities)); }

 protected:
  double KindCost() override;
  CString KindCostText() override;
};

class VolumeCustomOperation : public EntityCustomOperation<VolumeCustomOperationInterface, -1> {
 public:
  explicit VolumeCustomOperation(CostEntityInterface* owner) : EntityCustomOperation(owner) {}
  VolumeCustomOperation(const VolumeCustomOperation& source, CostEntityInterface* owner)
      : EntityCustomOperation(source, owner), m_unitType(source.m_unitType) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader&, bool) override {}
  int32_t GetKind() const override { return 7; }
  void SetUnitType(int32_t unitType) override { m_unitType = unitType; }
  int32_t GetUnitType() const override { return m_unitType; }
  // The pages hand bodies over by copy only; kept for callers that own a list.
  void SetEntities(HostEntityList entities) { ReplaceEntities(std::move(entities)); }

 protected:
  double KindCost() override;
  CString KindCostText() override;

 private:
  int32_t m_unitType = 17;
};

// Edge and face operations measure their selection once and keep the quantity until the selection is
// resolved again.
template <class Interface, int defaultUnitType>
class MeasuredCustomOperation : public EntityCustomOperation<Interface, 1> {
 public:
  void SetUnitType(int32_t unitType) override { m_unitType = unitType; }
  int32_t GetUnitType() const override { return m_unitType; }
  // A new selection is measured again: a quantity kept from the previous one would price the wrong edges.
  void SetEntities(HostEntityList entities) override {
    m_stale = true;
    this->ReplaceEntities(std::move(entities));
  }
  void CopyEntities(HostEntityList entities) override {
    m_stale = true;
    EntityCustomOperation<Interface, 1>::CopyEntities(std::move(entities));
  }
  void AppendEntities(const HostEntityList& entities) override {
    m_stale = true;
    EntityCustomOperation<Interface, 1>::AppendEntities(entities);
  }
  bool ResolveSelection() override {
    m_stale = true;
    return EntityCustomOperation<Interface, 1>::ResolveSelection();
  }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override;

 protected:
  explicit MeasuredCustomOperation(CostEntityInterface* owner) : EntityCustomOperation<Interface, 1>(owner) {}
  MeasuredCustomOperation(const MeasuredCustomOperation& source, CostEntityInterface* owner)
      : EntityCustomOperation<Interface, 1>(source, owner), m_unitType(source.m_unitType) {}

  // The selection's total in metres (length) or square metres (area); 0 when it cannot be measured.
  virtual double MeasureSelection(ModelInterface& document) = 0;
  // Metres or square metres in the unit of the unit type under the template units; 0 outside the table.
  virtual double ConvertMeasure(double measured, int32_t templateUnits) const = 0;
  double KindCost() override;
  CString KindCostText() override;

  int32_t m_unitType = defaultUnitType;
  // Kept in metres or square metres and converted at each cost, so that a new unit type or template
  // unit system prices the same selection right without measuring it again.
  double m_measuredMetric = 0.0;
  double m_measured = 0.0;
  bool m_stale = true;
};

extern template class MeasuredCustomOperation<EdgeCustomOperationInterface, 0>;
extern template class MeasuredCustomOperation<FaceCustomOperationInterface, 4>;

class EdgeCustomOperation : public MeasuredCustomOperation<EdgeCustomOperationInterface, 0> {
 public:
  explicit EdgeCustomOperation(CostEntityInterface* owner) : MeasuredCustomOperation(owner) {}
  EdgeCustomOperation(const EdgeCustomOperation& source, CostEntityInterface* owner)
      : MeasuredCustomOperation(source, owner) {}
  int32_t GetKind() const override { return 3; }

 protected:
  double MeasureSelection(ModelInterface& document) override;
  double ConvertMeasure(double measured, int32_t templateUnits) const override;
};

// Dispatch pointers borrowed from the entities an operation holds: the same objects in the same order,
// with no references of their own (given up, not released, when the view is dropped).
class BorrowedDispatches {
 public:
  BorrowedDispatches() = default;
  ~BorrowedDispatches() { Drop(); }
  BorrowedDispatches(const BorrowedDispatches&) = delete;
  BorrowedDispatches& operator=(const BorrowedDispatches&) = delete;
  // The list's references go to `entities` (emptied first); the list stays as the view of them.
  void Lend(std::vector<CComPtr<IDispatch>> list, HostEntityList& entities);
  void Drop() noexcept;
  bool Empty() const { return m_list.empty(); }
  const std::vector<CComPtr<IDispatch>>& List() const { return m_list; }

 private:
  std::vector<CComPtr<IDispatch>> m_list;
};

class FaceCustomOperation : public MeasuredCustomOperation<FaceCustomOperationInterface, 4> {
 public:
  explicit FaceCustomOperation(CostEntityInterface* owner) : MeasuredCustomOperation(owner) {}
  // The copy holds its own references and measures through the query until given dispatch objects.
  FaceCustomOperation(const FaceCustomOperation& source, CostEntityInterface* owner)
      : MeasuredCustomOperation(source, owner) {}
  int32_t GetKind() const override { return 2; }
  // Every change of the entities drops the view of them first.
  void SetEntities(HostEntityList entities) override {
    m_dispatches.Drop();
    MeasuredCustomOperation::SetEntities(std::move(entities));
  }
  void CopyEntities(HostEntityList entities) override {
    m_dispatches.Drop();
    MeasuredCustomOperation::CopyEntities(std::move(entities));
  }
  void AppendEntities(const HostEntityList& entities) override {
    m_dispatches.Drop();
    MeasuredCustomOperation::AppendEntities(entities);
  }
  bool ResolveSelection() override {
    m_dispatches.Drop();
    return MeasuredCustomOperation::ResolveSelection();
  }
  // Held as the entities, and kept as the list the measure hands the host.
  void CopyDispatchEntities(std::vector<CComPtr<IDispatch>> entities) override;

 protected:
  double MeasureSelection(ModelInterface& document) override;
  double ConvertMeasure(double measured, int32_t templateUnits) const override;

 private:
  // While not empty, exactly the entities held, as dispatch pointers.
  BorrowedDispatches m_dispatches;
};

// A pair of a recorded component's persistent id and its display name, so that a component whose id was
// lost can be found again by name.
struct ComponentIdName {
  mvuPersistentID id;
  CString name;
};

// Priced per part component under the selected components (a sub-assembly counts its parts).
class ComponentCustomOperation : public CustomOperationBase<ComponentCustomOperationInterface> {
 public:
  explicit ComponentCustomOperation(CostEntityInterface* owner);
  // Only the selected components and both id lists: part components and names come back on resolving.
  ComponentCustomOperation(const ComponentCustomOperation& source, CostEntityInterface* owner);
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadDefinition(mvuStreamReader&, bool) override {}
  int32_t GetKind() const override { return 8; }
  void ShowSelection(bool append) override;
  bool ResolveSelection() override;
  void SetUnitType(int32_t) override {}
  int32_t GetUnitType() const override { return -1; }
  void SetComponents(const HostComponentList& components) override;
  void AddComponents(const HostComponentList& components) override;
  int32_t GetPartComponentCount() const override { return static_cast<int32_t>(m_partComponents.size()); }
  void SetTimeSeconds(double) override {}
  double GetTimeSeconds() const override { return -1.0; }
  void SetHourlyRate(double, bool) override {}
  double GetHourlyRate() const override { return -1.0; }

  int32_t GetSelectedComponentCount() const { return static_cast<int32_t>(m_selection.entities.size()); }
  // The selected components, not the part components below them.
  HostEntityList GetEntities() const override { return m_selection.entities; }
  const PersistentIdList& GetSelectionIds() const { return m_selection.Ids(); }
  const PersistentIdList& GetPartComponentIds() const { return m_partComponentIds; }
  const std::vector<ComponentIdName>& GetIdNames() const { return m_idNames; }

  // "name-1/sub/part-3" of configuration "C" reads "part [C]".
  static CString DisplayName(Morvhost::IComponent* component);

 protected:
  double KindCost() override;
  CString KindCostText() override;
  // Appends the part components below each component, with their ids from `document`.
  void Expand(const HostEntityList& components, ModelInterface& document);
  void WriteComponentRecord(mvuStreamWriter& writer) const;
  void ReadComponentRecord(mvuStreamReader& reader);

  CustomOperationSelection m_selection;
  std::vector<ComponentIdName> m_idNames;
  HostEntityList m_partComponents;
  PersistentIdList m_partComponentIds;
};

// Work on an assembly: a time in seconds at an hourly rate, once (unit type 30) or per selected component
// (29). The hourly rate follows the template until the user sets it.
class AssemblyOperation : public ComponentCustomOperation {
 public:
  explicit AssemblyOperation(CostEntityInterface* owner) : ComponentCustomOperation(owner) {}
  AssemblyOperation(const AssemblyOperation& source, CostEntityInterface* owner);
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  int32_t GetKind() const override { return 10; }
  // Its components are chosen on the assembly; covering a part leaves them as chosen.
  void CoverWholePart(PartInterface& part) override { (void)part; }
  void UpdateSetupCosts() override;
  bool ResolveSelection() override;
  void SetUnitType(int32_t unitType) override { m_unitType = unitType; }
  int32_t GetUnitType() const override { return m_unitType; }
  int32_t GetPartComponentCount() const override { return GetSelectedComponentCount(); }
  void SetTimeSeconds(double seconds) override { m_seconds = seconds; }
  double GetTimeSeconds() const override { return m_seconds; }
  void SetHourlyRate(double rate, bool setByUser) override {
    m_hourlyRate = rate;
    m_rateSetByUser = setByUser;
  }
  double GetHourlyRate() const override { return m_hourlyRate; }
  bool IsHourlyRateSetByUser() const { return m_rateSetByUser; }

 protected:
  double KindCost() override;
  CString KindCostText() override;

 private:
  // The component of `components` (growing with the children of suppressed ones) whose display name is
  // the recorded name of `lost`, ignoring case; its new id then replaces the record.
  CComPtr<IUnknown> FindByName(const mvuPersistentID& lost, HostComponentList components, ModelInterface& document);

  int32_t m_unitType = 29;
  double m_seconds = 0.0;
  double m_hourlyRate = 0.0;
  double m_lastCost = 0.0;
  bool m_rateSetByUser = false;
};

// A component for which the host's state query answers true (suppressed) leaves the selection.
bool IsComponentSuppressed(IUnknown* component);

// Destroys an operation as its kind asks: the assembly operation through its own destructor, every other
// kind through the factory's destroy function of its GetKind. Null does nothing.
void DestroyCustomOperation(CustomOperationInterface* operation);
// A copy owned by `owner`: the assembly operation copied directly, every other kind through the factory.
// Null for a null source or a kind nobody registered.
CustomOperationInterface* CloneCustomOperation(CustomOperationInterface* source, CostEntityInterface* owner);

// The create, destroy and copy functions of a kind (registered by RegisterCustomOperations); tests stand
// the kinds in with them through Exchange. Empty for 10 and unknown kinds.
CustomOperationFactory::Entry CustomOperationEntry(CustomOperationSelectionEnum kind);

// Face, edge and volume operations are priced per a unit of their measure; the other kinds have none.
bool IsGeometryOperationKind(int32_t kind);
// Sets the unit of a face, edge or volume operation; other kinds are left alone.
void SetGeometryUnitType(CustomOperationInterface* operation, int32_t unitType);
// The unit of a face, edge or volume operation, -1 for the other kinds.
int32_t GeometryUnitType(CustomOperationInterface* operation);

}  // namespace Weldment
