// The defaults page of the costing method each kind of body starts with (general bodies, sheet metal,
// structural members). It keeps its own copy of the three codes; the defaults page fills and reads it.
#pragma once

#include "base/WinTypes.h"
#include "ui/ctl/CComboBox.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class CostingDefaults_MethodDlg : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 3133;
  static constexpr int kGeneralList = 3142;
  static constexpr int kSheetMetalList = 3143;
  static constexpr int kStructuralMemberList = 3144;

  explicit CostingDefaults_MethodDlg(HINSTANCE resources);

  // `Weldment::BodyTypeEnum` codes.
  int m_generalMethod = 1;
  int m_sheetMetalMethod = 0;
  int m_structuralMemberMethod = 3;
  CComboBox m_generalList;
  CComboBox m_sheetMetalList;
  CComboBox m_structuralMemberList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnGeneralChanged();
  void OnSheetMetalChanged();
  void OnStructuralMemberChanged();

 private:
  HINSTANCE m_resources;
  CBrush m_white;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
