// One workbook of the spreadsheet stand-in: its sheets, names and saving. The file is a real .xlsx package;
// parts the model does not edit are written back as read. Whatever format a caller asks for (missing, 51,
// or the old binary "56"), what is written is an .xlsx workbook under the exact path given. A workbook
// whose package is a template, or that was opened read-only, is never written in place, also not by a
// close that saves: the save is refused with an error, never done silently.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "office/Package.h"

namespace mrv::office {

class ExcelApplication;
class ExcelWorksheet;

class PLATFORM_API ExcelWorkbook : public std::enable_shared_from_this<ExcelWorkbook> {
 public:
  ExcelWorkbook(ExcelApplication* application, Package package, const CString& path, bool readOnly);
  ~ExcelWorkbook();
  ExcelWorkbook(const ExcelWorkbook&) = delete;
  ExcelWorkbook& operator=(const ExcelWorkbook&) = delete;

  // Reads a workbook package (no application involved): the reader behind Open and the fuzz entry.
  static std::shared_ptr<ExcelWorkbook> FromPackage(Package package, const CString& path, bool readOnly);
  // A new workbook of `sheetCount` empty sheets named "Sheet1", "Sheet2", ...
  static std::shared_ptr<ExcelWorkbook> CreateNew(const CString& name, int sheetCount);

  CString Name() const;      // the file name ("Book1" before the first save)
  CString FullName() const;  // the path ("Book1" before the first save)
  bool IsTemplate() const { return m_template; }
  bool ReadOnly() const { return m_readOnly; }

  // Sheets by 1-based index.
  long SheetCount() const;
  std::shared_ptr<ExcelWorksheet> Sheet(long index) const;
  std::shared_ptr<ExcelWorksheet> Sheet(const VARIANT& index) const;

  // Saves in place. Refused for a template, a read-only workbook and one never saved.
  void Save();
  // fileFormat: missing, 51 or "56" (all give .xlsx); accessMode is accepted and has no effect.
  void SaveAs(const VARIANT& fileName, const VARIANT& fileFormat, const VARIANT& accessMode);
  bool Saved() const { return m_saved; }
  bool Routed() const { return false; }
  // saveChanges true: save in place (or under fileName when never saved); false or missing: discard. The
  // workbook is closed in every case; a refused save is then reported by the error.
  void Close(const VARIANT& saveChanges, const VARIANT& fileName, const VARIANT& routeWorkbook);
  bool IsOpen() const { return m_open; }
  // Late-bound members called by name: "RefreshAll" (no data connections are ever kept, so it does
  // nothing). Any other name fails with DISP_E_UNKNOWNNAME.
  void CallByName(const CString& member);

  // The package as it would be written now.
  Package BuildPackage() const;

  // For the sheets: marks a change, reaches the styles.
  void MarkChanged() { m_saved = false; }
  int StyleWithAlignment(int style, int horizontal);
  int StyleWithFont(int style, const CString* name, const double* size, const bool* bold, const bool* italic);
  int StyleAlignment(int style) const;
  void CheckOpen() const;
  void Detach() { m_application = nullptr; }
  ExcelApplication* Application() const { return m_application; }

 private:
  struct Styles;
  void Load();
  void WriteTo(const CString& path);
  bool IsNameOfOtherSheet(const std::string& name, const ExcelWorksheet* except) const;
  friend class ExcelWorksheet;
  friend class ExcelWorkbooks;

  ExcelApplication* m_application;
  Package m_package;
  CString m_path;
  CString m_name;
  bool m_readOnly;
  bool m_template = false;
  bool m_saved = true;
  bool m_open = true;
  bool m_everSaved = true;
  std::string m_workbookPart;
  std::vector<std::shared_ptr<ExcelWorksheet>> m_sheets;
  std::unique_ptr<Styles> m_styles;
};

}  // namespace mrv::office
