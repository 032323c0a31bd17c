// The baseline of a machined or general body: the frozen figures, template settings, stock material and
// detail rows that the pane and the reports read beside the live body. The lists are the baseline's own;
// callers read them and never change them.
#pragma once

#include <functional>

#include <cstdint>
#include <vector>

#include "BaselineRows.h"
#include "PartBaselineInterface.h"
#include "mrvExport.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class mvmStockMaterial;

class MRV_EXPORT_CLASS MachiningBaselineInterface : public PartBaselineInterface {
 public:
  virtual double GetWeight() = 0;
  virtual bool IsMarkUpApplied() = 0;
  virtual bool IsShopRateApplied() = 0;
  virtual int32_t GetBodyType() = 0;
  virtual CString GetTemplatePath() = 0;
  virtual int32_t GetUnits() = 0;
  // Sets the engine-wide unit system to the baseline's units, separator and currency. Callers hold a
  // BaselineNumberFormat scope instead, which puts the live settings back.
  virtual void ApplyNumberFormat() = 0;
  virtual bool IsTemplateProtected() = 0;
  virtual double GetStockAxisValue() = 0;
  virtual bool IsDetailedCostingShown() = 0;
  virtual int32_t GetCostingKind() = 0;
  virtual int32_t GetCostingOption() = 0;
  // A length in metres in the baseline's units: inches for units 0, millimetres for 1, else unchanged.
  virtual double ConvertLength(double metres) = 0;
  virtual int32_t GetLengthUnitCode() = 0;
  virtual mvmStockMaterial& GetStockMaterial() = 0;
  virtual int32_t GetDelimiter() = 0;
  virtual CString GetCurrencyCode() = 0;
  virtual double GetCylinderStockValue1() = 0;
  virtual double GetCylinderStockValue2() = 0;
  virtual double GetCylinderStockValue3() = 0;
  virtual double GetCylinderStockValue4() = 0;
  virtual double GetCylinderStockValue5() = 0;
  virtual CString GetReferenceName() = 0;
  virtual void GetStockSize(mvuVec3d& out) = 0;
  virtual void GetStockBox(double& a, double& b, double& c, double& d) = 0;
  virtual const std::vector<BaselineCostItem>& GetFirstSetupRows() = 0;
  virtual const std::vector<BaselineCostItem>& GetExtraSetupRows() = 0;
  virtual const std::vector<BaselineCostItem>& GetSecondSetupRows() = 0;
  virtual const std::vector<BaselineOperationItem>& GetMillingOperationRows() = 0;
  virtual const std::vector<BaselineOperationItem>& GetHoleOperationRows() = 0;
  virtual const std::vector<NamedCostRecord>& GetCustomOperationRows() = 0;
  virtual const std::vector<CString>& GetNoCostFeatureNames() = 0;
  virtual const std::vector<BaselineSetupGroupItem>& GetSetupGroupNames() = 0;
  virtual const std::vector<BaselineSetupGroupItem>& GetCustomSetupGroupNames() = 0;
  virtual const std::vector<BaselineListItem>& GetEndCutRows() = 0;
  // The stock description of a body costed on a described stock (costing kind 5), from the stored values;
  // empty for other kinds and for baselines that keep no stock.
  virtual CString GetStockDescription() { return CString(); }
  // The four plate-stock values stored with the baseline (length, width, thickness, plate thickness); zeros
  // for baselines that keep no stock.
  virtual void GetPlateStock(double& length, double& width, double& thickness, double& plate) {
    length = width = thickness = plate = 0.0;
  }
};

// Like ConvertLength, asking the baseline for its units; 0.0 when they are neither 0 nor 1.
double ConvertBaselineLength(MachiningBaselineInterface& baseline, double metres);

// Renders numbers with a baseline's units, separator and currency while it lives, then puts the
// engine-wide settings back as they were.
class BaselineNumberFormat {
 public:
  explicit BaselineNumberFormat(MachiningBaselineInterface& baseline);
  // The same for any stored column: `apply` puts its number format in place.
  explicit BaselineNumberFormat(const std::function<void()>& apply);
  ~BaselineNumberFormat();
  BaselineNumberFormat(const BaselineNumberFormat&) = delete;
  BaselineNumberFormat& operator=(const BaselineNumberFormat&) = delete;

 private:
  int32_t m_system = -1;
  CString m_separator;
  CString m_currency;
  bool m_saved = false;
};

}  // namespace Weldment
