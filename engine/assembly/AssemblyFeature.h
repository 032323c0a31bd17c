// A costed feature of an assembly itself, named by its host feature's id: the computed cost its
// configuration writes, the user's cost, and the host feature's instance count. Assembly features come
// only from stored costing data: the configuration makes one per stored entry and reads it.
#pragma once

#include <cstdint>

#include "AssemblyFeatureInterface.h"

namespace Weldment {

class AssemblyInterface;
class FeatureCounter;

class AssemblyFeature : public AssemblyFeatureInterface {
 public:
  // The document answers the host feature and selects it; the counter counts its pattern instances.
  AssemblyFeature(AssemblyConfigInterface* owner, AssemblyInterface* document, FeatureCounter* counter);
  ~AssemblyFeature() override = default;

  // Record: name, feature id, cost, user cost, kind. A record cut short leaves the feature as it was.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetKind() override { return m_kind; }
  AssemblyConfigInterface* GetOwner() override { return m_owner; }
  const CString& GetName() override { return m_name; }
  double GetUserCost() override { return m_userCost; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool HasUserCost() override { return m_userCost > -1.0; }
  CString GetText() override { return CString(); }
  double GetCost() override { return HasUserCost() ? m_userCost : m_cost; }
  void Select(bool append) override;
  bool Attach() override;
  void OnNotification() override {}
  CComPtr<Morvhost::IFeature>& GetHostFeature() override { return m_hostFeature; }
  int32_t GetFeatureId() override { return m_featureId; }
  int32_t GetHostFeatureId() override { return m_featureId; }
  int32_t GetInstanceCount() override { return m_instanceCount; }

  // The owner writes the computed cost.
  void SetCost(double cost) { m_cost = cost; }
  void SetFeatureId(int32_t id) { m_featureId = id; }

 private:
  int32_t m_featureId = 0;
  AssemblyConfigInterface* m_owner;
  AssemblyInterface* m_document;
  int32_t m_kind = -1;
  CString m_name;
  double m_cost = 0.0;
  double m_userCost = -1.0;
  CComPtr<Morvhost::IFeature> m_hostFeature;
  FeatureCounter* m_instanceCounter;
  int32_t m_instanceCount = 1;
};

}  // namespace Weldment
