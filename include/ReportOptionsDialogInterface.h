// The report options dialog as the part document's report command drives it. The dialog is made on the
// document's report options; on OK it has copied its choices into them and saved them.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS ReportOptionsDialogInterface {
 public:
  virtual ~ReportOptionsDialogInterface() = default;
  // The document the report is for and the report file name shown (with its extension).
  virtual void SetDocument(const CString& documentPath, const CString& outputName) = 0;
  // "machining", "sheetmetal", "multibody" or "Assembly"; `sheetMetal` marks a sheet-metal body of type 1.
  virtual void SetDocumentKind(const CString& kind, bool sheetMetal) = 0;
  // Modal; true when the user chose OK.
  virtual bool Run() = 0;
};

}  // namespace Weldment
