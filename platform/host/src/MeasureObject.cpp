// The measure tool (see MeasureObject.h).
#include "MeasureObject.h"

#include <typeinfo>

#include "EdgeObject.h"
#include "FaceObject.h"
#include "com/SmartPtr.h"

namespace host {

void MeasureObject::Take(IDispatch* entity, int& edges, int& faces) {
  if (!entity) return;
  // The host's own faces and edges are measured as what they are: the caller holds them for the call, and a
  // query took and gave back a reference, two locked instructions an entity that each kept the next
  // entity's loads from starting before it ended. Anything else is asked as COM asks.
  // The whole object, whichever of its dispatch interfaces `entity` is.
  void* object = dynamic_cast<void*>(entity);
  const std::type_info& type = typeid(*entity);
  if (type == typeid(FaceObject)) return TakeArea(static_cast<FaceObject*>(object), faces);
  if (type == typeid(EdgeObject)) return TakeLength(static_cast<EdgeObject*>(object), edges);
  CComQIPtr<Morvhost::IEdge> edge(com::AsUnknown(entity));
  if (edge) return TakeLength(edge, edges);
  CComQIPtr<Morvhost::IFace2> face(com::AsUnknown(entity));
  if (face) TakeArea(face, faces);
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
  if (SUCCEEDED(face->GetArea(&a))) {
    m_totalArea += a;
    m_area = ++faces == 1 ? a : 0;
  }
}

namespace {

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
  int edges = 0, faces = 0;
  if (entities.vt == VT_DISPATCH) {
    Take(entities.pdispVal, edges, faces);
  } else if (entities.vt == (VT_ARRAY | VT_DISPATCH) && entities.parray && InPlace(entities.parray)) {
    // The array holds a reference on each element for the call, so they are read where they lie: copying
    // each out took a reference and gave it back, two locked instructions an element, and a locked
    // instruction keeps the next element's loads from starting before it ends.
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(entities.parray, &data))) {
      IDispatch* const* items = static_cast<IDispatch* const*>(data);
      for (ULONG i = 0, n = entities.parray->rgsabound[0].cElements; i < n; ++i)
        if (items[i]) Take(items[i], edges, faces);
      SafeArrayUnaccessData(entities.parray);
    }
  } else if (entities.vt == (VT_ARRAY | VT_DISPATCH) && entities.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(entities.parray, 1, &lo);
    SafeArrayGetUBound(entities.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      IDispatch* item = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(entities.parray, &i, &item)) && item) {
        Take(item, edges, faces);
        item->Release();
      }
    }
  } else {
    return E_INVALIDARG;
  }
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
