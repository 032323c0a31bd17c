// The baseline of a machined body: the common snapshot plus its costing kind, stock box and cylinder
// stock values, reference name, stock size, and the cut-path, library-feature, turning and bend-and-hem
// rows read by the reports through this class.
#pragma once

#include "MachiningBaselineBase.h"
#include "mrvExport.h"

namespace Weldment {

class MRV_EXPORT_CLASS MachiningBaseline : public MachiningBaselineBase {
 public:
  // Empty, to be read.
  MachiningBaseline() = default;
  // Takes the snapshot of a machined body. Throws BaselineNotTaken when the body has no stock material.
  explicit MachiningBaseline(MachiningBodyInterface& body);
  // A full copy with pictures of its own.
  MachiningBaseline(const MachiningBaseline& other) = default;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  double GetStockAxisValue() override { return m_stockBox[2]; }
  int32_t GetCostingKind() override { return m_costingKind; }
  double GetCylinderStockValue1() override { return m_cylinderStock[0]; }
  double GetCylinderStockValue2() override { return m_cylinderStock[1]; }
  double GetCylinderStockValue3() override { return m_cylinderStock[2]; }
  double GetCylinderStockValue4() override { return m_cylinderStock[3]; }
  double GetCylinderStockValue5() override { return m_cylinderStock[4]; }
  CString GetReferenceName() override { return m_referenceName; }
  void GetStockSize(mvuVec3d& out) override { out = m_stockSize; }
  void GetStockBox(double& a, double& b, double& c, double& d) override;
  // For a described stock the reference name is the stock the body was cut from.
  CString GetStockDescription() override { return m_costingKind == 5 ? m_referenceName : CString(); }
  void GetPlateStock(double& length, double& width, double& thickness, double& plate) override {
    GetStockBox(length, width, thickness, plate);
  }

  const std::vector<NamedCostRecord>& GetLibraryFeatureRows() const { return m_libraryRows; }
  const std::vector<BaselineCostItem>& GetCutPathRows() const { return m_cutPathRows; }
  const std::vector<BaselineOperationItem>& GetTurningOperationRows() const { return m_turningRows; }
  const std::vector<NamedCostRecord>& GetBendAndHemRows() const { return m_bendAndHemRows; }

 private:
  int32_t m_costingKind = -1;
  double m_stockBox[4] = {0.0, 0.0, 0.0, 0.0};
  double m_cylinderStock[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  CString m_referenceName;
  mvuVec3d m_stockSize;
  std::vector<NamedCostRecord> m_libraryRows;
  std::vector<BaselineCostItem> m_cutPathRows;
  std::vector<BaselineOperationItem> m_turningRows;
  std::vector<NamedCostRecord> m_bendAndHemRows;
};

}  // namespace Weldment
