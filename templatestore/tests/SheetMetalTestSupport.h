// Test scaffolding for sheet-metal templates: raw queries on a template's working connection, the
// version-0 file layout the old program wrote, and files brought to a given older version.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "SheetMetalTemplateInterface.h"

#include "base/CString.h"

namespace sheetmetaltest {

// Column 0 of the first row as an integer (-999 when there is no row or the query fails).
int QueryInt(sqlite3* db, const char* sql);
double QueryDouble(sqlite3* db, const char* sql);
std::string QueryText(sqlite3* db, const char* sql);
// Runs SQL (unrecorded); the SQLite code.
int Exec(sqlite3* db, const char* sql);

// Every record a reader yields, in order.
template <class T>
std::vector<T> ReadAll(Weldment::SheetMetalReader<T> reader) {
  std::vector<T> rows;
  while (auto row = reader->GetNext()) rows.push_back(*row);
  return rows;
}

// A sheet-metal file of the given layout version (0 to 5) holding the rows of the old-layout fixture:
// libraries 1, 2 and 5, two classes, two materials, two thicknesses, four operations (cut, bend, punch,
// hem) with four cost rows, three price rows, two custom operations and two old setup costs.
void MakeOldSheetMetalFile(const CString& path, int version);

}  // namespace sheetmetaltest
