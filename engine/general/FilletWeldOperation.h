// The priced pass of a fillet bead: the volume of the weld bodies the bead's feature made, at the cost
// per volume of the fillet row the feature uses.
#pragma once

#include <cstdint>

#include "WeldOperationInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class FilletWeldOperation : public WeldOperationInterface {
 public:
  FilletWeldOperation(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name);
  FilletWeldOperation(const FilletWeldOperation&) = delete;
  FilletWeldOperation& operator=(const FilletWeldOperation&) = delete;

  double GetCost() const override { return m_cost; }
  double GetUserCost() const override { return m_userCost; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  double GetQuantity() const override { return m_volume; }
  double GetWeldSize() const override { return 0.0; }
  const CString& GetName() const override { return m_name; }
  const CString& GetBeadCategory() const override { return m_beadCategory; }
  const CString& GetBeadType() const override { return m_beadType; }
  int32_t GetHostIndex() const override { return m_hostIndex; }
  void Reset() override;
  void Recalculate() override;
  void Rebind() override;
  const CString& GetCostText() const override { return m_costText; }
  WeldFeatureInterface* GetFeature() const override { return m_feature; }
  int32_t GetBeadId() const override { return m_beadId; }
  void AddLength(double) override {}
  bool IsSizeMismatch() const override { return false; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 private:
  double m_cost = 0.0;
  double m_userCost = -1.0;
  double m_volume = 0.0;  // cubic metres
  CString m_costText;
  CString m_name;
  CComPtr<Morvhost::IFeature> m_hostBead;
  WeldFeatureInterface* m_feature;  // the owner
  int32_t m_hostIndex;
  CString m_beadType;      // always empty
  CString m_beadCategory;  // always empty
  int32_t m_beadId = 0;
};

}  // namespace Weldment
