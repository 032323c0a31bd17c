// Stored rule texts in the engine's language, shown in the editor's.
#include "mteRuleStoredTexts.h"

#include "mteEditorServices.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
HINSTANCE g_hEnglish = nullptr;
}

void mteSetRuleEnglishResources(HINSTANCE hEnglish) { g_hEnglish = hEnglish; }

HINSTANCE mteGetRuleEnglishResources() { return g_hEnglish; }

CString mteRuleStoredText(HINSTANCE hShown, UINT id) {
  if (g_hEnglish) {
    CString english = mvuLoadString(g_hEnglish, id);
    if (!english.IsEmpty()) return english;
  }
  return mvuLoadString(hShown, id);
}

bool mteIsRuleChoiceText(HINSTANCE hShown, UINT id, const CString& value) {
  if (value.IsEmpty()) return false;
  const CString shown = mvuLoadString(hShown, id);
  if (!shown.IsEmpty() && shown.CompareNoCase(value) == 0) return true;
  const CString stored = mteRuleStoredText(hShown, id);
  return !stored.IsEmpty() && stored.CompareNoCase(value) == 0;
}

CString mteRuleShownText(HINSTANCE hShown, std::initializer_list<UINT> ids, const CString& value) {
  for (UINT id : ids) {
    if (mteIsRuleChoiceText(hShown, id, value)) return mvuLoadString(hShown, id);
  }
  return value;
}

void mteShowRuleSeparatorRefusal(HINSTANCE hShown, const CString& text, CWnd* pParent) {
  CString message = mvuLoadString(hShown, kRuleSeparatorRefusedText);
  if (message.IsEmpty()) message = u"A rule name or value cannot hold \";\".";
  message += u"\n\"" + text + u"\"";
  mvcShowWarning(GetBridgeResourceHandle(), message, pParent, false);
}

}  // namespace Weldment
