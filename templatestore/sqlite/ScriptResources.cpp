// Lookup of built-in SQL scripts by number.
#include "sqlite/ScriptResources.h"

namespace MvcSQLite {

// Walks the table in order, so the first entry with the id wins; text is emptied before any check,
// which leaves it empty whenever the answer is false.
bool LoadScriptResource(const ScriptResourceTable* module, const char16_t* type, int id, CString& text) {
  text.Empty();
  if (!module || !type || CString(type) != u"TXT") return false;
  for (size_t i = 0; i < module->count; ++i) {
    const ScriptResource& script = module->scripts[i];
    if (script.id != id) continue;
    text = CString(script.text, static_cast<int>(script.length));
    text.Trim(u" \t\f\v\n\r");
    return true;
  }
  return false;
}

}  // namespace MvcSQLite
