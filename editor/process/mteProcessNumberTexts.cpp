// Locale-free number texts of the process pages.
#include "mteProcessNumberTexts.h"

#include "mvuTextHelpers.h"

namespace Weldment {

// mvuFixedText prints what "%.9f" prints without parsing a format for every cell of a page.
CString FormatDoubleFixed9(double value) { return mvuFixedText(value, 9); }

CString FormatUInt(int32_t value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace Weldment
