// The machining feature recogniser (see MachiningRecognizer.h). It does not analyse geometry: the features
// are those the document lists for the body; ids are claimed once per body by the document reader.
#include "MachiningRecognizer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "FaceObject.h"
#include "MachiningFeatureObject.h"
#include "RecognizedItemObject.h"
#include "SimpleModeller.h"

namespace host {

namespace {

// Runs a recognition on a body and then answers questions about its result. Recognize builds a
// RecognitionSession, and until it has succeeded the other queries have nothing to read and fail.
// Counts and item arrays read the session's feature lists, while GetFeatureById hands out objects
// that share the session. The volume methods multiply face areas by a thickness, and the removal
// bodies are temporary bodies made from a volume and a box. Interface calls are also tallied in a
// process-wide counter.
std::atomic<uint64_t> g_recognizerCalls{0};
// Relaxed order is enough, as no other data depends on the counter. Callers tally before checking
// arguments, so failed calls count too.
void Tally() { g_recognizerCalls.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

uint64_t RecognizerCallCount() { return g_recognizerCalls.load(std::memory_order_relaxed); }

HRESULT MachiningRecognizer::Recognize(Morvhost::IBody* body, const double*, const double*, double, long mode,
                                       IDispatch*) {
  Tally();
  // The old result goes before the arguments are checked, so a failed call leaves no session
  // behind. Feature objects already handed out hold their own share and keep working.
  m_session.reset();
  // Clears an earlier Cancel(); only one that arrives after this point can stop the run.
  m_cancel = false;
  auto* b = dynamic_cast<BodyObject*>(body);
  // The cast gives null both for a null body and for one of a foreign class; the two get different
  // error codes.
  if (!b) return body ? E_INVALIDARG : E_POINTER;
  if (mode < 0 || mode > 2) return E_INVALIDARG;
  if (!b->Data()) return b->Unavailable();
  m_session = std::make_shared<RecognitionSession>(b);
  // The flag is looked at once, after the session is built, so Cancel() does not shorten the work;
  // it discards the result.
  if (m_cancel) {
    m_session.reset();
    return E_ABORT;
  }
  return S_OK;
}

template <class Make>
HRESULT MachiningRecognizer::Fill(long count, MVInternalLib::IRecognizedItem** items, size_t n, Make make) {
  // With count 0 the array may be null, and the result just tells whether a session exists.
  if (count <= 0) return count < 0 ? E_INVALIDARG : (m_session ? S_OK : E_FAIL);
  if (!items) return E_POINTER;
  for (long i = 0; i < count; ++i) items[i] = nullptr;
  if (count < 0) return E_INVALIDARG;
  if (!m_session) return E_FAIL;
  // A wrong array size is no error. With count 5 and n 3, entries 0 to 2 are made and 3 and 4 stay
  // null; with count 2 and n 3, the third feature is left out.
  for (long i = 0; i < count && i < static_cast<long>(n); ++i) items[i] = make(i);
  return S_OK;
}

// The count to ask for before sizing the array of the matching Get...Items call. Without a session
// it is 0 with E_FAIL, which differs from a recognised body that has none of the kind.
#define COUNT(Method, list)                                          \
  HRESULT MachiningRecognizer::Method(long* count) {                 \
    Tally();                                                         \
    if (!count) return E_POINTER;                                    \
    *count = 0;                                                      \
    if (!m_session) return E_FAIL;                                   \
    *count = static_cast<long>(m_session->features.list.size());    \
    return S_OK;                                                     \
  }

COUNT(GetTurningCount, turning)
COUNT(GetHoleCount, holes)
COUNT(GetHolePatternCount, holePatterns)
COUNT(GetChamferCount, chamfers)
COUNT(GetMillingCount, milling)
COUNT(GetEndCutCount, endCuts)

HRESULT MachiningRecognizer::GetTurningItems(long count, MVInternalLib::IRecognizedItem** items) {
  Tally();
  // The size is worked out before Fill can test m_session, hence the test here. The lambda needs
  // none, because Fill calls it only once a session is known to exist.
  return Fill(count, items, m_session ? m_session->features.turning.size() : 0,
              [&](long i) { return new RecognizedItemObject(m_session->features.turning[i].id, false, {}); });
}

HRESULT MachiningRecognizer::GetHoleItems(long count, MVInternalLib::IRecognizedItem** items) {
  Tally();
  return Fill(count, items, m_session ? m_session->features.holes.size() : 0,
              [&](long i) { return new RecognizedItemObject(m_session->features.holes[i].id, false, {}); });
}

HRESULT MachiningRecognizer::GetHolePatternItems(long count, MVInternalLib::IRecognizedItem** items) {
  Tally();
  return Fill(count, items, m_session ? m_session->features.holePatterns.size() : 0, [&](long i) {
    const auto& p = m_session->features.holePatterns[i];
    // Of the item lists, only patterns pass on members and skip answers; the others give an empty
    // member list.
    return new RecognizedItemObject(p.id, false, p.members, p.skipped);
  });
}

HRESULT MachiningRecognizer::GetChamferItems(long count, MVInternalLib::IRecognizedItem** items) {
  Tally();
  return Fill(count, items, m_session ? m_session->features.chamfers.size() : 0, [&](long i) {
    const auto& c = m_session->features.chamfers[i];
    // The list holds both chamfers and fillets, so the flag comes from the record and not from a
    // constant.
    return new RecognizedItemObject(c.id, c.isChamfer, {});
  });
}

HRESULT MachiningRecognizer::GetMillingItems(long count, MVInternalLib::IRecognizedItem** items) {
  Tally();
  return Fill(count, items, m_session ? m_session->features.milling.size() : 0,
              [&](long i) { return new RecognizedItemObject(m_session->features.milling[i].id, false, {}); });
}

HRESULT MachiningRecognizer::GetEndCutItems(long count, MVInternalLib::IRecognizedItem** items) {
  Tally();
  return Fill(count, items, m_session ? m_session->features.endCuts.size() : 0,
              [&](long i) { return new RecognizedItemObject(m_session->features.endCuts[i].id, false, {}); });
}

// Takes a member out of the session's own pattern list, so later GetHolePatternItems calls no
// longer show it. The result is 1 until the removal has happened and 0 after it.
HRESULT MachiningRecognizer::RemovePatternInstance(long patternId, long memberId, long, long* result) {
  Tally();
  if (result) *result = 1;
  if (!m_session) return E_FAIL;
  for (auto& p : m_session->features.holePatterns)
    if (p.id == patternId) {
      auto it = std::find(p.members.begin(), p.members.end(), memberId);
      // The pattern exists but has no such member, as when the same member is removed twice.
      if (it == p.members.end()) return E_INVALIDARG;
      p.members.erase(it);
      if (result) *result = 0;
      return S_OK;
    }
  return E_INVALIDARG;
}

// Looks through the kinds in a fixed order and wraps the first match. An unknown id is not an
// error: it gives S_FALSE, a null feature and status 1. The status pointer is optional.
HRESULT MachiningRecognizer::GetFeatureById(long id, IDispatch** feature, long* status) {
  Tally();
  if (status) *status = 1;
  if (!feature) return E_POINTER;
  *feature = nullptr;
  if (!m_session) return E_FAIL;
  using Kind = MachiningFeatureObject::Kind;
  const RecognitionSession& f = *m_session;
  Kind kind;
  if (f.holes.Find(id)) kind = Kind::Hole;
  else if (f.milling.Find(id)) kind = Kind::Milling;
  else if (f.turning.Find(id)) kind = Kind::Turning;
  else if (f.chamfers.Find(id)) kind = Kind::Chamfer;
  else if (f.endCuts.Find(id)) kind = Kind::EndCut;
  else if (const RecognisedHolePattern* p = f.holePatterns.Find(id)) {
    // A hole pattern is delivered as its item: the members with their ids and skip answers.
    *feature = (new RecognizedItemObject(p->id, false, p->members, p->skipped))->AsDispatch();
    if (status) *status = 0;
    return S_OK;
  } else
    return S_FALSE;
  *feature = (new MachiningFeatureObject(m_session, kind, static_cast<int>(id)))->AsDispatch();
  if (status) *status = 0;
  return S_OK;
}

// Accepts a hole's id or its volume id: a hole with id 4 and volume id 9 is found by either
// number. If two holes match, the first in the list wins. The second output is the hole's depth.
HRESULT MachiningRecognizer::GetHoleVolume(long id, long, double* volume, double* value) {
  Tally();
  if (!volume || !value) return E_POINTER;
  *volume = *value = 0;
  if (!m_session) return E_FAIL;
  for (const auto& h : m_session->features.holes)
    if (h.id == id || h.volumeId == id) {
      *volume = h.volume;
      *value = h.depth;
      return S_OK;
    }
  return E_FAIL;
}

// Reads m_session without a test, so the caller must have checked it. Face ids not found add
// nothing, and a body without data gives 0.
double MachiningRecognizer::FacesArea(const std::vector<int>& faces) {
  double area = 0;
  if (const GeomBody* b = m_session->body->Data())
    for (int id : faces)
      if (const GeomFace* f = FindFace(*b, id)) area += f->area;
  return area;
}

// Estimates the volume of a layer over the feature's faces as area times offset, without regard to
// overlap at edges: faces of 2 and 3 with offset 0.5 give 2.5.
HRESULT MachiningRecognizer::GetFeatureOffsetVolume(long id, long, double offset, double* volume, long* status) {
  Tally();
  if (!volume || !status) return E_POINTER;
  *volume = 0;
  *status = 1;
  if (!m_session) return E_FAIL;
  if (offset < 0) return E_INVALIDARG;
  const RecognitionSession& f = *m_session;
  const std::vector<int>* faces = nullptr;
  if (auto* h = f.holes.Find(id)) faces = &h->faces;
  else if (auto* m = f.milling.Find(id)) faces = &m->faces;
  else if (auto* t = f.turning.Find(id)) faces = &t->faces;
  else if (auto* c = f.chamfers.Find(id)) faces = &c->faces;
  // End cuts and hole patterns are not searched and end here too, with status 1.
  if (!faces) return E_FAIL;
  *volume = FacesArea(*faces) * offset;
  *status = 0;
  return S_OK;
}

HRESULT MachiningRecognizer::GetFacesOffsetVolume(Morvhost::IFace2* const* faces, long count, double thickness,
                                                  long mode, double* volume, double* value) {
  Tally();
  if (!volume || !value) return E_POINTER;
  *volume = *value = 0;
  // Mode 1 is the only one accepted. A null array passes when count is 0 and gives two zeros.
  if ((count > 0 && !faces) || count < 0 || thickness < 0 || mode != 1) return E_INVALIDARG;
  double area = 0;
  for (long i = 0; i < count; ++i) {
    double a = 0;
    // One bad face fails the whole call. The outputs are written only after the loop, so no
    // partial sum gets out.
    if (!faces[i] || FAILED(faces[i]->GetArea(&a))) return E_FAIL;
    area += a;
  }
  *volume = area * thickness;
  *value = area;
  return S_OK;
}

// Makes a body that stands for the removed material by name, identity, volume and box, not by real
// faces. The identity ends in kind and id, such as "hole:7", so equal ids of different kinds stay
// apart. The caller has already checked m_session and body.
HRESULT MachiningRecognizer::RemovalBody(const char* kind, long id, const std::vector<int>& faces, double volume,
                                         Morvhost::IBody** body) {
  const GeomBody* source = m_session->body->Data();
  if (!source) return m_session->body->Unavailable();
  GeomBody removed;
  removed.name = source->name + " removal";
  // Of the body's family: it lies apart from the body and from the other features' removal bodies.
  removed.solid = DocumentSolidIdentity(*source) + kind + ":" + std::to_string(id);
  removed.volume = volume;
  // The fallback, kept when no face gives a box or the faces' box is too small.
  removed.boxMin = source->boxMin;
  removed.boxMax = source->boxMax;
  bool any = false;
  Vec3 lo, hi;
  for (int id : faces) {
    Morvhost::IFace2* face = m_session->body->Face(id);
    if (!face) continue;
    double box[6];
    if (SUCCEEDED(face->GetBox(box))) {
      // The first box is taken as it is, since lo and hi hold no usable values before it. Later
      // ones widen it: x ranges 0 to 2 and 5 to 6 give 0 to 6.
      if (!any) {
        lo = {box[0], box[1], box[2]};
        hi = {box[3], box[4], box[5]};
        any = true;
      } else {
        lo = {std::min(lo.x, box[0]), std::min(lo.y, box[1]), std::min(lo.z, box[2])};
        hi = {std::max(hi.x, box[3]), std::max(hi.y, box[4]), std::max(hi.z, box[5])};
      }
    }
    // Face() hands over a reference, which must be given back even when GetBox fails.
    face->Release();
  }
  // The faces' box holds the removed material unless it is too thin to (a flat face, say).
  if (any && (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z) >= volume) {
    // A 4 by 3 by 2 box holds 24 and is used for a volume of 10; a flat 4 by 3 by 0 box holds 0,
    // so the source body's box stays.
    removed.boxMin = lo;
    removed.boxMax = hi;
  }
  *body = BodyObject::MakeTemporary(std::move(removed));
  return S_OK;
}

HRESULT MachiningRecognizer::GetTurningRemovalBody(long id, Morvhost::IBody** body) {
  Tally();
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!m_session) return E_FAIL;
  const auto* t = m_session->turning.Find(id);
  return t ? RemovalBody("turning", id, t->faces, t->volume, body) : E_FAIL;
}

HRESULT MachiningRecognizer::GetHoleRemovalBody(long id, Morvhost::IBody** body) {
  Tally();
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!m_session) return E_FAIL;
  // Goes by volume id only, unlike GetHoleVolume, so a hole's plain id is not a match.
  for (const auto& h : m_session->features.holes)
    if (h.volumeId == id) return RemovalBody("hole", id, h.faces, h.volume, body);
  return E_FAIL;
}

HRESULT MachiningRecognizer::GetMillingRemovalBody(long id, Morvhost::IBody** body) {
  Tally();
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!m_session) return E_FAIL;
  const auto* m = m_session->milling.Find(id);
  return m ? RemovalBody("milling", id, m->faces, m->volume, body) : E_FAIL;
}

HRESULT MachiningRecognizer::GetChamferRemovalBody(long id, Morvhost::IBody** body) {
  Tally();
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!m_session) return E_FAIL;
  const auto* c = m_session->chamfers.Find(id);
  return c ? RemovalBody("chamfer", id, c->faces, c->volume, body) : E_FAIL;
}

HRESULT MachiningRecognizer::Cancel() {
  Tally();
  // The flag is atomic, so it can be set from another thread while Recognize runs. It stays set
  // until the next Recognize and does not touch a finished session.
  m_cancel = true;
  return S_OK;
}

}  // namespace host
