// The base of every report builder: the report fields and their three names (the writers' id, the
// bookmark key in the document, the placeholder text in the template), the Word document the builder
// writes, the report's message box and the report name. A builder registers its fields once, marks every
// placeholder of the template as numbered bookmarks of its key (MarkReportTags) and then writes by id.
//
// The tables are ordered by the UTF-16 units of their texts; registering a text or id again keeps the
// first entry. An id never registered has an empty key, for which no bookmark exists: writing it does
// nothing.
#pragma once

#include <map>

#include "mvuWordDocument.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class ModelInterface;

using ReportKeyTable = std::map<CString, CString>;

class CostReportBase {
 public:
  CostReportBase();
  virtual ~CostReportBase();
  CostReportBase(const CostReportBase&) = delete;
  CostReportBase& operator=(const CostReportBase&) = delete;

  void RegisterTag(int id, const CString& placeholder, const CString& key);
  // A current field with its baseline side; the baseline placeholder and key may be empty.
  void RegisterTagPair(int id, const CString& placeholder, const CString& key, const CString& basePlaceholder,
                       const CString& baseKey);
  // The report message `messageId` followed by `detail`, with the texts of resourceModule.
  void ShowMessage(UINT messageId, const CString& detail);
  // The owner's file name without folder and extension; without an owner name, the project's active
  // document's, likewise without its folder (a report never shows where the user keeps the document).
  CString& GetReportName(CString& name);

  ModelInterface* owner = nullptr;
  HMODULE resourceModule = nullptr;
  mvuWordDocument word;
  ReportKeyTable singleKeys;
  ReportKeyTable currentKeys;
  ReportKeyTable baseKeys;
  std::map<int, CString> singleIds;
  std::map<int, CString> currentIds;
  std::map<int, CString> baseIds;
  std::map<CString, int> currentIdsByTag;
  std::map<CString, int> baseIdsByTag;
};

// Marks every placeholder of the table as bookmarks of its key, in the table's order; always true.
bool MarkReportTags(mvuWordDocument& word, const ReportKeyTable& table);

// The report message box with the texts of ReportResourceModule.
void ShowReportMessage(UINT messageId, const CString& detail);
// The message box itself, with the texts of `module`.
void ShowReportMessageFrom(HMODULE module, UINT messageId, const CString& detail);

// The resource module the general and sheet-metal reports record when they register their fields.
HMODULE ReportResourceModule();
void SetReportResourceModule(HMODULE module);

}  // namespace Weldment
