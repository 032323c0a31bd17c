// The task pane page of a body costed by a machining template (machined, structural, cast, plastic and
// printed bodies): a scrolled stack of collapsible panels whose entries change the body through its
// interfaces and ask the pane shell to recost it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "BaseDialogInterface.h"
#include "MachiningBodyInterface.h"
#include "StockInfo.h"
#include "base/CString.h"
#include "mvuVec3d.h"
#include "pages/TaskpanePageView.h"

class MessageDialog;
class mvcClientTaskpaneLayoutManager;
class mvcGroupBox;

namespace Weldment {

class CostingMethodDialog;
class GeneralBodyInterface;
class MachiningBodyInterface;
class MachiningMaterialDialog;
class MachiningTemplateDialog;
class MachiningTemplateInterface;
class MoldingDialog;
class PartInterface;
class ShopRateDialog;
class StockBodyPlateDialog;
class StockBoxPage;
class StockDialog;
class TaskpaneMarkupDiscountDialog;
class TaskpaneQuantityDialog;

class MachiningTaskpane : public TaskpanePageView, public BaseDialogInterface {
  DECLARE_DYNAMIC(MachiningTaskpane)

 public:
  static constexpr UINT kTemplateId = 3173;
  static constexpr UINT kNoticeTemplateId = 3182;

  MachiningTaskpane(HINSTANCE resourceModule, PaneShellInterface* shell);
  ~MachiningTaskpane() override;

  // 1 when the window and its panels were made.
  int Create(CWnd* parentWindow);

  void AttachPart(PartInterface* part) override;
  void RefreshMaterialLink() override;

  // The calls the pane forwards (page kind 1); each answers false without the panel or body it needs.
  bool ApplyCostingTemplate(const CString& path);
  bool ApplyTotalQuantity(int count);
  bool ApplyLotSize(int count);
  bool ApplyMarkUpType(int type);
  bool ApplyMarkUpPercent(double percent);
  bool ApplyMaterialClass(const CString& name);
  bool ApplyMaterial(const CString& name);
  bool ApplyStockType(int kind);
  bool ApplyPlateThickness(double value);
  bool ApplyMargins(const double* values, int kind);
  bool ApplyShopRate(double rate);
  bool ResetShopRate();
  bool ApplyShopRateApplied(bool on);
  bool ApplyBlankSize(const double* values, int kind);
  bool ApplyPreviewShown(bool on);
  // Custom stock: the cost option (0 saved cost, 1 volume, 2 entered cost) and the body's name or file.
  bool ApplyGeneralValue(int option);
  bool ApplyGeneralText(const CString& text);
  // The stock option of the current stock kind (fixed block or plate size, fixed cylinder length).
  bool ApplyGroupOption(bool on);
  // Custom stock taken from a file (second) or from a body of the part.
  bool ApplyOptionIndex(bool second);
  // Custom stock: the entered cost.
  bool ApplyCustomStockValue(double value);

  // Shows the stock (or additive part) as the body holds it; the pane calls it when the body changed.
  void RefreshStock();
  void RefreshMolding();
  void RefreshAdditive();

  // The panel that takes the focus when Tab (or Shift+Tab) leaves `panel`; null for none.
  mvcGroupBox* NextPanelForTab(CWnd* panel, bool backward);

  // The panels, for the shell and the tests.
  CostingMethodDialog* GetCostingMethodPanel() const { return m_costingMethod.get(); }
  MachiningTemplateDialog* GetTemplatePanel() const { return m_template.get(); }
  MessageDialog* GetUpdateNotice() const { return m_updateNotice.get(); }
  MachiningMaterialDialog* GetMaterialPanel() const { return m_material.get(); }
  StockDialog* GetStockPanel() const { return m_stock.get(); }
  TaskpaneQuantityDialog* GetQuantityPanel() const { return m_quantity.get(); }
  TaskpaneMarkupDiscountDialog* GetMarkupPanel() const { return m_markup.get(); }
  ShopRateDialog* GetShopRatePanel() const { return m_shopRate.get(); }
  MoldingDialog* GetMoldingPanel() const { return m_molding.get(); }
  MachiningBodyInterface* GetBody() const { return m_body; }
  int GetLastLotSize() const { return m_lastLotSize; }

  // The page that the message hook serves; null when none is made.
  static MachiningTaskpane* GetProcessPage();

 protected:
  COLORREF PageBackColour() const override;
  void OnPageDestroy() override;

 private:
  // The costing-method, template and material panels (MachiningTemplatePanels.cpp), then the quantity,
  // shop-rate and markup panels (MachiningRatePanels.cpp).
  void iRefreshCostingMethod();
  void iFillTemplateList(bool selectFirst);
  void iOnTemplateChosen();
  void iOnEditTemplate();
  void iOnCostingMethodChosen();
  void iRefreshMaterial();
  void iRefreshMaterialList();
  void iShowMaterialCost(bool hasRecord, double recordCost);
  void iOnMaterialClassChosen();
  void iOnMaterialChosen();
  void iOnMaterialCostReset();
  void iOnMaterialCostEntered();
  void iRefreshQuantity();
  void iOnQuantityEntered();
  void iOnLotSizeEntered();
  void iRefreshShopRate();
  void iOnShopRateEntered();
  void iOnShopRateReset();
  void iOnShopRateSwitch();
  void iRefreshMarkup();
  // The template's markup settings, when the page attaches a body.
  void iRefreshTemplateMarkup();
  void iOnMarkUpTypeChosen();
  void iOnMarkUpEntered();
  void iOnMarkUpSwitch();
  void iRecostAfterMaterial();

  // Stock panel (MachiningStockPanel.cpp).
  void iShowStockPanel(bool stock);
  void iRefreshBlockStock();
  void iRefreshPlateStock(int materialId);
  void iRefreshCylinderStock();
  void iOnStockKindChosen();
  void iOnSizeValues(int selector, int unused);
  void iOnMarginsA();
  void iOnMarginsB();
  void iOnStockDiameter();
  void iOnStockLength();
  void iOnEndMarginA();
  void iOnEndMarginB();
  void iOnBlockSizeEntered(int selector);
  void iOnOffsetsEntered(bool second);
  void iStoreOffsets(bool first, bool second);
  // The block or plate page of the body's stock kind.
  StockBoxPage* iShownBoxPage() const;
  void iRefreshPlateMargins(StockBodyPlateDialog& page);
  void iOnPlateThicknessChosen();
  void iOnCylinderDiameterAllowance();
  void iOnCylinderEndAllowance(bool first);
  void iOnCylinderStockSize(bool diameter);
  void iOnPreviewSwitch(int on);
  void iStockRecost();
  void iShowStockWarning();
  void iOnStockOptionChecked(int on);
  void iPushPreview(int kind);

  // Bar stock of a structural member (MachiningStockBarCustom.cpp).
  void iRefreshBarStock(int materialId);
  // The template's shapes (sizes) for the standard (and shape), with the entry to choose; empty without the
  // standard (or shape).
  std::vector<CString> iFillBarShapes(int materialId, const CString& standard, StockInfo& record,
                                      const CString& modelShape, int& chosen);
  std::vector<CString> iFillBarSizes(int materialId, const CString& standard, const CString& shape,
                                     StockInfo& record, const CString& modelSize, int& chosen);
  void iOnBarStandardChosen();
  void iOnBarShapeChosen();
  void iOnBarSizeChosen();
  void iOnBarCostMethodChosen();
  void iOnBarUnitLengthChosen();
  void iStoreBarRecord(StockInfo& record, bool refresh);

  // Custom stock (MachiningStockBarCustom.cpp).
  void iRefreshCustomStock();
  CustomStockSettings iCustomRecordFromPanel();
  void iOnCustomStockChanged(bool flag);
  void iOnCustomBodyChosen(bool flag) { iOnCustomStockChanged(flag); }
  void iSetAppliedCustomStock() { iOnCustomStockChanged(false); }
  void iStoreCustomStock();

  // Molding and additive (MachiningMoldingPanels.cpp).
  void iOnScrapRateEntered();
  void iOnScrapRateReset();
  void iOnMoldCostEntered();
  void iOnMoldCostReset();
  void iOnCycleTimeEntered();
  void iOnWallThicknessEntered();
  void iOnWallThicknessReset();
  void iOnInfillEntered();
  void iOnInfillReset();
  void iOnStructuralCostEntered();
  void iOnStructuralCostReset();
  void iOnAdditiveWallEntered();
  void iOnAdditiveWallReset();
  void iOnCustomCycleTimeSwitch();
  void iOnMoldFlagReset();
  void iOnMoldStyleSwitch();
  void iOnCycleTimeReset();
  // Enables the reset button when the entry differs from the template's value (a template error: unchanged).
  void iEnableTemplateReset(int buttonId, const std::function<bool()>& differs);
  void iEnableAdditiveReset(int buttonId, const std::function<bool()>& differs);
  // The first casting row's cycle time in seconds; 0 without one.
  double iCastingCycleSeconds();
  void iOnOrientationChanged();
  void iOnAdditiveVector(const mvuVec3d& direction);
  void iOnAdditiveSwitch(bool on);

  // The tolerances the panels compare their entries with, and the comparison.
  static constexpr double kCostEpsilon = 1e-8;
  static constexpr double kLengthEpsilon = 0.01;
  static bool iDiffers(double a, double b, double epsilon);
  static bool iIsVisible(const CWnd* wnd);

  void iSubscribe();
  void iUnsubscribe();
  // The update notice's button: the first costing of the part.
  void iOnRecalculateClicked();
  void iSendUsage(const char16_t* text);
  CString iText(UINT id) const;
  void iRecalculateNow();
  void iMarkOutdated();
  void iRecalculateBody();
  int iBodyType() const;

  PartInterface* m_part = nullptr;
  MachiningBodyInterface* m_body = nullptr;
  GeneralBodyInterface* m_generalBody = nullptr;
  std::shared_ptr<MachiningTemplateInterface> m_templateRef;
  std::shared_ptr<CostingMethodDialog> m_costingMethod;
  std::shared_ptr<MachiningTemplateDialog> m_template;
  std::unique_ptr<MessageDialog> m_updateNotice;
  std::shared_ptr<MachiningMaterialDialog> m_material;
  std::shared_ptr<StockDialog> m_stock;
  std::shared_ptr<TaskpaneQuantityDialog> m_quantity;
  std::shared_ptr<TaskpaneMarkupDiscountDialog> m_markup;
  std::shared_ptr<ShopRateDialog> m_shopRate;
  std::shared_ptr<MoldingDialog> m_molding;
  CString m_templatePath;
  HINSTANCE m_hResources;
  PaneShellInterface* m_shell;
  int m_lastLotSize = -1;
  int m_lastGeneralLotSize = -1;
  bool m_bSubscribed = false;
  // The stock notice says the material has no price for the stock (shown by iShowMaterialCost, which takes
  // it back once the material is priced).
  bool m_bMaterialNotPricedShown = false;
};

}  // namespace Weldment
