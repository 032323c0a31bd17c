// The material box of the sheet-metal page: material class, material and thickness or gauge, the model's
// thickness with a warning when the chosen one differs, the material cost with its unit and reset, the
// blank's weight, and the button that hands the material to the body.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcEnglishThicknessInfo.h"
#include "mvcMetricThicknessInfo.h"
#include "mvcGroupBox.h"
#include "mvcIconButton.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class MaterialDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(MaterialDialog)

 public:
  using Event = costingDelegateDefine::delegate<void()>;
  using Records = std::vector<std::pair<int, CString>>;

  Event MaterialClassChanged;
  Event MaterialChanged;
  costingDelegateDefine::delegate<void(bool)> MaterialCostEdited;
  Event MaterialCostReset;
  Event ThicknessChanged;
  Event SetMaterialRequested;

  static constexpr UINT kTemplateId = 3013;

  explicit MaterialDialog(HINSTANCE resources);
  ~MaterialDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetMaterialClasses(const Records& classes);
  void SetMaterials(const Records& materials);
  void SetGauges(const std::vector<mvcEnglishThicknessInfo>& gauges);
  void SetThicknesses(const std::vector<mvcMetricThicknessInfo>& thicknesses);
  bool SelectMaterialClassById(int id);
  bool SelectMaterialById(int id);
  bool SelectThicknessById(int id);
  int GetSelectedMaterialClassId() const;
  int GetSelectedMaterialId() const;
  int GetSelectedThicknessId() const;
  bool SelectMaterialClassByName(const CString& name);
  bool SelectMaterialByName(const CString& name);
  void SetMaterialCost(double cost, int unitSymbol, bool hidden);
  double GetMaterialCost() const;
  void SetModelThickness(double thickness);
  void SetWeight(double weight);
  void EnableCostEntry(bool enable);
  void RefreshSetMaterialButton();
  void ArrangeControls();

  // Whether the reset button is enabled, as the sheet-metal page last set it.
  bool m_bResetEnabled = true;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iFill(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids,
             const std::vector<std::pair<int, CString>>& entries);
  void iFreeItemData(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids);
  bool iSelectById(mvcBaseComboBox& list, int id);
  bool iSelectByName(mvcBaseComboBox& list, const CString& name);
  int iSelectedId(const mvcBaseComboBox& list) const;
  void iCommitCost();

  mvcStatic m_classLabel;
  mvcBaseComboBox m_classes;
  mvcStatic m_materialLabel;
  mvcBaseComboBox m_materials;
  mvcIconButton m_setMaterial;
  mvcStatic m_thicknessLabel;
  mvcBaseComboBox m_thicknesses;
  mvcStatic m_modelThickness;
  mvcPictureView m_warning;
  mvcStatic m_costLabel;
  mvcBaseEdit m_cost;
  mvcStatic m_unit;
  mvcBitmapButton m_reset;
  mvcStatic m_weight;
  CString m_lastCost;
  CString m_modelThicknessText;
  HINSTANCE m_hResources;
  CToolTipCtrl m_toolTip;
  // The record ids the list entries point to; freed on every refill and with the box.
  std::vector<std::unique_ptr<int>> m_classIds;
  std::vector<std::unique_ptr<int>> m_materialIds;
  std::vector<std::unique_ptr<int>> m_thicknessIds;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
