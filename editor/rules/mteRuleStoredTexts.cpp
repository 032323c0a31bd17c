// Stored rule texts in the engine's language, shown in the editor's.
#include "mteRuleStoredTexts.h"

#include "mteEditorServices.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "ui/res/Resources.h"

#include <filesystem>
#include <map>

namespace Weldment {

namespace {

// Finds rule choice texts in two languages, English for storing and the shown language for
// display. A module set by the caller is asked first, otherwise one is searched for on disk by
// path and remembered. Recognising a value and translating it for display both build on the same
// stored-text lookup.
HINSTANCE g_hEnglish = nullptr;

// The English module beside a language module (<folder>/lang/<language>/<file> ->
// <folder>/lang/english/<file>), loaded once per shown module; null when there is none.
HINSTANCE EnglishBeside(HINSTANCE hShown) {
  static std::map<HINSTANCE, HINSTANCE> found;
  auto it = found.find(hShown);
  // A null result is remembered as well, so the disk is searched only once per module.
  if (it != found.end()) return it->second;
  HINSTANCE english = nullptr;
  const std::filesystem::path shown(mrv::res::GetResourceModulePath(hShown).ToUtf8());
  const std::filesystem::path languageFolder = shown.parent_path();
  // For app/lang/german/rules.dll the folder above german is lang, so the candidate is
  // app/lang/english/rules.dll.
  if (!shown.empty() && languageFolder.parent_path().filename() == "lang") {
    const std::filesystem::path candidate = languageFolder.parent_path() / "english" / shown.filename();
    std::error_code error;
    // When the shown module is the English one, its handle is reused instead of loading the file
    // again.
    if (candidate == shown) {
      english = hShown;
    } else if (std::filesystem::is_regular_file(candidate, error)) {
      english = mrv::res::LoadResourceModule(CString::FromUtf8(candidate.string()), nullptr);
    }
  }
  found[hShown] = english;
  return english;
}

}  // namespace

void mteSetRuleEnglishResources(HINSTANCE hEnglish) { g_hEnglish = hEnglish; }

HINSTANCE mteGetRuleEnglishResources() { return g_hEnglish; }

CString mteRuleStoredText(HINSTANCE hShown, UINT id) {
  HINSTANCE hEnglish = g_hEnglish ? g_hEnglish : (hShown ? EnglishBeside(hShown) : nullptr);
  if (hEnglish) {
    CString english = mvuLoadString(hEnglish, id);
    // A text the English module lacks falls through to the shown module.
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
    // The first matching id wins, so the order of ids matters when two texts are equal.
    if (mteIsRuleChoiceText(hShown, id, value)) return mvuLoadString(hShown, id);
  }
  return value;
}

void mteShowRuleSeparatorRefusal(HINSTANCE hShown, const CString& text, CWnd* pParent) {
  CString message = mvuLoadString(hShown, kRuleSeparatorRefusedText);
  // The built-in sentence keeps the box from showing only the quoted text when the resource is
  // missing.
  if (message.IsEmpty()) message = u"A rule name or value cannot hold \";\".";
  message += u"\n\"" + text + u"\"";
  mvcShowWarning(GetBridgeResourceHandle(), message, pParent, false);
}

}  // namespace Weldment
