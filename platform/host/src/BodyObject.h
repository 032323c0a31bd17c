// A host body: a body of a document's geometry (found again by name on each call, so deleting it or
// closing the document is seen) or a temporary body the modeller, a copy or a Boolean made (owning its
// description). It hands out its faces, loops, edges and vertices as stable objects.
#pragma once

#include <functional>

#include "GeometryObject.h"
#include "host/BodyCheckInterface.h"
#include "host/BodyExtremeInterface.h"
#include "host/GeometryInterfaces.h"
#include "host/SheetBlankInterfaces.h"

namespace host {

// The document body of the name, or null. `place` is where it was last found: checked first, then the
// geometry's index by name (checked too: any edit can move the bodies), and a scan that rebuilds the index.
GeomBody* FindBodyNamed(HostGeometry& geometry, const std::string& name, size_t& place);

// The key of a body's child object: its kind letter ('F' face, 'E' edge, 'V' vertex, 'L' loop, 'S' surface,
// 'C' curve) and its id (a loop also its index in the face), packed into one number. A string key made
// every child object 24 bytes larger and every look-up build and compare text.
using ChildKey = uint64_t;
constexpr ChildKey MakeChildKey(char kind, int id, int index = 0) {
  return (static_cast<ChildKey>(static_cast<unsigned char>(kind)) << 56) |
         (static_cast<ChildKey>(static_cast<uint32_t>(id)) << 24) | (static_cast<uint32_t>(index) & 0xFFFFFFu);
}
// The id a child key was made with.
constexpr int ChildKeyId(ChildKey key) { return static_cast<int>(static_cast<uint32_t>(key >> 24)); }

class BodyObject final
    : public GeometryObject<Morvhost::IBody, Morvhost::IBody2, Morvhost::IEntity, Morvhost::ISelectable, Morvhost::IBodyCheck,
                            Morvhost::IBodyExtremePoint, Morvhost::IBodyOffsetAlong> {
 public:
  // The document body `name`, the stable object when there is one.
  static BodyObject* ForDocument(const std::shared_ptr<GeometryState>& state, const std::string& name);
  // The document body `name` as reached through an assembly component (`componentKey` names it): its
  // IEntity answers that component.
  static BodyObject* ForComponent(const std::shared_ptr<GeometryState>& state, const std::string& name,
                                  Morvhost::IComponent* component, const std::string& componentKey);
  // A new temporary body; `state` (may be null) only gives the document context for features.
  static BodyObject* MakeTemporary(GeomBody body);

  // The description, or null when the body was deleted or its document is gone.
  GeomBody* Data();
  // Asks for the lines Data() reads, for a walk over many bodies' faces.
  void PrefetchData() const {
    __builtin_prefetch(&m_owned);
    __builtin_prefetch(&m_link);
  }
  // Why Data() is null: RPC_E_DISCONNECTED or E_FAIL.
  HRESULT Unavailable() const;
  bool IsTemporary() const { return m_owned != nullptr; }
  const std::string& Name() const { return m_name; }
  GeometryState* State() const { return m_link.State(); }
  Morvhost::HostDocument* Doc() const { return m_link.State() ? m_link.State()->doc : nullptr; }
  // The entity key of a part of this body ("face:Block#3"); empty for temporary bodies.
  std::string PartKey(const char* kind, const std::string& id) const {
    return IsTemporary() ? std::string() : std::string(kind) + ":" + m_name + "#" + id;
  }
  const std::shared_ptr<GeometryState>& SharedState() const { return m_link.SharedState(); }

  // Stable children by key (MakeChildKey('F', 3), ...): the existing object AddRef'd, else one made by `make`.
  IUnknown* Child(ChildKey key, const std::function<IUnknown*()>& make);
  void ForgetChild(ChildKey key, IUnknown* child);
  bool DistinctProxies() const { return m_link.State() && m_link.State()->Distinct(); }

  // Child objects for ids of this body (one reference each; null when the id is unknown).
  Morvhost::IFace2* Face(int id);
  Morvhost::IEdge* Edge(int id);
  Morvhost::IVertex* Vertex(int id);
  Morvhost::ILoop2* Loop(int faceId, int index);

  HRESULT CheckConnected() const override { return m_link.Connected() ? S_OK : RPC_E_DISCONNECTED; }

  // IBody
  HRESULT GetName(BSTR* name) override;
  HRESULT GetType(long* type) override;
  HRESULT GetBodyKind(long* kind) override;
  HRESULT IsSheetMetal(VARIANT_BOOL* yes) override;
  HRESULT IsTemporaryBody(VARIANT_BOOL* yes) override;
  HRESULT GetFaceCount(long* count) override;
  HRESULT GetFaces(VARIANT* faces) override;
  HRESULT GetFirstFace(Morvhost::IFace2** face) override;
  HRESULT GetEdgeCount(long* count) override;
  HRESULT GetEdges(VARIANT* edges) override;
  HRESULT GetVertices(VARIANT* vertices) override;
  HRESULT GetFeatureCount(long* count) override;
  HRESULT GetFeatures(VARIANT* features) override;
  HRESULT GetMassProperties(double density, double* values) override;
  HRESULT GetBodyBox(double* box) override;
  HRESULT Copy(Morvhost::IBody** copy) override;
  HRESULT Operations2(long operation, Morvhost::IBody* tool, long* error, Morvhost::IEnumBodies** results) override;
  HRESULT CheckAndRepair(long* result) override;
  // IBodyCheck
  HRESULT CheckBody(long* faults) override;
  HRESULT GetGeometryLost(long* lost) override;
  // IBodyExtremePoint
  HRESULT GetExtremePoint(double dx, double dy, double dz, double* x, double* y, double* z) override;
  // IBodyOffsetAlong
  HRESULT OffsetAlong(double distance, Morvhost::IMathVector* direction, long mode, Morvhost::IBody** result) override;
  HRESULT GetUpdateStamp(long* stamp) override;
  HRESULT GetVisible(VARIANT_BOOL* visible) override;
  HRESULT HideBody(VARIANT_BOOL hide) override;
  HRESULT Display3(IDispatch* model, long colour, long option) override;
  HRESULT Hide(IDispatch* model) override;
  HRESULT IsDisplayed(VARIANT_BOOL* shown) override;
  HRESULT SetMaterialPropertyValues(const double* values, long count) override;
  HRESULT GetMaterialPropertyValues(double* values, long* count) override;
  HRESULT GetMaterialPropertyName(const OLECHAR* configuration, BSTR* database, BSTR* name) override;
  HRESULT SetMaterialPropertyName(const OLECHAR* configuration, const OLECHAR* database,
                                  const OLECHAR* name) override;
  HRESULT Save(IStream* stream) override;
  // IBody2
  HRESULT GetMemberTypeCode(long* code) override;
  HRESULT GetBodyFlag(short* flag) override;
  // IEntity
  HRESULT GetComponent(Morvhost::IComponent** component) override;
  HRESULT GetEntityList(long option, VARIANT* entities) override;
  // ISelectable
  HRESULT Select(VARIANT_BOOL append, long mark, VARIANT_BOOL* done) override;

  // Display state kept for tests of previews.
  long DisplayOption() const { return m_displayOption; }
  ~BodyObject() override;

 private:
  BodyObject(const std::shared_ptr<GeometryState>& state, const std::string& key);
  std::vector<const GeomFeature*> Features();

  // What Data() reads, side by side: a measure of many faces asks it of each of their bodies.
  std::unique_ptr<GeomBody> m_owned;
  size_t m_place = 0;  // where the body was last found: checked before a scan
  std::string m_name;
  StateLink m_link;
  std::map<ChildKey, IUnknown*> m_children;
  long m_stamp = 1;
  bool m_displayed = false;
  long m_displayOption = 0;
  CComPtr<Morvhost::HostDocument> m_displayDocument;  // the document whose display list shows this body
  std::vector<double> m_materialValues;
  CComPtr<Morvhost::IComponent> m_component;
};

// Ties a face, loop, edge, vertex, surface or curve object to its body: holds one reference on the body and
// leaves the body's child map when it goes.
class BodyChild {
 public:
  BodyChild(BodyObject* body, ChildKey key) : m_body(body), m_key(key) { m_body->AddRef(); }
  ~BodyChild() {
    m_body->ForgetChild(m_key, m_self);
    m_body->Release();
  }
  BodyChild(const BodyChild&) = delete;
  BodyChild& operator=(const BodyChild&) = delete;
  void Register(IUnknown* self) { m_self = self; }
  BodyObject* Body() const { return m_body; }
  ChildKey Key() const { return m_key; }

 private:
  BodyObject* m_body;
  ChildKey m_key;
  IUnknown* m_self = nullptr;
};

const GeomFace* FindFace(const GeomBody& body, int id);
const GeomEdge* FindEdge(const GeomBody& body, int id);
const GeomVertex* FindVertex(const GeomBody& body, int id);

}  // namespace host
