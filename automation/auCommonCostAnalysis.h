// The numbers of one costed body as the cost analysis object and the per-kind analyses read them: totals,
// quantities, markup, currency, units, template, material and shop rate, and the material lists of the
// body's template; plus the translations between the automation's method codes, the engine's body types
// and the cost feature kinds. Changes go to the body's task-pane forwarders, which take them only for the
// active body of the current configuration.
#pragma once

#include <cstdint>

#include "auAnalysisInterfaces.h"
#include "auEngineRefs.h"

#include "base/CString.h"
#include "com/Variant.h"

namespace Weldment {
class CostEntityInterface;
class MachiningBodyInterface;
}  // namespace Weldment

class auCommonCostAnalysis : public auBaseAnalysisInterface {
 public:
  explicit auCommonCostAnalysis(const auBodyRef& body) : m_body(body) {}

  AU_BASE_ANALYSIS_OVERRIDES()

  double GetShopRate();
  short GetShopRateApplied();
  void SetShopRate(double rate);
  void SetShopRateApplied(short applied);
  void ResetShopRate();
  BSTR GetCurrentMaterialClass();
  BSTR GetCurrentMaterial();
  void SetCurrentMaterialClass(const CString& className);
  void SetCurrentMaterial(const CString& materialName);
  long GetMaterialClassesCount(int32_t bodyType);
  VARIANT GetMaterialClasses(int32_t bodyType);
  long GetMaterialCount(const CString& className, int32_t bodyType);
  VARIANT GetMaterials(const CString& className, int32_t bodyType);
  bool GetCostingTemplateStr(BSTR& path);
  bool CanSetWeldmentProfile(const CString& standard, const CString& type, const CString& size);

  // Method code (0 sheet metal, 1 machining, 2 structural, 3 plastic, 4 casting, 5 additive, 6 machining)
  // to body type; -1 for an unknown code.
  static int32_t GetBodyTypeFromMethodType(long method);
  // Never 6; 0 for sheet metal, a custom-cost body and any unknown type.
  static long GetMethodTypeFromBodyType(int32_t bodyType);
  // Costing-tree row kind (1 to 80) to cost feature kind (0 to 70).
  static long GetCostFeatureType(int32_t rowKind);

  const auBodyRef& Body() const { return m_body; }

  // The answers every body's common analysis gives alike from the body's costs (false without a body):
  // the totals, material and manufacturing, lot size and markup.
  static bool TotalCostOf(Weldment::BodyInterface* body, double& value);
  static bool ManufacturingCostOf(Weldment::BodyInterface* body, double& value);
  static bool SetupCostOf(Weldment::BodyInterface* body, double& value);
  static bool FinalCostOf(Weldment::BodyInterface* body, double& value);
  static bool MaterialCostOf(Weldment::BodyInterface* body, double& value);
  static bool LotSizeOf(Weldment::CostEntityInterface* body, long& value);
  static bool MarkUpTypeOf(Weldment::CostEntityInterface* body, long& value);
  static bool MarkUpPercentOf(Weldment::CostEntityInterface* body, double& value);

 private:
  Weldment::MachiningBodyInterface* Live() const;
  auBodyRef m_body;
};

// The texts of the currency separator a template's delimiter setting gives.
inline const char16_t* auCurrencySeparator(int32_t delimiter) { return delimiter != 0 ? u"," : u"."; }
