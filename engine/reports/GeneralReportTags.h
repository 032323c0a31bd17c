// The general report's vocabulary (machined, weldment, cast, plastic and printed bodies) and the two
// objects one report run works on. The body's report keeps the tables for its life; a run takes copies,
// so whatever a run looks up or adds never reaches the body's tables.
#pragma once

#include <map>

#include "CostReportBase.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

// Registers the 134 tags in the report and records `module` as the report and the process report module.
void InitGeneralReportTags(CostReportBase& report, HMODULE module, ModelInterface* owner);

// The document run's object: its own copies of the six key tables; it writes through the base's document.
class GeneralReportDocument : public CostReportBase {
 public:
  explicit GeneralReportDocument(const CString& activeDocPath);

  // The tables are moved in; the time totals and the protected switch start over.
  void AdoptTagMaps(HMODULE module, ModelInterface* reportOwner, ReportKeyTable singles, ReportKeyTable parts,
                    ReportKeyTable bases, std::map<int, CString> singleKeyIds, std::map<int, CString> partKeyIds,
                    std::map<int, CString> baseKeyIds);

  CString activeDocPath;
  ReportKeyTable placeholderToKey;
  ReportKeyTable partPlaceholderToKey;
  ReportKeyTable basePlaceholderToKey;
  std::map<int, CString> idToKey;
  std::map<int, CString> idToPartKey;
  std::map<int, CString> idToBaseKey;
  // Minutes: per part, setup and operation time of the part and of the baseline column.
  double partTimes[3] = {0.0, 0.0, 0.0};
  double baseTimes[3] = {0.0, 0.0, 0.0};
  bool templateProtected = false;
};

// The workbook run's object: the two placeholder-to-id tables and the values it collects per column.
class CostReportWorkbook : public CostReportBase {
 public:
  CostReportWorkbook() = default;

  void AdoptTagMaps(HMODULE module, ModelInterface* reportOwner, std::map<CString, int> partIds,
                    std::map<CString, int> baseIds);

  std::map<CString, int> partPlaceholderIds;
  std::map<CString, int> basePlaceholderIds;
  std::map<int, CString> partValues;
  std::map<int, CString> baseValues;
};

}  // namespace Weldment
