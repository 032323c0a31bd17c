// A recognised machining feature (see MachiningFeatureObject.h). Every output is zeroed before anything
// can fail, so a caller that ignores the result reads "no value".
#include "MachiningFeatureObject.h"

#include "host/HostDocument.h"

namespace host {

// Serves one recognised feature through the interfaces of its kind. The object holds only a kind,
// an id and a share of the recognition session; the data stays in the session's records.
// QueryInterface exposes the interfaces that fit the kind, and the getters reach the record
// through five finders that return null for any other kind, so a question to the wrong kind ends
// in E_FAIL. Only the model document of a milling feature is state of the object itself.
MachiningFeatureObject::MachiningFeatureObject(std::shared_ptr<RecognitionSession> session, Kind kind, int id)
    : GeometryObject("MVInternalLib.Feature"), m_session(std::move(session)), m_kind(kind), m_id(id) {}

// The class inherits every feature interface in C++, but a caller gets just those that fit m_kind:
// a Hole object asked for the milling interface answers E_NOINTERFACE. The casts matter because
// each base has its own address inside the object, so a plain this would give the wrong one.
HRESULT MachiningFeatureObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Both ids get the same pointer whatever the kind, as COM compares objects by their IUnknown
  // address.
  if (riid == IUnknown::kIID || riid == IDispatch::kIID)
    *ppv = AsDispatch();
  else if (m_kind == Kind::Hole && riid == MVInternalLib::IMachiningFeatureHole::kIID)
    *ppv = static_cast<MVInternalLib::IMachiningFeatureHole*>(this);
  else if (m_kind == Kind::Milling && riid == MVInternalLib::IMachiningMillingFeature::kIID)
    *ppv = static_cast<MVInternalLib::IMachiningMillingFeature*>(this);
  else if (m_kind == Kind::Turning && riid == MVInternalLib::IMachiningTurningFeature::kIID)
    *ppv = static_cast<MVInternalLib::IMachiningTurningFeature*>(this);
  else if (m_kind == Kind::Chamfer && riid == MVInternalLib::IMachiningFeatureChamfer::kIID)
    *ppv = static_cast<MVInternalLib::IMachiningFeatureChamfer*>(this);
  else if (m_kind == Kind::EndCut && riid == MVInternalLib::IWeldmentEndCutFeature::kIID)
    *ppv = static_cast<MVInternalLib::IWeldmentEndCutFeature*>(this);
  else if (m_kind == Kind::Milling && riid == MVInternalLib::IMachiningFeatureDocument::kIID)
    *ppv = static_cast<MVInternalLib::IMachiningFeatureDocument*>(this);
  else if ((m_kind == Kind::Hole || m_kind == Kind::Milling) && riid == MVInternalLib::IRecognizedItem::kIID)
    *ppv = static_cast<MVInternalLib::IRecognizedItem*>(this);
  if (!*ppv) return E_NOINTERFACE;
  // The pointer handed out counts as a new reference, which the caller must release.
  AddRef();
  return S_OK;
}

// The kind is tested before the lookup, so an id is searched for only in the list of its own kind.
// The record belongs to the session; m_session keeps it alive.
const RecognisedHole* MachiningFeatureObject::Hole() const {
  return m_kind == Kind::Hole ? m_session->holes.Find(m_id) : nullptr;
}
const RecognisedMilling* MachiningFeatureObject::Milling() const {
  return m_kind == Kind::Milling ? m_session->milling.Find(m_id) : nullptr;
}
const RecognisedTurning* MachiningFeatureObject::Turning() const {
  return m_kind == Kind::Turning ? m_session->turning.Find(m_id) : nullptr;
}
const RecognisedChamfer* MachiningFeatureObject::Chamfer() const {
  return m_kind == Kind::Chamfer ? m_session->chamfers.Find(m_id) : nullptr;
}
const RecognisedEndCut* MachiningFeatureObject::EndCut() const {
  return m_kind == Kind::EndCut ? m_session->endCuts.Find(m_id) : nullptr;
}

// At most one finder can succeed, because each tests m_kind, so the order here does not matter. An
// end cut has no face list here and gets null, as does an id with no record.
const std::vector<int>* MachiningFeatureObject::FaceIds() const {
  if (auto* h = Hole()) return &h->faces;
  if (auto* m = Milling()) return &m->faces;
  if (auto* t = Turning()) return &t->faces;
  if (auto* c = Chamfer()) return &c->faces;
  return nullptr;
}

// Zero the outputs, find the record, then fill: the pattern of every getter below.
#define GETTER(Method, Type, Record, Find, expr)         \
  HRESULT MachiningFeatureObject::Method(Type* out) {   \
    if (!out) return E_POINTER;                          \
    *out = Type{};                                       \
    const auto* Record = Find();                         \
    if (!Record) return E_FAIL;                          \
    *out = (expr);                                       \
    return S_OK;                                         \
  }

// The same pattern for three outputs. All three pointers are checked before the first write, so
// E_POINTER leaves the caller's values untouched.
#define VECTOR_GETTER(Method, Record, Find, field)                       \
  HRESULT MachiningFeatureObject::Method(double* x, double* y, double* z) { \
    if (!x || !y || !z) return E_POINTER;                                \
    *x = *y = *z = 0;                                                    \
    const auto* Record = Find();                                         \
    if (!Record) return E_FAIL;                                          \
    *x = Record->field.x;                                                \
    *y = Record->field.y;                                                \
    *z = Record->field.z;                                                \
    return S_OK;                                                         \
  }

HRESULT MachiningFeatureObject::GetFaceCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  // Null means that there is no face list at all and is an error; an empty list is a valid count
  // of 0.
  const std::vector<int>* ids = FaceIds();
  if (!ids) return E_FAIL;
  *count = static_cast<long>(ids->size());
  return S_OK;
}

HRESULT MachiningFeatureObject::GetFaces(long count, Morvhost::IFace2** faces) {
  const std::vector<int>* ids = FaceIds();
  if (!ids) {
    // The session fills the array only on the path below, so the entries are nulled here to keep a
    // caller from reading stale pointers.
    if (faces)
      for (long i = 0; i < count; ++i) faces[i] = nullptr;
    return E_FAIL;
  }
  return m_session->Faces(*ids, count, faces);
}

HRESULT MachiningFeatureObject::GetRemovalBodyId(long* id) {
  if (!id) return E_POINTER;
  *id = 0;
  // Turning features and chamfers use their own id for the removal body, the one the recogniser's
  // GetTurningRemovalBody and GetChamferRemovalBody look up. A hole's removal body goes by its
  // volume id instead, see GetVolumeId.
  if (!Turning() && !Chamfer()) return E_FAIL;
  *id = m_id;
  return S_OK;
}

HRESULT MachiningFeatureObject::GetDepth(double* depth) {
  if (!depth) return E_POINTER;
  *depth = 0;
  // Only holes and milling features carry a depth; the other kinds fail with the output at 0.
  if (auto* h = Hole()) *depth = h->depth;
  else if (auto* m = Milling()) *depth = m->depth;
  else return E_FAIL;
  return S_OK;
}

HRESULT MachiningFeatureObject::GetId(long* id) {
  if (!id) return E_POINTER;
  *id = 0;
  // The record must still be found, although the answer is m_id itself, so that other kinds are
  // refused.
  if (!Milling() && !Hole()) return E_FAIL;
  *id = m_id;
  return S_OK;
}

// A constant answer: QueryInterface gives IRecognizedItem to holes and milling features only, so
// no chamfer is asked through it.
HRESULT MachiningFeatureObject::IsChamfer(VARIANT_BOOL* chamfer) {
  if (!chamfer) return E_POINTER;
  *chamfer = VARIANT_FALSE;
  return S_OK;
}

HRESULT MachiningFeatureObject::GetMemberCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

// Agrees with GetMemberCount, which reports 0: the call succeeds and each entry is null. A null
// array is accepted when count is 0.
HRESULT MachiningFeatureObject::GetMembers(long count, MVInternalLib::IRecognizedItem** members) {
  if (count < 0) return E_INVALIDARG;
  if (count > 0 && !members) return E_POINTER;
  for (long i = 0; i < count; ++i) members[i] = nullptr;
  return S_OK;
}

// Each line below expands to a whole method. The third argument picks the finder and so the one
// kind that answers: GetDirection works for milling features, GetAxis for holes and
// GetApproachDirection for chamfers.
VECTOR_GETTER(GetDirection, m, Milling, direction)
VECTOR_GETTER(GetAxis, h, Hole, axis)
VECTOR_GETTER(GetApproachDirection, c, Chamfer, direction)

GETTER(GetVolumeId, long, h, Hole, h->volumeId)
GETTER(GetHoleType, long, h, Hole, h->type)
GETTER(GetCounterDiameter, double, h, Hole, h->counterDiameter)
GETTER(GetCounterDepth, double, h, Hole, h->counterDepth)
GETTER(GetDiameter, double, h, Hole, h->diameter)
GETTER(GetNoProfileCut, VARIANT_BOOL, h, Hole, VBool(h->noProfileCut))
GETTER(IsTapped, VARIANT_BOOL, h, Hole, VBool(h->tapped))
GETTER(GetThreadDiameter, double, h, Hole, h->threadDiameter)
GETTER(IsCompound, VARIANT_BOOL, h, Hole, VBool(h->compound))
GETTER(GetSubFeatureCount, long, h, Hole, static_cast<long>(h->subHoles.size()))
GETTER(GetCornerRadius, double, m, Milling, m->cornerRadius)
GETTER(GetFloorRadius, double, m, Milling, m->floorRadius)
GETTER(IsOpen, VARIANT_BOOL, m, Milling, VBool(m->open))
GETTER(GetMillingType, long, m, Milling, m->type)
GETTER(GetSecondRadius, double, m, Milling, m->secondRadius)
GETTER(GetSecondBodyId, long, t, Turning, t->secondBodyId)
GETTER(GetOuterRadius, double, t, Turning, t->outerRadius)
GETTER(GetTurningKind, long, t, Turning, t->kind)
GETTER(GetTurningType, long, t, Turning, t->type)
GETTER(GetNestedHoleId, long, t, Turning, t->nestedHoleId)
GETTER(GetGrooveLength, double, t, Turning, t->grooveLength)
GETTER(GetGrooveInteger, long, t, Turning, t->grooveInteger)
GETTER(GetCutLength, double, c, EndCut, c->cutLength)
GETTER(GetCutArea, double, c, EndCut, c->cutArea)

HRESULT MachiningFeatureObject::GetSubFeatures(long count, MVInternalLib::IMachiningFeatureHole** holes) {
  if (count < 0) return E_INVALIDARG;
  if (!holes && count > 0) return E_POINTER;
  // Cleared before the hole is looked up, so the array holds nulls on failure as well.
  for (long i = 0; i < count; ++i) holes[i] = nullptr;
  const RecognisedHole* h = Hole();
  if (!h || count < 0) return E_FAIL;
  // Stops at the shorter of the two lengths: with count 4 and two sub-holes, entries 0 and 1 are
  // filled and 2 and 3 stay null. A sub-hole is a Hole object on the same session, so it can be
  // asked for its own sub-holes in turn.
  for (long i = 0; i < count && i < static_cast<long>(h->subHoles.size()); ++i)
    holes[i] = new MachiningFeatureObject(m_session, Kind::Hole, h->subHoles[i]);
  return S_OK;
}

HRESULT MachiningFeatureObject::SetModelDocument(Morvhost::IModelDocument* document) {
  // Tested before the argument, so even clearing with null fails for the other kinds.
  if (!Milling()) return E_FAIL;
  if (!document) {
    m_document.Release();
    return S_OK;
  }
  // Only the document that owns the recognised body is accepted. On a mismatch the document set
  // earlier stays in place.
  if (Morvhost::HostDocument::FromModel(document) != m_session->body->Doc()) return E_INVALIDARG;
  m_document = document;
  return S_OK;
}

HRESULT MachiningFeatureObject::GetModelDocument(Morvhost::IModelDocument** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!Milling()) return E_FAIL;
  // S_FALSE with a null output means that no document has been set, which is not an error.
  if (!m_document) return S_FALSE;
  *document = m_document;
  (*document)->AddRef();
  return S_OK;
}

}  // namespace host
