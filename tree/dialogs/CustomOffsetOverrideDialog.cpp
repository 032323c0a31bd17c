// The offset dialog. A text that is no number, or a negative offset (which the engine would read as "no
// offset"), is refused with a message and the dialog stays open with the old value, rather than storing it
// and recalculating with it; an empty text keeps the value.
#include "CustomOffsetOverrideDialog.h"

#include <cmath>
#include <string>

#include "EstimateTreeServices.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

#include "base/CodePage.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {
constexpr int kOffsetValueEdit = 3030;
constexpr int kOffsetUnitLabel = 3031;
constexpr int kOffsetApplyButton = 3028;
constexpr UINT kOffsetNotANumberText = 3090;
constexpr UINT kOffsetNegativeText = 3427;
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

bool CustomOffsetOverrideDialog::ReadLeadingNumber(const CString& text, double& value) {
  const std::string utf8 = mrv::Utf16ToUtf8(std::u16string(text.GetString(), static_cast<size_t>(text.GetLength())));
  const char* begin = utf8.c_str();
  char* end = nullptr;
  const double read = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(read)) return false;
  value = read;
  return true;
}

void CustomOffsetOverrideDialog::OnApply() {
  CString text;
  m_valueEdit.GetWindowText(text);
  if (!text.IsEmpty()) {
    double value = 0.0;
    const bool number = ReadLeadingNumber(text, value);
    if (!number || value < 0.0) {
      CString message = mvuLoadString(AfxGetResourceHandle(), number ? kOffsetNegativeText : kOffsetNotANumberText);
      if (message.IsEmpty()) message = number ? u"Please enter an offset of 0 or more." : u"Please enter a number.";
      AfxMessageBox(message, MB_OK | MB_ICONWARNING);
      m_valueEdit.SetFocus();
      return;
    }
    m_value = value;
  }
  OnOK();
}

}  // namespace Weldment
