// The costing engine's root as the other deliverables see it: the one project of the process, made by the
// bridge on the first showing of the pane. The operations keep their slot order.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "mrvExport.h"

#include "base/CString.h"

class ModelDocInterface;
class CostingAppBridgeInterface;
class AddinInterface;
class CMVFileDownloadInternetSession;
namespace Weldment {
class PartInterface;
class AssemblyInterface;
class CostingDefaults;
class CostingDefaultsInterface;
class CostingDefaultsChecksInterface;
class MaterialManagerInterface;
}  // namespace Weldment

class MRV_EXPORT_CLASS WeldmentPrjInterface {
 public:
  virtual ~WeldmentPrjInterface() = default;
  virtual void SetDataLoaded(bool loaded) = 0;
  virtual bool IsDataLoaded() = 0;
  virtual bool IsActiveDocPart() = 0;
  // Creates the pane on first use and attaches it to the host's pane view.
  virtual void Show() = 0;
  virtual void GetTemplateFiles(const CString& pattern, std::list<CString>& files) = 0;
  virtual bool ShouldQueueUpdates() = 0;
  virtual Weldment::PartInterface* GetCurrentPart() = 0;
  virtual Weldment::AssemblyInterface* GetAssembly(bool fromActiveDocument) = 0;
  virtual void ShowCustomOperationPage(bool flag, void* context) = 0;
  virtual void ShowAssemblyOperationPage(bool flag, void* context) = 0;
  virtual void CloseOperationPage() = 0;
  virtual void ShowNotification(int32_t number1, int32_t number2, const CString& text1, const CString& text2,
                                int32_t number3, int32_t mode, const CString& text3) = 0;
  virtual void RefreshHost() = 0;
  virtual void UpdateCostBreakdown() = 0;
  virtual bool GetDocCostingState(ModelDocInterface* sink, bool flag) = 0;
  virtual CString GetBodyCustomPropertyValue(ModelDocInterface* sink, int32_t configurationId, const CString& bodyName,
                                             int32_t propertyKind) = 0;
  virtual CString GetCustomPropertyValue(ModelDocInterface* sink, int32_t configurationId, int32_t propertyKind,
                                         double* value) = 0;
  virtual void RunClickToUpdate(ModelDocInterface* sink) = 0;
  virtual bool GetDataUpdatedStatus(ModelDocInterface* sink) = 0;
  // Pane forwarders: false without a pane.
  virtual bool ApplyCostingTemplate(const CString& path, int pageKind) = 0;
  virtual bool ApplyTotalQuantity(int count, int pageKind) = 0;
  virtual bool ApplyLotSize(int count, int pageKind) = 0;
  virtual bool ApplyBlankSizeType(int type, int pageKind) = 0;
  virtual bool ApplyCustomBlankWidth(double width, int pageKind) = 0;
  virtual bool ApplyCustomBlankLength(double length, int pageKind) = 0;
  virtual bool ApplyBlankOffset(double offset, int pageKind) = 0;
  virtual bool ApplyMaterialClass(const CString& materialClass, int pageKind) = 0;
  virtual bool ApplyMaterial(const CString& material, int pageKind) = 0;
  virtual bool ApplySheetThickness(double thickness, int pageKind) = 0;
  virtual bool ApplyMaterialCost(double cost, int pageKind) = 0;
  virtual bool ApplyStockType(int type) = 0;
  virtual bool ApplyPlateThickness(double thickness) = 0;
  virtual bool ApplyMargins(const double* margins, int count) = 0;
  virtual bool ApplyShopRate(double rate) = 0;
  virtual bool ResetShopRate() = 0;
  virtual bool ApplyShopRateApplied(bool applied) = 0;
  virtual bool ApplyBlankSize(const double* sizes, int count) = 0;
  virtual bool ApplyPreviewShown(bool shown, int pageKind) = 0;
  virtual void WatchTemplateFile(const CString& path) = 0;
  virtual void StopWatchingTemplates(const CString& ignored) = 0;
  virtual bool ApplyGroupOption(bool option) = 0;
  virtual bool IsHostCommandFlagSet(const CString& ignored) = 0;
  virtual void AddTemplatePath(const CString& path) = 0;
  virtual CString GetHostInfoText() = 0;
  virtual CString GetActiveDocPath() = 0;
  virtual void SaveCostingDefaults(Weldment::CostingDefaults* defaults, const CString& section) = 0;
  virtual void SaveAllCostingDefaults(Weldment::CostingDefaults* defaults) = 0;
  virtual Weldment::CostingDefaultsInterface* GetCostingDefaults() = 0;
  virtual CString GetRegistryRoot() = 0;
  virtual void SetProcessPartshelf(int32_t value) = 0;
  virtual void GetProcessPartshelf(int32_t& value) = 0;
  virtual void ClearTemplatePaths() = 0;
  virtual void AddTemporaryFile(const CString& fileName) = 0;
  virtual bool IsActiveDocDrawing() = 0;
  virtual bool GetUpdateState() = 0;
  virtual void SetUpdateState(bool state) = 0;
  virtual int32_t GetStatusValue() = 0;
  virtual bool SetPageValue(const CString& name, double value) = 0;
  virtual CMVFileDownloadInternetSession* GetDownloadSession() = 0;
  // Not 0 when online templates are offered (the user's opt-in setting); 0 unless the project says so.
  virtual uint8_t GetStatusByte() { return 0; }
  // The bridge's material databases, for callers outside the engine that check material names; null when
  // the project has none.
  virtual std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() { return nullptr; }
  // One group of the project's own costing defaults written, as SaveCostingDefaults does with them: the
  // way for callers that hold the defaults only by their interface.
  virtual void SaveOwnCostingDefaults(const CString& section) { static_cast<void>(section); }
  // The engine's checks of a costing default, for callers outside the engine that store defaults; null when
  // the project has none (nothing checked may then be stored).
  virtual Weldment::CostingDefaultsChecksInterface* GetCostingDefaultsChecks() { return nullptr; }
};

// The engine's exports: the bridge makes the one engine of the process on the first showing of the pane
// and frees it with the destroy function of the same library. Nothing throws across them.
MRV_EXTERN_C WeldmentPrjInterface* mrvCreateWeldmentAddin(CostingAppBridgeInterface* bridge, AddinInterface* addin);
MRV_EXTERN_C void mrvDestroyWeldmentAddin(WeldmentPrjInterface* project);
