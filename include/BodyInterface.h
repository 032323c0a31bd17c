// One costed body of a part configuration, whatever its costing kind: identity and host body, template and
// material, stock previews, custom operations, visibility, baseline, user overrides, reports and the
// update cycle. The operations keep their slot order after those of CostEntityInterface.
//
// Every operation has a neutral answer here (false, 0, -1, -1.0, an empty text, null, an empty list, or
// nothing done), so that a body kind overrides only what it supports and every caller gets the same answer
// from a kind that does not. A body stands for one host body named by its persistent id; user values not
// set are -1.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "CostEntityInterface.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuPersistentID.h"

class mvuStreamReader;
namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class ConfigInterface;
class CostingOptions;
class CostingOptionsInterface;
class CustomOperationInterface;
class MachiningBaselineInterface;

using CustomOperationList = std::list<CustomOperationInterface*>;

// What a body's figures could not price: `notCosted` when it has no figure of its own, `materialNotPriced`
// when its material has no price (its material cost reads 0), and the sentences the views show beside its
// figures ("not costed: ...", "<what> not priced: ..."); either state's sentence comes first.
struct PricingState {
  bool notCosted = false;
  bool materialNotPriced = false;
  std::vector<CString> notices;
};

class MRV_EXPORT_CLASS BodyInterface : public CostEntityInterface {
 public:
  virtual void ReadLegacyRecord(mvuStreamReader&) {}
  virtual std::list<CString> GetAvailableTemplates() { return {}; }
  virtual bool IsSameBody(BodyInterface*) { return false; }
  virtual void CopySettingsFrom(BodyInterface*, bool /*materialOnly*/) {}
  virtual ConfigInterface* GetConfiguration() { return nullptr; }
  virtual void ApplyTemplateNumberFormat() {}
  virtual void RestoreHostVisibility() {}
  virtual CString* GetStockSizeText(CString* out) { return out; }
  virtual CString* GetStockTypeText(CString* out) { return out; }
  virtual void SetBaseline() {}
  virtual void ClearBaseline() {}
  // The machined or general body's baseline; null when none is held.
  virtual MachiningBaselineInterface* GetBaseline() { return nullptr; }
  // The total of the body's baseline, whatever its kind; false (and `total` untouched) without one.
  virtual bool GetBaselineTotal(double& /*total*/) { return false; }
  virtual int32_t GetCostsPending() { return 0; }
  virtual void SetCostsPending(int32_t) {}
  virtual bool IsMarkedUpdated() { return false; }
  virtual void MarkUpdated() {}
  virtual bool IsExcluded() { return false; }
  virtual void SetExcluded(bool) {}
  virtual bool HasCustomCost() { return false; }
  virtual void SetCustomCost(double /*value*/, bool /*resetImport*/) {}
  virtual double GetCustomCost() { return -1.0; }
  virtual bool HasTotalCost() { return false; }
  virtual bool HasOperationsCostOverride() { return false; }
  virtual void SetOperationsCostOverride(double) {}
  virtual double GetOperationsCost() { return 0.0; }
  virtual bool HasMaterial() { return false; }
  virtual void SelectInModel() {}
  virtual const CString& GetName() { return EmptyText(); }
  virtual const CString& GetCutListItemName() { return EmptyText(); }
  virtual void RefreshFromModel(bool /*force*/) {}
  virtual bool Update(bool /*rebuildFeatures*/) { return false; }
  virtual const mvuPersistentID& GetPersistentId() {
    static const mvuPersistentID empty;
    return empty;
  }
  // The key of the body's class in BodyFactory (0 sheet metal, 1 machining, 3 weldment, 4 plastic,
  // 5 casting, 6 additive); the configuration creates, copies, writes and destroys bodies by it.
  virtual int32_t GetClassKind() { return -1; }
  // 0 sheet-metal-shaped, 1 solid, 3 structural; taken from the host body at creation.
  virtual int32_t GetBodyCategory() { return 1; }
  // The costing kind: the class kind, or 2 while a user-entered cost replaces the calculation.
  virtual int32_t GetBodyType() { return -1; }
  virtual void UseCustomCost() {}
  virtual void UseCalculatedCost() {}
  virtual int32_t CheckMaterial(void*) { return 1; }
  virtual bool RebuildFeatures() { return false; }
  virtual const CString& GetWorkingTemplatePath() { return EmptyText(); }
  virtual const CString& GetTemplatePath() { return EmptyText(); }
  virtual CString GetMaterialClass() { return CString(); }
  virtual int32_t GetMaterialId() { return 0; }
  virtual CString GetMaterialName() { return CString(); }
  virtual bool SetTemplate(CString /*path*/, bool /*keepMaterial*/) { return false; }
  virtual bool OpenTemplateFile(CString) { return false; }
  virtual bool IsMaterialUserSet() { return false; }
  virtual void SetMaterialUserSet(bool) {}
  virtual void SetHostMaterial(int32_t, CString /*material*/, CString /*database*/) {}
  virtual bool ReportExists() { return false; }
  virtual void GenerateReportWithOptions(double, bool) {}
  virtual void GenerateReport(double) {}
  virtual CString GetReportPath() { return CString(); }
  virtual bool EmailReport() { return false; }
  virtual void SetHostVisible(bool /*visible*/, bool /*cutListToo*/) {}
  virtual void ApplyInitialVisibility() {}
  virtual void ApplyCurrentVisibility() {}
  virtual void AddCustomOperation(CustomOperationInterface*) {}
  virtual bool RemoveCustomOperation(CustomOperationInterface*) { return false; }
  virtual CustomOperationList& GetCustomOperations() {
    static CustomOperationList empty;
    return empty;
  }
  virtual int32_t CountCustomOperationsNamed(CString) { return 0; }
  virtual void EditCustomOperation(CString /*oldName*/, CString /*newName*/, double /*cost*/, double /*setupCost*/,
                                   int32_t /*setupDistribution*/) {}
  virtual void HideCurrentStockPreview() {}
  virtual void ShowCurrentStockPreview() {}
  virtual void SetReferenceCost(double) {}
  virtual double GetReferenceCost() { return 0.0; }
  virtual void HideStockPreviews() {}
  virtual CComPtr<Morvhost::IBody> GetHostBody() { return {}; }
  virtual bool ApplyCostingTemplate(CString) { return false; }
  virtual void ApplyTotalQuantity(int32_t) {}
  virtual void ApplyLotSize(int32_t) {}
  virtual void ApplyMarkUpType(int32_t) {}
  virtual void RequestPaneUpdate() {}
  virtual void RecalculateCustomOperations() {}
  virtual double TemplateLengthToMetres(double value) { return value; }
  virtual double MetresToTemplateLength(double value) { return value; }
  virtual void ResetHostChangeStamp() {}
  virtual CostingOptionsInterface* GetCostingOptions() { return nullptr; }
  virtual void ApplyCostingOptions(CostingOptions*) {}
  virtual void SetImportedCostIndex(int32_t) {}
  virtual int32_t GetImportedCostIndex() { return -1; }
  virtual bool HasImportedCostIndex() { return false; }
  virtual void ReleaseStockPreviews() {}
  // Whether the host body is sound (its two checks report no problem).
  virtual bool IsHostBodyValid() { return true; }
  virtual void SetCustomDensity(double) {}
  virtual bool HasCustomDensity() { return false; }
  virtual double GetCustomDensity() { return -1.0; }
  virtual double GetWeightByDensity() { return 0.0; }
  virtual double CreateVolumeFeature() { return 0.0; }
  virtual double GetHostBodyVolume() { return 0.0; }
  virtual BodyInterface* GetSheetMetalBody() { return nullptr; }
  virtual bool SetSheetMetalBody(BodyInterface*) { return false; }
  virtual void SetImportedCost(double) {}
  virtual double GetImportedCost() { return -1.0; }
  virtual bool HasImportedCost() { return false; }
  virtual const CString& GetCostingTimeText() { return EmptyText(); }
  virtual Gdiplus::Bitmap* GetPictureA() { return nullptr; }
  virtual Gdiplus::Bitmap* GetPictureB() { return nullptr; }
  // How many identical bodies the body's cut-list item holds.
  virtual int32_t GetBodyCount() { return 1; }
  virtual void RefreshHostBodyInfo() {}
  virtual int32_t GetQuantityFactor() { return 1; }
  virtual void TakeFlatPatternFeature(Morvhost::IFeature*) {}
  virtual void TakeFlatFace(Morvhost::IFace2*) {}
  virtual bool SetAnalysisOption(const bool&) { return false; }
  virtual bool GetAnalysisOption() { return false; }
  virtual int32_t GetCutListItemType() { return 0; }
  virtual bool IsCustomOperationLocked() { return false; }
  // The caption of the body's costing kind that the reports print (a machined body's stock kind); empty for
  // kinds that have none.
  virtual CString GetCostingKindText() { return CString(); }
  // A machined body's own cost per removed volume, and its own choice of removal operation.
  virtual bool HasCustomCostPerVolume() { return false; }
  virtual bool HasCustomRemovalOperation() { return false; }
  // Whether the body is costed with a template from the online costing service; kept by the bodies that
  // can use one (sheet metal), false for the others.
  virtual bool UsesOnlineTemplate() { return false; }
  virtual void SetUsesOnlineTemplate(bool /*uses*/) {}
  // The body's machining time in minutes (0 for a kind that keeps none).
  virtual double GetTime() { return 0.0; }
  // Whether the user entered the body's time (kept by the machined body; false for the others).
  virtual bool HasTimeOverride() { return false; }
  // The body's place in a weldment besides structural members: 1 a gusset, 2 an end cap, 0 any other body.
  virtual int32_t GetMemberKind() { return 0; }
  // The set (copied) becomes the body's own and the body is costed again; null returns the body to the
  // user's saved set. Machined and sheet-metal bodies keep sets; a set the engine did not make is refused.
  virtual void SetCostingOptions(CostingOptionsInterface* /*options*/) {}
  // The two other ways a machined body at a custom cost is set up besides a cost per part: one of the
  // seven tool options, or a rate. -1 is none; the other kinds keep neither.
  virtual void SetDefaultTool(int32_t /*index*/) {}
  virtual int32_t GetDefaultTool() { return -1; }
  virtual bool HasDefaultTool() { return false; }
  virtual void SetRate(double /*rate*/) {}
  virtual bool HasRate() { return false; }
  virtual double GetRate() { return -1.0; }
  // Whether the body's material is one the user picked (on the pane or the multiple-selection page) rather
  // than the model's or a default the engine took: a pick is priced as it stands, also where the model names
  // a material the template lacks. Stored with the body; the engine's own choice of material clears it.
  // Machined, general and sheet-metal bodies keep it.
  virtual bool IsMaterialPickedByUser() { return false; }
  virtual void SetMaterialPickedByUser(bool /*picked*/) {}
  // What the body's figures could not price, one sentence each, as every view shows it beside them, and
  // whether the body has no figure of its own (its material is not in the template and a stand-in would be
  // priced, or it has no template): the views read that state, never the sentences. No notice and costed
  // when everything was priced, and for kinds that keep no such check.
  virtual PricingState GetPricingState() { return {}; }
  std::vector<CString> GetPricingNotices() { return GetPricingState().notices; }
  // The setups' share of the manufacturing cost (setup groups, template and user setups, a process's
  // setup), the figure the costing tree's "Setup Costs" row sums; 0 for kinds that keep no setups.
  virtual double GetSetupCostShare() { return 0.0; }
  // Whether the body has been costed since it was made or last lost its figures: its costs read 0 before.
  virtual bool HasBeenCosted() { return true; }

  // ---- what the part, the reports and the dialogs ask of a body whatever its kind ----
  bool IsCostedPerPart() final { return true; }
  // The pane's cost-now: the body follows its host model and is costed again (its features rebuilt);
  // false when that could not be done.
  virtual bool CostFromModel() { return Update(true); }
  // The name the user sees; a general body names its cut-list item.
  virtual const CString& GetDisplayName() { return GetName(); }
  // The body is costed for quotes only: its costing options are shown but not changed, and its part's
  // reports are quotes. Only sheet-metal bodies can be.
  virtual bool IsQuoteOnly() { return false; }

 protected:
  // The text the name and path getters answer when a kind keeps none: one per process, never changed.
  static const CString& EmptyText() {
    static const CString empty;
    return empty;
  }
};

// Whether the body has no figure of its own: a total that leaves such a body out is short of it, never
// priced on a stand-in.
inline bool IsNotCosted(BodyInterface& body) { return body.GetPricingState().notCosted; }

// The body's notices as the views show them beside its figures, a line each after the body's name ("Cover:
// Milling 1 not priced: no row of the template fits it"). A body not costed says why only: its other figures
// are a stand-in's. A costed body no run has costed yet has nothing priced to fall short of. With
// `notCostedOnly` a costed body says nothing. Empty when everything was priced.
inline CString BodyNoticeLines(BodyInterface& body, bool notCostedOnly = false) {
  const PricingState state = body.GetPricingState();
  if (state.notCosted) return body.GetName() + u": " + (state.notices.empty() ? CString() : state.notices.front());
  CString lines;
  if (notCostedOnly || !body.HasBeenCosted()) return lines;
  for (const CString& notice : state.notices) {
    if (!lines.IsEmpty()) lines += u"\n";
    lines += body.GetName() + u": " + notice;
  }
  return lines;
}

}  // namespace Weldment
