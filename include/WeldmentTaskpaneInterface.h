// The costing task pane as the engine sees it. Only the operations the engine project calls so far are
// declared; the pane library adds the rest.
#pragma once

#include "ObserverInterface.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "ui/WinUserTypes.h"

#include <vector>

namespace Weldment {

class MRV_EXPORT_CLASS WeldmentTaskpaneInterface : public ObserverInterface {
 public:
  ~WeldmentTaskpaneInterface() override = default;
  // 0 hides, 5 shows.
  virtual void ShowPane(int showCommand) = 0;
  // True while the pane is working.
  virtual bool IsBusy() = 0;
  virtual void RedrawIfVisible() = 0;
  virtual void UpdateCostBreakdown() = 0;
  // Each value operation answers true when the current page took the value.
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
  virtual bool ApplyGroupOption(bool option) = 0;
  virtual bool SetPageValue(const CString& name, double value) = 0;
  // The markup and general-page entries a body forwards; a pane without such a control refuses them.
  virtual bool ApplyMarkUpType(int /*type*/) { return false; }
  virtual bool ApplyMarkUpPercent(double /*value*/, bool /*asUserEntry*/) { return false; }
  virtual bool ApplyOptionIndex(int /*index*/) { return false; }
  virtual bool ApplyGeneralValue(int /*value*/) { return false; }
  virtual bool ApplyGeneralDouble(double /*value*/) { return false; }
  virtual bool ApplyGeneralText(const CString& /*text*/) { return false; }
  // The pane's window, put into the host's pane view; null when it has none.
  virtual HWND GetWindow() { return nullptr; }
  // Selects the named bodies on the pane's page.
  virtual void ShowEntityNames(const std::vector<CString>& /*names*/) {}
  // The markup type for the page of `pageKind`. A pane whose pages take no page kind applies it to its
  // current page, as the user's entry.
  virtual bool ApplyPageMarkUpType(int type, int /*pageKind*/, bool /*asUserEntry*/) { return ApplyMarkUpType(type); }
};

}  // namespace Weldment
