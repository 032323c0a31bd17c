// Where documents and the application hand out the geometry objects: feature manager and features,
// bodies, measure, modeller, math utility, the recogniser of a part, and persistent-reference keys back to
// objects. Also a stand-alone geometry model for tools and tests that work without a document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/GeometryInterfaces.h"
#include "host/MachiningInterfaces.h"
#include "host/ModelGeometry.h"

namespace Morvhost {

class HostDocument;
class HostApplication;

HRESULT CreateFeatureManager(HostDocument* doc, IFeatureManager** out);
HRESULT GetFirstFeature(HostDocument* doc, IFeature** out);  // S_FALSE + null when none
HRESULT GetFeatureById(HostDocument* doc, long id, IFeature** out);
HRESULT GetFeatureByName(HostDocument* doc, BSTR name, IFeature** out);
// kind 0 solid, 1 sheet, -1 all; VT_ARRAY|VT_DISPATCH (VT_EMPTY when none).
HRESULT GetBodies(HostDocument* doc, long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies);
HRESULT EnumBodies(HostDocument* doc, long kind, IEnumBodies** out);
HRESULT EnumComponentBodies(HostDocument* doc, IComponent* component, const std::string& componentKey,
                            IEnumBodies** out);
HRESULT CreateMeasure(HostDocument* doc, IMeasure** out);
HRESULT CreateModeller(HostApplication* app, IModeller** out);
HRESULT CreateMathUtility(HostApplication* app, IMathUtility** out);
// An entity key of the geometry ("body:Block", "face:Block#3", "edge:..", "vertex:..", "loop:Block#3.0",
// "feature:7") to its object; S_FALSE + null when the entity is gone.
HRESULT ResolveGeometryEntity(HostDocument* doc, const std::string& key, IUnknown** out);
// The same entity of `doc` as reached through `component` (bodies, faces, edges, loops, vertices);
// S_FALSE + null for other keys and entities gone.
HRESULT ResolveComponentEntity(HostDocument* doc, IComponent* component, const std::string& componentKey,
                               const std::string& key, IUnknown** out);
// The recogniser of a part document (IMachiningFeatureRecognizer); E_NOINTERFACE otherwise.
HRESULT QueryGeometryRole(HostDocument* doc, REFIID iid, void** out);

}  // namespace Morvhost

namespace host {

struct GeometryState;

// Calls made so far to the machining feature recognisers of the process (any of their operations), so that
// a benchmark can tell how often a pass asks the recogniser.
PLATFORM_API uint64_t RecognizerCallCount();
// Calls made so far to `IBody::GetMassProperties` of the process's bodies, so that a benchmark can tell how
// often a pass measures a body.
PLATFORM_API uint64_t MassPropertiesCallCount();
// Calls made so far to the edges, curves and faces of the process's bodies (each query of one of them), so
// that a benchmark can tell how much geometry a pass walks.
PLATFORM_API uint64_t GeometryQueryCallCount();

// A geometry served without a document: the objects answer from `data`, which must outlive the model.
// When the model goes, objects still held answer RPC_E_DISCONNECTED.
class PLATFORM_API GeometryModel {
 public:
  explicit GeometryModel(HostGeometry& data);
  ~GeometryModel();
  GeometryModel(const GeometryModel&) = delete;
  GeometryModel& operator=(const GeometryModel&) = delete;

  HRESULT FeatureManager(Morvhost::IFeatureManager** out);
  HRESULT FirstFeature(Morvhost::IFeature** out);
  HRESULT GetBodies2(long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies);
  HRESULT EnumBodies(long kind, Morvhost::IEnumBodies** out);
  HRESULT BodyByName(const std::string& name, Morvhost::IBody** out);
  HRESULT Recognizer(MVInternalLib::IMachiningFeatureRecognizer** out);
  HRESULT Resolve(const std::string& key, IUnknown** out);

  // Test switches: distinct proxies per fetch; every object handed out so far answers RPC_E_DISCONNECTED.
  void SetDistinctProxies(bool distinct);
  void Disconnect();
  // Called with 30, 34, 58, 65 inside suppression, visibility and material changes.
  void SetChangeHook(std::function<void(int)> hook);

 private:
  std::shared_ptr<GeometryState> m_state;
};

}  // namespace host
