// The casting material page's workbook exchange rules.
#include "CastingMaterialExchange.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_map>

#include "base/WideCrt.h"

namespace Weldment::Machining {

// Holds the decisions of the workbook export and import as free functions that work on values
// alone, so they need no window. On import, ReadSheetNumber turns a cost text into a number,
// ClassifySheetRecords sorts the records into updates, additions and refusals, and FormatRowRuns
// turns the refused row numbers into text. The caller's page records are not changed: the outcome
// carries indexes and changed copies for the caller to apply.
CString CastingExportFileName(const CString& templatePath) {
  CString name = templatePath;
  const int slash = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
  if (slash >= 0) name = name.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  // Only the last extension goes, so "plate.v2.xml" gives "plate.v2_material_01.xlsx". A name
  // whose only dot is its first character is kept whole.
  if (dot > 0) name = name.Left(dot);
  return name + u"_material_01.xlsx";
}

CString CastingExportFileFilter(const CString& filesText, const CString& allText) {
  // Joined with NUL: a translated text may hold any printable character.
  std::u16string filter;
  for (const CString& part : {filesText + u"(*.xlsx)", CString(u"*.xlsx"), allText, CString(u"*.*")}) {
    filter += part.GetString();
    filter += u'\0';
  }
  // Each part already ends with a NUL; this one makes the double NUL that ends the list. The
  // length is passed below because the text would otherwise stop at the first NUL.
  filter += u'\0';
  return CString(filter.data(), static_cast<int>(filter.size()));
}

std::optional<double> ReadSheetNumber(const CString& text) {
  CString point = text;
  point.Trim();
  if (point.IsEmpty()) return std::nullopt;
  // "1,5" reads as 1.5. "1,234.5" keeps its comma, so the scan stops after one of seven characters
  // and the text is refused.
  if (point.Find(u'.') < 0) point.Replace(u",", u".");
  double value = 0.0;
  int used = 0;
  if (swscanf(point.GetString(), u"%lf%n", &value, &used) != 1 || used != point.GetLength()) return std::nullopt;
  return value;
}

CString FormatRowRuns(const std::vector<int>& rows) {
  CString text;
  auto item = [&text](const CString& part) {
    if (!text.IsEmpty()) text += u", ";
    text += part;
  };
  auto number = [](int n) {
    CString s;
    s.Format(u"%d", n);
    return s;
  };
  // The rows 2, 3, 4, 7, 8 give "2 - 4, 7, 8 ": the first run spans three numbers (j - i is 2),
  // the second only two and is listed singly. Only ascending neighbours form a run, so the list
  // should come sorted.
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    if (j - i >= 2) {
      item(number(rows[i]) + u" - " + number(rows[j]));
    } else {
      for (size_t k = i; k <= j; ++k) item(number(rows[k]));
    }
    i = j + 1;
  }
  return text.IsEmpty() ? text : text + u" ";
}

std::string SheetMatchKey(const CString& className, const CString& materialName) {
  // The control character keeps the two names apart; without it "ab" with "c" and "a" with "bc"
  // would share a key.
  CString key = className + u"\x1f" + materialName;
  key.MakeLower();
  return key.ToUtf8();
}

bool SheetRecordMatches(const mteMaterialStockUIData& sheet, const mteMaterialStockUIData& page,
                        const mteShownNames& names) {
  // Only the page's names are translated; the sheet already holds shown names.
  const CString material = names.materialName(page.materialName);
  if (names.className(page.className).CompareNoCase(sheet.className) != 0) return false;
  if (material.CompareNoCase(sheet.materialName) != 0) return false;
  return sheet.userName.CompareNoCase(material) == 0 || sheet.userName.CompareNoCase(page.userName) == 0 ||
         sheet.userName.CompareNoCase(names.materialName(page.userName)) == 0;
}

mteImportOutcome ClassifySheetRecords(const std::vector<mteMaterialStockUIData>& pageRecords,
                                      const std::vector<mteMaterialStockUIData>& sheetRecords,
                                      const mteShownNames& names,
                                      const std::function<bool(const mteMaterialStockUIData&)>& canAdd,
                                      int firstSheetRow) {
  mteImportOutcome outcome;
  // Costs are updated in this copy, so a later sheet row is compared with the cost an earlier one
  // set.
  std::vector<mteMaterialStockUIData> current = pageRecords;
  // Each page record's shown names, looked up once, and the records of each shown class and material:
  // a sheet of thousands of rows is matched without asking the databases per pair.
  struct Shown {
    CString material, userName;
  };
  std::vector<Shown> shown;
  std::unordered_map<std::string, std::vector<size_t>> byKey;
  auto keyOf = SheetMatchKey;
  shown.reserve(current.size());
  for (size_t i = 0; i < current.size(); ++i) {
    const CString material = names.materialName(current[i].materialName);
    shown.push_back({material, names.materialName(current[i].userName)});
    byKey[keyOf(names.className(current[i].className), material)].push_back(i);
  }
  auto matches = [&](const mteMaterialStockUIData& sheet, size_t i) {
    return sheet.userName.CompareNoCase(shown[i].material) == 0 || sheet.userName.CompareNoCase(current[i].userName) == 0 ||
           sheet.userName.CompareNoCase(shown[i].userName) == 0;
  };
  int sheetRow = firstSheetRow;
  for (const mteMaterialStockUIData& sheet : sheetRecords) {
    const int row = sheetRow++;
    // Written as a negation so that a cost that is not a number is refused too.
    if (sheet.className.IsEmpty() || sheet.materialName.IsEmpty() || sheet.userName.IsEmpty() || !(sheet.cost > 0.0)) {
      outcome.rejected.push_back(row);
      continue;
    }
    bool found = false;
    auto candidates = byKey.find(keyOf(sheet.className, sheet.materialName));
    const std::vector<size_t> none;
    for (size_t i : candidates == byKey.end() ? none : candidates->second) {
      // When several page records fit, only the first in page order is updated.
      if (found) break;
      if (!matches(sheet, i)) continue;
      found = true;
      // An unchanged cost still counts as found: the row is reported neither as updated nor as
      // refused.
      if (current[i].cost == sheet.cost) break;
      current[i].cost = sheet.cost;
      // A later row for the same record wins.
      bool listed = false;
      // `updated` and `changed` run in parallel, so a repeated record overwrites its entry: rows
      // costing 7 and then 8 leave one entry with 8.
      for (size_t k = 0; k < outcome.updated.size(); ++k)
        if (outcome.updated[k] == i) {
          outcome.changed[k] = current[i];
          listed = true;
        }
      if (!listed) {
        outcome.updated.push_back(i);
        outcome.changed.push_back(current[i]);
      }
    }
    if (found) continue;
    // New records need a cost of at least 0.0001, while an update accepts anything above 0:
    // 0.00005 can change a page record but not add one.
    if (!(sheet.cost >= 0.0001) || !canAdd(sheet)) {
      outcome.rejected.push_back(row);
      continue;
    }
    bool merged = false;
    // Added records are not in `byKey`, so repeats within the sheet are looked for here and the
    // later cost is kept.
    for (mteMaterialStockUIData& added : outcome.added) {
      if (added.className.CompareNoCase(sheet.className) == 0 && added.materialName.CompareNoCase(sheet.materialName) == 0 &&
          added.userName.CompareNoCase(sheet.userName) == 0) {
        added.cost = sheet.cost;
        merged = true;
        break;
      }
    }
    if (!merged) outcome.added.push_back(sheet);
  }
  return outcome;
}

}  // namespace Weldment::Machining
