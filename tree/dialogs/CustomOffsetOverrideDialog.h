// The dialog that overrides a length of a machining feature or operation: one number in the length unit.
#pragma once

#include "ui/ctl/CEdit.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class CustomOffsetOverrideDialog : public CDialog {
 public:
  enum { IDD = 3009 };
  CustomOffsetOverrideDialog();

  CEdit m_valueEdit;
  // Set by the opener before DoModal, read after IDOK.
  double m_value = 0.0;

  // The offset a text gives through the one checked reading (mvuReadTypedNumber), the length unit the
  // dialog shows (`unit`) allowed after it: "3.75 mm" reads 3.75; "12abc", "-", "-0.5" and "1e400" read
  // nothing.
  static bool ReadOffset(const CString& text, const CString& unit, double& value);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnApply();

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
