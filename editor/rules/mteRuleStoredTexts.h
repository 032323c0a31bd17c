// Rule values that are texts of fixed choices (cost base, tool case, hole operation) are compared by the
// costing engine with its English texts. The editor therefore stores the English text whatever language
// it shows, shows the text of its own language, and reads either back.
#pragma once

#include <initializer_list>

#include "base/CString.h"
#include "base/WinTypes.h"

class CWnd;

namespace Weldment {

// The editor's English language module. Unset, the English module beside the shown language module
// (lang/english/ next to lang/<language>/) is used, else the shown module itself.
void mteSetRuleEnglishResources(HINSTANCE hEnglish);
HINSTANCE mteGetRuleEnglishResources();

// The text of `id` to store: the English module's, else the shown module's.
CString mteRuleStoredText(HINSTANCE hShown, UINT id);
// Whether `value` is text `id` in the shown language or in English (ignoring case).
bool mteIsRuleChoiceText(HINSTANCE hShown, UINT id, const CString& value);
// The shown text of the first of `ids` that `value` names in either language; `value` itself when none does.
CString mteRuleShownText(HINSTANCE hShown, std::initializer_list<UINT> ids, const CString& value);

// The message id shown when a text holding ";" would become a rule name or value.
constexpr UINT kRuleSeparatorRefusedText = 4590;
// Tells the user that `text` cannot be taken because it holds ";" (message box over `pParent`).
void mteShowRuleSeparatorRefusal(HINSTANCE hShown, const CString& text, CWnd* pParent);

}  // namespace Weldment
