// An engine that answers every project operation with a neutral value; each layer's fake engine overrides
// what its tests observe.
#pragma once

#include <list>

#include "WeldmentPrjInterface.h"

// Holds no data members, so one call leaves no trace for a later one: setters drop their argument
// and getters return constants. Yes-or-no questions answer false, pointers come back null, strings
// empty and the status value 0. Operations that report through a reference or pointer argument
// leave it as the caller had it. Code under test therefore takes its no-part and no-assembly
// branches until a derived class overrides the calls involved, and calls that form a pair need
// overriding together.
class NeutralEngine : public WeldmentPrjInterface {
 public:
  // The flag is dropped: after SetDataLoaded(true), IsDataLoaded still answers false. A fake whose
  // test depends on loading has to override both.
  void SetDataLoaded(bool) override {}
  bool IsDataLoaded() override { return false; }
  bool IsActiveDocPart() override { return false; }
  void Show() override {}
  // Nothing is appended and nothing is cleared, so a list that already holds two paths comes back
  // with the same two.
  void GetTemplateFiles(const CString&, std::list<CString>&) override {}
  bool ShouldQueueUpdates() override { return false; }
  // Null means there is no part to work on, so a caller has to test the pointer before using it.
  Weldment::PartInterface* GetCurrentPart() override { return nullptr; }
  Weldment::AssemblyInterface* GetAssembly(bool) override { return nullptr; }
  void ShowCustomOperationPage(bool, void*) override {}
  void ShowAssemblyOperationPage(bool, void*) override {}
  void CloseOperationPage() override {}
  void ShowNotification(int32_t, int32_t, const CString&, const CString&, int32_t, int32_t, const CString&) override {}
  void RefreshHost() override {}
  void UpdateCostBreakdown() override {}
  bool GetDocCostingState(ModelDocInterface*, bool) override { return false; }
  CString GetBodyCustomPropertyValue(ModelDocInterface*, int32_t, const CString&, int32_t) override {
    return CString();
  }
  // The double behind the pointer is not written; a caller has to start it at a known value if it
  // reads it after the empty answer.
  CString GetCustomPropertyValue(ModelDocInterface*, int32_t, int32_t, double*) override { return CString(); }
  void RunClickToUpdate(ModelDocInterface*) override {}
  bool GetDataUpdatedStatus(ModelDocInterface*) override { return false; }
  // The Apply operations store nothing and answer false, so a fake for the path where a change is
  // accepted has to return true itself.
  bool ApplyCostingTemplate(const CString&, int) override { return false; }
  bool ApplyTotalQuantity(int, int) override { return false; }
  bool ApplyLotSize(int, int) override { return false; }
  bool ApplyBlankSizeType(int, int) override { return false; }
  bool ApplyCustomBlankWidth(double, int) override { return false; }
  bool ApplyCustomBlankLength(double, int) override { return false; }
  bool ApplyBlankOffset(double, int) override { return false; }
  bool ApplyMaterialClass(const CString&, int) override { return false; }
  bool ApplyMaterial(const CString&, int) override { return false; }
  bool ApplySheetThickness(double, int) override { return false; }
  bool ApplyMaterialCost(double, int) override { return false; }
  bool ApplyStockType(int) override { return false; }
  bool ApplyPlateThickness(double) override { return false; }
  bool ApplyMargins(const double*, int) override { return false; }
  bool ApplyShopRate(double) override { return false; }
  bool ResetShopRate() override { return false; }
  bool ApplyShopRateApplied(bool) override { return false; }
  bool ApplyBlankSize(const double*, int) override { return false; }
  bool ApplyPreviewShown(bool, int) override { return false; }
  void WatchTemplateFile(const CString&) override {}
  void StopWatchingTemplates(const CString&) override {}
  bool ApplyGroupOption(bool) override { return false; }
  bool IsHostCommandFlagSet(const CString&) override { return false; }
  void AddTemplatePath(const CString&) override {}
  CString GetHostInfoText() override { return CString(); }
  CString GetActiveDocPath() override { return CString(); }
  void SaveCostingDefaults(Weldment::CostingDefaults*, const CString&) override {}
  void SaveAllCostingDefaults(Weldment::CostingDefaults*) override {}
  Weldment::CostingDefaultsInterface* GetCostingDefaults() override { return nullptr; }
  CString GetRegistryRoot() override { return CString(); }
  void SetProcessPartshelf(int32_t) override {}
  // The reference is left alone: a caller that starts with 5 reads 5 back, even after
  // SetProcessPartshelf(7).
  void GetProcessPartshelf(int32_t&) override {}
  void ClearTemplatePaths() override {}
  void AddTemporaryFile(const CString&) override {}
  bool IsActiveDocDrawing() override { return false; }
  bool GetUpdateState() override { return false; }
  void SetUpdateState(bool) override {}
  int32_t GetStatusValue() override { return 0; }
  bool SetPageValue(const CString&, double) override { return false; }
  CMVFileDownloadInternetSession* GetDownloadSession() override { return nullptr; }
};
