// How many instances of one host feature the model holds: the feature itself plus every copy a linear,
// circular, mirror, table, sketch or curve pattern makes of it, nested patterns counted once.
#pragma once

#include <map>
#include <set>

#include "MorvaneDataManager.h"
#include "base/CString.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

// A pass over the top-level features of a model and their sub-features (one level); features whose
// type name is in the visit set (exact match) and that are usable are visited.
class FeaturesPass {
 public:
  FeaturesPass(const FeaturesPass&) = delete;
  FeaturesPass& operator=(const FeaturesPass&) = delete;

  virtual void Visit(const CString& name, const CString& typeName, Morvhost::IFeature* feature) = 0;
  virtual void VisitBodyFolder(Morvhost::IBodyFolder* folder) = 0;

  void Run(Morvhost::IModelDocument* model);
  std::set<CString>& VisitSet() { return m_visitSet; }

 protected:
  FeaturesPass() = default;
  ~FeaturesPass() = default;

 private:
  CComPtr<Morvhost::IModelDocument> m_passModel;
  std::set<CString> m_visitSet;
};

class FeatureCounter final : public MorvaneDataManager, public FeaturesPass {
 public:
  FeatureCounter();
  ~FeatureCounter();
  FeatureCounter(const FeatureCounter&) = delete;
  FeatureCounter& operator=(const FeatureCounter&) = delete;

  // Keeps only the model.
  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Clear() override {}

  void Visit(const CString& name, const CString& typeName, Morvhost::IFeature* feature) override;
  void VisitBodyFolder(Morvhost::IBodyFolder*) override {}

  // 0 when the object is no host feature.
  int GetInstanceCount(IUnknown* object);

 private:
  struct PatternCount {
    int count = 0;
    bool nested = false;
  };
  int CountPattern(Morvhost::IFeature* pattern);

  std::map<CString, PatternCount> m_patternCounts;  // by pattern feature name, exact
  CString m_countedName;
  CComPtr<Morvhost::IModelDocument> m_model;
};

}  // namespace Weldment
