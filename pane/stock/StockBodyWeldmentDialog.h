// The weldment profile stock page: profile standard, type and size, the stock length mode with standard
// lengths, the derived figures and its own preview check box.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "PaneControls.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class StockDialog;

// The width of a radio button by its caption width `t` and column width `c` (shared with the custom page).
int StockRadioWidth(const CString& caption, int t, int c);

class StockBodyWeldmentDialog : public PanePage {
  DECLARE_DYNAMIC(StockBodyWeldmentDialog)

 public:
  static constexpr UINT kTemplateId = 103;
  explicit StockBodyWeldmentDialog(HINSTANCE resources);
  ~StockBodyWeldmentDialog() override;

  void SetStandards(const std::vector<CString>& names, int index);
  void SetTypes(const std::vector<CString>& names, int index);
  void SetSizes(const std::vector<CString>& sizes, int index);
  void SetProfileInfo(const CString& standard, const CString& type, const CString& size, bool radioEnabled,
                      bool lengthsEnabled);
  void SetLengthMode(int mode);
  int GetLengthMode() const { return m_iLengthMode; }
  void SetStandardLengths(const std::vector<CString>& lengths);
  void SelectStandardLength(const CString& text);
  CString GetProfileLength() const;
  // The chosen entries as shown (standard and type in the user's language); empty for none.
  CString GetSelectedStandard() const { return iSelectedText(m_standards); }
  CString GetSelectedType() const { return iSelectedText(m_types); }
  CString GetSelectedSize() const { return iSelectedText(m_sizes); }
  // The chosen standard length as the list was given it (without the unit); empty for none.
  CString GetStandardLengthValue() const;
  void SelectStandardLengthValue(const CString& value);
  void SetFirstLength(double value);
  void SetSecondLength(double value);
  void SetDisplayNumber(const CString& text);
  void SetProfileCount(int count);
  void SetProfileNumber(int number);
  void SetPiecesPerLength(double value);
  void ShowLengthWarning(int state);
  void ShowStandardWarning(bool shown);
  void EnablePreview(bool enabled);
  void SetMultiMember(bool multi);
  bool IsPreviewChecked() const;
  void ArrangeControls(bool resize);
  mvcPictureView* GetPicture(int id);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iFillNames(mvcBaseComboBox& list, const std::vector<CString>& names, int index, bool translate);
  void iFreeLengths();
  static CString iSelectedText(const mvcBaseComboBox& list);
  CString iLengthUnit() const;
  void iSetValue(int staticId, const CString& value);
  StockDialog* iStockDialog() const;

  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  std::map<int, std::unique_ptr<mvcPictureView>> m_pictures;
  mvcBaseComboBox m_standards;
  mvcBaseComboBox m_types;
  mvcBaseComboBox m_sizes;
  mvcBaseComboBox m_lengths;
  mvcBaseButton m_byMember;
  mvcBaseButton m_byStandard;
  mvcBaseButton m_preview;
  CToolTipCtrl m_toolTip;
  int m_iLengthMode = 1;
  bool m_bFirstPreview = true;
  bool m_bMultiMember = false;
  bool m_bHintHidden = false;
  CString m_piecesLabel;
  // The copies the length list's entries point to; freed on every refill and with the page.
  std::vector<std::unique_ptr<CString>> m_lengthTexts;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
