// The molding box of cast and plastic bodies: runner system, calculation method, maximum wall thickness,
// cycle time, mold cost and waste, each number with a reset to the template's value.
#pragma once

#include <map>
#include <memory>

#include "costingDelegateDefine.h"
#include "mvuTypedNumber.h"
#include "mvcBaseButton.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class MoldingDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(MoldingDialog)

 public:
  using Event = costingDelegateDefine::delegate<void()>;

  Event RunnerSystemChanged;
  Event MoldCostChanged;
  Event MoldCostReset;
  Event PercentWasteChanged;
  Event PercentWasteReset;
  Event CalculationMethodChanged;
  Event MaxWallThicknessChanged;
  Event MaxWallThicknessReset;
  Event CycleTimeChanged;
  Event Unused;  // kept in its place among the lists; the box never raises it
  Event CycleTimeReset;

  static constexpr UINT kTemplateId = 3244;

  explicit MoldingDialog(HINSTANCE resources);
  ~MoldingDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetMoldCost(double value);
  double GetMoldCost() const;
  void SetPercentWasteMaterial(double fraction);
  double GetPercentWasteMaterial() const;
  void SetCycleTime(double hours);
  double GetCycleTime() const;
  void SetMaxWallThickness(double value);
  double GetMaxWallThickness() const;
  void SetRunnerSystem(int kind);
  void SetCalculationMethod(int method);
  // 1 or 2 by the ticked style; 0 when neither is.
  int GetRunnerSystem() const;
  // 1 when the cycle time is entered (check box 3262), else 0.
  int GetCalculationMethod() const;
  void EnableReset(int buttonId, bool enabled);
  void EnableControls(bool on);
  bool AreControlsEnabled() const { return m_bControlsEnabled; }
  void SetMoldInfo(double value);
  void SetPlasticMode(bool plastic) { m_bPlastic = plastic; }
  bool IsPlasticMode() const { return m_bPlastic; }
  void ArrangeControls();

  // Set by the page: the body's value differs from the template's.
  bool m_bWallThicknessOverridden = false;
  bool m_bMoldCostOverridden = false;
  bool m_bPercentWasteOverridden = false;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iCommit(int editId);
  void iSetEdit(int editId, const CString& shown, const CString& last);
  // The edit's number through the pane's checked reading; a refused text reads as -1.
  double iParse(int editId, const mvuNumberRange& range) const;
  int iTextWidth(int id);

  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  std::map<int, std::unique_ptr<mvcBaseButton>> m_radios;
  std::map<int, std::unique_ptr<mvcBitmapButton>> m_resets;
  std::map<int, std::unique_ptr<mvcBaseEdit>> m_edits;
  HINSTANCE m_hResources;
  bool m_bPlastic = true;
  bool m_bControlsEnabled = true;
  std::map<int, CString> m_lastText;
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
