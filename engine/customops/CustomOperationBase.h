// What every custom operation kind shares: the common fields and their defaults, the head of the stored
// record and its version gates, the rule that a cost override of 0 or more replaces the computed cost and
// its text, the setup costs made and destroyed through CustomSetupFactory, and the selection of host
// entities kept as persistent ids so that it survives saving.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "CostEntityInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "FormulaText.h"
#include "ModelInterface.h"
#include "WeldmentFactoryKeys.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

using CustomSetupCostFactory = CustomSetupFactory<mvcSetupCostInterface>;
using PersistentIdList = std::vector<mvuPersistentID>;

// More ids than this in one stored list is damage, whatever the stream still holds.
constexpr int32_t kMaxStoredIdCount = 1 << 22;

// An id list: a count, then each id (byte count and bytes). The count is checked against the cap and the
// bytes left before anything is reserved; damage is mvuStreamReader::mvuReadError.
void WriteIdList(mvuStreamWriter& writer, const PersistentIdList& ids);
void ReadIdList(mvuStreamReader& reader, PersistentIdList& ids);

// The owner's document wrapper; null without owner or document.
ModelInterface* OwnerDocument(CostEntityInterface* owner);

// Where edge, face, stroke and component operations find their context assembly when they are made
// (true: the wrapper of the host's active document when it is an assembly; false: the document attached
// to the engine). The engine's project answers by default; tests put their own finder in and get the
// previous one back.
using ContextAssemblyFinder = ModelInterface* (*)(bool activeDocument);
ContextAssemblyFinder SetContextAssemblyFinder(ContextAssemblyFinder finder);
ModelInterface* FindContextAssembly(bool activeDocument);

// Operations alive in the process (made and not yet destroyed), for checks that every one made is freed.
int32_t CountLiveCustomOperations();
void NoteCustomOperationMade();
void NoteCustomOperationDestroyed();

// Selected host entities with their persistent ids, in selection order.
struct CustomOperationSelection {
  HostEntityList entities;
  // Made and resolved through this document, when set, instead of the owner's.
  ModelInterface* context = nullptr;
  // Set on an operation made only to show a cost: the ids of entities given from then on are read from
  // the host when something first asks for them, not when the entities are given.
  bool deferIds = false;

  CustomOperationSelection() = default;
  // The copy is kept beyond any preview: it reads the ids still pending and defers nothing.
  CustomOperationSelection(const CustomOperationSelection& source);
  CustomOperationSelection& operator=(const CustomOperationSelection&) = delete;
  ~CustomOperationSelection();

  ModelInterface* ResolvingDocument(CostEntityInterface* owner) const {
    return context ? context : OwnerDocument(owner);
  }
  // One id per entity given by Replace (appended entities have none).
  PersistentIdList& Ids() {
    ReadPendingIds();
    return m_ids;
  }
  const PersistentIdList& Ids() const {
    ReadPendingIds();
    return m_ids;
  }
  // The ids of the entities Replace left pending, read now; nothing when none are.
  void ReadPendingIds() const;
  // The previous entities and ids go; each given entity is kept with its id from `document`. Without a
  // document the entities are kept (`keepWithoutDocument`) or dropped, and no id is recorded.
  void Replace(HostEntityList given, ModelInterface* document, bool keepWithoutDocument);
  void Append(const HostEntityList& more) { entities.insert(entities.end(), more.begin(), more.end()); }
  // The entities again from the ids; ids that no longer resolve (or that `drop` refuses) are removed.
  template <class Drop>
  void Resolve(ModelInterface& document, Drop drop) {
    PersistentIdList& ids = Ids();
    entities.clear();
    entities.reserve(ids.size());
    PersistentIdList kept;
    kept.reserve(ids.size());
    for (mvuPersistentID& id : ids) {
      CComPtr<IUnknown> object;
      document.GetObjectByPersistentID(object, id);
      if (!object || drop(object.p)) continue;
      entities.push_back(object);
      kept.push_back(std::move(id));
    }
    ids = std::move(kept);
  }

 private:
  mutable PersistentIdList m_ids;
  // While set, the ids of the first m_pendingCount entities are still to be read from this document.
  mutable ModelInterface* m_pendingFrom = nullptr;
  mutable size_t m_pendingCount = 0;
};

// Interface: the kind's interface. The kind supplies its cost and calculation text; everything else is here.
template <class Interface>
class CustomOperationBase : public Interface {
 public:
  ~CustomOperationBase() override {
    DestroySetups();
    NoteCustomOperationDestroyed();
  }
  CustomOperationBase& operator=(const CustomOperationBase&) = delete;

  CostEntityInterface* GetOwner() const override { return m_owner; }
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return m_setups; }
  void SetRate(double rate) override { m_rate = rate; }
  double GetRate() const override { return m_rate; }
  bool IsUserDefined() const override { return m_userDefined; }
  void SetUserDefined() override { m_userDefined = true; }
  void SetName(const CString& name) override { m_name = name; }
  const CString& GetName() const override { return m_name; }
  void SetCostOverride(double cost) override { m_costOverride = cost; }
  bool IsCostOverridden() const override { return m_costOverride >= 0.0; }
  double GetSetupCostValue() const override { return m_setupCostValue; }
  void SetSetupCostValue(double value) override { m_setupCostValue = value; }
  int32_t GetSetupDistribution() const override { return m_setupDistribution; }
  void SetSetupDistribution(int32_t distribution) override { m_setupDistribution = distribution; }
  int32_t GetTemplateOperationId() const override { return m_templateOperationId; }
  void SetTemplateOperationId(int32_t id) override { m_templateOperationId = id; }
  void SetDescription(const CString& description) override { m_description = description; }
  const CString& GetDescription() const override { return m_description; }
  bool IsAlwaysIncluded() const override { return m_alwaysIncluded; }
  void SetAlwaysIncluded(bool included) override { m_alwaysIncluded = included; }
  bool IsRuleApplied() const override { return m_ruleApplied; }
  void SetRuleApplied(bool applied) override { m_ruleApplied = applied; }
  void SetRuleId(int32_t id) override { m_ruleId = id; }
  int32_t GetRuleId() const override { return m_ruleId; }
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool ResolveSelection() override { return true; }

  // The override test goes through the virtual operation, so a kind that answers it otherwise is honoured.
  double GetCost() override {
    if (this->IsCostOverridden()) return m_costOverride;
    return KindCost();
  }
  CString GetCostText() override {
    CString text;
    if (this->IsCostOverridden()) {
      FormatCurrency(text, m_costOverride);
      return text;
    }
    return KindCostText();
  }

  // One setup when there is none; then every setup is recalculated and those that fail (a template row
  // that has gone) are destroyed.
  void UpdateSetupCosts() override {
    if (m_setupMode == 0) CreateSetup();
    for (auto it = m_setups.begin(); it != m_setups.end();) {
      if (!*it || (*it)->Update()) {
        ++it;
        continue;
      }
      CustomSetupCostFactory::Instance().Destroy(*it);
      it = m_setups.erase(it);
    }
    if (m_setups.empty()) m_setupMode = 0;
  }

  // The copy's setups are copies of the source's, bound to the copy; called once the copy is whole.
  void CopySetupsFrom(const CustomOperationBase& source) {
    DestroySetups();
    for (mvcSetupCostInterface* prototype : source.m_setups) {
      if (!prototype) continue;
      if (mvcSetupCostInterface* copy =
              CustomSetupCostFactory::Instance().Clone(mvcSetupCostTypeEnum::CustomSetup, prototype, *this))
        m_setups.push_back(copy);
    }
    m_setupMode = m_setups.empty() ? 0 : source.m_setupMode;
  }

  int32_t GetSetupMode() const { return m_setupMode; }

 protected:
  explicit CustomOperationBase(CostEntityInterface* owner) : m_owner(owner) { NoteCustomOperationMade(); }
  // Every field but the setups, which CopySetupsFrom makes once the copy is whole.
  CustomOperationBase(const CustomOperationBase& source, CostEntityInterface* owner)
      : m_name(source.m_name),
        m_description(source.m_description),
        m_templateOperationId(source.m_templateOperationId),
        m_setupDistribution(source.m_setupDistribution),
        m_costOverride(source.m_costOverride),
        m_setupCostValue(source.m_setupCostValue),
        m_rate(source.m_rate),
        m_userDefined(source.m_userDefined),
        m_owner(owner),
        m_alwaysIncluded(source.m_alwaysIncluded),
        m_ruleApplied(source.m_ruleApplied),
        m_ruleId(source.m_ruleId) {
    NoteCustomOperationMade();
  }

  virtual double KindCost() = 0;
  virtual CString KindCostText() = 0;

  ModelInterface* OwnerModel() const { return OwnerDocument(m_owner); }

  // Without the setup mode unless asked; a mode of 1 is followed by the setup's record, which is read so
  // that the stream stays in step.
  void ReadDefinitionSetupMode(mvuStreamReader& reader, bool withSetupMode) {
    if (withSetupMode) ReadSetupBlock(reader);
  }

  void WriteHead(mvuStreamWriter& writer) const {
    writer << m_name << m_description << m_templateOperationId << m_costOverride << m_setupCostValue
           << m_setupDistribution << m_rate << m_userDefined;
  }
  void ReadHead(mvuStreamReader& reader) {
    reader >> m_name >> m_description >> m_templateOperationId >> m_costOverride >> m_setupCostValue >>
        m_setupDistribution >> m_rate >> m_userDefined;
  }
  // The setup mode, then the one setup's record when the mode is 1. A mode of 1 with nothing to write is
  // stored as 0, so that a reader never expects a record that is not there.
  void WriteSetupBlock(mvuStreamWriter& writer) const {
    mvcSetupCostInterface* first = m_setups.empty() ? nullptr : m_setups.front();
    const int32_t mode = (m_setupMode == 1 && !first) ? 0 : m_setupMode;
    writer << mode;
    if (mode == 1) first->Write(writer);
  }
  void ReadSetupBlock(mvuStreamReader& reader) {
    int32_t mode = 0;
    reader >> mode;
    DestroySetups();
    m_setupMode = mode;
    if (mode != 1) return;
    // A record we cannot read cannot be skipped either: the rest of the stream would be misread.
    mvcSetupCostInterface* setup = CustomSetupCostFactory::Instance().Create(mvcSetupCostTypeEnum::CustomSetup, *this);
    if (!setup) throw mvuStreamReader::mvuReadError();
    m_setups.push_back(setup);
    setup->Read(reader);
  }
  void ReadAlwaysIncludedFrom4(mvuStreamReader& reader) {
    if (reader.GetVersion() >= 4) reader >> m_alwaysIncluded;
  }
  void WriteRuleFields(mvuStreamWriter& writer) const { writer << m_ruleApplied << m_ruleId; }
  void ReadRuleFieldsFrom14(mvuStreamReader& reader) {
    if (reader.GetVersion() >= 14) reader >> m_ruleApplied >> m_ruleId;
  }

  void CreateSetup() {
    mvcSetupCostInterface* setup = CustomSetupCostFactory::Instance().Create(mvcSetupCostTypeEnum::CustomSetup, *this);
    if (!setup) return;
    m_setups.push_back(setup);
    m_setupMode = 1;
  }
  void DestroySetups() {
    for (mvcSetupCostInterface* setup : m_setups) CustomSetupCostFactory::Instance().Destroy(setup);
    m_setups.clear();
    m_setupMode = 0;
  }

  CString m_name;
  CString m_description;
  int32_t m_templateOperationId = 0;
  int32_t m_setupDistribution = -1;
  double m_costOverride = -1.0;
  double m_setupCostValue = -1.0;
  double m_rate = 0.0;
  bool m_userDefined = false;
  CostEntityInterface* m_owner = nullptr;
  bool m_alwaysIncluded = false;
  bool m_ruleApplied = false;
  int32_t m_ruleId = 0;
  int32_t m_setupMode = 0;
  std::list<mvcSetupCostInterface*> m_setups;
};

}  // namespace Weldment
