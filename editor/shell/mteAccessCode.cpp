// The access code a document reports for its template, shared by the sheet-metal and machining documents.
#include "mteAccessCode.h"

namespace Weldment {

int GetAccessCode(bool hasTemplate, int accessState) {
  if (!hasTemplate) return 1;
  switch (accessState) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
  }
}

}  // namespace Weldment
