// The open-report check over the stand-in applications' open sets.
#include "office/OpenFileCheck.h"

#include "base/Path.h"
#include "office/ExcelApplication.h"
#include "office/WordApplication.h"

namespace mrv::office {

// Kind 0 asks Word and kind 1 asks Excel; any other kind, or an application that is not running,
// answers false.
bool IsFileOpenInOffice(long kind, const CString& path) {
  if (kind == 0) {
    // The shared pointer keeps the application alive while the reference to its documents is in
    // use.
    const std::shared_ptr<WordApplication> word = WordApplication::GetRunning();
    if (!word) return false;
    WordDocuments& documents = word->Documents();
    for (long i = 1; i <= documents.Count(); ++i) {
      if (documents.Item(CComVariant(static_cast<int>(i))).get()->FullName() == path) return true;
    }
    return false;
  }
  if (kind == 1) {
    const std::shared_ptr<ExcelApplication> excel = ExcelApplication::GetRunning();
    if (!excel) return false;
    // Workbooks are compared by file name alone, documents by full path: a workbook of the same
    // name from another folder also answers true.
    const CString name = path::GetFileName(path);
    ExcelWorkbooks& workbooks = excel->Workbooks();
    for (long i = 1; i <= workbooks.Count(); ++i) {
      if (workbooks.Item(CComVariant(static_cast<int>(i)))->Name() == name) return true;
    }
    return false;
  }
  return false;
}

}  // namespace mrv::office
