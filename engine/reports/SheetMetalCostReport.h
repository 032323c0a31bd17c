// The sheet-metal report's vocabulary (136 tags, its own, apart from the general report's), the report
// state it lives in, the report's two message boxes and the setup-time helpers of its cost tables. The
// registered report writer registers the tags once and hands each run copies of the tables.
#pragma once

#include <map>

#include <vector>

#include "BaselineRows.h"
#include "CostReportBase.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class BodyInterface;
class MachiningBaselineInterface;
class MachiningBodyInterface;
class SheetMetalBaseline;
class SheetMetalBodyInterface;
struct GeneralReportColumn;
struct SheetMetalReportColumn;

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

  // A new report from a copy of the template; false (with the report message) when none was written.
  // `callerBody` is the machined body whose report goes through this body (null for the body's own).
  bool GenerateFromTemplate(const CString& templatePath, const CString& outputPath, double referenceCost,
                            bool closeAfterSave, BodyInterface* callerBody, bool detailed);
  // The existing report written again from the template with the figures of now, the costs shown as the
  // body's template says and the caller body's column kept.
  bool UpdateExistingReport(const CString& templatePath, const CString& reportPath, double referenceCost,
                            BodyInterface* callerBody);
  // Fills the open document and saves it under `outputPath`; false when it was not saved.
  bool FillAndSave(const CString& outputPath, double referenceCost, bool freshTemplate, bool closeAfterSave,
                   BodyInterface* callerBody, bool detailed);

  // The column variants.
  void WriteSheetMetalColumn(const SheetMetalReportColumn& column, const std::map<int, CString>& keys, bool partSide);
  void WriteMachiningColumn(const GeneralReportColumn& column, const std::map<int, CString>& keys, double thickness,
                            double plateArea, bool partSide);
  // The table drivers.
  void WriteSheetMetalTables(const SheetMetalReportColumn& column, const std::map<int, CString>& keys, bool partSide);
  void WriteMachiningTables(const GeneralReportColumn& column, const std::map<int, CString>& keys, bool partSide);
  void WriteSheetMetalSetupCostTable(const SheetMetalReportColumn& column, const std::map<int, CString>& keys);
  void WriteSheetMetalCutTable(const SheetMetalReportColumn& column, const std::map<int, CString>& keys);
  void RemoveEndCutTable(const std::map<int, CString>& keys);
  void WriteAlternateQuantitiesTable(const std::map<int, CString>& keys);
  // Custom operations of one kind (volume operations, kind 7, included); a table whose costs add up to
  // next to nothing goes.
  void WriteCustomOperationTable(const std::vector<NamedCostRecord>& rows, const std::map<int, CString>& keys,
                                 int32_t kind, bool detailed, bool hiddenCounts);

  mvuWordDocument document;
  CString activeDocPath;
  ReportKeyTable placeholderToKey;
  ReportKeyTable partPlaceholderToKey;
  ReportKeyTable basePlaceholderToKey;
  std::map<int, CString> idToKey;
  std::map<int, CString> idToPartKey;
  std::map<int, CString> idToBaseKey;

 private:
  CString Key(const std::map<int, CString>& keys, int id) const;
  void Put(const std::map<int, CString>& keys, int id, const CString& text, int mode = 1);
  // False, with the file kept for the message, when the picture could not be placed (no image).
  bool InsertPicture(const CString& key, const CString& path);
  void WriteColumnHead(const std::map<int, CString>& keys);
  // The cost shares, quantities, price per part and the total price of a column.
  void WriteCostLines(const std::map<int, CString>& keys, bool detailed, double total, double material,
                      double manufacturing, double markup, int32_t quantity, int32_t lotSize);
  void WritePictures(double current, double reference, bool hasBaseline, SheetMetalBaseline* sheetMetalBaseline,
                     MachiningBaselineInterface* machiningBaseline);
  std::vector<CString> m_pictures;
  CString m_badPicture;
};

// The minutes as "HH:MM:SS" with the total hours (1500 minutes are "25:00:00"); whole seconds, the
// fraction of a second dropped.
CString& FormatMinutesAsHMS(CString& text, double minutes);

}  // namespace Weldment
