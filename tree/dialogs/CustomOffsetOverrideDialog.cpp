// The offset dialog. A text that is no offset (trailing text, a negative offset, which the engine would read
// as "no offset", an empty text) is refused with the message naming the field and the form an offset takes,
// and the dialog stays open with the old value, rather than storing it and recalculating with it.
#include "CustomOffsetOverrideDialog.h"

#include "EstimateTreeServices.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"
#include "mvuTypedNumber.h"

#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {
constexpr int kOffsetValueEdit = 3030;
constexpr int kOffsetUnitLabel = 3031;
constexpr int kOffsetApplyButton = 3028;
constexpr UINT kRefusedNumberText = 9501;
constexpr UINT kOffsetFieldName = 9504;
}  // namespace

BEGIN_MESSAGE_MAP(CustomOffsetOverrideDialog, CDialog)
  ON_BN_CLICKED(kOffsetApplyButton, &CustomOffsetOverrideDialog::OnApply)
END_MESSAGE_MAP()

CustomOffsetOverrideDialog::CustomOffsetOverrideDialog() : CDialog(IDD) {}

void CustomOffsetOverrideDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kOffsetValueEdit, m_valueEdit);
}

BOOL CustomOffsetOverrideDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem())
    SetDlgItemText(kOffsetUnitLabel, units->GetUnitSymbol(0));
  CString text;
  text.Format(u"%.9f", m_value);
  m_valueEdit.SetWindowText(text);
  return TRUE;
}

bool CustomOffsetOverrideDialog::ReadOffset(const CString& text, const CString& unit, double& value) {
  CString number = text;
  number.Trim();
  CString suffix = unit;
  suffix.Trim();
  if (!suffix.IsEmpty() && number.GetLength() > suffix.GetLength() &&
      number.Right(suffix.GetLength()).CompareNoCase(suffix) == 0)
    number = number.Left(number.GetLength() - suffix.GetLength());
  const mvuTypedNumber read = mvuReadTypedNumber(number, kTypedAmountRange);
  if (read) value = read.value;
  return static_cast<bool>(read);
}

void CustomOffsetOverrideDialog::OnApply() {
  CString text;
  m_valueEdit.GetWindowText(text);
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  double value = 0.0;
  if (!ReadOffset(text, units ? units->GetUnitSymbol(0) : CString(), value)) {
    const HINSTANCE module = AfxGetResourceHandle();
    CString field = mvuLoadString(module, kOffsetFieldName);
    if (field.IsEmpty()) field = u"Offset";
    CString format = mvuLoadString(module, kRefusedNumberText);
    if (format.IsEmpty()) format = u"%s: please type a number, for example %s, from %s to %s.";
    AfxMessageBox(mvuTypedNumberMessage(format, field, units && units->UsesDecimalComma(), kTypedAmountRange),
                  MB_OK | MB_ICONWARNING);
    m_valueEdit.SetFocus();
    return;
  }
  m_value = value;
  OnOK();
}

}  // namespace Weldment
