// The operation options box of the multiple-selection page: the selected machined bodies are costed by a
// cost value, a rate value, or one of the fixed tool options.
#pragma once

#include <map>
#include <memory>

#include "boxes/ChoiceItems.h"
#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseEdit.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"
#include "ui/ctl/CComboBox.h"

namespace Weldment {

class OperationOptionsDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(OperationOptionsDialog)

 public:
  static constexpr UINT kTemplateId = 101;
  static constexpr int kCostRadio = 3223;
  static constexpr int kCostEdit = 3205;
  static constexpr int kCostUnit = 3227;
  static constexpr int kRateRadio = 3228;
  static constexpr int kRateEdit = 3206;
  static constexpr int kRateUnit = 3229;
  static constexpr int kListRadio = 3225;
  static constexpr int kOptionList = 3226;

  costingDelegateDefine::delegate<void()> CostOptionChanged;
  costingDelegateDefine::delegate<void()> RateOptionChanged;
  costingDelegateDefine::delegate<void(OptionsDefaultToolEnum)> ListOptionChosen;
  costingDelegateDefine::delegate<void(bool)> ListModeToggled;

  explicit OperationOptionsDialog(HINSTANCE resources);
  ~OperationOptionsDialog() override;

  BOOL CreateBox(CWnd* parent);

  // Each shows its option as the chosen one: the radio checked, its field enabled, the others' disabled.
  void SetCostValue(double value);
  double GetCostValue() const;
  void SetRateValue(double value);
  double GetRateValue() const;
  // "***" in the field: the selected bodies differ.
  void ShowMixedCost();
  void ShowMixedRate();
  // The tool position, or no entry (-1) when the bodies differ.
  void ShowToolChoice(int index);
  int GetToolChoice() const;
  // The rate and tool options are offered for machined bodies only.
  void EnableRateAndTools(bool enable);
  void ResetOptions();
  void UpdateLayout();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iCheckRadio(int id);
  void iEnableRows(bool cost, bool rate, bool list);

  HINSTANCE m_hResources;
  std::map<int, std::unique_ptr<mvcBaseButton>> m_radios;
  mvcBaseEdit m_costEdit;
  mvcBaseEdit m_rateEdit;
  mvcStatic m_costUnit;
  mvcStatic m_rateUnit;
  CComboBox m_options;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
