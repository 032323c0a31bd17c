// The measure tool (see MeasureObject.h).
#include "MeasureObject.h"

#include <typeinfo>

#include "EdgeObject.h"
#include "FaceObject.h"
#include "com/SmartPtr.h"

namespace host {

void MeasureObject::Take(IDispatch* entity, Tally& tally) {
  if (!entity) return;
  // The host's own faces and edges are measured as what they are: the caller holds them for the call, and a
  // query took and gave back a reference, two locked instructions an entity that each kept the next
  // entity's loads from starting before it ended. Anything else is asked as COM asks.
  // The whole object, whichever of its dispatch interfaces `entity` is.
  void* object = dynamic_cast<void*>(entity);
  const std::type_info& type = typeid(*entity);
  if (type == typeid(FaceObject)) return TakeFace(static_cast<FaceObject*>(object), tally);
  if (type == typeid(EdgeObject)) return TakeLength(static_cast<EdgeObject*>(object), tally.edges);
  CComQIPtr<Morvhost::IEdge> edge(com::AsUnknown(entity));
  if (edge) return TakeLength(edge, tally.edges);
  CComQIPtr<Morvhost::IFace2> face(com::AsUnknown(entity));
  if (face) TakeArea(face, tally.faces);
}

void MeasureObject::TakeFace(FaceObject* face, Tally& tally) {
  // A selection lists a body's faces together: its description is found once for them (asking each face
  // went through the body object, the document and its active configuration, some 250 instructions and
  // three cache lines a face). Nothing changes the geometry during the call.
  if (face->Body() != tally.body) {
    tally.body = face->Body();
    tally.description = tally.body->Data();
  }
  double a = 0;
  if (face->AreaIn(tally.description, a)) AddArea(a, tally.faces);
}

void MeasureObject::TakeLength(Morvhost::IEdge* edge, int& edges) {
  double l = 0;
  if (SUCCEEDED(edge->GetLength(&l))) {
    m_totalLength += l;
    m_length = ++edges == 1 ? l : 0;
  }
}

void MeasureObject::TakeArea(Morvhost::IFace2* face, int& faces) {
  double a = 0;
  if (SUCCEEDED(face->GetArea(&a))) AddArea(a, faces);
}

void MeasureObject::AddArea(double area, int& faces) {
  m_totalArea += area;
  m_area = ++faces == 1 ? area : 0;
}

namespace {

// How many entities ahead of the one measured a walk asks for the next objects.
constexpr ULONG kAhead = 16;

// The host's own face `entity` is, whichever of its dispatch interfaces it is; null for anything else.
FaceObject* AsHostFace(IDispatch* entity) {
  if (!entity || typeid(*entity) != typeid(FaceObject)) return nullptr;
  return static_cast<FaceObject*>(dynamic_cast<void*>(entity));
}

// A one-dimensional array of dispatch pointers, whose elements can be read in place.
bool InPlace(SAFEARRAY* array) {
  VARTYPE vt = VT_EMPTY;
  return SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetVartype(array, &vt)) && vt == VT_DISPATCH &&
         SafeArrayGetElemsize(array) == sizeof(IDispatch*);
}

}  // namespace

HRESULT MeasureObject::Calculate(VARIANT entities, VARIANT_BOOL* success) {
  if (success) *success = VARIANT_FALSE;
  m_length = m_totalLength = m_area = m_totalArea = 0;
  m_edges = m_faces = 0;
  Tally tally;
  if (entities.vt == VT_DISPATCH) {
    Take(entities.pdispVal, tally);
  } else if (entities.vt == (VT_ARRAY | VT_DISPATCH) && entities.parray && InPlace(entities.parray)) {
    // The array holds a reference on each element for the call, so they are read where they lie: copying
    // each out took a reference and gave it back, two locked instructions an element, and a locked
    // instruction keeps the next element's loads from starting before it ends.
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(entities.parray, &data))) {
      IDispatch* const* items = static_cast<IDispatch* const*>(data);
      const ULONG n = entities.parray->rgsabound[0].cElements;
      // Tens of thousands of faces do not stay in the cache from one call to the next: the objects some
      // entities ahead are asked for while this one is measured, so that their loads overlap. A face half as
      // far ahead (its object has come in by then) is known for one here, and its body asked for before its
      // description is read; the faces known ahead wait in `ahead` by their place.
      constexpr ULONG kKnown = kAhead / 2;
      FaceObject* ahead[kKnown] = {};
      BodyObject* bodyAhead = nullptr;
      auto know = [&](ULONG k) {
        FaceObject* face = AsHostFace(items[k]);
        if (face && face->Body() != bodyAhead) {
          bodyAhead = face->Body();
          bodyAhead->PrefetchData();
        }
        ahead[k % kKnown] = face;
      };
      for (ULONG k = 0; k < kKnown && k < n; ++k) know(k);
      for (ULONG i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(items[i + kAhead]);
        FaceObject* face = ahead[i % kKnown];
        if (i + kKnown < n) know(i + kKnown);
        if (face)
          TakeFace(face, tally);
        else if (items[i])
          Take(items[i], tally);
      }
      SafeArrayUnaccessData(entities.parray);
    }
  } else if (entities.vt == (VT_ARRAY | VT_DISPATCH) && entities.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(entities.parray, 1, &lo);
    SafeArrayGetUBound(entities.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      IDispatch* item = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(entities.parray, &i, &item)) && item) {
        Take(item, tally);
        item->Release();
        tally.body = nullptr;  // the face may have held the last reference on its body
      }
    }
  } else {
    return E_INVALIDARG;
  }
  const int edges = tally.edges, faces = tally.faces;
  // A single reading stands only when exactly one entity of its kind was measured.
  if (edges != 1) m_length = 0;
  if (faces != 1) m_area = 0;
  if (success) *success = VBool(edges + faces > 0);
  m_edges = edges;
  m_faces = faces;
  return S_OK;
}

HRESULT MeasureObject::GetValue(double* value) {
  if (!value) return E_POINTER;
  if (m_edges + m_faces == 0) return S_FALSE;
  *value = m_edges > 0 ? m_totalLength : m_totalArea;
  return S_OK;
}

}  // namespace host
