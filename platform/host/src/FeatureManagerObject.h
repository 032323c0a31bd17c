// The feature manager of a document geometry: the feature list in tree order and lookup by id or name.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

class FeatureManagerObject final : public GeometryObject<Morvhost::IFeatureManager> {
 public:
  static FeatureManagerObject* For(const std::shared_ptr<GeometryState>& state);

  HRESULT GetFeatureCount(VARIANT_BOOL topLevelOnly, long* count) override;
  HRESULT GetFeatures(VARIANT_BOOL topLevelOnly, VARIANT* features) override;
  HRESULT FirstFeature(Morvhost::IFeature** feature) override;
  HRESULT FeatureById(long id, Morvhost::IFeature** feature) override;
  HRESULT FeatureByName(const OLECHAR* name, Morvhost::IFeature** feature) override;
  HRESULT UpdateFeatureTree(VARIANT_BOOL* done) override;

 private:
  explicit FeatureManagerObject(const std::shared_ptr<GeometryState>& state);
  StateLink m_link;
};

}  // namespace host
