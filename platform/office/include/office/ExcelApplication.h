// The spreadsheet program as the system's Excel wrappers drive it: one running instance per process that
// a wrapper attaches to or starts, its settings, and its collection of open workbooks. Visibility and user
// control only record the setting (there is no window); quitting closes what this instance holds, without
// saving, and disconnects it, so later calls fail as calls on a program that went away.
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "office/ExcelWorkbook.h"

namespace mrv::office {

class ExcelApplication;

class PLATFORM_API ExcelWorkbooks {
 public:
  explicit ExcelWorkbooks(ExcelApplication& application) : m_application(application) {}
  // Opens a workbook file; `readOnly` true keeps every save in place from writing it. A template opens as
  // a workbook whose saves in place are refused. Throws OfficeError naming the file and part on damage.
  std::shared_ptr<ExcelWorkbook> Open(const CString& path, bool readOnly = false);
  // A new workbook of three empty sheets, "Book<n>", not yet saved anywhere.
  std::shared_ptr<ExcelWorkbook> Add();
  long Count() const;
  // By 1-based index (an integer VARIANT) or by workbook name (a text VARIANT).
  std::shared_ptr<ExcelWorkbook> Item(const VARIANT& index) const;
  // Closes every open workbook without saving.
  void Close();

 private:
  friend class ExcelApplication;
  friend class ExcelWorkbook;
  ExcelApplication& m_application;
  std::vector<std::shared_ptr<ExcelWorkbook>> m_open;
  int m_newBooks = 0;
};

class PLATFORM_API ExcelApplication : public std::enable_shared_from_this<ExcelApplication> {
 public:
  // The running instance, or null: asking never starts one.
  static std::shared_ptr<ExcelApplication> GetRunning();
  // The running instance, started when there is none.
  static std::shared_ptr<ExcelApplication> Start();
  // Tests: the version text a newly started instance reports ("16.0" unless set).
  static void SetVersionForTesting(const CString& version);

  ExcelApplication();
  ~ExcelApplication();
  ExcelApplication(const ExcelApplication&) = delete;
  ExcelApplication& operator=(const ExcelApplication&) = delete;

  CString Version() const;
  bool Visible() const;
  void PutVisible(bool visible);
  bool DisplayAlerts() const;
  void PutDisplayAlerts(bool alerts);
  bool UserControl() const;
  void PutUserControl(bool userControl);
  ExcelWorkbooks& Workbooks();
  // Selects the range's cell and makes its sheet and workbook the active ones.
  void Goto(const class ExcelRange& reference, bool scroll);
  void Quit();
  bool IsRunning() const { return m_running; }

 private:
  void CheckRunning() const;
  friend class ExcelWorkbooks;
  CString m_version;
  bool m_visible = false;
  bool m_displayAlerts = true;
  bool m_userControl = false;
  bool m_running = true;
  ExcelWorkbooks m_workbooks{*this};
};

}  // namespace mrv::office
