// The pane window the engine makes inside the host's pane control: it owns the container, follows the
// document wrapper it is attached to, routes the engine's apply calls to the page responsible and holds
// the input guard that the shared controls ask before they act.
#pragma once

#include <memory>

#include "StockBodyManagerInterface.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvcGuardUiInterface.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

class AssemblyInterface;
class MachiningBodyInterface;
class ModelInterface;
class PartInterface;
class WeldmentMultiBodyDialog;

class WeldmentTaskpane : public CDialog, public WeldmentTaskpaneInterface {
  DECLARE_DYNAMIC(WeldmentTaskpane)

 public:
  // The pane's own template: a child of 316 x 183 dialog units without controls.
  static constexpr UINT kTemplateId = 219;

  // Refuses input while the host may not be changed, with a notification at the pane.
  class mvcSafeGuard : public mvcGuardUiInterface {
   public:
    explicit mvcSafeGuard(WeldmentTaskpane* pane) : m_pane(pane) {}
    void Check() override;
    void OnEnvironmentNotSafe() override;
    void OnTemplateNotSafe() override {}

   private:
    WeldmentTaskpane* m_pane;
  };

  explicit WeldmentTaskpane(CWnd* parent);
  ~WeldmentTaskpane() override;

  WeldmentMultiBodyDialog* GetContainer() const { return m_container.get(); }

  // The observer part.
  void ResetView(BaseModelInterface* drawing) override;
  void AttachPart(PartInterface* part) override;
  void DetachPart(PartInterface* part) override;
  void AttachAssembly(AssemblyInterface* assembly) override;
  void DetachAssembly(AssemblyInterface* assembly) override;
  // A drawing carries no costing.
  void AttachDrawing(BaseModelInterface* /*drawing*/) override {}
  HWND GetWindow() override { return GetSafeHwnd(); }

  bool ApplyCostingTemplate(const CString& name, int pageKind) override;
  bool ApplyTotalQuantity(int count, int pageKind) override;
  bool ApplyLotSize(int count, int pageKind) override;
  bool ApplyMarkUpType(int type, int pageKind) override;
  bool ApplyMarkUpPercent(double percent, int pageKind) override;
  void UpdateCostBreakdown() override;
  bool ApplyBlankSizeType(int index) override;
  bool ApplyCustomBlankWidth(double width) override;
  bool ApplyCustomBlankLength(double length) override;
  bool ApplyCustomBlankArea(double area) override;
  bool ApplyBlankOffset(double value, int pageKind, bool asUserEntry) override;
  bool ApplyMaterialClass(const CString& name, int pageKind) override;
  bool ApplyMaterial(const CString& name, int pageKind) override;
  bool ApplySheetThickness(double value, int pageKind, bool asUserEntry) override;
  bool ApplyMaterialCost(double cost) override;
  bool ApplyStockType(int type) override;
  bool ApplyPlateThickness(double thickness, int pageKind, bool asUserEntry) override;
  bool ApplyMargins(const double* values, int count, int pageKind) override;
  bool ApplyShopRate(double rate) override;
  bool ResetShopRate() override;
  bool ApplyShopRateApplied(int on) override;
  bool ApplyBlankSize(const double* values, int count, int pageKind) override;
  bool ApplyPreviewShown(bool shown, int pageKind) override;
  bool ApplyGroupOption(bool on) override;
  void SelectBodies(const std::vector<CString>& names) override;
  bool ApplyOptionIndex(bool second) override;
  bool ApplyGeneralValue(int value) override;
  bool ApplyCustomStockValue(double value) override;
  bool ApplyGeneralText(const CString& text) override;
  void RunPendingUpdate() override;
  bool IsUpdatePending() override;
  bool ApplyComponentSelection(const std::vector<ModelInterface*>& models) override;
  void ShowPane(int showCommand) override;
  void SetPageValue(const CString& text, const bool* partshelf) override;
  bool IsBusy() override;
  void RedrawIfVisible() override;

  // The handlers of the wrapper's events.
  void OnPartChanged(PartInterface* part);
  void OnAssemblyChanged(AssemblyInterface* assembly);
  void OnModelUpdated(PartInterface* part);
  void OnMachiningBodyChanged(MachiningBodyInterface* body);
  void OnAssemblyUpdated(AssemblyInterface* assembly);
  void OnUpdateFinished(PartInterface* part);
  void OnAssemblyCostsRecalculated(AssemblyInterface* assembly);
  void OnStockResizeError(ResizeErrorEnum side);
  void OnBusyStarted();
  void OnBaselineStarted(PartInterface* part);
  void OnAssemblyBaselineStarted(AssemblyInterface* assembly);
  void OnModelBusyStarted(ModelInterface* model);
  void OnBusyEnded();
  void OnBaselineFinished(PartInterface* part);
  void OnAssemblyBaselineFinished(AssemblyInterface* assembly);
  void OnModelBusyEnded(ModelInterface* model);
  void OnBodyListChanged();
  void OnEnableChanged(bool enabled);

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);

 private:
  // The result of an applied operation with the update that follows it.
  bool iThenUpdate(bool applied);

  std::shared_ptr<WeldmentMultiBodyDialog> m_container;
  HINSTANCE m_hSavedResources = nullptr;
  HINSTANCE m_hResources = nullptr;
  mvcSafeGuard m_guard;
  // Set while an event of the wrapper is being shown.
  bool m_bBusy = false;

  DECLARE_MESSAGE_MAP()
};

// The registered input guard; null when none is registered (then input is handled as usual).
mvcGuardUiInterface* GetUiGuard();

}  // namespace Weldment
