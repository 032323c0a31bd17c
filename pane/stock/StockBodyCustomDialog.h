// The custom stock page: the stock is another body or a part file, priced from its saved costing data, its
// volume or a typed cost.
#pragma once

#include <memory>
#include <vector>

#include "PaneControls.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class StockDialog;

class StockBodyCustomDialog : public PanePage {
  DECLARE_DYNAMIC(StockBodyCustomDialog)

 public:
  static constexpr UINT kTemplateId = 3190;
  explicit StockBodyCustomDialog(HINSTANCE resources);

  void SetSourceMode(bool fromFile);
  int GetSourceMode() const { return m_iSourceMode; }
  void SetCostOption(int option, bool savedCostMissing);
  int GetCostOption() const { return m_iCostOption; }
  void SetBodyNames(const std::vector<CString>& names);
  void SelectBodyName(const CString& name);
  CString GetSelectedBodyName() const;
  CString GetPartPath() const;
  void SetPartPath(const CString& path);
  void SetCustomCost(double value);
  double GetCustomCost() const;
  void ShowWarnings(bool first, bool second);
  // The line under the source that names what the stock is priced by (the body's volume text).
  void SetVolumeText(const CString& text);
  void EnableApply(bool enabled);
  void ArrangeControls(bool resize);

  // The message id when the path cannot be a custom stock file (0 when it can).
  static UINT CheckPartPath(const CString& path);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  // The path check with its warning; true when the path is accepted.
  bool iCheckPath(const CString& path);
  void iBrowse();
  void iPathCommitted();
  void iCostCommitted();
  void iCostOptionClicked(int option);
  StockDialog* iStockDialog() const;

  mvcBaseComboBox m_bodies;
  mvcBaseEdit m_path;
  mvcBaseEdit m_cost;
  mvcStatic m_title;
  mvcStatic m_label;
  mvcStatic m_currency;
  mvcPictureView m_firstWarning;
  mvcPictureView m_secondWarning;
  mvcBaseButton m_radios[5];
  CToolTipCtrl m_toolTip;
  int m_iSourceMode = -1;
  int m_iCostOption = -1;
  CString m_lastPath;
  CString m_lastCost;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
