// The face's second role (IFace3): the feature object that owns the face, as the model description
// names it, and attribute marks that live with the face's description while the document is open.
#include <algorithm>
#include <cmath>

#include "FaceObject.h"
#include "FeatureObject.h"

namespace host {
namespace {

GeomFace* MutableFace(BodyObject* body, int id, HRESULT& hr) {
  GeomBody* b = body->Data();
  if (!b) {
    hr = body->Unavailable();
    return nullptr;
  }
  for (auto& f : b->faces)
    if (f.id == id) {
      hr = S_OK;
      return &f;
    }
  hr = E_FAIL;
  return nullptr;
}

std::string AttributeName(BSTR name) { return name ? CString(name).ToUtf8() : std::string(); }

}  // namespace

HRESULT FaceObject::GetOwningFeature(Morvhost::IFeature** feature) {
  if (!feature) return E_POINTER;
  *feature = nullptr;
  HRESULT hr = S_OK;
  const GeomFace* f = MutableFace(Body(), Id(), hr);
  if (!f) return hr;
  // Copies and modeller bodies are outside the feature tree.
  if (!f->owner || Body()->IsTemporary()) return S_FALSE;
  GeometryState* state = Body()->State();
  if (!state || !state->Data() || !FindFeature(*state->Data(), f->owner).feature) return S_FALSE;
  *feature = FeatureObject::ForId(Body()->SharedState(), f->owner);
  return *feature ? S_OK : S_FALSE;
}

HRESULT FaceObject::GetAttributeCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  HRESULT hr = S_OK;
  const GeomFace* f = MutableFace(Body(), Id(), hr);
  if (!f) return hr;
  *count = static_cast<long>(f->attributes.size());
  return S_OK;
}

HRESULT FaceObject::AddAttribute(BSTR name) {
  const std::string text = AttributeName(name);
  if (text.empty()) return E_INVALIDARG;
  HRESULT hr = S_OK;
  GeomFace* f = MutableFace(Body(), Id(), hr);
  if (!f) return hr;
  if (std::find(f->attributes.begin(), f->attributes.end(), text) == f->attributes.end())
    f->attributes.push_back(text);
  return S_OK;
}

HRESULT FaceObject::RemoveAttribute(BSTR name) {
  const std::string text = AttributeName(name);
  if (text.empty()) return E_INVALIDARG;
  HRESULT hr = S_OK;
  GeomFace* f = MutableFace(Body(), Id(), hr);
  if (!f) return hr;
  auto it = std::find(f->attributes.begin(), f->attributes.end(), text);
  if (it == f->attributes.end()) return S_FALSE;
  f->attributes.erase(it);
  return S_OK;
}

// The face a sheet-metal body is measured from: its largest planar face (a flat sheet's top or bottom).
HRESULT FaceObject::IsReferenceFace(VARIANT_BOOL* yes) {
  if (!yes) return E_POINTER;
  *yes = VARIANT_FALSE;
  HRESULT hr = S_OK;
  const GeomFace* f = MutableFace(Body(), Id(), hr);
  if (!f) return hr;
  const GeomBody* b = Body()->Data();
  if (b->kind != BodyKind::SheetMetal || f->surface != SurfaceKind::Plane) return S_OK;
  double largest = 0;
  for (const auto& other : b->faces)
    if (other.surface == SurfaceKind::Plane) largest = std::max(largest, other.area);
  *yes = VBool(largest > 0 && f->area >= largest * (1 - 1e-12));
  return S_OK;
}

}  // namespace host
