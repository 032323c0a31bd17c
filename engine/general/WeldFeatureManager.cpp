// Weld beads under the weld cut lists and weld bodies grouped by the feature that made them.
#include "WeldFeatureManager.h"

#include <map>
#include <set>

#include "HostModelCalls.h"

using Morvhost::IBody;
using Morvhost::IFace2;
using Morvhost::IFeature;

namespace Weldment {

namespace {

// Takes the getter as a member pointer so that names and type names share one path. A null
// feature, a failed call and a null string all come back as an empty text.
CString WeldFeatureText(IFeature* feature, HRESULT (IFeature::*get)(BSTR*)) {
  CComBSTR text;
  if (!feature || FAILED((feature->*get)(&text)) || !text.m_str) return CString();
  return CString(text.m_str);
}

// 0 stands for "no id" here, which is why the callers accept just ids above 0.
int32_t WeldFeatureId(IFeature* feature) {
  long id = 0;
  if (!feature || FAILED(feature->GetID(&id))) return 0;
  return static_cast<int32_t>(id);
}

// The feature of the body's first face: the one that made a weld body.
CComPtr<IFeature> WeldBodyFeature(IBody* body) {
  CComPtr<IFace2> face;
  if (!body || FAILED(body->GetFirstFace(&face)) || !face) return nullptr;
  CComVariant list;
  // The variant's type is tested before parray is read, because another type would leave something
  // other than an array in that union member.
  if (FAILED(face->GetFeatures(&list)) || list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return nullptr;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  // An empty array has its upper bound below its lower one, as with 0 and -1. The starting values
  // are the same pair, so failed bound calls end here too.
  if (upper < lower) return nullptr;
  CComPtr<IDispatch> item;
  if (FAILED(SafeArrayGetElement(list.parray, &lower, &item))) return nullptr;
  CComQIPtr<IFeature> feature(item);
  return CComPtr<IFeature>(feature.p);
}

// A feature whose definition is a weld bead the host can measure.
bool IsMeasurableWeldBead(IFeature* feature) {
  // The length itself is thrown away: what counts is that the definition answers as a weld bead
  // and that GetLength succeeds.
  CComPtr<IDispatch> definition;
  if (!feature || FAILED(feature->GetDefinition(&definition)) || !definition) return false;
  CComQIPtr<Morvhost::IWeldBead> bead(definition);
  double length = 0.0;
  return bead && SUCCEEDED(bead->GetLength(&length));
}

}  // namespace

void WeldFeatureManager::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  m_app = app;
  m_model = model;
}

void WeldFeatureManager::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  Clear();
  Attach(app, model);
}

void WeldFeatureManager::Clear() {
  m_entries.clear();
  // The current entry points into m_entries, so it has to go with the list or it would dangle.
  m_currentEntry = nullptr;
}

WeldEntry& WeldFeatureManager::GetWeldEntry(int32_t configurationId) {
  for (WeldEntry& entry : m_entries)
    if (entry.configurationId == configurationId) return entry;
  // Adding a list node moves no other, so references handed out earlier and m_currentEntry stay
  // valid.
  m_entries.push_front(WeldEntry{{}, configurationId});
  return m_entries.front();
}

void WeldFeatureManager::Collect(const std::vector<CComPtr<IBody>>& weldBodies) {
  // A repeated pass over the same configuration starts from no records, so nothing piles up.
  if (m_currentEntry) m_currentEntry->records.clear();
  CollectCutListItems();

  // Bodies made by one feature end up in one record, and the ordered map yields the records by
  // ascending id. A body whose feature gives no id is left out.
  std::map<int32_t, std::vector<CComPtr<IBody>>> byFeature;
  for (const CComPtr<IBody>& body : weldBodies) {
    const int32_t id = WeldFeatureId(WeldBodyFeature(body));
    if (id > 0) byFeature[id].push_back(body);
  }
  for (auto& [id, bodies] : byFeature) {
    CComPtr<IFeature> feature;
    // The map carries ids alone, so the feature is fetched again from the model; one that is not
    // found or not usable makes no record.
    GetHostFeatureById(m_model, id, feature);
    if (!feature || !IsFeatureUsable(feature, false) || !m_currentEntry) continue;
    WeldRecord record;
    record.name = WeldFeatureText(feature, &IFeature::GetTypeName2);
    record.kind = 1;
    record.feature = feature;
    record.bodies = std::move(bodies);
    record.id = WeldFeatureId(feature);
    m_currentEntry->records.push_back(std::move(record));
  }
}

void WeldFeatureManager::CollectCutListItems() {
  if (!m_model) return;
  CComPtr<IFeature> feature;
  m_model->FirstFeature(&feature);
  while (feature) {
    if (WeldFeatureText(feature, &IFeature::GetTypeName2).CompareNoCase(u"CosmeticWeldCutList") == 0) {
      CComPtr<IFeature> item;
      feature->GetFirstSubFeature(&item);
      while (item) {
        CollectCutListItem(item);
        // Declared inside the loop so that it is empty for each call; a null result then ends the
        // walk.
        CComPtr<IFeature> next;
        if (FAILED(item->GetNextSubFeature(&next))) break;
        item = next;
      }
    }
    CComPtr<IFeature> next;
    if (FAILED(feature->GetNextFeature(&next))) break;
    feature = next;
  }
}

void WeldFeatureManager::CollectCutListItem(IFeature* item) {
  CComPtr<IDispatch> specific;
  if (FAILED(item->GetSpecificFeature2(&specific)) || !specific) return;
  WeldRecord record;
  record.name = WeldFeatureText(item, &IFeature::GetName);
  // Turns true once one sub-feature is usable, and an item where none is gets dropped at the end.
  // Unusable beads of a kept item still enter its record, so ListWeldBeads tests each bead again.
  bool counts = false;
  CComPtr<IFeature> bead;
  item->GetFirstSubFeature(&bead);
  while (bead) {
    CComPtr<IDispatch> definition;
    if (SUCCEEDED(bead->GetDefinition(&definition)) && definition) {
      if (CComQIPtr<Morvhost::IWeldBead> data(definition); data)
        record.beads.emplace_back(WeldFeatureText(bead, &IFeature::GetName), bead);
    }
    counts = counts || IsFeatureUsable(bead, false);
    CComPtr<IFeature> next;
    if (FAILED(bead->GetNextSubFeature(&next))) break;
    bead = next;
  }
  if (!counts || !m_currentEntry) return;
  record.kind = 0;
  record.feature = item;
  record.id = WeldFeatureId(item);
  m_currentEntry->records.push_back(std::move(record));
}

void WeldFeatureManager::GetBeads(IFeature* cutListItem, std::vector<WeldBeadRef>& beads) const {
  // Asked before any collect there is nothing to copy.
  if (!m_currentEntry) return;
  for (const WeldRecord& record : m_currentEntry->records)
    if (record.feature.p == cutListItem) {
      beads = record.beads;
      return;
    }
}

void WeldFeatureManager::GetBodies(int32_t featureId, std::vector<CComPtr<IBody>>& bodies) const {
  if (!m_currentEntry) return;
  for (const WeldRecord& record : m_currentEntry->records)
    if (record.id == featureId) {
      bodies = record.bodies;
      return;
    }
}

std::vector<CComPtr<IDispatch>> WeldFeatureManager::GetBeadObjects(int32_t beadId) {
  std::vector<CComPtr<IBody>> bodies;
  GetBodies(beadId, bodies);
  std::vector<CComPtr<IDispatch>> objects;
  // Each new pointer takes its own reference, so the result outlives the local list of bodies.
  for (const CComPtr<IBody>& body : bodies) objects.emplace_back(static_cast<IDispatch*>(body.p));
  return objects;
}

std::optional<std::vector<WeldFeatureManagerInterface::BeadListing>> WeldFeatureManager::ListWeldBeads(
    int32_t configurationId, const std::vector<CComPtr<IBody>>& weldBodies) {
  // No model gives nullopt, which a caller can tell from an attached model without beads, where
  // the list is empty.
  if (!m_model) return std::nullopt;
  // Collect fills just the current entry, so the entry has to be made current first; the loops
  // below also rely on the pointer being set.
  SetCurrentEntry(&GetWeldEntry(configurationId));
  Collect(weldBodies);
  std::vector<BeadListing> listed;
  std::set<long> seen;
  // Ids are checked across both kinds, so the first listing wins. A bead with id 57 found under a
  // cut list goes in as {0, 57}, and meeting 57 again in the tree walk or among the feature groups
  // adds nothing.
  auto list = [&](int32_t kind, long id) {
    if (id > 0 && seen.insert(id).second) listed.push_back({kind, id});
  };
  for (const WeldRecord& record : m_currentEntry->records)
    if (record.kind == 0)
      for (const WeldBeadRef& bead : record.beads)
        if (IsFeatureUsable(bead.second, false) && IsMeasurableWeldBead(bead.second))
          list(0, WeldFeatureId(bead.second));
  // Beads the host keeps outside any weld cut list are costed all the same.
  CComPtr<IFeature> feature;
  m_model->FirstFeature(&feature);
  while (feature) {
    if (IsFeatureUsable(feature, false) && IsMeasurableWeldBead(feature)) list(0, WeldFeatureId(feature));
    CComPtr<IFeature> next;
    if (FAILED(feature->GetNextFeature(&next))) break;
    feature = next;
  }
  for (const WeldRecord& record : m_currentEntry->records)
    if (record.kind == 1) list(1, record.id);
  return listed;
}

}  // namespace Weldment
