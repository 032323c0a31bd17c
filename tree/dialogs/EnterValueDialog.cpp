// The value dialog: the value in the unit system's format, typed into a checked numeric edit.
#include "EnterValueDialog.h"

#include "EstimateTreeServices.h"
#include "RowSupport.h"
#include "UnitSystemInterface.h"

#include "ui/mfc/CDataExchange.h"

namespace {
constexpr int kEnterValueEdit = 3187;
constexpr int kEnterValueLabel = 3188;
constexpr int kEnterValueUnit = 3189;
}  // namespace

EnterValueDialog::EnterValueDialog() : CDialog(IDD) {}

void EnterValueDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kEnterValueEdit, m_valueEdit);
  DDX_Control(pDX, kEnterValueLabel, m_label);
}

BOOL EnterValueDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_label.SetWindowText(m_labelText);
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units) m_valueEdit.SetWindowText(units->Format(12, m_value, 4));
  m_valueEdit.SetValidate(true);
  m_valueEdit.SetNumberMode(true, true);
  m_valueEdit.SetFocus();
  if (units) SetDlgItemText(kEnterValueUnit, units->GetUnitSymbol(7));
  return FALSE;  // the focus was given to the edit
}

void EnterValueDialog::OnOK() {
  CString text;
  m_valueEdit.GetWindowText(text);
  // The dialog stays open on a text that is no cost; the message names the value asked for.
  double value = 0.0;
  CString field = m_labelText;
  field.TrimRight(u':');
  if (!mrv::tree::rows::ParseTypedNumber(text, field, value)) {
    m_valueEdit.SetFocus();
    return;
  }
  m_value = value;
  CDialog::OnOK();
}
