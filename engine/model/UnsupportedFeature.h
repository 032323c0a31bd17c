// A host feature the walk recognises but that has no cost of its own ("CrossBreak", "MacroFeature",
// "SMWeldBead", "Chamfer", "Fillet", "Cavity"): it is listed with its body, keeps a cost value and is
// saved with the costing data. N is the feature factory key of the type.
#pragma once

#include "HostModelCalls.h"
#include "MorvaneFeatureManager.h"
#include "mvuSerializableInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuTextHelpers.h"

namespace Weldment {

class FeatureCounter;

template <int N>
class UnsupportedFeature final : public mvuSerializableInterface {
  static_assert(N >= 5 && N <= 10, "unsupported features have the keys 5 to 10");

 public:
  // `model` is the host document of the owning body: it gives the feature's persistent id and finds the
  // feature again when the costing data is refreshed.
  UnsupportedFeature(Morvhost::IModelDocument* model, MorvaneFeatureManager* manager, FeatureCounter* counter,
                     Morvhost::IFeature* feature)
      : m_feature(feature), m_manager(manager), m_counter(counter), m_model(model) {
    if (feature) m_id = ::GetPersistentID(model, feature);
  }
  // The copy keeps the source's manager and counter; only the model is taken from the caller.
  static UnsupportedFeature* Copy(const UnsupportedFeature* source, Morvhost::IModelDocument* model) {
    if (!source) return nullptr;
    auto* copy = new UnsupportedFeature(model, source->m_manager, source->m_counter, nullptr);
    copy->m_feature = source->m_feature;
    copy->m_id = source->m_id;
    copy->m_name = source->m_name;
    copy->m_costText = source->m_costText;
    copy->m_cost = source->m_cost;
    return copy;
  }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    writer << m_name << m_cost;
    m_id.Write(writer);
    return writer;
  }
  // A damaged record throws mvuStreamReader::mvuReadError and leaves the object as it was.
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    CString name;
    double cost = 0;
    mvuPersistentID id;
    reader >> name >> cost;
    id.Read(reader);
    m_name = std::move(name);
    m_cost = cost;
    m_id = std::move(id);
    return reader;
  }

  int GetFeatureType() const { return N; }
  void SetCost(double cost) { m_cost = cost; }
  double GetCostValue() const { return m_cost; }
  bool HasCost() const { return m_cost >= 0; }
  double GetCost() const { return HasCost() ? m_cost : 0.0; }
  void SetName(const CString& name) { m_name = name; }
  const CString& GetName() const { return m_name; }
  const CString& GetCostText() const { return m_costText; }
  const CString& GetText() const { return mvuEmptyString(); }
  mvuPersistentID GetPersistentID() const { return m_id; }
  Morvhost::IFeature* GetHostFeature() const { return m_feature; }
  MorvaneFeatureManager* GetFeatureManager() const { return m_manager; }
  FeatureCounter* GetFeatureCounter() const { return m_counter; }

  // Finds the host feature again by its id and claims its pending member from the walk; false when the
  // id no longer resolves or the walk did not visit the feature.
  bool Refresh() {
    CComQIPtr<Morvhost::IFeature> feature(GetObjectByPersistentID(m_id, m_model));
    m_feature = feature.p;
    if (!feature) return false;
    return m_manager && m_manager->ClaimFeature(feature);
  }

 private:
  CComPtr<Morvhost::IFeature> m_feature;
  mvuPersistentID m_id;
  CString m_name;
  CString m_costText;
  double m_cost = -1.0;
  MorvaneFeatureManager* m_manager;
  FeatureCounter* m_counter;
  CComPtr<Morvhost::IModelDocument> m_model;
};

}  // namespace Weldment
