// What the priced passes of cosmetic and fillet beads hold alike: the bead they price, the owning
// feature, the priced figures and the user's cost.
#pragma once

#include <cstdint>

#include "WeldOperationInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class WeldOperationBase : public WeldOperationInterface {
 public:
  WeldOperationBase(const WeldOperationBase&) = delete;
  WeldOperationBase& operator=(const WeldOperationBase&) = delete;

  double GetCost() const override { return m_cost; }
  double GetUserCost() const override { return m_userCost; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  const CString& GetName() const override { return m_name; }
  const CString& GetBeadCategory() const override { return m_beadCategory; }
  const CString& GetBeadType() const override { return m_beadType; }
  int32_t GetHostIndex() const override { return m_hostIndex; }
  const CString& GetCostText() const override { return m_costText; }
  WeldFeatureInterface* GetFeature() const override { return m_feature; }

 protected:
  WeldOperationBase(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name)
      : m_name(name), m_feature(feature), m_hostIndex(hostIndex) {}

  // Starts a pricing pass: nothing priced and no row named yet.
  void BeginPricing();
  // Ends a pricing pass: the cost the user gave the feature wins, and a bead nothing priced says so
  // with the text `noRowTextId`.
  void FinishPricing(uint32_t noRowTextId);

  double m_cost = 0.0;
  double m_userCost = -1.0;
  CString m_costText;
  CString m_name;
  CComPtr<Morvhost::IFeature> m_hostBead;
  WeldFeatureInterface* m_feature;  // the owner
  int32_t m_hostIndex;
  CString m_beadType;
  CString m_beadCategory;
};

}  // namespace Weldment
