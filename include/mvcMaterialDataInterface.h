// The material, material class and sheet thickness a sheet-metal body is costed with, resolved against
// the body's template into names, density, the material cost rate and the effective thickness. Each thing
// the template lacks has its own missing flag. The operations keep their slot order.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvcMaterialDataInterface : public mvuSerializableInterface {
 public:
  virtual const CString& GetMaterialDatabaseName() const = 0;
  virtual int32_t GetMaterialClassId() const = 0;
  virtual int32_t GetMaterialId() const = 0;
  virtual void SetMaterialClassId(int32_t id) = 0;
  virtual void SetMaterialId(int32_t id) = 0;
  // Any negative value means the user entered none; 0 is a real cost.
  virtual void SetUserMaterialCost(double cost) = 0;
  virtual void SetThicknessId(int32_t id) = 0;
  virtual int32_t GetThicknessId() const = 0;
  virtual bool HasUserMaterialCost() const = 0;
  virtual double GetUserMaterialCost() const = 0;
  virtual void Reset() = 0;
  // Cost per unit of weight in use: the template's, or the user's when one is set.
  virtual double GetMaterialCost() const = 0;
  // Picks the template thickness nearest to one measured on the model (template units).
  virtual void SelectNearestThickness(double thickness) = 0;
  virtual void GetMaterialNames(CString& className, CString& materialName, CString& databaseName) = 0;
  virtual bool HasMissingData() const = 0;
  virtual bool IsMaterialClassMissing() const = 0;
  virtual bool IsMaterialMissing() const = 0;
  virtual bool IsThicknessMissing() const = 0;
  virtual double GetDensity() const = 0;
  virtual double GetThickness() const = 0;
  virtual const CString& GetMaterialClassName() const = 0;
  virtual const CString& GetMaterialName() const = 0;
  virtual void SetMaterialClassName(const CString& name) = 0;
  virtual void SetMaterialName(const CString& name) = 0;
  virtual double GetMetricThickness() const = 0;
  virtual double GetGaugeThickness() const = 0;
  virtual const CString& GetGaugeName() const = 0;
  virtual void SetMetricThickness(double value) = 0;
  virtual void SetGaugeThickness(double value) = 0;
  virtual void SetGaugeName(const CString& name) = 0;
  virtual void UpdateFromTemplate() = 0;
};

}  // namespace Weldment
