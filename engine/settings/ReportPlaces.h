// Where a report goes and which template it is made from: one rule for every report command (part,
// assembly, machined, general and sheet-metal bodies; generate, update and mail). The folder and file
// names come from the document's report options and the document's name, both outside input.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

class ReportOptions;

// The folder the report templates are read from: the add-in's, else the bridge's; empty without either.
CString ReportTemplateFolder();

// The folder the report options propose: the one the user chose while it is there, else the document's own
// folder made absolute (a document opened by a relative path is reported beside it); "/" without either.
CString ProposeReportFolder(const CString& chosen, const CString& documentPath);

// The report file: the output folder, which must be an absolute path, and the report name (its extension
// dropped) made one file-name component (`SafeFileNameComponent`), followed by `extension`. Empty when the
// folder is not absolute or no name is given.
CString ReportOutputPath(const CString& folder, const CString& name, const CString& extension);
// The report document the options name (".docx"): the file the update and mail commands work on, the one
// the generate command wrote. Empty without options or when they name no absolute folder or no name.
CString ReportDocumentOfOptions(const ReportOptions* options);

// A template of the report folder: the folder and the template's name as one file-name component. Empty
// when either is empty.
CString ReportTemplatePath(const CString& reportFolder, const CString& templateName);

// The report template the report options propose for a kind of document ("multibody", "Assembly",
// "machining", "sheetmetal"): the first file, in name order, of the report folder with the format's
// extension ("dot" for a document, "xlt" for a workbook) whose name holds the kind, case ignored (an
// assembly's leaves out names beginning with "ecotrace"). Quote templates (names holding
// "costingreport_simple_estimate") are offered for a quote only: an assembly's quote those whose names hold
// "assembly", a part's the others; a body's quote is its own template, which carries the quote layout.
// Empty when none fits.
CString ProposeReportTemplate(const CString& folder, int format, const CString& kind, bool quote);
// Every report template of the folder with the extension ("dot" or "xlt") that the same rules offer for
// the kind, in name order.
std::vector<CString> ListReportTemplates(const CString& folder, const CString& extension, const CString& kind,
                                         bool quote);

}  // namespace Weldment
