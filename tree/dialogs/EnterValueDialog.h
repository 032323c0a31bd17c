// The dialog in which an assembly's part row asks for one labelled, non-negative value.
#pragma once

#include "mvcBaseEdit.h"

#include "ui/ctl/CStatic.h"
#include "ui/mfc/CDialog.h"

class EnterValueDialog : public CDialog {
 public:
  enum { IDD = 3256 };
  EnterValueDialog();

  mvcBaseEdit m_valueEdit;
  double m_value = 0.0;
  CStatic m_label;
  CString m_labelText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
