// The task pane page of a part or an assembly costed with a multibody template: the template box with the
// multibody template and its two sub-templates, the quantity box and the markup box, all working on the
// configuration of the part or the assembly.
#pragma once

#include <memory>

#include "BaseDialogInterface.h"
#include "base/CString.h"
#include "pages/TaskpanePageView.h"
#include "ui/mfc/MessageMap.h"

class mvcGroupBox;

namespace Weldment {

class AssemblyConfigInterface;
class ConfigInterface;
class CostEntityInterface;
class TaskpaneMarkupDiscountDialog;
class TaskpaneQuantityDialog;
class TaskpaneTemplateDialog;

class TaskpaneWeldmentDialog : public TaskpanePageView, public BaseDialogInterface {
  DECLARE_DYNAMIC(TaskpaneWeldmentDialog)

 public:
  static constexpr UINT kTemplateId = 3133;
  static constexpr int kMarkupHeaderCheck = 668;

  TaskpaneWeldmentDialog(HINSTANCE resourceModule, PaneShellInterface* shell);
  ~TaskpaneWeldmentDialog() override;

  // 1 when the window and its boxes were made; 0 (nothing built) otherwise.
  int Create(CWnd* parentWindow);

  // The page shows the part (LoadPart) or the assembly; null shows nothing.
  void AttachPart(PartInterface* part) override;
  void LoadAssembly(AssemblyInterface* assembly) override;
  void RefreshMaterialLink() override {}

  // The values the pane forwards; each answers whether it was applied.
  bool ApplyTotalQuantity(int count);
  bool ApplyLotSize(int count);
  bool ApplyMarkUpType(int type);
  bool ApplyMarkUpPercent(double percent);

  // Where Tab goes when it leaves `box` forwards: the quantity box after the template box, the markup box
  // after the quantity box while its header check box is set; null otherwise.
  mvcGroupBox* NextBoxForTab(CWnd* box);

  TaskpaneTemplateDialog* GetTemplateBox() const { return m_template.get(); }
  TaskpaneQuantityDialog* GetQuantityBox() const { return m_quantity.get(); }
  TaskpaneMarkupDiscountDialog* GetMarkupBox() const { return m_markup.get(); }
  bool HasSheetMetalMismatch() const { return m_bSheetMetalMismatch; }
  bool HasMachiningMismatch() const { return m_bMachiningMismatch; }
  int GetLastValidLotSize() const { return m_lastValidLotSize; }

  static TaskpaneWeldmentDialog* GetCurrentPage();

 protected:
  COLORREF PageBackColour() const override { return RGB(247, 247, 247); }
  void OnPageDestroy() override;

 private:
  void iRefreshPartTemplates(bool refresh);
  void iRefreshAssemblyTemplates(bool refresh, AssemblyInterface* assembly);
  void iShowSubTemplates(const CString& sheetMetal, const CString& machining);
  void iFillMultibodyTemplateList(bool refresh);
  void iApplySubTemplate(int kind, const CString& path);
  // The configuration the handlers work on: the current part's, else the assembly's.
  CostEntityInterface* iEntity();
  ConfigInterface* iPartConfiguration();
  AssemblyConfigInterface* iAssemblyConfiguration();
  void iRecalculate();

  void iOnEditMultibodyTemplate();
  void iOnMultibodyTemplateChosen(CString path);
  void iOnSheetMetalTemplateChosen(CString path);
  void iOnMachiningTemplateChosen(CString path);
  void iOnSubListNeeded(bool /*refresh*/) {}
  void iOnTotalQuantityChanged();
  void iOnLotSizeChanged();
  void iOnMarkUpTypeChanged();
  void iOnMarkUpPercentChanged();
  void iOnMarkUpAppliedChanged();
  void iSubscribe();
  void iUnsubscribe();
  void iLinkEvents(bool on);
  CString iText(UINT id) const;

  HINSTANCE m_hResources;
  PaneShellInterface* m_shell;
  std::shared_ptr<TaskpaneTemplateDialog> m_template;
  std::shared_ptr<TaskpaneQuantityDialog> m_quantity;
  std::shared_ptr<TaskpaneMarkupDiscountDialog> m_markup;
  int m_lastValidLotSize = -1;
  bool m_bSheetMetalMismatch = false;
  bool m_bMachiningMismatch = false;
  bool m_bSubscribed = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
