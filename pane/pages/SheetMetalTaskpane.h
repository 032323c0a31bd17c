// The task pane page of a sheet-metal body: a scrolled stack of collapsible boxes (costing method,
// template, start-costing prompt, material, blank size, nesting, quantity, markup) that show the body's
// values and write every change back through the body's interfaces.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "pages/SheetMetalPage.h"
#include "base/CString.h"
#include "pages/TaskpanePageView.h"

class MessageDialog;
class mvcClientTaskpaneLayoutManager;
class mvcGroupBox;
class CMVFileDownloadInternetSession;

namespace Weldment {

class BBoxNestingDialog;
class BlankSizeDialog;
class CostingMethodDialog;
class CostingTemplateDialog;
class MaterialDialog;
class PartInterface;
class SheetMetalBodyInterface;
class SheetMetalTemplateInterface;
class TaskpaneMarkupDiscountDialog;
class TaskpaneQuantityDialog;

class SheetMetalTaskpane : public TaskpanePageView, public SheetMetalPageInterface {
  DECLARE_DYNAMIC(SheetMetalTaskpane)

 public:
  static constexpr UINT kTemplateId = 202;
  static constexpr UINT kPromptTemplateId = 3182;

  SheetMetalTaskpane(HINSTANCE resourceModule, PaneShellInterface* shell);
  ~SheetMetalTaskpane() override;

  // 1 when the window and its boxes were made; 0 (nothing built) otherwise.
  int Create(CWnd* parentWindow);
  int CreatePage(CWnd* parent) override { return Create(parent); }
  CWnd* GetPageWindow() override { return GetSafeHwnd() ? this : nullptr; }

  // Shows the part's active body when it is a sheet-metal body; a null part changes nothing.
  void AttachPart(PartInterface* part) override;
  void RefreshMaterialLink() override;
  // The page became the current one: the material lists are read again.
  void OnPageActivated();

  // The calls the pane forwards (page kind 0); each answers whether it was applied.
  bool ApplyCostingTemplate(const CString& path) override;
  bool ApplyTotalQuantity(int count) override;
  bool ApplyLotSize(int count) override;
  bool ApplyMarkUpType(int type) override;
  bool ApplyMarkUpPercent(double percent) override;
  bool ApplyBlankOffset(double value) override;
  bool ApplySheetThickness(double value) override;
  bool ApplyPreviewShown(bool shown) override;
  bool ApplyBlankSizeType(int type) override;
  bool ApplyCustomBlankWidth(double width) override;
  bool ApplyCustomBlankLength(double length) override;
  bool ApplyCustomBlankArea(double area) override;
  bool ApplyMaterialClass(const CString& name) override;
  bool ApplyMaterial(const CString& name) override;
  bool ApplyMaterialCost(double cost) override;

  // What the template box asks of the current page.
  void EnableBoxes(bool enable);
  void DownloadManufacturerTemplate(CostingTemplateDialog* templateBox, CMVFileDownloadInternetSession* session);

  // The box that takes the focus when Tab (Shift+Tab) leaves `box`; null for none.
  mvcGroupBox* NextBoxForTab(CWnd* box, bool backward);

  // The boxes and state, for the shell and the tests.
  CostingMethodDialog* GetCostingMethodBox() const { return m_costingMethod.get(); }
  CostingTemplateDialog* GetTemplateBox() const { return m_template.get(); }
  MessageDialog* GetPromptBox() const { return m_prompt.get(); }
  MaterialDialog* GetMaterialBox() const { return m_material.get(); }
  BlankSizeDialog* GetBlankSizeBox() const { return m_blankSize.get(); }
  BBoxNestingDialog* GetNestingBox() const { return m_nesting.get(); }
  TaskpaneQuantityDialog* GetQuantityBox() const { return m_quantity.get(); }
  TaskpaneMarkupDiscountDialog* GetMarkupBox() const { return m_markup.get(); }
  SheetMetalBodyInterface* GetBody() const { return m_body; }
  int GetLastValidLotSize() const { return m_lastValidLotSize; }
  const CString& GetChosenTemplatePath() const { return m_chosenTemplatePath; }

  // The page that the message hook and the template box serve; null when none is made.
  static SheetMetalTaskpane* GetCurrentPage();

 protected:
  COLORREF PageBackColour() const override;
  void OnPageDestroy() override;

 private:
  // Loading and refresh.
  void iFillTemplateList(bool refresh);
  void iRefreshTemplateBox();
  void iRefreshMaterialBox();
  void iRefreshMaterialCost();
  void iFillThicknessList(int materialId);
  bool iIsMaterialCostFromTemplate(double thickness);
  void iRefreshBlankSizeBox();
  void iRecalculateBody();
  void iRefreshNestingBox();
  void iRefreshMarkupBox();
  void iRefreshQuantityBox();
  void iFillSheetSizes();
  void iShowBoundingBoxSize();
  void iShowSheetWeight(const std::pair<double, double>& sheet);
  bool iNestingFits();
  std::pair<double, double> iNestingLimits();
  void iShowDashboard(bool show);

  // Handlers of the boxes' events.
  void iOnCostingMethodChanged();
  void iOnEditTemplate();
  void iOnCostingTemplateChanged();
  void iOnStartCosting();
  void iOnMaterialClassChanged();
  void iOnMaterialChanged();
  void iOnMaterialCostEdited(bool flag);
  void iOnMaterialCostReset();
  void iOnThicknessChanged();
  void iOnApplyMaterialToModel();
  void iOnBlankSizeTypeChanged();
  void iOnBoundingBoxOffsetChanged();
  void iOnFlatPatternOffsetChanged();
  void iOnOffsetChanged(bool boundingBox);
  void iOnCustomSheetWidthChanged();
  void iOnCustomSheetLengthChanged();
  void iOnCustomAreaChanged();
  void iOnPreviewToggled(bool on);
  void iApplyPreview();
  void iOnAllowanceChanged();
  void iOnStockTypeOneChosen();
  void iOnStockTypeTwoChosen();
  void iOnSheetSizeChosen(bool flag);
  void iOnNestingGapXChanged();
  void iOnNestingGapYChanged();
  void iOnNestingGapChanged(bool horizontal);
  void iOnNestingPreview();
  void iOnRotationModeChosen();
  void iOnRotationMode0() { iOnRotationModeChanged(0); }
  void iOnRotationMode1() { iOnRotationModeChanged(1); }
  void iOnRotationMode2() { iOnRotationModeChanged(2); }
  void iOnRotationModeChanged(int mode);
  void iOnTotalQuantityChanged();
  void iOnLotSizeChanged();
  void iOnMarkUpTypeChanged();
  void iOnMarkUpPercentChanged();
  void iOnMarkUpAppliedChanged();

  void iSubscribe();
  void iUnsubscribe();
  void iSendUsage(const char16_t* text);
  void iNotice(POINT screen, UINT textId);
  void iNoticeAtField(CWnd* box, int fieldId, UINT textId);
  void iRefreshHost();
  CString iText(UINT id) const;
  int iTemplateUnits();

  PartInterface* m_part = nullptr;
  SheetMetalBodyInterface* m_body = nullptr;
  std::shared_ptr<SheetMetalTemplateInterface> m_templateRef;
  std::shared_ptr<CostingMethodDialog> m_costingMethod;
  std::shared_ptr<CostingTemplateDialog> m_template;
  std::unique_ptr<MessageDialog> m_prompt;
  std::shared_ptr<MaterialDialog> m_material;
  std::shared_ptr<BlankSizeDialog> m_blankSize;
  std::shared_ptr<BBoxNestingDialog> m_nesting;
  std::shared_ptr<TaskpaneQuantityDialog> m_quantity;
  std::shared_ptr<TaskpaneMarkupDiscountDialog> m_markup;
  CString m_chosenTemplatePath;
  int m_lastValidLotSize = -1;
  int m_previousBlankSizeType = 0;
  HINSTANCE m_hResources;
  PaneShellInterface* m_shell;
  // Whether this page put up the material-not-priced notice, so it takes only its own down.
  bool m_bMaterialNotPricedShown = false;
  bool m_bSubscribed = false;
  // While the page shows the body, the boxes' own events (mode and preview) change nothing.
  bool m_bLoading = false;
};

}  // namespace Weldment
