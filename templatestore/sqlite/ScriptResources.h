// The SQL scripts (create and upgrade) built into a library as text resources, found by number. Each
// library (and the tests) carries one table, generated at build time from its .sql files.
#pragma once

#include <cstddef>

#include "base/CString.h"

namespace MvcSQLite {

struct ScriptResource {
  int id;
  const char16_t* text;
  size_t length;  // UTF-16 units
};

struct ScriptResourceTable {
  const ScriptResource* scripts;
  size_t count;
};

// The scripts of the store library itself.
const ScriptResourceTable& StoreScripts();

// Reads script `id` of type "TXT" from the table into text, trimmed of blanks and line breaks at both
// ends (a blank after the last ";" would make the script runner stop with misuse). False, and text
// empty, when the table has no such script.
bool LoadScriptResource(const ScriptResourceTable* module, const char16_t* type, int id, CString& text);

}  // namespace MvcSQLite
