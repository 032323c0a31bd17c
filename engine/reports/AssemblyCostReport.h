// The assembly's cost report as a Word document: the template's placeholders marked as bookmarks, the
// pictures, the company and quote blocks, the current costing (quote or standard layout) with its tables,
// and the baseline beside it, or nothing from the baseline's start on when there is none.
#pragma once

#include <map>
#include <vector>

#include "AssemblyReportData.h"
#include "CostReportBase.h"

namespace Weldment {

class AssemblyBaseline;
class AssemblyConfigInterface;

using ReportIdKeys = std::map<int, CString>;

class AssemblyCostReport : public CostReportBase {
 public:
  AssemblyCostReport();
  ~AssemblyCostReport() override;

  // Copies the owner's key tables, owner and resources.
  void TakeTables(const CostReportBase& from);
  // False after its message: no output path (3044), no word processor (3037), an unreadable template
  // (3108 with the path), a report that could not be saved (3056); false without one for an empty report
  // name or nothing to report, the new document closed.
  bool CreateFromTemplate(const CString& templatePath, const CString& outputPath, double cost, int closeWhenDone);
  bool Write(const CString& outputPath, double cost, int closeWhenDone);

  void WritePictures(AssemblyConfigInterface* configuration, AssemblyBaseline* baseline, double cost);
  bool WriteFileName();
  void WriteCompanyFields(AssemblyConfigInterface& configuration);
  void WriteQuoteFields(AssemblyConfigInterface& configuration);
  void WriteAssemblySection(AssemblyConfigInterface& configuration);
  void WriteBaselineSection(AssemblyBaseline& baseline);
  void RemoveBaselineSection();

  // Pictures written for this run; removed when the writer goes.
  std::vector<CString> pictureFiles;

 private:
  bool IsQuoteLayout(AssemblyConfigInterface* configuration);
  void Text(const ReportIdKeys& ids, int id, const CString& text, int inCell = 1);
  void Picture(const ReportIdKeys& ids, int id, const CString& path);
  CString Key(const ReportIdKeys& ids, int id) const;
  void WriteSide(const ReportIdKeys& ids, const AssemblySideFigures& figures, bool quote);
  void WriteTables(const ReportIdKeys& ids, const AssemblySideRows& rows, AssemblyConfigInterface* configuration);
  // Types the rows at the table's placeholder; false (the table deleted) for no rows.
  bool WriteRows(const ReportIdKeys& ids, int tableId, const std::vector<std::vector<CString>>& rows);
  void WriteTopTen(const ReportIdKeys& ids, const std::vector<TopPartRow>& rows);
  void WriteAlternateQuantities(AssemblyConfigInterface& configuration);
};


}  // namespace Weldment
