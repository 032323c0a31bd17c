// The stock allowance dialog of the machining rule page: six allowances of a block (-X, +X, -Y, +Y, -Z,
// +Z, link kind 9) or three of a cylinder (+D, -L, +L, link kind 10). The allowances are stored as plain
// numbers with "." joined by "; ", the form the costing engine reads; texts stored with a unit and the
// local separator by earlier versions are still read.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "mvcBaseEdit.h"
#include "ui/ctl/CStatic.h"
#include "ui/mfc/CDialog.h"

namespace Weldment::Machining {

class mteRuleInputBlockDlg : public CDialog {
  DECLARE_DYNAMIC(mteRuleInputBlockDlg)

 public:
  static constexpr UINT kDialogId = 4477;
  static constexpr UINT kCaptionStatic = 4509;
  static constexpr UINT kFirstEdit = 4484;   // 4484..4489: -X, +X, -Y, +Y, -Z, +Z
  static constexpr UINT kFirstLabel = 4478;  // 4478..4483 in the same order
  static constexpr UINT kUnitStatics[6] = {4490, 4493, 4491, 4494, 4492, 4495};
  static constexpr UINT kCharRefusedMessage = WM_USER + 104;

  mteRuleInputBlockDlg(CWnd* pOwnerPage, HINSTANCE hResources, HINSTANCE hSecondModule);
  ~mteRuleInputBlockDlg() override;

  void SetMode(int32_t linkKind) { m_mode = linkKind; }
  void SetValueText(const CString& text) { m_value = text; }
  void SetUnitText(const CString& text) { m_unitText = text; }
  CString GetValueText() const { return m_value; }

  // The stored allowance list as the link shows it ("-X: 1.00; +X: 2.00; ..."); empty when the list does
  // not hold the mode's number of allowances.
  void FormatBlockText(CString& list) const;
  // The allowance list to store: each text read as a number and written with two decimals and ".",
  // joined by "; ".
  static CString MakeStoredList(const std::vector<CString>& texts);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CString iText(UINT id) const;
  void iFillEdits(const CString& emptyText, const std::vector<int>& edits);
  void iLayOutCylinder();
  // A pasted text that is no allowance is put back to the last accepted one, with the reason; false then.
  bool iAcceptEditText(int index);
  void iShowEdit(int index, const CString& text);

  int32_t m_mode = 0;
  HINSTANCE m_hResources;
  mvcBaseEdit m_edits[6];
  CStatic m_caption;
  CStatic m_labels[6];
  CStatic m_units[6];
  CString m_accepted[6];
  CString m_value;
  CString m_unitText;
};

}  // namespace Weldment::Machining
