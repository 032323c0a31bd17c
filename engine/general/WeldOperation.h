// The priced pass of a cosmetic weld bead: the bead's weld symbol (type and size) picks a row of the weld
// method's beads in the weldment template, and the bead's length is priced at that row's cost per length.
#pragma once

#include <cstdint>

#include "WeldOperationInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class WeldOperation : public WeldOperationInterface {
 public:
  // Reads the bead's weld symbol from the host when the feature's owner has a document.
  WeldOperation(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name);
  WeldOperation(const WeldOperation&) = delete;
  WeldOperation& operator=(const WeldOperation&) = delete;

  double GetCost() const override { return m_cost; }
  double GetUserCost() const override { return m_userCost; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  double GetQuantity() const override { return m_length; }
  double GetWeldSize() const override { return m_weldSize; }
  const CString& GetName() const override { return m_name; }
  const CString& GetBeadCategory() const override { return m_beadCategory; }
  const CString& GetBeadType() const override { return m_beadType; }
  int32_t GetHostIndex() const override { return m_hostIndex; }
  void Reset() override;
  void Recalculate() override;
  void Rebind() override { ReadWeldSymbol(); }
  const CString& GetCostText() const override { return m_costText; }
  WeldFeatureInterface* GetFeature() const override { return m_feature; }
  int32_t GetBeadId() const override;
  void AddLength(double length) override { m_length += length; }
  bool IsSizeMismatch() const override { return m_sizeMismatch; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 private:
  void ReadWeldSymbol();

  double m_cost = 0.0;
  double m_userCost = -1.0;
  double m_length = 0.0;  // metres
  CString m_costText;
  CString m_name;
  CComPtr<Morvhost::IFeature> m_hostBead;
  WeldFeatureInterface* m_feature;  // the owner
  int32_t m_hostIndex;
  double m_weldSize = 0.0;  // metres
  CString m_beadType;
  CString m_beadCategory;
  bool m_sizeMismatch = false;
};

}  // namespace Weldment
