// DDX and DDV: control values to members and back, with the class library's parse rules.
#include "ui/mfc/CDataExchange.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/CodePage.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/MessageBoxes.h"

// Moves values between dialog controls and variables in the direction set by m_bSaveAndValidate:
// TRUE reads and checks the controls, FALSE fills them. Each DDX function prepares its control
// first, which records it as the last one used; a DDV check relies on that record, so it must
// directly follow the DDX call for the same control. A failed parse or check shows a message,
// returns the focus to the recorded control and leaves through a CUserException, so later
// exchanges in the same pass do not run.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// A missing control ends in Fail, which throws, so callers get a non-null handle and need no test
// of their own.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!hWndCtrl) Fail();
  m_hWndLastControl = hWndCtrl;
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

// Does not return: the exception unwinds the whole exchange. The focus moves only when saving,
// since filling the controls has no wrong entry to point at.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) ::SetFocus(m_hWndLastControl);
  throw CUserException();
}

namespace {

CString ControlTextOf(HWND hWnd) {
  CString text;
  CWnd::FromHandle(hWnd)->GetWindowText(text);
  return text;
}

// Surrounding blanks are dropped here, so the parsers can insist that the number reaches the very
// end of the text.
std::string Trimmed(const CString& text) {
  CString t(text);
  t.Trim();
  return mrv::Utf16ToUtf8(t.str());
}

// Whole text as a signed or unsigned integer in range; false when it is not one.
bool ParseInteger(const CString& text, long long minValue, long long maxValue, long long& out) {
  std::string s = Trimmed(text);
  if (s.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The end pointer catches trailing text: "12a" stops at "a" and fails. For an unsigned target
  // minValue is 0, so "-1" parses but is refused by the range test.
  if (errno || *end || v < minValue || v > maxValue) return false;
  out = v;
  return true;
}

// The character filter keeps out forms strtod would accept, such as "inf", "nan" and hexadecimal
// numbers. The output is written only on success.
bool ParseReal(const CString& text, double& out) {
  std::string s = Trimmed(text);
  if (s.empty()) return false;
  // Decimal point is "." whatever the locale.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

[[noreturn]] void FailWith(CDataExchange* pDX, const char16_t* message) {
  ::AfxMessageBox(message, MB_ICONEXCLAMATION);
  pDX->Fail();
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long minValue, long long maxValue) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    // FailWith throws, so a bad entry leaves the member with its old value.
    if (!ParseInteger(ControlTextOf(hWnd), minValue, maxValue, v)) FailWith(pDX, u"Please enter an integer.");
    value = static_cast<T>(v);
  } else {
    CString text;
    text.Format(u"%lld", static_cast<long long>(value));
    ::SetWindowTextW(hWnd, text);
  }
}

void ExchangeReal(CDataExchange* pDX, int nIDC, double& value, int digits) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!ParseReal(ControlTextOf(hWnd), v)) FailWith(pDX, u"Please enter a number.");
    value = v;
  } else {
    CString text;
    text.Format(u"%.*g", digits, value);
    ::SetWindowTextW(hWnd, text);
  }
}

}  // namespace

// An exchange runs many times over a dialog's life, but a control can be attached only once; later
// passes return here.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(hWndCtrl)) pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = ControlTextOf(hWnd);
  else ::SetWindowTextW(hWnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
// The 32-bit limits hold even on platforms where long has 64 bits.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { ExchangeInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, 0, UINT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeReal(pDX, nIDC, value, 15); }
// Goes through a double but prints 6 significant digits: 0.1f shows as 0.1, where 15 digits would
// give 0.100000001490116.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  double v = value;
  ExchangeReal(pDX, nIDC, v, 6);
  value = static_cast<float>(v);
}

// nIDC names the first button of the group, and the value is the zero-based position of the
// checked one, or -1 for none. The loop tests WS_GROUP only after stepping on, because the first
// button carries that style itself; the next control with it ends the group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  do {
    if (pDX->m_bSaveAndValidate) {
      // The test for -1 keeps the first checked button if several are checked.
      if (::SendMessageW(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = index;
    } else {
      ::SendMessageW(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
    hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
  } while (hWnd && !(::GetWindowLongW(hWnd, GWL_STYLE) & WS_GROUP));
}

// The raw check state is passed both ways, so a three-state box can also give 2 for indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(hWnd, BM_GETCHECK, 0, 0));
  else ::SendMessageW(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Acts only when saving, so a stored value that is already too long can still be displayed.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
    CString message;
    message.Format(u"Enter no more than %d characters.", nChars);
    FailWith(pDX, message);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    CString message;
    message.Format(u"Enter an integer between %d and %d.", minVal, maxVal);
    FailWith(pDX, message);
  }
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    CString message;
    message.Format(u"Enter a number between %g and %g.", minVal, maxVal);
    FailWith(pDX, message);
  }
}
