// The engine's view of the host's machining-feature recogniser of one part document: runs recognition on
// a body, keeps per kind the recognised ids still waiting for a feature object, and per engine body the ids
// already bound to its features, so that a second run of a body does not make its features again. The
// recogniser is also the features' geometry service (removal volumes, hole volumes, pattern edits).
// Owned by the part document; host user-interface thread only, no locks.
#pragma once

#include <functional>
#include <list>
#include <set>
#include <unordered_map>
#include <utility>

#include "MorvaneDataManager.h"

#include "com/SmartPtr.h"
#include "host/MachiningInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuVec3d.h"

namespace Weldment {

class MachiningBody;

class mvmGeometricWrapper final : public MorvaneDataManager {
 public:
  using IdSet = std::set<long>;

  mvmGeometricWrapper() = default;
  ~mvmGeometricWrapper() = default;
  mvmGeometricWrapper(const mvmGeometricWrapper&) = delete;
  mvmGeometricWrapper& operator=(const mvmGeometricWrapper&) = delete;

  // Takes the recogniser from the model's part document, once: an attached wrapper keeps its recogniser.
  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  // Empties the current body's claims, then attaches.
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  // Empties the current body's claims (the wrapper's third slot; ClearCurrentClaims is the same call).
  void Clear() override;
  void ClearCurrentClaims() { Clear(); }

  // The owning document's cancel flag, asked after each recognise; it must read a flag the progress thread
  // sets atomically. Without one a run is never cancelled.
  void SetCancelQuery(std::function<bool()> isCancelRequested) { m_isCancelRequested = std::move(isCancelRequested); }

  // Claims are kept per engine body, known only by its address.
  void SelectBody(const void* body);
  void ForgetBody(const void* body);
  // Drops the claims of every body; the pending sets stay.
  void Reset();

  // Recognises `body` afresh (the recogniser is queried again from `model`) and, unless the document was
  // cancelled meanwhile, rebuilds every pending set from the ids the current body has not claimed yet.
  void RunRecognition(Morvhost::IModelDocument* model, Morvhost::IBody* body, bool turned, bool structural,
                      double value, const mvuVec3d& a, const mvuVec3d& b, long unused, IDispatch* app);

  // The host feature of a claimed id, erasing the id from every pending set; `fetched` tells whether the
  // host delivered it. A host failure also unclaims the id, so that the next run collects it again. An id
  // the current body has not claimed changes nothing and leaves `fetched` alone.
  CComPtr<IDispatch> FetchFeature(long id, bool& fetched);
  CComPtr<IDispatch> GetFeatureObject(long id) const;
  // As GetFeatureObject, for ids the current body has claimed only.
  CComPtr<IDispatch> GetClaimedFeature(long id) const;
  void ReleaseClaims(IdSet ids);

  CComPtr<Morvhost::IBody> GetTurningVolumeBody(long id) const;
  CComPtr<Morvhost::IBody> GetHoleVolumeBody(long id) const;
  CComPtr<Morvhost::IBody> GetMillingVolumeBody(long id) const;
  CComPtr<Morvhost::IBody> GetChamferVolumeBody(long id) const;

  // Pending ids in ascending order. FetchFeature erases from these sets: iterate a copy while creating
  // features.
  const IdSet& GetPendingMilling() const { return m_pendingMilling; }
  const IdSet& GetPendingHoles() const { return m_pendingHoles; }
  const IdSet& GetPendingHolePatterns() const { return m_pendingHolePatterns; }
  const IdSet& GetPendingChamfers() const { return m_pendingChamfers; }
  const IdSet& GetPendingFillets() const { return m_pendingFillets; }
  const IdSet& GetPendingTurning() const { return m_pendingTurning; }
  const IdSet& GetPendingEndCuts() const { return m_pendingEndCuts; }

  // The claims of the selected body: features read back from a stream add their ids, a patterned hole
  // that lost its last member erases its own. Null when no body is selected.
  IdSet* GetCurrentClaims() const { return m_currentClaims; }
  const void* GetCurrentBody() const { return m_currentBody; }
  // The geometry service of the features; null until attached or after a failed query.
  MVInternalLib::IMachiningFeatureRecognizer* GetRecognizer() const { return m_recognizer; }

 private:
  using ItemsCall = HRESULT (MVInternalLib::IMachiningFeatureRecognizer::*)(long, MVInternalLib::IRecognizedItem**);
  using CountCall = HRESULT (MVInternalLib::IMachiningFeatureRecognizer::*)(long*);
  enum class ItemFilter { All, Chamfers, Fillets, Patterns };

  void Collect(IdSet& pending, CountCall count, ItemsCall items, ItemFilter filter);
  void Claim(IdSet& pending, long id);
  void ClaimPatternMembers(MVInternalLib::IRecognizedItem* pattern);
  CComPtr<Morvhost::IBody> VolumeBody(HRESULT (MVInternalLib::IMachiningFeatureRecognizer::*call)(long,
                                                                                                   Morvhost::IBody**),
                                      long id) const;

  CComPtr<MVInternalLib::IMachiningFeatureRecognizer> m_recognizer;
  IdSet m_pendingMilling;
  IdSet m_pendingHoles;
  IdSet m_pendingHolePatterns;
  IdSet m_pendingChamfers;
  IdSet m_pendingFillets;
  IdSet m_pendingTurning;
  IdSet m_pendingEndCuts;
  // Claims per body in the order the bodies were first selected, so that nothing depends on where the
  // bodies were allocated; the index finds a body's entry. List nodes keep `m_currentClaims` valid.
  std::list<std::pair<const void*, IdSet>> m_claimsByBody;
  std::unordered_map<const void*, std::list<std::pair<const void*, IdSet>>::iterator> m_claimIndex;
  const void* m_currentBody = nullptr;
  IdSet* m_currentClaims = nullptr;
  std::function<bool()> m_isCancelRequested;
};

}  // namespace Weldment
