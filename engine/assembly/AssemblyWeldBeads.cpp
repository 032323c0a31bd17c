// Weld features of an assembly configuration kept in step with the beads of the assembly's weld pass, and
// the weld setups they share.
#include "AssemblyWeldBeads.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "WeldFeatureInterface.h"
#include "WeldFeatureManager.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"

namespace Weldment {

namespace {

void AwbDestroyWeldFeature(WeldFeatureInterface* feature) {
  WeldFeatureFactory::Instance().Destroy(static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature);
}

AssemblyDoc::WeldBeadPassFactory& AwbPassMaker() {
  static AssemblyDoc::WeldBeadPassFactory maker;
  return maker;
}

// Non-zero ids to a value, in one open table (linear probing, id 0 an empty slot, at most half full): the
// hash containers' node for every bead, made and freed at each synchronisation, made the allocator's work
// a bead grow with the frame (from 100 to 1,000 beads its free lists, merged at each large request, cost
// three times as much a bead).
template <class Value>
class AwbIdSlots {
 public:
  explicit AwbIdSlots(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    m_slots.resize(capacity);
  }
  // The value of the id, and whether this call added it (its value then unset).
  std::pair<Value*, bool> TryAdd(long id) {
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    Slot& slot = m_slots[Probe(id)];
    if (slot.id == id) return {&slot.value, false};
    slot.id = id;
    ++m_used;
    return {&slot.value, true};
  }
  Value* Find(long id) {
    Slot& slot = m_slots[Probe(id)];
    return slot.id == id ? &slot.value : nullptr;
  }

 private:
  struct Slot {
    long id = 0;
    Value value{};
  };
  // The id's slot, or the empty one where it would go.
  size_t Probe(long id) const {
    const size_t mask = m_slots.size() - 1;
    size_t at = static_cast<size_t>((static_cast<uint64_t>(id) * 0x9e3779b97f4a7c15ull) >> 32) & mask;
    while (m_slots[at].id != 0 && m_slots[at].id != id) at = (at + 1) & mask;
    return at;
  }
  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (Slot& slot : old)
      if (slot.id != 0) m_slots[Probe(slot.id)] = std::move(slot);
  }

  std::vector<Slot> m_slots;
  size_t m_used = 0;
};

}  // namespace

// Ids are matched through a hash table, not bead against feature: a frame of a thousand beads would otherwise
// ask a million questions on every recost.
void SynchronizeWeldFeatureList(std::list<WeldFeatureInterface*>& features,
                                const std::vector<WeldFeatureManagerInterface::BeadListing>& beads,
                                CostEntityInterface* owner) {
  AwbIdSlots<bool> listed(beads.size());
  for (const WeldFeatureManagerInterface::BeadListing& bead : beads)
    if (bead.hostFeatureId != 0) listed.TryAdd(bead.hostFeatureId);
  for (auto it = features.begin(); it != features.end();) {
    const long id = *it ? (*it)->GetHostFeatureId() : 0;
    if (*it && id != 0 && listed.Find(id)) {
      ++it;
      continue;
    }
    if (*it) AwbDestroyWeldFeature(*it);
    it = features.erase(it);
  }

  // The first feature of an id answers for it, also for a bead listed twice. A feature let go leaves its
  // id to the list's end: a later bead of the id makes a new one.
  AwbIdSlots<std::list<WeldFeatureInterface*>::iterator> kept(features.size() + beads.size());
  for (auto it = features.begin(); it != features.end(); ++it) {
    auto [place, added] = kept.TryAdd((*it)->GetHostFeatureId());
    if (added) *place = it;
  }
  for (const WeldFeatureManagerInterface::BeadListing& bead : beads) {
    auto* found = bead.hostFeatureId != 0 ? kept.Find(bead.hostFeatureId) : nullptr;
    if (found && *found != features.end()) {
      if (!(**found)->Refresh()) {
        AwbDestroyWeldFeature(**found);
        features.erase(*found);
        *found = features.end();
      }
      continue;
    }
    WeldFeatureInterface* feature =
        WeldFeatureFactory::Instance().Create(static_cast<WeldFeatureTypeEnum>(bead.kind), owner, bead.hostFeatureId);
    if (!feature) continue;
    if (!feature->Refresh()) {
      AwbDestroyWeldFeature(feature);
      continue;
    }
    features.push_back(feature);
    if (bead.hostFeatureId != 0) *kept.TryAdd(bead.hostFeatureId).first = std::prev(features.end());
  }
}

// The setup used to go in once per key that named no setup yet, so a feature with several keys paid its
// one setup several times.
void CollectDistinctWeldSetups(const std::list<WeldFeatureInterface*>& features,
                               std::list<mvcSetupCostInterface*>& setups) {
  for (WeldFeatureInterface* feature : features) {
    if (!feature) continue;
    mvcSetupCostInterface* setup = feature->GetSetupCost();
    bool appended = false;
    for (const CString& key : feature->GetEntityNames()) {
      bool named = false;
      for (mvcSetupCostInterface* entry : setups)
        if (entry && entry->GetName().CompareNoCase(key) == 0) named = true;
      if (named) break;
      if (setup && !appended) {
        setups.push_back(setup);
        appended = true;
      }
    }
  }
}

// ---- the assembly's weld pass ----

void AssemblyDoc::SetWeldBeadPassFactory(WeldBeadPassFactory factory) { AwbPassMaker() = std::move(factory); }

// Attached again on every use: the sink, and with it the document, may have changed since.
WeldFeatureManagerInterface* AssemblyDoc::GetWeldBeadPass() {
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  if (!document) return nullptr;
  if (!m_weldBeadPass) m_weldBeadPass = AwbPassMaker() ? AwbPassMaker()() : std::make_unique<WeldFeatureManager>();
  if (!m_weldBeadPass) return nullptr;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  m_weldBeadPass->Attach(app, document);
  return m_weldBeadPass.get();
}

// ---- the assembly configuration's weld features ----

// The assembly has no weld bodies of its own: its pass lists the beads of its features only.
void AssemblyConfigurationData::SynchronizeWeldFeatures(WeldFeatureManagerInterface* beads) {
  if (!m_ownerDocument || !beads) return;
  const auto listed = beads->ListWeldBeads(m_configurationId, {});
  // A pass that could not look leaves the features as they are.
  if (!listed) return;
  SynchronizeWeldFeatureList(m_weldFeatures, *listed, this);
}

void AssemblyConfigurationData::GetDistinctWeldSetups(std::list<mvcSetupCostInterface*>& setups) {
  CollectDistinctWeldSetups(m_weldFeatures, setups);
}

double AssemblyConfigurationData::GetDistinctWeldSetupsCost() {
  std::list<mvcSetupCostInterface*> setups;
  GetDistinctWeldSetups(setups);
  return SumWeldSetupCosts(setups);
}

double SumWeldSetupCosts(const std::list<mvcSetupCostInterface*>& setups) {
  double sum = 0.0;
  for (mvcSetupCostInterface* setup : setups)
    if (setup) sum += setup->GetCost();
  return sum;
}

}  // namespace Weldment
