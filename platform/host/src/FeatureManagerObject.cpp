// The feature manager of a document geometry (see FeatureManagerObject.h).
#include "FeatureManagerObject.h"

#include "FeatureObject.h"

namespace host {

// Lists the features of a document's tree and finds them by id or name, handing each one out as a
// FeatureObject. For returns the manager already registered under the key "FM" or makes one. The
// methods read the tree from the shared state at each call and keep no list of their own, so
// answers follow edits. A lookup that finds nothing is no error: it returns S_FALSE with a null
// output.
FeatureManagerObject::FeatureManagerObject(const std::shared_ptr<GeometryState>& state)
    : GeometryObject("Morvhost.FeatureManager"), m_link(state, "FM") {
  m_link.Register(Unknown());
}

FeatureManagerObject* FeatureManagerObject::For(const std::shared_ptr<GeometryState>& state) {
  if (auto* existing = FindStable<FeatureManagerObject>(state.get(), "FM")) return existing;
  return new FeatureManagerObject(state);
}

// Returns from the method that uses it, so outputs have to be cleared before this line.
#define CONNECTED_OR_FAIL() \
  if (!m_link.Connected() || !m_link.State()) return RPC_E_DISCONNECTED;

// With two top-level features, one of which has three sub-features, the count is 2 for top level
// only and 5 otherwise.
HRESULT FeatureManagerObject::GetFeatureCount(VARIANT_BOOL topLevelOnly, long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  CONNECTED_OR_FAIL();
  std::vector<GeomFeature*> all;
  CollectFeatures(m_link.State()->Data()->features, topLevelOnly != VARIANT_FALSE, all);
  *count = static_cast<long>(all.size());
  return S_OK;
}

HRESULT FeatureManagerObject::GetFeatures(VARIANT_BOOL topLevelOnly, VARIANT* features) {
  if (features) VariantInit(features);
  CONNECTED_OR_FAIL();
  std::vector<GeomFeature*> all;
  // The same walk as in GetFeatureCount, so for the same flag and an unchanged tree the number
  // agrees; parents come before their sub-features.
  CollectFeatures(m_link.State()->Data()->features, topLevelOnly != VARIANT_FALSE, all);
  std::vector<IDispatch*> items;
  for (GeomFeature* f : all) items.push_back(static_cast<Morvhost::IFeature*>(FeatureObject::ForId(m_link.SharedState(), f->id)));
  return MakeDispatchArray(items, features);
}

HRESULT FeatureManagerObject::FirstFeature(Morvhost::IFeature** feature) {
  if (!feature) return E_POINTER;
  *feature = nullptr;
  CONNECTED_OR_FAIL();
  const auto& list = m_link.State()->Data()->features;
  if (list.empty()) return S_FALSE;
  *feature = FeatureObject::ForId(m_link.SharedState(), list.front().id);
  return S_OK;
}

HRESULT FeatureManagerObject::FeatureById(long id, Morvhost::IFeature** feature) {
  if (!feature) return E_POINTER;
  *feature = nullptr;
  CONNECTED_OR_FAIL();
  // Needed because ForId makes an object for whatever id it is given, without looking at the tree.
  if (!FindFeature(*m_link.State()->Data(), id).feature) return S_FALSE;
  *feature = FeatureObject::ForId(m_link.SharedState(), id);
  return S_OK;
}

HRESULT FeatureManagerObject::FeatureByName(const OLECHAR* name, Morvhost::IFeature** feature) {
  if (!feature) return E_POINTER;
  *feature = nullptr;
  CONNECTED_OR_FAIL();
  std::string wanted = Utf8Of(name);
  std::vector<GeomFeature*> all;
  // Sub-features are searched too. If names repeat, the first in tree order wins; the comparison
  // is exact, including case.
  CollectFeatures(m_link.State()->Data()->features, false, all);
  for (GeomFeature* f : all)
    if (f->name == wanted) {
      *feature = FeatureObject::ForId(m_link.SharedState(), f->id);
      return S_OK;
    }
  return S_FALSE;
}

HRESULT FeatureManagerObject::UpdateFeatureTree(VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  CONNECTED_OR_FAIL();
  // The request is only recorded, and the tree stays as it is. Without a document the call still
  // reports done.
  if (m_link.State()->doc) m_link.State()->doc->Modes().Record("UpdateFeatureTree");
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

}  // namespace host
