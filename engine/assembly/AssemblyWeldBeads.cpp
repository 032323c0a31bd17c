// Weld features of an assembly configuration kept in step with the beads of the assembly's weld pass, and
// the weld setups they share.
#include "AssemblyWeldBeads.h"

#include <iterator>
#include <unordered_map>
#include <unordered_set>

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

}  // namespace

// Ids are matched through hashes, not bead against feature: a frame of a thousand beads would otherwise
// ask a million questions on every recost.
void SynchronizeWeldFeatureList(std::list<WeldFeatureInterface*>& features,
                                const std::vector<WeldFeatureManagerInterface::BeadListing>& beads,
                                CostEntityInterface* owner) {
  std::unordered_set<long> listed;
  listed.reserve(beads.size());
  for (const WeldFeatureManagerInterface::BeadListing& bead : beads)
    if (bead.hostFeatureId != 0) listed.insert(bead.hostFeatureId);
  for (auto it = features.begin(); it != features.end();) {
    const long id = *it ? (*it)->GetHostFeatureId() : 0;
    if (*it && id != 0 && listed.count(id) != 0) {
      ++it;
      continue;
    }
    if (*it) AwbDestroyWeldFeature(*it);
    it = features.erase(it);
  }

  // The first feature of an id answers for it, also for a bead listed twice.
  std::unordered_map<long, std::list<WeldFeatureInterface*>::iterator> kept;
  kept.reserve(features.size() + beads.size());
  for (auto it = features.begin(); it != features.end(); ++it) kept.emplace((*it)->GetHostFeatureId(), it);
  for (const WeldFeatureManagerInterface::BeadListing& bead : beads) {
    auto found = bead.hostFeatureId != 0 ? kept.find(bead.hostFeatureId) : kept.end();
    if (found != kept.end()) {
      if (!(*found->second)->Refresh()) {
        AwbDestroyWeldFeature(*found->second);
        features.erase(found->second);
        kept.erase(found);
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
    if (bead.hostFeatureId != 0) kept.emplace(bead.hostFeatureId, std::prev(features.end()));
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
