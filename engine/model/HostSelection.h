// Selecting host features and entities in the open host model, and collecting a host part's bodies,
// faces and edges. Stateless: every host object passes in and out as a counted reference; a missing model,
// a failing host query or an object of the wrong kind selects nothing or gives an empty list. Host
// user-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

// The part wrapper's host model and the measure object its extension made for it.
struct HostModelHolder {
  CComPtr<Morvhost::IModelDocument> model;
  CComPtr<Morvhost::IMeasure> measure;
};

using HostEntityList = std::vector<CComPtr<IUnknown>>;

// A copy of `list` holding a reference of its own on each object. Each AddRef is a locked instruction on
// the object, which keeps the next object's loads from starting before it ends: past the cache's size
// every one waited for its object alone, so the objects a few places on are asked for first.
template <class T>
std::vector<CComPtr<T>> HeldCopy(const std::vector<CComPtr<T>>& list) {
  constexpr size_t kAhead = 16;
  std::vector<CComPtr<T>> copy;
  copy.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead].p, 1);
    copy.push_back(list[i]);
  }
  return copy;
}

// Takes the model (null allowed) and, while one is held, a new measure object from its extension.
void AttachHostModel(HostModelHolder& holder, Morvhost::IModelDocument* model);
// append 1 extends the selection, anything else replaces it. A cosmetic weld sub-folder is selected by
// its name and never with its patterns.
void SelectHostFeature(Morvhost::IModelDocument* model, IUnknown* object, uint8_t append, uint8_t alsoPatterns);
// Adds the pattern features seeded by a feature of the same name.
void SelectPatternInstances(Morvhost::IModelDocument* model, Morvhost::IFeature* feature);
// One multi-select call that extends the selection; an empty list makes no host call.
void SelectHostEntities(Morvhost::IModelDocument* model, const HostEntityList& entities);
// As SelectHostEntities through an array of dispatch pointers; throws CAtlException(E_OUTOFMEMORY) when
// the array cannot be made and CAtlException(result) when it cannot be filled.
void SelectHostEntitiesByArray(Morvhost::IModelDocument* model, const HostEntityList& entities);
// Each selectable entity selects itself (append, mark 0); the others are skipped.
void SelectEachHostEntity(const HostEntityList& entities);
// False at the first entity that is not selected; the rest are left alone.
bool TrySelectEachHostEntity(const HostEntityList& entities);
// The selected objects (any mark), then the objects of the selections' components.
HostEntityList GetSelectedHostEntities(Morvhost::IModelDocument* model);
// The same objects, in the same order, as the dispatch objects the host gives them as.
std::vector<CComPtr<IDispatch>> GetSelectedHostDispatches(Morvhost::IModelDocument* model);
// The held part's visible solid bodies in the host's order, and their faces or edges body by body.
HostEntityList CollectPartBodies(const HostModelHolder& holder);
HostEntityList CollectPartFaces(const HostModelHolder& holder);
HostEntityList CollectPartEdges(const HostModelHolder& holder);
// Every edge before the first face.
HostEntityList CollectPartEdgesAndFaces(const HostModelHolder& holder);
