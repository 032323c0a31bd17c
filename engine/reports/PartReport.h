// The part's report builder: the part report's field table (the placeholders of the part templates, the
// bookmark key of each and the id the writers use), and its entry points: a new Word or Excel report, the
// refresh of the multibody report document and its mail. Each report is written by a writer made for that
// one run from copies of the table (PartWordReport here, PartExcelReport for a workbook).
#pragma once

#include <vector>

#include "CostReportBase.h"
#include "PartCostReport.h"
#include "PartReportValues.h"

namespace Weldment {

class ConfigurationData;
class MultiBodyBaseline;
class PartInterface;

class PartReport : public CostReportBase, public PartCostReport {
 public:
  void InitPartReportTags(HMODULE resources, PartInterface* part) override;
  bool CreateReport(const CString& templatePath, const CString& outputPath, double value, bool quiet, bool word,
                    bool showDetailed) override;
  bool UpdateMultiBodyReport(const CString& templatePath, const CString& reportPath, double value) override;
  // Whether the part has a costing or a baseline to report.
  bool GetReportData() override;
  bool SendReport() override;

  PartInterface* part = nullptr;
  int showDetails = 1;
};

// Registers the part report's fields in their order; nothing without a part.
void InitPartReportTags(PartReport& report, HMODULE resources, PartInterface* part);

// One Word report of a part: made for one request with copies of the builder's tables.
class PartWordReport : public CostReportBase {
 public:
  void TakeTags(const PartReport& report);

  bool CreateFromTemplate(const CString& templatePath, const CString& outputPath, double value, bool quiet,
                          bool showDetailed);
  bool UpdateFromTemplate(const CString& templatePath, const CString& reportPath, double value);
  bool Write(const CString& outputPath, double value, bool mark, bool quiet);

  PartInterface* part = nullptr;
  int showDetails = 1;

 private:
  CString Key(const std::map<int, CString>& ids, int id);
  void WritePictures(ConfigurationData* configuration, MultiBodyBaseline* baseline, double value);
  bool WriteFileName();
  void WriteCompanyFields();
  void WriteQuoteFields();
  void WritePartSection(ConfigurationData* configuration);
  void WriteBaselineSection(MultiBodyBaseline* baseline);
  void WriteDetailed(const PartReportFigures& figures, const std::map<int, CString>& ids);
  void WriteTables(const PartReportRows& rows, ConfigurationData* configuration, const std::map<int, CString>& ids);
  void WriteAlternateQuantities(ConfigurationData* configuration, const std::map<int, CString>& ids);
  void RemoveBaselineSection();
  CString CostText(double value) const;
  // Writes the rows of a table at its tag, one row per entry; false when the tag is missing. An empty
  // list deletes the table.
  bool WriteRows(const CString& tag, const std::vector<std::vector<CString>>& rows);
  void DropTable(const CString& tag);

  std::vector<CString> m_pictures;  // written for this report, removed after it
};

}  // namespace Weldment
