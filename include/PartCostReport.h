// The part's report builder as the part document wrapper drives it: the Word or Excel report of the part,
// the refresh of the multibody report and the builder's report-data query. The wrapper owns one builder,
// made empty and then given the engine's resource module and the wrapper; the wrapper works out every
// path it hands over, so a builder writes only where it is told.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class PartInterface;

class MRV_EXPORT_CLASS PartCostReport {
 public:
  virtual ~PartCostReport() = default;
  // Once, right after the builder is made; the part outlives its builder.
  virtual void InitPartReportTags(HMODULE resources, PartInterface* part) = 0;
  // A new report from the template: a Word document when `word`, else an Excel workbook. `quiet` keeps the
  // office program hidden and closes the report once saved; with `showDetailed` false the cost breakdown
  // reads "-". True when the report was written.
  virtual bool CreateReport(const CString& templatePath, const CString& outputPath, double value, bool quiet, bool word,
                            bool showDetailed) = 0;
  // Refreshes the multibody report document `reportPath` from the multibody template.
  virtual bool UpdateMultiBodyReport(const CString& templatePath, const CString& reportPath, double value) = 0;
  virtual bool GetReportData() = 0;
  // Mails the part's multibody report document: a new mail with it attached, else the desktop's mail link
  // with the report path in the subject. False, with a message, when there is no such report file.
  virtual bool SendReport() = 0;
};

}  // namespace Weldment
