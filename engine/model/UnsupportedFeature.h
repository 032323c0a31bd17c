// A host feature the walk recognises but that has no cost of its own ("CrossBreak", "MacroFeature",
// "SMWeldBead", "Chamfer", "Fillet", "Cavity"): it is listed with its body, can be selected in the host,
// keeps a cost value and is saved with the costing data. N is the feature factory key of the type, under
// which `FeatureFactory` makes it; the operations only machined features have answer neutrally.
#pragma once

#include <list>
#include <vector>

#include "CostEntityInterface.h"
#include "FormulaText.h"
#include "ModelInterface.h"
#include "MorvaneFeatureManager.h"
#include "mvmFeatureInterface.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuTextHelpers.h"

namespace Weldment {

class FeatureCounter;
class MachiningBodyInterface;

// Registers UnsupportedFeature<5> to <10> in FeatureFactory (once; later calls answer the first result).
bool RegisterUnsupportedFeatures();

template <int N>
class UnsupportedFeature final : public mvmFeatureInterface {
  static_assert(N >= 5 && N <= 10, "unsupported features have the keys 5 to 10");

 public:
  // `body` gives the document wrapper that makes the feature's persistent id and finds the feature again,
  // and is told to recalculate. `machiningBody` is the same body as the machining features see it (null
  // for bodies that are not costed with a machining template).
  UnsupportedFeature(CostEntityInterface* body, MorvaneFeatureManager* manager, FeatureCounter* counter,
                     IDispatch* feature, MachiningBodyInterface* machiningBody = nullptr)
      : m_feature(feature), m_manager(manager), m_counter(counter), m_body(body), m_machiningBody(machiningBody) {
    if (feature) {
      if (ModelInterface* model = Model()) model->GetPersistentID(m_id, com::AsUnknown(feature));
    }
  }
  // The copy keeps the source's manager and counter; only the body is taken from the caller.
  UnsupportedFeature(const UnsupportedFeature& source, CostEntityInterface* body,
                     MachiningBodyInterface* machiningBody = nullptr)
      : m_feature(source.m_feature),
        m_id(source.m_id),
        m_name(source.m_name),
        m_costText(source.m_costText),
        m_cost(source.m_cost),
        m_manager(source.m_manager),
        m_counter(source.m_counter),
        m_body(body),
        m_machiningBody(machiningBody) {}
  static UnsupportedFeature* Copy(const UnsupportedFeature* source, CostEntityInterface* body) {
    return source ? new UnsupportedFeature(*source, body) : nullptr;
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

  mvmFeatureTypeEnum GetFeatureType() const override { return static_cast<mvmFeatureTypeEnum>(N); }
  MachiningBodyInterface* GetBody() const override { return m_machiningBody; }
  CostEntityInterface* GetCostEntity() const { return m_body; }
  void SetCost(double cost) { m_cost = cost; }
  double GetCostValue() const { return m_cost; }
  bool HasCost() const { return m_cost >= 0; }
  double GetCost() const override { return HasCost() ? m_cost : 0.0; }
  void SetName(const CString& name) { m_name = name; }
  const CString& GetName() const override { return m_name; }
  const CString& GetCostText() const { return m_costText; }
  const CString& GetText() const { return mvuEmptyString(); }
  mvuPersistentID GetPersistentID() const { return m_id; }
  IDispatch* GetHostFeature() const { return m_feature; }
  MorvaneFeatureManager* GetFeatureManager() const { return m_manager; }
  FeatureCounter* GetFeatureCounter() const { return m_counter; }

  // Selects the host feature through the body's document; `append` adds it to the selection.
  void Select(bool append) {
    if (ModelInterface* model = Model()) model->SelectFeature(com::AsUnknown(m_feature.p), append ? 1 : 0, 0);
  }
  void Select(bool append, bool /*continuing*/) override { Select(append); }
  void UpdateCostText() { FormatCurrency(m_costText, GetCost()); }
  void NotifyBody() {
    if (m_body) m_body->Recalculate(true);
  }

  // Finds the host feature again by its id and claims its pending member from the walk; false when the
  // id no longer resolves or the walk did not visit the feature. The held feature is dropped when the id
  // does not resolve.
  bool Refresh() {
    CComPtr<IUnknown> object;
    if (ModelInterface* model = Model()) model->GetObjectByPersistentID(object, m_id);
    CComQIPtr<Morvhost::IFeature> feature(object);
    m_feature.Release();
    if (!feature) return false;
    m_feature = static_cast<IDispatch*>(feature.p);
    return m_manager && m_manager->ClaimFeature(feature);
  }

  // What machined features answer and these features have not.
  const mvuVec3d& GetDirection() const override {
    static const mvuVec3d none{};
    return none;
  }
  int32_t GetValidity() const override { return 1; }
  // A kind this build does not know keeps the cost its document saved and no time.
  double GetTime() const override { return 0.0; }
  double GetSetupTime() const override { return 0.0; }
  void GetSetups(std::list<mvcSetupCostInterface*>& setups) const override { setups.clear(); }
  void GetSetupMachineIds(std::vector<int32_t>& machineIds) const override { machineIds.clear(); }
  void Reset(int32_t /*flags*/) override {}
  void RefreshFromTemplate() override {}

 private:
  ModelInterface* Model() const { return m_body ? m_body->GetModel() : nullptr; }

  CComPtr<IDispatch> m_feature;
  mvuPersistentID m_id;
  CString m_name;
  CString m_costText;
  double m_cost = -1.0;
  MorvaneFeatureManager* m_manager;
  FeatureCounter* m_counter;
  CostEntityInterface* m_body;
  MachiningBodyInterface* m_machiningBody;
};

}  // namespace Weldment
