// The component box of the multiple-selection page: the components of an assembly in a manufactured and a
// purchased list, exclusion, the component type, the purchase cost and the two assembly options.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "boxes/ChoiceItems.h"
#include "boxes/TaskListBox.h"
#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class ComponentTypeDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(ComponentTypeDialog)

 public:
  static constexpr UINT kTemplateId = 3246;
  static constexpr int kManufacturedList = 3188;
  static constexpr int kPurchasedList = 3330;
  static constexpr int kPurchaseCostEdit = 3334;

  costingDelegateDefine::delegate<void(bool, bool)> SelectionChanged;  // (highlightInHost, clearOtherBox)
  costingDelegateDefine::delegate<void(bool)> ExclusionRequested;
  costingDelegateDefine::delegate<void(ComponentTypeEnum, bool)> ComponentTypeChosen;  // (type, byUser)
  costingDelegateDefine::delegate<void()> CostChanged;
  costingDelegateDefine::delegate<void()> CostReset;
  costingDelegateDefine::delegate<void()> Clicked;
  costingDelegateDefine::delegate<void()> Mode1Chosen;
  costingDelegateDefine::delegate<void()> Mode2Chosen;
  costingDelegateDefine::delegate<void(bool)> Mode2OptionToggled;

  explicit ComponentTypeDialog(HINSTANCE resources);
  ~ComponentTypeDialog() override;

  BOOL CreateBox(CWnd* parent);

  // Replaces both lists; the components selected before stay selected by name, in whichever list they are.
  void SetComponents(std::vector<ComponentItem> manufactured, std::vector<ComponentItem> purchased);
  // Refills both lists; with `remembered` the items of those names are selected (those of `models`, given
  // in the same order, first by their document), else the noted indices.
  void FillLists(const std::vector<CString>* remembered = nullptr, const std::vector<ModelInterface*>* models = nullptr);
  // The selected components the assembly costs (rows with a document).
  std::vector<ModelInterface*> GetSelectedComponents() const;
  // The names of the selected rows of components the host leaves out of costing (rows without a document).
  std::vector<CString> GetSelectedExcludedNames() const;
  void SelectComponentType(int type);
  void ClearSelection();
  void SelectComponents(const std::vector<ModelInterface*>& components);
  void SelectByName(const CString& name);
  void ClearSelectionAndDisable();
  void ShowCostRow(bool show);
  bool IsCostRowShown() const { return m_bShowCostRow; }
  void ShowPurchaseCost(double value, bool mixed);
  // The cost box of a part its own data could not cost: "not costed", no figure.
  void ShowNotCosted();
  double GetPurchaseCost() const;
  void ShowPartshelfCost(double value, bool mixed);
  void ForwardToFocusedList(UINT message, WPARAM wParam, LPARAM lParam);
  void UpdateLayout();
  // The multiple-selection page's controls of the box.
  void SetTypeChoices(const std::vector<std::pair<CString, int>>& entries);
  void SelectNoType();
  void EnableTypeChoice(bool on);
  void EnableInclusion(bool include, bool exclude);
  void EnableCostEdit(bool on);
  void EnableReset(bool on);
  void ShowReset(bool on);
  // The text of the cost field as the user left it.
  CString GetCostText() const;
  // The sub-assembly costing radio buttons and the nested sub-assemblies check box (enabled with costing on).
  void SetSubassemblyCosting(bool on, bool nested);
  const std::vector<ComponentItem>& GetManufactured() const { return m_manufactured; }
  const std::vector<ComponentItem>& GetPurchased() const { return m_purchased; }

  TaskListBox& GetList(int id) { return id == kPurchasedList ? m_purchasedList : m_manufacturedList; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHeaderClicked() override { Clicked(); }
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iListSelectionChanged();
  void iCommitCost();
  void iFillList(TaskListBox& list, const std::vector<ComponentItem>& items, bool purchased);
  CString iCostUnit() const;
  CString Text(UINT id) const;

  std::vector<ComponentItem> m_manufactured;
  std::vector<ComponentItem> m_purchased;
  HINSTANCE m_hResources;
  bool m_bShowCostRow = true;
  CString m_strCommittedCost;
  bool m_bLayoutDirty = false;
  CToolTipCtrl m_toolTip;

  TaskListBox m_manufacturedList;
  TaskListBox m_purchasedList;
  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  std::map<int, std::unique_ptr<mvcBaseButton>> m_buttons;
  mvcBaseComboBox m_typeCombo;
  mvcBaseEdit m_costEdit;
  mvcBitmapButton m_resetButton;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
