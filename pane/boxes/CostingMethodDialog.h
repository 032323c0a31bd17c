// The costing method box: the methods a body of a given category may be costed by.
#pragma once

#include <vector>

#include "WeldmentFactoryKeys.h"
#include "costingDelegateDefine.h"
#include "mvcBaseComboBox.h"
#include "mvcGroupBox.h"

namespace Weldment {

class CostingMethodDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(CostingMethodDialog)

 public:
  static constexpr UINT kTemplateId = 3189;
  static constexpr int kMethodCombo = 3228;

  costingDelegateDefine::delegate<void()> MethodChanged;
  costingDelegateDefine::delegate<void(BodyTypeEnum)> MethodChosen;

  // With `raiseWithType` a choice raises `MethodChosen`, else `MethodChanged`.
  CostingMethodDialog(bool raiseWithType, HINSTANCE resources);
  ~CostingMethodDialog() override;

  BOOL CreateBox(CWnd* parent);

  // Category 0 (sheet metal): sheet metal and machining; 3 (weldment): the four defaults and weldment;
  // any other: machining, casting, plastic and additive manufacturing.
  void FillMethods(int category);
  void SelectMethod(int type);
  // The item data of the selected entry; -1 with no selection.
  int GetSelectedMethod() const;
  // Whether the list holds an entry of that method (what `SelectMethod` would select).
  bool OffersMethod(int type) const;
  void UpdateLayout();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iAdd(UINT textId, int type);

  bool m_bRaiseWithType;
  bool m_bBusy = false;
  HINSTANCE m_hResources;
  mvcBaseComboBox m_combo;
  std::vector<int> m_methods;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
