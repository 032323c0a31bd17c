// The costing task pane as the engine sees it: the observer part (attach and detach a document wrapper),
// the pane's window, and the apply operations that reach the page responsible for a value. A page kind
// of 0 names the sheet-metal page, 1 the machining page, any other value the third page of the operation.
// Every bool operation answers whether the value was applied.
#pragma once

#include "ObserverInterface.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "ui/WinUserTypes.h"

#include <vector>

class CostingAppBridgeInterface;

namespace Weldment {

class ModelInterface;

class MRV_EXPORT_CLASS WeldmentTaskpaneInterface : public ObserverInterface {
 public:
  ~WeldmentTaskpaneInterface() override = default;
  // The pane's window, put into the host's pane view; null when it has none.
  virtual HWND GetWindow() = 0;

  // Kind 0 sheet metal, 1 machining, other: the multiple-selection page's multibody template.
  virtual bool ApplyCostingTemplate(const CString& name, int pageKind) = 0;
  // Kind 0 sheet metal, 1 machining, other: the weldment page (slots 9-12).
  virtual bool ApplyTotalQuantity(int count, int pageKind) = 0;
  virtual bool ApplyLotSize(int count, int pageKind) = 0;
  // Type 2 switches the markup off.
  virtual bool ApplyMarkUpType(int type, int pageKind) = 0;
  virtual bool ApplyMarkUpPercent(double percent, int pageKind) = 0;
  // The multiple-selection page refills its list and follows the selection.
  virtual void UpdateCostBreakdown() = 0;

  // The sheet-metal page's blank size (slots 14-18).
  virtual bool ApplyBlankSizeType(int index) = 0;
  virtual bool ApplyCustomBlankWidth(double width) = 0;
  virtual bool ApplyCustomBlankLength(double length) = 0;
  virtual bool ApplyCustomBlankArea(double area) = 0;
  // `pageKind` and `asUserEntry` are the caller's; the page takes the value.
  virtual bool ApplyBlankOffset(double value, int pageKind, bool asUserEntry) = 0;
  // Kind 0 sheet metal, 1 machining, other: false.
  virtual bool ApplyMaterialClass(const CString& name, int pageKind) = 0;
  virtual bool ApplyMaterial(const CString& name, int pageKind) = 0;
  virtual bool ApplySheetThickness(double value, int pageKind, bool asUserEntry) = 0;
  virtual bool ApplyMaterialCost(double cost) = 0;

  // The machining page's stock and rate (slots 23-29).
  virtual bool ApplyStockType(int type) = 0;
  virtual bool ApplyPlateThickness(double thickness, int pageKind, bool asUserEntry) = 0;
  // `count` values: six block margins or three cylinder allowances.
  virtual bool ApplyMargins(const double* values, int count, int pageKind) = 0;
  virtual bool ApplyShopRate(double rate) = 0;
  virtual bool ResetShopRate() = 0;
  virtual bool ApplyShopRateApplied(int on) = 0;
  // Three block sizes or a cylinder's diameter and length.
  virtual bool ApplyBlankSize(const double* values, int count, int pageKind) = 0;
  // Kind 1 machining, 0 sheet metal, other: false.
  virtual bool ApplyPreviewShown(bool shown, int pageKind) = 0;
  virtual bool ApplyGroupOption(bool on) = 0;
  // Selects on the multiple-selection page the bodies of these names (ignoring case).
  virtual void SelectBodies(const std::vector<CString>& names) = 0;
  virtual bool ApplyOptionIndex(bool second) = 0;
  virtual bool ApplyGeneralValue(int value) = 0;
  virtual bool ApplyCustomStockValue(double value) = 0;
  virtual bool ApplyGeneralText(const CString& text) = 0;

  // The update the pane's notice waits for (slots 37-38).
  virtual void RunPendingUpdate() = 0;
  virtual bool IsUpdatePending() = 0;
  // The components become the multiple-selection page's selection; false unless that page is shown.
  virtual bool ApplyComponentSelection(const std::vector<ModelInterface*>& models) = 0;
  // 0 hides, 5 shows.
  virtual void ShowPane(int showCommand) = 0;
  // The multiple-selection page's component type choice (or its Partshelf choice when `*partshelf`).
  virtual void SetPageValue(const CString& text, const bool* partshelf) = 0;

  // True while the pane is working.
  virtual bool IsBusy() = 0;
  virtual void RedrawIfVisible() = 0;
};

}  // namespace Weldment

// The pane library's exports (EstimatePane). The create takes the bridge's services for the pane and makes
// the pane inside `parent`; null when it could not be made. The destroy frees a pane the library made
// (anything else is left alone) and always empties the services.
MRV_EXTERN_C Weldment::WeldmentTaskpaneInterface* mrvCreateWeldmentTaskpane(HWND parent,
                                                                            CostingAppBridgeInterface* bridge);
MRV_EXTERN_C void mrvDestroyWeldmentTaskpane(Weldment::WeldmentTaskpaneInterface* pane);
