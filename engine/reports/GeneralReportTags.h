// The general report's vocabulary (machined, weldment, cast, plastic and printed bodies) and the two
// objects one report run works on. The body's report keeps the tables for its life; a run takes copies,
// so whatever a run looks up or adds never reaches the body's tables.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CostReportBase.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class MachiningBodyInterface;
struct GeneralReportColumn;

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
  // The body reported; null: nothing is written.
  MachiningBodyInterface* body = nullptr;

  // A new report from a copy of the template; false (with the report message) when none was written.
  bool GenerateFromTemplate(const CString& templatePath, const CString& outputPath, double referenceCost,
                            bool closeAfterSave, bool detailed);
  // The existing report written again from the template with the body's current figures.
  bool UpdateExistingReport(const CString& templatePath, const CString& reportPath, double referenceCost);
  // Fills the open document and saves it under `outputPath`; false when it was not saved.
  bool FillAndSave(const CString& outputPath, double referenceCost, bool freshTemplate, bool closeAfterSave,
                   bool detailed);
  // Every placeholder of the table becomes numbered bookmarks of its key. On a freshly marked template the
  // character before the setup list's bookmark goes too, so that the list starts on the line it marks.
  void MarkPlaceholders(const ReportKeyTable& placeholders, const std::map<int, CString>& keys, bool freshTemplate);
  // One column: its header values, its cost tables and its time totals, under the column's keys.
  void WriteColumn(const GeneralReportColumn& column, const std::map<int, CString>& keys, double* times,
                   bool partSide);
  bool WriteFileName();
  void WriteCompanyInfo();
  void WriteQuoteInputs();
  void RemoveBaselineSection();

 private:
  CString Key(const std::map<int, CString>& keys, int id) const;
  void Put(const std::map<int, CString>& keys, int id, const CString& text);
  // Rows typed from the table's first row on; an empty list deletes the table. False when the tag is missing.
  bool WriteRows(const CString& key, const std::vector<std::vector<CString>>& rows);
  void DropTable(const CString& key);
  void WriteTables(const GeneralReportColumn& column, const std::map<int, CString>& keys, double* times,
                   bool partSide);
  // The list of setup groups and their members at the column's setup-list bookmark.
  void WriteSetupTreeList(const GeneralReportColumn& column, const std::map<int, CString>& keys);
  void WritePictures(double referenceCost, const CString& partBuildBox, const CString& baseBuildBox);
  // A printed body's (type 6) picture with its stock preview and its build box; the two pictures otherwise.
  void PlacePictures(const std::map<int, CString>& keys, int32_t type, const CString& first, const CString& second,
                     const CString& buildBox);
  // False, with the file kept for the message, when the picture could not be placed (no image).
  bool InsertPicture(const CString& key, const CString& path);
  std::vector<CString> m_pictures;
  CString m_badPicture;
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
  // Queries the cut table made of the machining template in this run.
  int templateQueries = 0;
  // The body reported; null: only the rows a missing column marks are removed.
  MachiningBodyInterface* body = nullptr;
};

}  // namespace Weldment
