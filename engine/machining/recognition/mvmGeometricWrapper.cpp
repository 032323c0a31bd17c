// Recognition bookkeeping of one part document (see mvmGeometricWrapper.h).
#include "mvmGeometricWrapper.h"

#include <vector>

namespace Weldment {

using MVInternalLib::IMachiningFeatureRecognizer;
using MVInternalLib::IRecognizedItem;

namespace geometric_wrapper {

// Null when the model is no part document or the part has no recogniser.
CComPtr<IMachiningFeatureRecognizer> QueryRecognizer(Morvhost::IModelDocument* model) {
  // The recogniser is reached in two steps, from the model to its part interface and from there to
  // the recogniser, and null at either step ends the search.
  if (!model) return nullptr;
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part) return nullptr;
  CComQIPtr<IMachiningFeatureRecognizer> recognizer(part);
  return CComPtr<IMachiningFeatureRecognizer>(recognizer.p);
}

// The counted items of one kind; a failed call gives none. The host fills the caller's array.
std::vector<CComPtr<IRecognizedItem>> Items(IMachiningFeatureRecognizer* recognizer,
                                            HRESULT (IMachiningFeatureRecognizer::*count)(long*),
                                            HRESULT (IMachiningFeatureRecognizer::*items)(long, IRecognizedItem**)) {
  std::vector<CComPtr<IRecognizedItem>> result;
  long n = 0;
  if (FAILED((recognizer->*count)(&n)) || n <= 0) return result;
  // The nulls mark entries the host leaves unwritten; the loop below drops them.
  std::vector<IRecognizedItem*> raw(static_cast<size_t>(n), nullptr);
  const HRESULT hr = (recognizer->*items)(n, raw.data());
  result.reserve(raw.size());
  for (IRecognizedItem* item : raw) {
    // Each filled entry is a reference handed to us: the holder takes it over.
    CComPtr<IRecognizedItem> held;
    held.Attach(item);
    // Attaching comes before the test of hr, so references from a call that failed halfway are
    // still released.
    if (SUCCEEDED(hr) && held) result.push_back(std::move(held));
  }
  return result;
}

// An id of -1 stands for an item without one, and Collect skips such items.
long ItemId(IRecognizedItem* item) {
  long id = -1;
  if (FAILED(item->GetId(&id))) return -1;
  return id;
}

}  // namespace geometric_wrapper

using namespace geometric_wrapper;

void mvmGeometricWrapper::Attach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>& model) {
  // A recogniser already held is kept, so repeated calls cost nothing; RunRecognition queries for
  // it anew each time.
  if (m_recognizer) return;
  m_recognizer = QueryRecognizer(model);
}

void mvmGeometricWrapper::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  Clear();
  Attach(app, model);
}

// Empties the claims of the selected body only. Its entry, the claims of other bodies and the
// pending sets stay; Reset is the one that drops the claims of all bodies.
void mvmGeometricWrapper::Clear() {
  if (m_currentClaims) m_currentClaims->clear();
}

// Makes the body's claim set the one that later calls work on, creating an empty set the first
// time a body is seen. The index stores iterators into m_claimsByBody and m_currentClaims points
// inside an element, so that container must keep its elements in place while others are added or
// erased. The body pointer serves only as a key here.
void mvmGeometricWrapper::SelectBody(const void* body) {
  auto found = m_claimIndex.find(body);
  if (found == m_claimIndex.end()) {
    m_claimsByBody.emplace_back(body, IdSet());
    found = m_claimIndex.emplace(body, std::prev(m_claimsByBody.end())).first;
  }
  m_currentBody = body;
  m_currentClaims = &found->second->second;
}

void mvmGeometricWrapper::ForgetBody(const void* body) {
  auto found = m_claimIndex.find(body);
  if (found == m_claimIndex.end()) return;
  // When the forgotten body is the selected one, the pointer to its claims has to go before the
  // element does, or it would dangle. Collecting and fetching then give nothing until a body is
  // selected again.
  if (m_currentClaims == &found->second->second) {
    ClearCurrentClaims();
    m_currentClaims = nullptr;
  }
  // The element is erased first because its iterator is stored in the index entry that the next
  // line removes.
  m_claimsByBody.erase(found->second);
  m_claimIndex.erase(found);
}

void mvmGeometricWrapper::Reset() {
  // The pointer and the index both refer into m_claimsByBody, so they are dropped before it is
  // emptied.
  m_currentClaims = nullptr;
  m_claimIndex.clear();
  m_claimsByBody.clear();
}

void mvmGeometricWrapper::RunRecognition(Morvhost::IModelDocument* model, Morvhost::IBody* body, bool turned,
                                         bool structural, double value, const mvuVec3d& a, const mvuVec3d& b, long,
                                         IDispatch* app) {
  m_recognizer = QueryRecognizer(model);
  if (m_recognizer) {
    const double first[3] = {a.X(), a.Y(), a.Z()};
    const double second[3] = {b.X(), b.Y(), b.Z()};
    // Structural takes precedence: with both flags set, the turned flag has no effect.
    const long mode = structural ? MVInternalLib::mvRecognizeStructural
                                 : (turned ? MVInternalLib::mvRecognizeTurned : MVInternalLib::mvRecognizeMachined);
    m_recognizer->Recognize(body, first, second, value, mode, app);
  }
  // A cancel is asked about only when a body is selected and a callback is set. Leaving here skips
  // the collection, so the pending sets and claims stay as they were before this run.
  if (m_currentBody && m_isCancelRequested && m_isCancelRequested()) return;

  // All kinds share the selected body's claims, so the order of these calls matters: an id claimed
  // by an earlier kind does not become pending under a later one.
  Collect(m_pendingMilling, &IMachiningFeatureRecognizer::GetMillingCount,
          &IMachiningFeatureRecognizer::GetMillingItems, ItemFilter::All);
  Collect(m_pendingHoles, &IMachiningFeatureRecognizer::GetHoleCount, &IMachiningFeatureRecognizer::GetHoleItems,
          ItemFilter::All);
  Collect(m_pendingTurning, &IMachiningFeatureRecognizer::GetTurningCount,
          &IMachiningFeatureRecognizer::GetTurningItems, ItemFilter::All);
  Collect(m_pendingChamfers, &IMachiningFeatureRecognizer::GetChamferCount,
          &IMachiningFeatureRecognizer::GetChamferItems, ItemFilter::Chamfers);
  // Reads the same host list as the chamfers with the opposite filter, so an item left out of one
  // pass is taken up by the other.
  Collect(m_pendingFillets, &IMachiningFeatureRecognizer::GetChamferCount,
          &IMachiningFeatureRecognizer::GetChamferItems, ItemFilter::Fillets);
  Collect(m_pendingHolePatterns, &IMachiningFeatureRecognizer::GetHolePatternCount,
          &IMachiningFeatureRecognizer::GetHolePatternItems, ItemFilter::Patterns);
  Collect(m_pendingEndCuts, &IMachiningFeatureRecognizer::GetEndCutCount,
          &IMachiningFeatureRecognizer::GetEndCutItems, ItemFilter::All);
}

void mvmGeometricWrapper::Collect(IdSet& pending, CountCall count, ItemsCall items, ItemFilter filter) {
  // Cleared before the checks, so that without a recogniser or a selected body the set ends up
  // empty and keeps no ids from an earlier run.
  pending.clear();
  if (!m_recognizer || !m_currentClaims) return;
  for (const CComPtr<IRecognizedItem>& item : Items(m_recognizer, count, items)) {
    const long id = ItemId(item);
    if (id == -1) continue;
    if (filter == ItemFilter::Chamfers || filter == ItemFilter::Fillets) {
      // A call that answers nothing leaves false: a fillet.
      VARIANT_BOOL chamfer = VARIANT_FALSE;
      item->IsChamfer(&chamfer);
      // Skips the item when its kind and the filter disagree: a chamfer under the Fillets filter
      // compares true with false and is passed over, while a fillet compares false with false and
      // stays.
      if ((chamfer != VARIANT_FALSE) != (filter == ItemFilter::Chamfers)) continue;
    }
    // Runs before the pattern's own claim and does not depend on it, so members are claimed even
    // if the pattern's id was claimed before.
    if (filter == ItemFilter::Patterns) ClaimPatternMembers(item);
    Claim(pending, id);
  }
}

void mvmGeometricWrapper::Claim(IdSet& pending, long id) {
  // An id already claimed is not offered again. With claims 4 and 7 and a host list of 4, 7 and 9,
  // only 9 becomes pending.
  if (!m_currentClaims->insert(id).second) return;
  // The host lists ids mostly in ascending order: the hint makes those inserts constant time.
  pending.insert(pending.end(), id);
}

// Members are claimed but never pending: the patterned hole makes its member holes itself.
void mvmGeometricWrapper::ClaimPatternMembers(IRecognizedItem* pattern) {
  long n = 0;
  if (FAILED(pattern->GetMemberCount(&n)) || n <= 0) return;
  std::vector<IRecognizedItem*> raw(static_cast<size_t>(n), nullptr);
  const HRESULT hr = pattern->GetMembers(n, raw.data());
  for (IRecognizedItem* member : raw) {
    CComPtr<IRecognizedItem> held;
    // Taken over before hr is tested, so that the member's reference is released on the failure
    // path too.
    held.Attach(member);
    if (FAILED(hr) || !held) continue;
    m_currentClaims->insert(ItemId(held));
  }
}

// Hands out a claimed feature and takes its id off the pending sets. For an id that is not
// claimed, or without a recogniser, it returns null and leaves fetched untouched, so the caller
// must give fetched a starting value.
CComPtr<IDispatch> mvmGeometricWrapper::FetchFeature(long id, bool& fetched) {
  CComPtr<IDispatch> feature;
  if (!m_currentClaims || !m_currentClaims->count(id) || !m_recognizer) return feature;
  long status = -1;
  const HRESULT hr = m_recognizer->GetFeatureById(id, &feature, &status);
  fetched = SUCCEEDED(hr) && status == 0;
  if (!fetched) {
    feature = nullptr;
    // Dropping the claim lets a later recognition offer the id again; a feature that was fetched
    // keeps its claim.
    m_currentClaims->erase(id);
  }
  // The id's kind is not known here, so every pending set is tried. This happens after a failed
  // fetch too, so the same id does not stay in line.
  for (IdSet* pending : {&m_pendingMilling, &m_pendingHoles, &m_pendingHolePatterns, &m_pendingChamfers,
                         &m_pendingFillets, &m_pendingTurning, &m_pendingEndCuts})
    pending->erase(id);
  return feature;
}

// Looks the feature up without testing claims and without changing claims or pending sets, unlike
// FetchFeature. The result is null unless the call succeeds with status 0.
CComPtr<IDispatch> mvmGeometricWrapper::GetFeatureObject(long id) const {
  CComPtr<IDispatch> feature;
  if (!m_recognizer) return feature;
  long status = -1;
  if (FAILED(m_recognizer->GetFeatureById(id, &feature, &status)) || status != 0) feature = nullptr;
  return feature;
}

CComPtr<IDispatch> mvmGeometricWrapper::GetClaimedFeature(long id) const {
  if (!m_currentClaims || !m_currentClaims->count(id)) return nullptr;
  return GetFeatureObject(id);
}

// The set is taken by value on purpose: a caller may pass the current claims themselves, and
// erasing from a set while walking through it would break the loop. Pending sets are not touched.
void mvmGeometricWrapper::ReleaseClaims(IdSet ids) {
  if (!m_currentClaims) return;
  for (long id : ids) m_currentClaims->erase(id);
}

// Does the work for the four getters below, which differ only in the recogniser call they pass.
// The id is not checked against the claims, and a failed call gives null.
CComPtr<Morvhost::IBody> mvmGeometricWrapper::VolumeBody(
    HRESULT (IMachiningFeatureRecognizer::*call)(long, Morvhost::IBody**), long id) const {
  if (!m_recognizer) return nullptr;
  CComPtr<Morvhost::IBody> body;
  if (FAILED((m_recognizer->*call)(id, &body))) body = nullptr;
  return body;
}

CComPtr<Morvhost::IBody> mvmGeometricWrapper::GetTurningVolumeBody(long id) const {
  return VolumeBody(&IMachiningFeatureRecognizer::GetTurningRemovalBody, id);
}

CComPtr<Morvhost::IBody> mvmGeometricWrapper::GetHoleVolumeBody(long id) const {
  return VolumeBody(&IMachiningFeatureRecognizer::GetHoleRemovalBody, id);
}

CComPtr<Morvhost::IBody> mvmGeometricWrapper::GetMillingVolumeBody(long id) const {
  return VolumeBody(&IMachiningFeatureRecognizer::GetMillingRemovalBody, id);
}

CComPtr<Morvhost::IBody> mvmGeometricWrapper::GetChamferVolumeBody(long id) const {
  return VolumeBody(&IMachiningFeatureRecognizer::GetChamferRemovalBody, id);
}

}  // namespace Weldment
