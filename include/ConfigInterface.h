// The costing data of one configuration of a part as the tree, the pane, the reports and the automation
// reach it (through PartInterface): its bodies and active body, its multibody template, its custom
// operations, setups and weld features, cost overrides and the history of its totals. The operations keep
// their slot order after those of CostEntityInterface.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BodyInterface.h"
#include "BodyList.h"
#include "CostEntityInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

class mvuStreamWriter;
class mvuStreamReader;
namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class BodyInterface;
class CustomOperationInterface;
class WeldFeatureInterface;
class WeldmentTemplateInterface;
class mvcSetupCostInterface;

using SetupCostList = std::list<mvcSetupCostInterface*>;
using WeldFeatureList = std::list<WeldFeatureInterface*>;
using CustomOperations = std::list<CustomOperationInterface*>;

class MRV_EXPORT_CLASS ConfigInterface : public CostEntityInterface {
 public:
  virtual void WriteBodySummary(mvuStreamWriter& writer) = 0;
  virtual void ReadBodySummary(mvuStreamReader& reader) = 0;
  // Exact, case-sensitive; null when none.
  virtual BodyInterface* FindBodyByName(CString name) = 0;
  virtual int32_t GetId() = 0;
  virtual BodyInterface* GetActiveBody() = 0;
  virtual BodyList& GetBodies() = 0;
  virtual WeldFeatureList& GetWeldFeatures() = 0;
  virtual void Reset() = 0;
  virtual void ApplyTemplateNumberFormat() = 0;
  // True when at least one body was offered a new sub-template.
  virtual bool ApplyTemplate(CString path, bool forceBodies, bool extract) = 0;
  virtual std::shared_ptr<WeldmentTemplateInterface> GetWeldmentTemplate() = 0;
  virtual double GetCustomOperationsCost() = 0;
  virtual void AddCustomOperation(CustomOperationInterface* operation) = 0;
  virtual void RemoveCustomOperation(CustomOperationInterface* operation) = 0;
  virtual CustomOperations& GetCustomOperations() = 0;
  virtual int32_t CountCustomOperationsNamed(CString name) = 0;
  virtual void EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                                   int32_t setupDistribution) = 0;
  virtual void RefreshSubTemplates(int32_t value) = 0;
  virtual void AddTemplateSetup(int32_t setupId) = 0;
  virtual void RemoveSetup(mvcSetupCostInterface* setup) = 0;
  virtual void GetTemplateSetups(SetupCostList& out) = 0;
  virtual void GetTemplateDefinedSetups(SetupCostList& out) = 0;
  virtual void CollectCustomOperationSetups(SetupCostList& out) = 0;
  virtual mvcSetupCostInterface* AddLocalSetup() = 0;
  virtual void GetLocalSetups(SetupCostList& out) = 0;
  virtual void RemoveLocalSetup(mvcSetupCostInterface* setup) = 0;
  virtual void SetPreviousTotal(double total) = 0;
  virtual double GetPreviousTotal() = 0;
  virtual double GetLastTotal() = 0;
  virtual void SetLastTotal(double total) = 0;
  virtual bool MultibodyReportExists() = 0;
  virtual Gdiplus::Bitmap* GetPicture() = 0;
  virtual bool IsTemplateChangedOnDisk() = 0;
  virtual void UpdateBodies() = 0;
  virtual bool IsTemplateAccepted() = 0;
  virtual CString GetTemplatePath() = 0;
  // While a stored record is read, the count its body summary gave.
  virtual int32_t GetBodyCount() = 0;
  virtual bool HasCost() = 0;
  virtual BodyInterface* ChangeBodyType(BodyInterface* body, int32_t kind) = 0;
  virtual BodyInterface* ReplaceBodyOfHostBody(Morvhost::IBody* hostBody, int32_t kind) = 0;
  virtual void SetMarker(bool marker) = 0;
  virtual bool GetMarker() = 0;
  virtual CString GetCostingTimeText() = 0;
  virtual void CollectWeldSetups(SetupCostList& setups) = 0;
  virtual bool IsBodyIncluded(BodyInterface* body) = 0;
  virtual double GetOperationsCost() = 0;
  // Kind 2 and 3 keep copies of the value; kind -1 with a value not above 1e-4 clears them.
  virtual void SetCostOverride(double value, int32_t kind) = 0;
  virtual double GetCostOverride(int32_t* kind) = 0;
  virtual bool HasCostOverride() = 0;
  virtual void SetTotalCostOverride(double value) = 0;
  virtual double GetTotalCostOverride() = 0;
  virtual bool HasTotalCostOverride() = 0;
  virtual void SetComponentCostOverride(double value) = 0;
  virtual double GetComponentCostOverride() = 0;
  virtual bool HasComponentCostOverride() = 0;
  virtual bool HasKind3CostOverride() = 0;
  virtual double GetSavedTotal(CString* currencyCode) = 0;
  virtual double GetKind2CostOverride() = 0;
  virtual CString& GetWorkingTemplatePath() = 0;
  virtual CString GetStoredTemplatePath() = 0;
  virtual double GetImportedCost() = 0;
  virtual double GetCustomCostSum() = 0;
  virtual bool ExtractTemplatesTo(CString folder) = 0;
  virtual double TakeTotalSnapshot() = 0;
  virtual void RefreshBodies() = 0;
  virtual double GetCustomBodiesCost() = 0;
  // What the configuration adds beside its bodies' material, manufacturing, markup and mold shares (its
  // setups and the bodies whose cost was given), as the last recalculation summed it.
  virtual double GetConfigurationCost() { return 0.0; }
  virtual void RemeasureCustomOperations() = 0;
  virtual void DestroyCustomOperations() = 0;
  // The cost per part at another quantity; the configuration is not changed.
  virtual double GetTotalCostForQuantity(int32_t quantity) = 0;

  // ---- what an assembly's roll-up reads of a part configuration ----
  // Entered unit cost x body count over the bodies not excluded that have one.
  virtual double GetEnteredUnitCostsSum() { return 0.0; }
  // The totals of the bodies not excluded whose total was overridden.
  virtual double GetOverriddenTotalsSum() { return 0.0; }
  // Each body's entered value when it has one, else its computed value.
  virtual double GetBodyValueSum() { return 0.0; }

  // ---- what the automation's part analysis reads ----
  // The markup the total holds: the configuration's own when it is applied, else its bodies' (which
  // GetMarkUpCost leaves out).
  virtual double GetMarkUpInTotal() { return GetMarkUpCost(); }
  bool IsCostedPerPart() final { return true; }
};

// The bodies that count (not excluded) and have no figure of their own: the configuration's figure is short
// of them.
inline std::vector<BodyInterface*> NotCostedBodies(ConfigInterface* configuration) {
  std::vector<BodyInterface*> bodies;
  if (configuration)
    for (BodyInterface* body : configuration->GetBodies())
      if (body && !body->IsExcluded() && IsNotCosted(*body)) bodies.push_back(body);
  return bodies;
}

// The notices of the bodies that count (not excluded), as BodyNoticeLines gives them, one line each; with
// `notCostedOnly`, those of the bodies with no figure of their own only. Empty when none.
inline CString BodiesNoticeText(ConfigInterface* configuration, bool notCostedOnly) {
  CString text;
  if (!configuration) return text;
  for (BodyInterface* body : configuration->GetBodies()) {
    if (!body || body->IsExcluded()) continue;
    const CString lines = BodyNoticeLines(*body, notCostedOnly);
    if (lines.IsEmpty()) continue;
    if (!text.IsEmpty()) text += u"\n";
    text += lines;
  }
  return text;
}

// One line per body of NotCostedBodies, its name and why ("Cover: not costed: ..."); empty when none.
inline CString NotCostedBodiesText(ConfigInterface* configuration) { return BodiesNoticeText(configuration, true); }

// Everything the configuration's figure could not price, a line per notice of each body that counts: why a
// body is not costed, and what a costed body's figures are short of ("Block: Milling 1 not priced: ...").
inline CString PricingNoticesText(ConfigInterface* configuration) { return BodiesNoticeText(configuration, false); }

// The names of the bodies of NotCostedBodies, ", " between them ("Cover, Lid"); empty when none.
inline CString NotCostedBodyNames(ConfigInterface* configuration) {
  CString names;
  for (BodyInterface* body : NotCostedBodies(configuration)) {
    if (!names.IsEmpty()) names += u", ";
    names += body->GetName();
  }
  return names;
}

// Whether a part whose figure is `figure` reads "not costed" rather than that figure: it has none (not above
// 0) and a body of it could not be costed. With a figure, it shows that figure and says which body it lacks.
inline bool ShowsAsNotCosted(ConfigInterface* configuration, double figure) {
  return !(figure > 0.0) && !NotCostedBodies(configuration).empty();
}

}  // namespace Weldment
