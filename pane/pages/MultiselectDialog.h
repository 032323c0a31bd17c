// The task pane page of a multibody part with several bodies to set up, or of an assembly: the bodies with
// their categories, costing methods, materials and custom costs, or the components with their costing
// (the assembly's template, purchased, their own saved data) and the Partshelf parts, above the multibody
// template box and a message with the button that starts costing. Every choice is written to the engine's
// objects at once, but for the body types, which wait for "cost now".
#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "BaseDialogInterface.h"
#include "WeldmentFactoryKeys.h"
#include "base/CString.h"
#include "boxes/ChoiceItems.h"
#include "pages/TaskpanePageView.h"
#include "ui/mfc/MessageMap.h"

class MessageDialog;

namespace Weldment {

class BodyTypeDialog;
class ComponentTypeDialog;
class CostingMethodDialog;
class OperationOptionsDialog;
class PartshelfPartTypeDialog;
class TaskListMaterialDialog;
class TaskpaneTemplateDialog;
class SheetMetalTemplateInterface;
class MachiningTemplateInterface;
struct PurchasedComponentInfo;

class MultiselectDialog : public TaskpanePageView, public BaseDialogInterface {
  DECLARE_DYNAMIC(MultiselectDialog)

 public:
  static constexpr UINT kTemplateId = 3182;
  static constexpr int kPartshelfHeaderCheck = 669;

  MultiselectDialog(HINSTANCE resourceModule, PaneShellInterface* shell);
  ~MultiselectDialog() override;

  // 1 when the window and its boxes were made; 0 (nothing built) otherwise.
  int Create(CWnd* parent);

  // LoadPart: the bodies of the part; LoadAssembly: the components of the assembly. Null shows nothing.
  void AttachPart(PartInterface* part) override;
  void LoadAssembly(AssemblyInterface* assembly) override;
  void RefreshMaterialLink() override {}

  // What the pane and the switcher call.
  void UpdateCostBreakdown();
  void RefreshBodyList();
  void SelectBodies(const std::vector<CString>& names);
  // False when no multibody template of that name is listed.
  bool ApplyCostingTemplate(const CString& path);
  bool ApplyComponentSelection(const std::vector<ModelInterface*>& models);
  void ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam);
  void ResetSelection();
  void UpdateMessage();

  // The handlers of the boxes' events (public for the pane's script verb and the tests).
  void OnBodySelectionChanged(bool selectInHost);
  void OnBodyInclusionChanged(bool exclude);
  void OnBodyCategoryChanged(BodyTypeEnum category, bool refillMethods);
  void OnCostingMethodChanged(BodyTypeEnum method);
  void OnMaterialClassChosen();
  void OnMaterialChosen();
  void OnCustomCostEntered();
  void OnCustomRateEntered();
  void OnDefaultToolChosen(OptionsDefaultToolEnum index);
  void OnCustomOptionModeChanged(bool optionMode);
  void OnCostNow();
  void OnComponentSelectionChanged(bool selectInHost, bool clearPartshelf);
  void OnComponentTypeChanged(ComponentTypeEnum type, bool rebuildLists);
  // Excludes the selected components from costing, or costs the selected excluded ones again, in the host.
  void OnComponentInclusionChanged(bool exclude);
  void OnPartshelfInclusionChanged(bool exclude);
  void OnPurchasedCostEdited();
  void OnPurchasedCostReset();
  void OnProcessPartshelfChanged(bool process);
  void OnPartshelfSelectionChanged(bool selectInHost, bool clearComponents);
  void OnPartshelfCostEdited();
  void OnPartshelfCostReset();
  void OnPartshelfListModeOn();
  void OnPartshelfListModeOff();
  void OnSubassemblyCostingOff();
  void OnSubassemblyCostingOn();
  // The confirmation before an assembly is costed with its nested sub-assemblies; true to go on.
  bool ConfirmAssemblyCosting();

  // Applies the recorded body types (never the value 2); true when any body had one to apply.
  bool ApplyPendingBodyTypes();

  BodyTypeDialog* GetBodyTypeBox() const { return m_bodyType.get(); }
  TaskpaneTemplateDialog* GetTemplateBox() const { return m_template.get(); }
  MessageDialog* GetMessageBox() const { return m_message.get(); }
  CostingMethodDialog* GetCostingMethodBox() const { return m_costingMethod.get(); }
  OperationOptionsDialog* GetCustomCostBox() const { return m_customCost.get(); }
  TaskListMaterialDialog* GetMaterialBox() const { return m_material.get(); }
  ComponentTypeDialog* GetComponentBox() const { return m_component.get(); }
  PartshelfPartTypeDialog* GetPartshelfBox() const { return m_partshelf.get(); }
  bool GetProcessPartshelf() const { return m_processPartshelf != 0; }
  bool HasSheetMetalMismatch() const { return m_bSheetMetalMismatch; }
  bool HasMachiningMismatch() const { return m_bMachiningMismatch; }

  // A body's category as the page shows it: 3 counts as 1 unless the host body is a structural member.
  static int ShownCategory(PartInterface* part, BodyInterface* body);
  // The category entries for the selected bodies (the common category, "***" or empty, then custom).
  std::vector<std::pair<CString, int>> CategoryEntries(const std::vector<BodyInterface*>& bodies) const;

 protected:
  COLORREF PageBackColour() const override { return RGB(247, 247, 247); }
  void OnPageDestroy() override { iUnsubscribe(); }

 private:
  void iFillMultibodyTemplateList(bool selectFirst);
  void iRefreshPartTemplates(bool selectFirst);
  void iRefreshAssemblyTemplates(bool selectFirst, AssemblyInterface* assembly);
  void iShowSubTemplates(const CString& sheetMetal, const CString& machining);
  void iSelectOrAddTemplate(const CString& path);
  std::vector<BodyItem> iBodyItems(PartInterface* part);
  void iRefreshBodies();
  // The custom-cost box for the selected bodies: the option they share with its value, "***" where they
  // differ; the bodies are switched to their custom cost.
  void iShowCustomValues(const std::vector<BodyInterface*>& bodies);
  // The material lists for the selected bodies of a category: their common class and material, on a
  // template they share, else lists without a choice.
  void iShowCommonMaterial(const std::vector<BodyInterface*>& bodies, int category);
  void iFillMaterials(int classId, int materialId, bool hasTemplate,
                      const std::function<std::vector<std::pair<int, CString>>()>& readClasses,
                      const std::function<std::vector<std::pair<int, CString>>(int)>& readMaterials);
  void iFillSheetMetalMaterials(int classId, int materialId, const std::shared_ptr<SheetMetalTemplateInterface>& templ);
  void iFillMachiningMaterials(int classId, int materialId, const std::shared_ptr<MachiningTemplateInterface>& templ);
  void iShowComponents(AssemblyInterface* assembly);
  // The component lists read from the assembly again; `listsOnly` leaves the boxes' other controls.
  void iFillComponentLists(AssemblyInterface* assembly, bool listsOnly);
  void iOnEditTemplate();
  void iOnTemplateChosen(CString path);
  void iOnSheetMetalTemplateChosen(CString path);
  void iOnMachiningTemplateChosen(CString path);
  void iApplySubTemplate(int kind, const CString& path);
  void iOnBodyTypeChosen(BodyTypeEnum type, bool /*byUser*/) { OnBodyCategoryChanged(type, true); }
  void iOnComponentTypeChosen(ComponentTypeEnum type, bool /*byUser*/) { OnComponentTypeChanged(type, true); }
  void iOnClearPartshelfSelection();
  void iOnClearComponentSelection();
  void iOnNestedSubassembliesChanged(bool on);
  void iSetPartshelfListMode(AssemblyInterface* assembly, bool mode);
  void iMarkExcluded(AssemblyInterface* assembly, const std::vector<CString>& names, bool exclude);
  std::vector<PurchasedComponentInfo> iPurchasedRows(AssemblyInterface* assembly);
  std::vector<CString> iCostPropertyNames(AssemblyInterface* assembly);
  // The component's cost from its custom properties (numbers only), else from the template's rows;
  // source 2 or 3, -1 when neither gives one.
  double iSourceCost(ModelInterface* model, const std::vector<PurchasedComponentInfo>& rows,
                     const std::vector<CString>& properties, int& source);
  void iSetPurchased(AssemblyInterface* assembly, ModelInterface* model, double cost, int source);
  void iCostAssembly(AssemblyInterface* assembly);
  AssemblyInterface* iAssembly() const;
  void iNoticeAt(CWnd* anchor, UINT textId);
  void iShowMessage(int mode, const CString& text);
  void iSubscribe();
  void iUnsubscribe();
  void iLinkEvents(bool on);
  CString iText(UINT id) const;
  // Machining, sheet-metal and weldment bodies have their method by their class; the other general bodies
  // once the user chose a category for them on this page or they were costed.
  bool iIsMethodConfirmed(BodyInterface* body) const;

  HINSTANCE m_hResources;
  PaneShellInterface* m_shell;
  std::unique_ptr<BodyTypeDialog> m_bodyType;
  std::unique_ptr<TaskpaneTemplateDialog> m_template;
  std::unique_ptr<MessageDialog> m_message;
  std::unique_ptr<TaskListMaterialDialog> m_material;
  std::unique_ptr<OperationOptionsDialog> m_customCost;
  std::unique_ptr<CostingMethodDialog> m_costingMethod;
  std::unique_ptr<ComponentTypeDialog> m_component;
  std::unique_ptr<PartshelfPartTypeDialog> m_partshelf;
  int32_t m_processPartshelf = 0;
  bool m_bSheetMetalMismatch = false;
  bool m_bMachiningMismatch = false;
  bool m_bSubscribed = false;
  int m_shownMessageMode = -1;
  CString m_shownMessage;
  // The bodies whose category the user chose here; only compared, never followed.
  std::unordered_set<const BodyInterface*> m_confirmedMethods;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
