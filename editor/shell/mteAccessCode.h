// The access code a document reports for its template, shared by the sheet-metal and machining
// documents: 1 without a template; the template's access state 1 (read only) gives 2, 2 (editable) 3,
// 3 (in use by another writer) 4, any other state 1.
#pragma once

namespace Weldment {

int GetAccessCode(bool hasTemplate, int accessState);

// For any template that answers GetAccessState; null gives 1.
template <class Template>
int GetAccessCode(Template* pTemplate) {
  return pTemplate ? GetAccessCode(true, pTemplate->GetAccessState()) : GetAccessCode(false, 0);
}

}  // namespace Weldment
