// The sheet-metal body's reports: where the report goes and under which name, the nesting picture drawn
// again for a Word page, and the document's report events around every request. The report itself is
// made by the registered report writer.
//
// The report goes where the document's report options say, by the one rule every report command follows
// (ReportPlaces); the update and mail commands work on that same file.
#include "SheetMetalBody.h"

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "SheetMetalReportWriter.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"

namespace Weldment {

namespace {

SheetMetalReportWriter*& CurrentSheetMetalReportWriter() {
  static SheetMetalReportWriter* writer = nullptr;
  return writer;
}

constexpr const char16_t* kSheetMetalWordTemplate = u"CostingReport_SheetMetal.dot";

constexpr UINT kSheetMetalNoReportFolderText = 3760;
constexpr UINT kSheetMetalNoReportTargetText = 3761;
constexpr UINT kSheetMetalNotWrittenText = 3763;

// Raises the document's report-started event now and its report-finished event on every way out.
class SheetMetalReportEvents {
 public:
  explicit SheetMetalReportEvents(ModelInterface* model) : m_model(model) {
    if (m_model) m_model->ReportStarting(m_model);
  }
  ~SheetMetalReportEvents() {
    if (m_model) m_model->ReportFinished(m_model);
  }
  SheetMetalReportEvents(const SheetMetalReportEvents&) = delete;
  SheetMetalReportEvents& operator=(const SheetMetalReportEvents&) = delete;

 private:
  ModelInterface* m_model;
};

}  // namespace

void SheetMetalReportWriter::SetCurrent(SheetMetalReportWriter* writer) { CurrentSheetMetalReportWriter() = writer; }
SheetMetalReportWriter* SheetMetalReportWriter::Current() { return CurrentSheetMetalReportWriter(); }

bool SheetMetalBody::GenerateReport(double value, bool flag, BodyInterface* other) {
  const SheetMetalReportEvents events(model);
  ReportOptions* options = document ? document->GetReportOptions() : nullptr;
  const bool word = !options || options->ReportFormat == 0;
  const CString target =
      options ? ReportOutputPath(options->OutputFolder, options->OutputFileName, word ? u".docx" : u".xlsx")
              : CString();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const UINT problem = ReportTemplateFolder().IsEmpty() ? kSheetMetalNoReportFolderText
                       : target.IsEmpty()               ? kSheetMetalNoReportTargetText
                                                        : 0;
  if (problem != 0) {
    if (bridge)
      bridge->ShowMessageBox(mvuLoadString(bridge->GetEngineResourceModule(), problem),
                             options ? options->OutputFolder + options->OutputFileName : CString(), 1, 1, CString());
    return false;
  }
  if (word && sheetStockKind == 2 && nestingResult.partsPerSheet >= 1) DrawNestingPreview(NestingPictureFrame());
  const bool detailed = costingTemplate ? templateInfo.show_detailed_costing_data : true;
  SheetMetalReportWriter* writer = SheetMetalReportWriter::Current();
  return writer && writer->Generate(this, mrv::path::AddTrailingSeparator(mrv::path::GetFolder(target)),
                                    mrv::path::GetFileName(target), value, flag, other, word, detailed);
}

bool SheetMetalBody::GenerateWordReport(double value, BodyInterface* callerBody) {
  const SheetMetalReportEvents events(model);
  const CString folder = ReportTemplateFolder();
  const CString name = GetReportFileName();
  if (folder.IsEmpty()) return false;
  if (name.IsEmpty() || !mvuFileExists(name)) {
    if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
      bridge->ShowMessageBox(mvuLoadString(bridge->GetEngineResourceModule(), kSheetMetalNotWrittenText), name, 1, 1,
                             CString());
    return false;
  }
  SheetMetalReportWriter* writer = SheetMetalReportWriter::Current();
  return writer &&
         writer->FillWordTemplate(this, mrv::path::Combine(folder, kSheetMetalWordTemplate), name, value, callerBody);
}

void SheetMetalBody::GenerateReportWithOptions(double value, bool closeAfterSave) {
  GenerateReport(value, closeAfterSave, nullptr);
}

void SheetMetalBody::GenerateReport(double value) { GenerateWordReport(value, nullptr); }

CString SheetMetalBody::GetReportPath() { return GetReportFileName(); }

bool SheetMetalBody::EmailReport() { return SendReport() != 0; }

int32_t SheetMetalBody::SendReport() {
  SheetMetalReportWriter* writer = SheetMetalReportWriter::Current();
  return writer ? writer->Send(this) : 0;
}

}  // namespace Weldment
