// Free functions on host objects that every model pass shares: persistent ids and lookups, bodies,
// faces, loops and edges, temporary bodies, feature states and configurations, materials and custom
// properties, and measuring. They keep no state; each takes counted references that may be null and
// releases whatever it obtained from the host before it returns. Host user-interface thread only.
#pragma once

#include <list>
#include <utility>
#include <set>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/AddinInterfaces.h"
#include "host/GeometryInterfaces.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

class mvuEventSuppressor;


using HostObjectList = std::vector<CComPtr<IDispatch>>;

// ---- identity ----
mvuPersistentID GetPersistentID(Morvhost::IModelDocument* model, IUnknown* object);
mvuPersistentID GetPersistentIDVariant(Morvhost::IModelDocument* model, IUnknown* object);
CComPtr<IUnknown> GetObjectByPersistentID(const mvuPersistentID& id, Morvhost::IModelDocument* model);
// An id that may stand for several objects: appends every one the host gives (only when it reports none
// missing).
void GetObjectsByPersistentID(const mvuPersistentID& id, Morvhost::IModelDocument* model, HostObjectList& objects);
// Replaces `feature` only when the host gives one (in assemblies: only a usable one).
void GetHostFeatureById(Morvhost::IModelDocument* model, long id, CComPtr<Morvhost::IFeature>& feature);
void GetBodyNamesOfEntities(const HostObjectList& entities, std::vector<CString>& names);
// Appends the component of each entity that has one.
void GetComponentsOfEntities(const HostObjectList& entities, std::vector<CComPtr<Morvhost::IComponent>>& components);

// Calls `call` on the object; when the host answers RPC_E_DISCONNECTED, fetches the object again by its
// persistent id `id` and repeats the call once. A second failure is returned as it is, never retried.
template <class T, class Call>
HRESULT CallReconnecting(Morvhost::IModelDocument* model, const mvuPersistentID& id, CComPtr<T>& object, Call call) {
  if (!object) return E_POINTER;
  HRESULT hr = call(object.p);
  if (hr != RPC_E_DISCONNECTED) return hr;
  CComQIPtr<T> fresh(GetObjectByPersistentID(id, model));
  if (!fresh) return hr;
  object = fresh;
  return call(object.p);
}

// ---- bodies, faces, loops, edges ----
// kind -1 = all bodies; appends in the host's order.
void EnumeratePartBodies(Morvhost::IModelDocument* model, long kind, int flag,
                         std::vector<CComPtr<Morvhost::IBody>>& bodies);
HRESULT GetBodyFaces(Morvhost::IBody* body, std::vector<CComPtr<Morvhost::IFace2>>& faces);
void GetEdges(Morvhost::IBody* body, std::vector<CComPtr<Morvhost::IEdge>>& edges);
void GetFaceLoops(Morvhost::IFace2* face, std::vector<CComPtr<Morvhost::ILoop2>>& loops);
void GetFaceEdges(Morvhost::IFace2* face, std::vector<CComPtr<Morvhost::IEdge>>& edges);
void GetLoopEdges(Morvhost::ILoop2* loop, std::vector<CComPtr<Morvhost::IEdge>>& edges);
void GetFeatureFaces(Morvhost::IFeature* feature, std::vector<CComPtr<Morvhost::IFace2>>& faces);
double GetBodyVolume(Morvhost::IBody* body);
// Writes named text properties of a body: onto the cut-list item of the folder that lists it, or, when no
// cut list lists it, onto the active configuration (a body standing alone in its part). False when the host
// offers neither.
bool WriteBodyCustomProperty(Morvhost::IModelDocument* model, Morvhost::IBody* body,
                             const std::vector<std::pair<CString, CString>>& properties);
// 0 no body, 1 sheet metal, 2 structural member, 3 any other body.
long GetHostBodyKind(Morvhost::IBody* body);
// The type code of the body's second role (1 or 4 structural member, 5 weld bead); 0 when missing.
long GetBodyMemberTypeCode(Morvhost::IBody* body);
// Drains the enumerator (released at the end) into the list, one item per step.
void AppendEnumeratedItems(CComPtr<Morvhost::IEnumBodies> items, std::list<CComPtr<IDispatch>>& list);
// The measure of what the object is made of (its entity list); -1.0 without a measure object.
double MeasureObject(Morvhost::IModelDocument* model, IUnknown* object);
bool BodiesOverlap(CComPtr<Morvhost::IBody> first, CComPtr<Morvhost::IBody> second);
void GetObjectBox(Morvhost::IBody* object, mvuVec3d& first, mvuVec3d& second);
void GetTessellationBox(Morvhost::IBody* body, mvuVec3d& minimum, mvuVec3d& maximum);
void CreateHostBoxBody(Morvhost::IMorvApp* app, double x1, double x2, double y1, double y2, double z1, double z2,
                       CComPtr<Morvhost::IBody>& body);
std::vector<double> BuildCylinderBodyParameters(const mvuVec3d& point, const mvuVec3d& direction, double first,
                                                double second);
CComPtr<Morvhost::IBody> RestoreHostBody(Morvhost::IMorvApp* app, IStream* stream);
void ShowTemporaryBody(Morvhost::IModelDocument* model, Morvhost::IBody* body, bool show);

// ---- feature states and configurations ----
void GetModelFeatures(Morvhost::IModelDocument* model, std::vector<CComPtr<Morvhost::IFeature>>& features);
bool IsFeatureUsable(Morvhost::IFeature* feature, bool skipMateGroups);
CComPtr<Morvhost::IFeature> FindFlatPatternFeature(Morvhost::IBody* body);
// The second state flag of the body's flat pattern; false without one.
bool QueryFlatPatternState(Morvhost::IBody* body);
void RefreshFeatureTree(Morvhost::IModelDocument* model, IUnknown* object);
CComPtr<Morvhost::IConfiguration> GetActiveConfiguration(Morvhost::IModelDocument* model);
void GetConfigurationIds(Morvhost::IModelDocument* model, std::set<long>& ids);
void GetConfigurationId(Morvhost::IModelDocument* model, const CString& name, long& id);
void GetOtherConfigurationNames(Morvhost::IModelDocument* model, std::vector<CString>& names);
bool IsActiveConfigurationFlagSet(Morvhost::IModelDocument* model);
bool IsPartFlagSet(Morvhost::IModelDocument* model);
bool QueryModelStateFlag(Morvhost::IModelDocument* model);

// ---- materials, custom properties, components ----
void GetActiveMaterial(Morvhost::IModelDocument* model, CString& name, CString& database);
// The host raises its model-change notifications inside the material calls; they are held back through
// `suppressor` (when given) for the length of the call.
void ApplyHostMaterial(Morvhost::IModelDocument* model, Morvhost::IBody* body, const CString& database,
                       const CString& name, bool alsoPart, mvuEventSuppressor* suppressor = nullptr);
void GetMaterialIdentifier(Morvhost::IModelDocument* model, CString& identifier);
// Reads a number that the user typed into the host; a decimal comma counts as a decimal point.
double ReadHostNumberText(CString text);
void GetCustomPropertyNumber(Morvhost::IComponent* component, const std::vector<CString>& names, double& value);
void CollectLeafComponents(Morvhost::IComponent* component, std::vector<CComPtr<Morvhost::IComponent>>& leaves);
// Appends the items of the object's enumeration (a component's bodies) whose 16-bit flag is 1.
void CollectFlaggedItems(IUnknown* object, HostObjectList& items);

// Holds back the notifications a host edit raises inside the call, and resumes them on every path.
class HostEditGuard {
 public:
  explicit HostEditGuard(mvuEventSuppressor* suppressor);
  ~HostEditGuard();
  HostEditGuard(const HostEditGuard&) = delete;
  HostEditGuard& operator=(const HostEditGuard&) = delete;

 private:
  mvuEventSuppressor* m_suppressor;
  std::vector<int> m_suppressed;
};

// ---- measuring ----
double MeasureEntitiesPrimary(Morvhost::IMeasure* measure, const HostObjectList& entities);
double MeasureEntities(Morvhost::IMeasure* measure, const std::list<CComPtr<IDispatch>>& entities);
double MeasureEntitiesSecondary(Morvhost::IMeasure* measure, const HostObjectList& entities);
double MeasureEntitySecondary(Morvhost::IMeasure* measure, IDispatch* entity);

// ---- loops of a flat face ----
using HostFeatureList = std::vector<CComPtr<Morvhost::IFeature>>;
using HostLoopList = std::vector<CComPtr<Morvhost::ILoop2>>;
// Outer loops, and inner loops to cut (those of library features and form tools are costed with them).
bool ClassifyFaceLoops(Morvhost::IFace2* face, HostLoopList& outerLoops, HostLoopList& innerLoops,
                       const HostFeatureList& libraryFeatures);
// Per library feature, the inner loops of the face that belong to it.
bool GroupLibraryLoops(Morvhost::IFace2* face, const HostFeatureList& libraryFeatures,
                       std::vector<HostLoopList>& loopGroups);
bool LoopTouchesLibraryFeature(Morvhost::ILoop2* loop, const HostFeatureList& libraryFeatures);
bool LoopBelongsToFeature(Morvhost::ILoop2* loop, Morvhost::IFeature* feature);

// ---- sensors ----
// A usable (first state flag clear) feature of type "Sensor".
bool IsSensorFeature(Morvhost::IFeature* feature);
// Updates the sensors of type 7 and refreshes the feature tree after each.
void UpdateCostingSensors(Morvhost::IModelDocument* model);
