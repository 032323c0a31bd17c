// A feature of a document's feature tree: type name, name, tree walk, state and suppression, the faces and
// bodies it made, and its specific data object. Found again by id on each call.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"
#include "host/GeometryRoleInterfaces.h"

namespace host {

// Where a feature sits in the tree: the list that holds it, its index there and its owner (null at the top).
struct FeaturePlace {
  GeomFeature* feature = nullptr;
  std::vector<GeomFeature>* siblings = nullptr;
  size_t index = 0;
  GeomFeature* owner = nullptr;
};
FeaturePlace FindFeature(HostGeometry& geometry, int id);
// Every feature in tree order (owners before their sub-features).
void CollectFeatures(std::vector<GeomFeature>& features, bool topLevelOnly, std::vector<GeomFeature*>& out);

class FeatureObject final
    : public GeometryObject<Morvhost::IFeature, Morvhost::ISelectable, Morvhost::IFeatureProperties> {
 public:
  // The stable object for feature `id` (one reference), new when there is none.
  static FeatureObject* ForId(const std::shared_ptr<GeometryState>& state, int id);

  HRESULT GetTypeName2(BSTR* typeName) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetID(long* id) override;
  HRESULT GetNextFeature(Morvhost::IFeature** next) override;
  HRESULT GetFirstSubFeature(Morvhost::IFeature** sub) override;
  HRESULT GetNextSubFeature(Morvhost::IFeature** next) override;
  HRESULT GetOwnerFeature(Morvhost::IFeature** owner) override;
  HRESULT GetParentCount(long* count) override;
  HRESULT GetParents(VARIANT* parents) override;
  HRESULT GetDefinition(IDispatch** definition) override;
  HRESULT GetSpecificFeature2(IDispatch** specific) override;
  HRESULT IsFrozen(VARIANT_BOOL* frozen) override;
  HRESULT IsRolledBack(VARIANT_BOOL* rolledBack) override;
  HRESULT GetErrorCode(long* code) override;
  HRESULT IsSuppressed(VARIANT_BOOL* suppressed) override;
  HRESULT SetSuppression(long state, VARIANT_BOOL* done) override;
  HRESULT GetFaceCount(long* count) override;
  HRESULT GetFaces(VARIANT* faces) override;
  HRESULT GetBodies(VARIANT* bodies) override;
  HRESULT GetCustomProperty(const OLECHAR* name, BSTR* value) override;
  // ISelectable
  HRESULT Select(VARIANT_BOOL append, long mark, VARIANT_BOOL* done) override;
  // IFeatureProperties
  HRESULT CustomPropertyManager(Morvhost::ICustomPropertyManager** manager) override;

  int Id() const { return m_id; }
  HRESULT CheckConnected() const override { return m_link.Connected() ? S_OK : RPC_E_DISCONNECTED; }

 private:
  FeatureObject(const std::shared_ptr<GeometryState>& state, int id);
  // The feature's place, or a null feature with `hr` telling why.
  FeaturePlace Place(HRESULT& hr);

  StateLink m_link;
  int m_id;
};

}  // namespace host
