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

  // The number a text gives, or nothing when it does not start with one. "3.75mm" reads 3.75.
  static bool ReadLeadingNumber(const CString& text, double& value);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnApply();

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
