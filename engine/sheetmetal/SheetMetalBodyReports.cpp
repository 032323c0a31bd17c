// The sheet-metal body's reports: where the report goes and under which name, the nesting picture drawn
// again for a Word page, and the document's report events around every request. The report itself is
// made by the registered report writer.
//
// The folder and file names come from the document's report options and the body's name, both outside
// input: each must be one plain file-name component, and the report must stay in the report folder.
#include "SheetMetalBody.h"

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "SheetMetalReportWriter.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"

#include "base/Path.h"

namespace Weldment {

namespace {

SheetMetalReportWriter*& CurrentSheetMetalReportWriter() {
  static SheetMetalReportWriter* writer = nullptr;
  return writer;
}

constexpr const char16_t* kSheetMetalWordTemplate = u"CostingReport_SheetMetal.dot";

CString SheetMetalReportFolder() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetReportFolder() : CString();
}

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
  const CString folder = SheetMetalReportFolder();
  ReportOptions* options = document ? document->GetReportOptions() : nullptr;
  // The options' report name, or else the title of the body's own report file.
  CString base = options ? mvuRemoveExtension(options->OutputFileName)
                         : mvuGetFileTitle(GetReportFileName(), true, false, false);
  const CString subFolder = options ? options->OutputFolder : CString();
  // The folder the report options dialog proposes is absolute: the report goes there. Otherwise the
  // options name one folder inside the report folder.
  const bool absolute = !subFolder.IsEmpty() && subFolder[0] == u'/';
  if (folder.IsEmpty() || base.IsEmpty() || !IsPlainReportNameComponent(base) ||
      (!absolute && !IsPlainReportNameComponent(subFolder)))
    return false;
  CString target = absolute              ? mrv::path::Normalize(subFolder)
                   : subFolder.IsEmpty() ? mrv::path::Normalize(folder)
                                         : mrv::path::Combine(folder, subFolder);
  target += u"/";
  const bool word = !options || options->ReportFormat == 0;
  const CString name = base + (word ? u".docx" : u".xlsx");
  if (!IsInsideReportFolder(absolute ? subFolder : folder, target + name)) return false;
  if (word && sheetStockKind == 2 && nestingResult.partsPerSheet >= 1) DrawNestingPreview(NestingPictureFrame());
  const bool detailed = costingTemplate ? templateInfo.show_detailed_costing_data : true;
  SheetMetalReportWriter* writer = SheetMetalReportWriter::Current();
  return writer && writer->Generate(this, target, name, value, flag, other, word, detailed);
}

bool SheetMetalBody::GenerateWordReport(double value, BodyInterface* callerBody) {
  const SheetMetalReportEvents events(model);
  const CString folder = SheetMetalReportFolder();
  const CString name = GetReportFileName();
  if (folder.IsEmpty() || name.IsEmpty()) return false;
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
