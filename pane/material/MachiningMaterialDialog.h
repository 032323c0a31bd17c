// The material box of machined and general bodies: material class and material lists, the material cost
// with its unit and reset, the weight, and the button that hands the material to the body.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcGroupBox.h"
#include "mvcIconButton.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class MachiningMaterialDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(MachiningMaterialDialog)

 public:
  using Event = costingDelegateDefine::delegate<void()>;
  using Records = std::vector<std::pair<int, CString>>;

  Event MaterialClassChanged;
  Event MaterialChanged;
  Event MaterialCostReset;
  Event MaterialCostEdited;
  Event SetMaterialRequested;

  static constexpr UINT kTemplateId = 3175;

  explicit MachiningMaterialDialog(HINSTANCE resources);
  ~MachiningMaterialDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetMaterialClasses(const Records& classes);
  void SetMaterials(const Records& materials);
  bool SelectMaterialClassById(int id);
  bool SelectMaterialById(int id);
  int GetSelectedMaterialId() const;
  int GetSelectedMaterialClassId() const;
  bool SelectMaterialClassByName(const CString& name);
  bool SelectMaterialByName(const CString& name);
  void SetMaterialCost(double cost, int costKind);
  double GetMaterialCost() const;
  void SetWeight(double weight);
  void RefreshSetMaterialButton();
  void ArrangeControls();

  // Whether the reset button is enabled, as the machining page last set it.
  bool m_bResetEnabled = true;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iFill(mvcBaseComboBox& list, const Records& records, bool classes);
  void iFreeItemData(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids);
  bool iSelectById(mvcBaseComboBox& list, int id);
  bool iSelectByName(mvcBaseComboBox& list, const CString& name);
  void iCommitCost();

  mvcStatic m_classLabel;
  mvcBaseComboBox m_classes;
  mvcStatic m_materialLabel;
  mvcBaseComboBox m_materials;
  mvcIconButton m_setMaterial;
  mvcStatic m_costLabel;
  mvcBaseEdit m_cost;
  mvcStatic m_unit;
  mvcBitmapButton m_reset;
  mvcStatic m_weight;
  CString m_lastCost;
  HINSTANCE m_hResources;
  CToolTipCtrl m_toolTip;
  // The record ids the list entries point to; freed on every refill and with the box.
  std::vector<std::unique_ptr<int>> m_classIds;
  std::vector<std::unique_ptr<int>> m_materialIds;

  DECLARE_MESSAGE_MAP()
};

// The names shown for a material class and a material: the user's language's names.
CString GetMaterialClassDisplayName(const CString& name);
CString GetMaterialDisplayName(const CString& name);

}  // namespace Weldment
