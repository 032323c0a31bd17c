// The defaults page of the quantities new work is costed for: the total and the lot size of single-body
// parts, multibody parts and assemblies. It keeps its own copy of the six values; the defaults page fills
// and reads it. The costs are divided by these numbers, so an entry is taken only as a whole number of at
// least 1.
#pragma once

#include "base/WinTypes.h"
#include "ui/ctl/CEdit.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class CostingDefaults_QuantityDlg : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 3137;
  static constexpr int kEdits[6] = {3193, 3194, 3195, 3196, 3506, 3507};
  static constexpr UINT kRefusedText = 3672;

  explicit CostingDefaults_QuantityDlg(HINSTANCE resources);

  // True when `id` is one of the six edits.
  static bool IsQuantityEdit(int id);
  // Takes every edit's text that is a valid quantity; shows the refusal for the first that is not, puts
  // the focus there and answers false.
  bool TakeAll();

  int m_totalForSingleBody = 100;
  int m_lotSizeForSingleBody = 100;
  int m_totalForMultibody = 100;
  int m_lotSizeForMultibody = 100;
  int m_totalOfAssemblies = 100;
  int m_lotSizeForAssembly = 100;

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnEditKillFocus(UINT id);

 private:
  int& ValueOf(int index);
  // The edit's text becomes its value when it is a valid quantity; otherwise the user is told, and the
  // edit shows the value kept.
  bool Take(int index, bool tell);
  void Show(int index);

  HINSTANCE m_resources;
  CBrush m_white;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
