// The sheet-metal report's vocabulary (136 tags, its own, apart from the general report's), the report
// state it lives in, the report's two message boxes and the setup-time helpers of its cost tables. The
// registered report writer registers the tags once and hands each run copies of the tables.
#pragma once

#include <map>

#include "CostReportBase.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class MachiningBodyInterface;
class SheetMetalBodyInterface;

class SheetMetalCostReport : public CostReportBase {
 public:
  SheetMetalCostReport() = default;

  // The report box with texts 3046 and 3038 and the message, shown with the bridge's resources (the box
  // and its button come from there) and the former resources restored afterwards. Without a bridge the
  // registration message comes first, then the message in a plain box.
  void ShowMessage(UINT messageId);
  // Text 3069 with its "%s" replaced by the path, as plain text (nothing else in the text is read as a
  // format).
  void ShowOpenFailedMessage(const CString& path);
  // Minutes of the body's first setup whose name matches without regard to case; 0 when none.
  double GetSetupTimeByName(CString name);

  SheetMetalBodyInterface* body = nullptr;
  // Only while a document run reports a machined body.
  MachiningBodyInterface* machiningBody = nullptr;
  bool templateProtected = false;
};

// Registers the tags (a repeated call finds them all present) and records `module` as the report's and
// the process report module.
void InitSheetMetalReportTags(SheetMetalCostReport& report, HMODULE module, SheetMetalBodyInterface* body);

// The document run's object: its own copies of the six key tables.
class SheetMetalDocumentReport : public SheetMetalCostReport {
 public:
  explicit SheetMetalDocumentReport(const CString& activeDocPath);

  void AdoptTagMaps(HMODULE module, SheetMetalBodyInterface* reportBody, ReportKeyTable singles, ReportKeyTable parts,
                    ReportKeyTable bases, std::map<int, CString> singleKeyIds, std::map<int, CString> partKeyIds,
                    std::map<int, CString> baseKeyIds);

  mvuWordDocument document;
  CString activeDocPath;
  ReportKeyTable placeholderToKey;
  ReportKeyTable partPlaceholderToKey;
  ReportKeyTable basePlaceholderToKey;
  std::map<int, CString> idToKey;
  std::map<int, CString> idToPartKey;
  std::map<int, CString> idToBaseKey;
};

// The minutes as "HH:MM:SS" with the total hours (1500 minutes are "25:00:00"); whole seconds, the
// fraction of a second dropped.
CString& FormatMinutesAsHMS(CString& text, double minutes);

}  // namespace Weldment
