// Forwards to the geometry objects when they are part of the build.
#include "GeometryBridge.h"

#if __has_include("host/GeometryObjects.h")
#include "host/GeometryObjects.h"
// Gives callers one set of functions that links whether or not the geometry objects are there, the
// choice being made at compile time by whether their header can be found. With it, each function
// passes its arguments on unchanged and returns the result as it comes. Without it, the same
// signatures clear their output and answer with a failure code. A signature change therefore has
// to be made in both halves.
#define MRV_HOST_HAS_GEOMETRY_OBJECTS 1
#else
// Defined as 0 and not left undefined, so the #if below tests a value in both cases.
#define MRV_HOST_HAS_GEOMETRY_OBJECTS 0
#endif

namespace Morvhost::bridge {

#if MRV_HOST_HAS_GEOMETRY_OBJECTS
// The Morvhost:: qualifier matters on all these forwards: unqualified, the name would also match
// the bridge function being defined.
HRESULT CreateFeatureManager(HostDocument* doc, IFeatureManager** out) { return Morvhost::CreateFeatureManager(doc, out); }
HRESULT GetFirstFeature(HostDocument* doc, IFeature** out) { return Morvhost::GetFirstFeature(doc, out); }
HRESULT GetFeatureById(HostDocument* doc, long id, IFeature** out) { return Morvhost::GetFeatureById(doc, id, out); }
HRESULT GetFeatureByName(HostDocument* doc, BSTR name, IFeature** out) { return Morvhost::GetFeatureByName(doc, name, out); }
HRESULT GetBodies(HostDocument* doc, long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) {
  return Morvhost::GetBodies(doc, kind, visibleOnly, bodies);
}
HRESULT EnumBodies(HostDocument* doc, long kind, IEnumBodies** out) { return Morvhost::EnumBodies(doc, kind, out); }
HRESULT EnumComponentBodies(HostDocument* doc, IComponent* component, const std::string& componentKey,
                            IEnumBodies** out) {
  return Morvhost::EnumComponentBodies(doc, component, componentKey, out);
}
HRESULT CreateMeasure(HostDocument* doc, IMeasure** out) { return Morvhost::CreateMeasure(doc, out); }
HRESULT CreateModeller(HostApplication* app, IModeller** out) { return Morvhost::CreateModeller(app, out); }
HRESULT CreateMathUtility(HostApplication* app, IMathUtility** out) { return Morvhost::CreateMathUtility(app, out); }
HRESULT ResolveGeometryEntity(HostDocument* doc, const std::string& key, IUnknown** out) {
  return Morvhost::ResolveGeometryEntity(doc, key, out);
}
HRESULT ResolveComponentEntity(HostDocument* doc, IComponent* component, const std::string& componentKey,
                               const std::string& key, IUnknown** out) {
  return Morvhost::ResolveComponentEntity(doc, component, componentKey, key, out);
}
HRESULT QueryGeometryRole(HostDocument* doc, REFIID iid, void** out) { return Morvhost::QueryGeometryRole(doc, iid, out); }
#else
namespace {
// T is deduced from the interface asked for, so one body serves the different object getters. The
// output is nulled before the failure is returned, so a caller that releases it regardless finds
// null.
template <class T>
HRESULT NoObject(T** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return E_NOTIMPL;
}
}  // namespace

HRESULT CreateFeatureManager(HostDocument*, IFeatureManager** out) { return NoObject(out); }
HRESULT GetFirstFeature(HostDocument*, IFeature** out) { return NoObject(out); }
HRESULT GetFeatureById(HostDocument*, long, IFeature** out) { return NoObject(out); }
HRESULT GetFeatureByName(HostDocument*, BSTR, IFeature** out) { return NoObject(out); }
// A VARIANT is no interface pointer, so NoObject does not fit. VariantInit leaves VT_EMPTY, which
// a caller can clear as usual, but it does not free what the variant held before.
HRESULT GetBodies(HostDocument*, long, VARIANT_BOOL, VARIANT* bodies) {
  if (!bodies) return E_POINTER;
  VariantInit(bodies);
  return E_NOTIMPL;
}
HRESULT EnumBodies(HostDocument*, long, IEnumBodies** out) { return NoObject(out); }
HRESULT EnumComponentBodies(HostDocument*, IComponent*, const std::string&, IEnumBodies** out) { return NoObject(out); }
HRESULT CreateMeasure(HostDocument*, IMeasure** out) { return NoObject(out); }
HRESULT CreateModeller(HostApplication*, IModeller** out) { return NoObject(out); }
HRESULT CreateMathUtility(HostApplication*, IMathUtility** out) { return NoObject(out); }
HRESULT ResolveGeometryEntity(HostDocument*, const std::string&, IUnknown** out) { return NoObject(out); }
HRESULT ResolveComponentEntity(HostDocument*, IComponent*, const std::string&, const std::string&, IUnknown** out) {
  return NoObject(out);
}
// Answers E_NOINTERFACE, not E_NOTIMPL, as QueryInterface does for an interface an object lacks. A
// null output is tolerated here and gets the same answer.
HRESULT QueryGeometryRole(HostDocument*, REFIID, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}
#endif

}  // namespace Morvhost::bridge
