// The Partshelf parts box of the multiple-selection page: the assembly's library parts, their exclusion and
// cost, with a header check box that switches their costing on.
#pragma once

#include <map>
#include <memory>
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

// Offers a list of parts with exclude and include buttons, a cost field with a reset button, and a
// header check box that enables the list and the cost field. The owner creates the box, passes the
// parts in and subscribes to the delegates; the box itself changes no part and only reports what
// was asked for. After handling a request the owner shows the result through `SetParts`,
// `ShowCost` and the enabling methods.
class PartshelfPartTypeDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(PartshelfPartTypeDialog)

 public:
  static constexpr UINT kTemplateId = 3183;
  static constexpr int kHeaderCheck = 669;
  static constexpr int kPartList = 3181;
  static constexpr int kCostEdit = 3326;

  costingDelegateDefine::delegate<void(bool, bool)> SelectionChanged;  // (highlightInHost, clearOtherBox)
  // True asks to exclude the selected parts, false to include them; raised only while something is
  // selected.
  costingDelegateDefine::delegate<void(bool)> ExclusionRequested;
  costingDelegateDefine::delegate<void(ComponentTypeEnum, bool)> ComponentTypeChosen;
  costingDelegateDefine::delegate<void()> CostChanged;
  costingDelegateDefine::delegate<void()> CostReset;
  costingDelegateDefine::delegate<void(bool)> ProcessingToggled;
  costingDelegateDefine::delegate<void()> Clicked;
  costingDelegateDefine::delegate<void()> Mode1Chosen;
  costingDelegateDefine::delegate<void()> Mode2Chosen;

  explicit PartshelfPartTypeDialog(HINSTANCE resources);
  ~PartshelfPartTypeDialog() override;

  BOOL CreateBox(CWnd* parent);

  // Replaces the parts and refills the list.
  void SetParts(const std::vector<ComponentItem>& parts);
  // Redraws the rows from the stored parts, keeping the selected positions.
  void FillList();
  std::vector<ModelInterface*> GetSelectedParts() const;
  void ClearSelection();
  void SelectParts(const std::vector<ModelInterface*>& parts);
  void SelectByName(const CString& name);
  // Raises no `SelectionChanged`; the buttons stay disabled until `EnableInclusion` is called.
  void ClearSelectionAndDisable();
  void ShowCost(double value, bool mixed);
  double GetCost() const;
  void UpdateLayout();
  // The multiple-selection page's controls of the box.
  void EnableInclusion(bool include, bool exclude);
  void EnableReset(bool on);
  CString GetCostText() const;
  const std::vector<ComponentItem>& GetParts() const { return m_parts; }

  TaskListBox& GetList() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHeaderClicked() override { Clicked(); }
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iListSelectionChanged();
  void iCommitCost();

  // Indexed by list row, so it must keep the order in which the rows were added.
  std::vector<ComponentItem> m_parts;
  HINSTANCE m_hResources;
  // The text last shown or committed; an edit counts as a change only when it differs from this,
  // ignoring case.
  CString m_strCommittedCost;
  CToolTipCtrl m_toolTip;

  TaskListBox m_list;
  // Keyed by control id and filled in `OnInitDialog`; before that a lookup with `[]` would insert
  // a null pointer.
  std::map<int, std::unique_ptr<mvcBaseButton>> m_buttons;
  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  mvcBaseEdit m_costEdit;
  mvcBitmapButton m_reset;
  mvcBaseComboBox m_typeCombo;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
