// The baseline of a general body (weldment and structural members, cast, plastic and 3D-printed bodies):
// the common snapshot plus the body's process value, structural, molded and printing settings and its
// process rows, read by the general report through this class.
//
// The stored record keeps of the printing settings only the kind and the five numbers, and of the
// structural settings only the three texts and the cost method: a baseline read back has the default
// vectors and the default StockInfo fields for the rest.
#pragma once

#include "GeneralBodyInterface.h"
#include "MachiningBaselineBase.h"
#include "StockInfo.h"
#include "mrvExport.h"

namespace Weldment {

// The structural settings a general baseline keeps: the member record and the three texts of the model.
struct BaselineStructuralSettings {
  StockInfo stock;
  CString modelStandard;
  CString modelType;
  CString modelSize;
};

class MRV_EXPORT_CLASS GeneralBaseline : public MachiningBaselineBase {
 public:
  // Empty, to be read.
  GeneralBaseline() = default;
  // Takes the snapshot of a general body. Throws BaselineNotTaken when the body has no stock material.
  explicit GeneralBaseline(MachiningBodyInterface& body);

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  double GetStockAxisValue() override { return -1.0; }
  int32_t GetCostingKind() override { return -1; }
  double GetCylinderStockValue1() override { return 0.0; }
  double GetCylinderStockValue2() override { return 0.0; }
  double GetCylinderStockValue3() override { return 0.0; }
  double GetCylinderStockValue4() override { return 0.0; }
  double GetCylinderStockValue5() override { return 0.0; }
  CString GetReferenceName() override { return CString(); }
  void GetStockSize(mvuVec3d&) override {}
  void GetStockBox(double&, double&, double&, double&) override {}

  double GetProcessValue() const { return m_processValue; }
  const BaselineStructuralSettings& GetStructuralSettings() const { return m_structural; }
  const MoldedData& GetMoldedSettings() const { return m_molded; }
  const AdditiveData& GetAdditiveSettings() const { return m_additive; }
  const std::vector<BaselineProcessItem>& GetAdditiveProcessRows() const { return m_additiveProcessRows; }
  const std::vector<BaselineProcessItem>& GetMoldedProcessRows() const { return m_moldedProcessRows; }

 private:
  double m_processValue = 0.0;
  BaselineStructuralSettings m_structural;
  MoldedData m_molded;
  AdditiveData m_additive;
  std::vector<BaselineProcessItem> m_additiveProcessRows;
  std::vector<BaselineProcessItem> m_moldedProcessRows;
};

}  // namespace Weldment
