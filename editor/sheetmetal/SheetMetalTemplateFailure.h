// What the sheet-metal pages catch around a template edit: the store's template errors, and the writes it
// could not complete (which it reports as TemplateBusyException, not a template error). Either comes back
// as one error for the page's message; nothing reaches the message loop.
#pragma once

#include <optional>

#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "base/CString.h"
#include "base/WinTypes.h"

class CWnd;

namespace Weldment {
class SheetMetalTemplateInterface;
}

namespace Weldment::SheetMetal {

// One message naming the template's file and the place (page, row) where a template error stopped an edit.
void ShowTemplateError(CWnd* parent, HINSTANCE languageModule, SheetMetalTemplateInterface* pTemplate,
                       const CString& where, const TemplateErrorException& error);

template <class Edit>
std::optional<TemplateErrorException> CatchTemplateFailure(Edit&& edit) {
  try {
    edit();
  } catch (const TemplateErrorException& error) {
    return error;
  } catch (const TemplateBusyException& busy) {
    return TemplateErrorException(busy.what());
  }
  return std::nullopt;
}

}  // namespace Weldment::SheetMetal
