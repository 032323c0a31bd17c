// The defaults page of the stock new machined bodies and structural members start from and the blank size
// type of sheet metal. It keeps its own copy of the three codes; the defaults page fills and reads it.
#pragma once

#include "base/WinTypes.h"
#include "ui/ctl/CComboBox.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class CostingDefaults_StockDlg : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 3136;
  static constexpr int kMachiningList = 3186;
  static constexpr int kSheetMetalList = 3187;
  static constexpr int kStructuralMemberList = 3188;

  explicit CostingDefaults_StockDlg(HINSTANCE resources);

  // Machining stock 1 block, 3 cylinder, 2 plate; blank size 0 bounding box, 1 flat pattern; structural
  // member stock 1 standard, 2 custom profile.
  int m_machiningStock = 1;
  int m_sheetMetalBlankSizeType = 0;
  int m_structuralMemberStock = 1;
  CComboBox m_machiningList;
  CComboBox m_sheetMetalList;
  CComboBox m_structuralMemberList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnMachiningChanged();
  void OnSheetMetalChanged();
  void OnStructuralMemberChanged();

 private:
  HINSTANCE m_resources;
  CBrush m_white;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
