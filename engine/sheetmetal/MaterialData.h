// The material, class and sheet thickness of one sheet-metal body, resolved against the body's template.
// The flags tell what the template lacks; a row the template does not have stays "missing", it never
// reads as a real 0. Owned by value by its body; the copy has no body until it is given one.
#pragma once

#include <cstdint>

#include "mvcMaterialDataInterface.h"

#include "base/CString.h"

namespace Weldment {

class ModelInterface;
class SheetMetalBodyInterface;

class MaterialData : public mvcMaterialDataInterface {
 public:
  MaterialData(ModelInterface* model, SheetMetalBodyInterface* body);
  // Copies every value; the copy belongs to the given body (none by default).
  MaterialData(const MaterialData& source, SheetMetalBodyInterface* body = nullptr);
  MaterialData& operator=(const MaterialData&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  const CString& GetMaterialDatabaseName() const override { return materialDatabaseName; }
  int32_t GetMaterialClassId() const override { return materialClassId; }
  int32_t GetMaterialId() const override { return materialId; }
  void SetMaterialClassId(int32_t id) override { materialClassId = id; }
  void SetMaterialId(int32_t id) override { materialId = id; }
  void SetUserMaterialCost(double cost) override { userMaterialCost = cost; }
  void SetThicknessId(int32_t id) override { thicknessId = id; }
  int32_t GetThicknessId() const override { return thicknessId; }
  bool HasUserMaterialCost() const override { return userMaterialCost >= 0.0; }
  double GetUserMaterialCost() const override { return userMaterialCost; }
  void Reset() override;
  double GetMaterialCost() const override { return materialCost; }
  void SelectNearestThickness(double thickness) override;
  void GetMaterialNames(CString& className, CString& materialName, CString& databaseName) override;
  bool HasMissingData() const override;
  bool IsMaterialClassMissing() const override { return materialClassMissing; }
  bool IsMaterialMissing() const override { return materialMissing; }
  bool IsThicknessMissing() const override { return thicknessMissing; }
  double GetDensity() const override { return density; }
  double GetThickness() const override { return thickness; }
  const CString& GetMaterialClassName() const override { return materialClassName; }
  const CString& GetMaterialName() const override { return materialName; }
  void SetMaterialClassName(const CString& name) override { materialClassName = name; }
  void SetMaterialName(const CString& name) override { materialName = name; }
  double GetMetricThickness() const override { return metricThickness; }
  double GetGaugeThickness() const override { return gaugeThickness; }
  const CString& GetGaugeName() const override { return gaugeName; }
  void SetMetricThickness(double value) override { metricThickness = value; }
  void SetGaugeThickness(double value) override { gaugeThickness = value; }
  void SetGaugeName(const CString& name) override { gaugeName = name; }
  void UpdateFromTemplate() override;

  void SetBody(SheetMetalBodyInterface* owner) { body = owner; }

 private:
  int32_t thicknessId = 0;
  int32_t materialClassId = 0;
  int32_t materialId = 0;
  CString materialDatabaseName;
  CString materialClassName;
  CString materialName;
  CString gaugeName;
  double metricThickness = -1.0;
  double gaugeThickness = -1.0;
  double userMaterialCost = -1.0;
  double materialCost = 0.0;
  double thickness = 0.0;
  double density = 0.0;
  bool materialCostMissing = false;
  bool densityMissing = false;
  bool materialClassMissing = false;
  bool materialMissing = false;
  bool thicknessMissing = false;
  ModelInterface* model = nullptr;
  SheetMetalBodyInterface* body = nullptr;
};

}  // namespace Weldment
