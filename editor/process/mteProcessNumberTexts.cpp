// Locale-free number texts of the process pages.
#include "mteProcessNumberTexts.h"

namespace Weldment {

CString FormatDoubleFixed9(double value) {
  CString text;
  text.Format(u"%.9f", value);
  return text;
}

CString FormatUInt(int32_t value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace Weldment
